// A pause that input cuts short: which events end it, that they are handled after the caller in
// the order they came, and that the program goes on answering timers and painting meanwhile.
#include <gtest/gtest.h>

#include <functional>

#include "tests/platform/controls/Recorder.h"
#include "tests/support/HeadlessFixture.h"

using namespace zc;

namespace {

// A control whose click pauses up to 300 ms, then writes down when the pause ended and whether
// input ended it. It also paints in its colour and logs its timer.
class TPausing : public TRecorder<TGraphicControl> {
 public:
  using TRecorder<TGraphicControl>::TRecorder;
  void Click() override {
    FLog.push_back(FTag + ":Click");
    Paused = true;
    const bool Cut = SleepUnlessInput(300);
    Paused = false;
    FLog.push_back(FTag + (Cut ? ":acts, cut" : ":acts") + " at " + std::to_string(Backend().TickCount() - Start));
  }
  void Paint() override {
    Canvas().Brush.Color = Fill;
    Canvas().FillRect(ClientRect());
  }
  void WndProc(TMessage& M) override {
    if (M.Msg == WM_TIMER)
      FLog.push_back(FTag + ":timer at " + std::to_string(Backend().TickCount() - Start) +
                     (Paused ? " paused" : ""));
    TRecorder<TGraphicControl>::WndProc(M);
  }
  uint64_t Start = 0;
  bool Paused = false;
  TColor Fill = clWhite;
};

class Pause : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    F = MakeForm();
    P = new TPausing(F, Log, "p");
    P->SetParent(F);
    P->SetBounds(10, 10, 40, 20);
    K = new TKeyRecorder(F, Log, "k");
    K->SetParent(F);
    K->SetBounds(100, 10, 40, 20);
    K->SetTabStop(true);
    F->Show();
    K->SetFocus();
    H->RunUntilIdle();
    Log.clear();
  }
  // Clicks the pausing control; the steps Then posts come Ms into its pause.
  void ClickAndDuringPause(uint32_t Ms, const std::function<void()>& Then) {
    H->Call([this] { P->Start = H->TickCount(); });
    H->Click(P);
    H->DuringPause(Ms);
    Then();
    H->RunUntilIdle();
  }
  // The entries after the pausing control's click.
  TLog AfterClick() const {
    TLog R;
    bool Seen = false;
    for (const std::string& S : Log) {
      if (Seen) R.push_back(S);
      if (S == "p:Click") Seen = true;
    }
    return R;
  }

  TForm* F = nullptr;
  TLog Log;
  TPausing* P = nullptr;
  TKeyRecorder* K = nullptr;
};

}  // namespace

TEST_F(Pause, TheNextKeyPressOrCloseEndsItAndWaitsUntilTheClickIsDone) {
  struct TCase {
    const char* What;
    std::function<void()> During;  // posted 40 ms into the pause
    TLog Expected;                 // after "p:Click" (its own release and the rest)
  };
  const TCase Cases[] = {
      {"a key ends the pause; its key-down and character come after the click", [&] { H->Key('A'); },
       {"p:acts, cut at 40", "p:MouseUp", "k:KeyDown 65", "k:KeyPress 97"}},
      {"a press ends it", [&] { H->Click(K); },
       {"p:acts, cut at 40", "p:MouseUp", "p:CM_MOUSELEAVE", "k:CM_MOUSEENTER", "k:MouseDown", "k:Click",
        "k:MouseUp"}},
      {"a modifier alone does not", [&] { H->KeyDown(VK_SHIFT); },
       {"p:acts at 300", "p:MouseUp", "k:KeyDown 16"}},
      {"nor a key-up", [&] { H->KeyUp('A'); }, {"p:acts at 300", "p:MouseUp"}},
      {"nor moving the mouse onto another control", [&] { H->MouseMove(K); },
       {"p:acts at 300", "p:MouseUp", "p:CM_MOUSELEAVE", "k:CM_MOUSEENTER"}},
      {"the events before the one that ends it keep their order",
       [&] { H->MouseMove(K); H->KeyDown(VK_SHIFT); H->Key('A', {ssShift}); },
       {"p:acts, cut at 40", "p:MouseUp", "p:CM_MOUSELEAVE", "k:CM_MOUSEENTER", "k:KeyDown 16",
        "k:KeyDown 65", "k:KeyPress 65"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    Log.clear();
    H->PostAdvance(1000);
    H->MouseMove(P);
    ClickAndDuringPause(40, C.During);
    EXPECT_EQ(AfterClick(), C.Expected);
  }

  // A close request ends it too, and the form closes after the click.
  Log.clear();
  F->OnClose = [&](TObject*, TCloseAction&) { Log.push_back("f:OnClose"); };
  H->PostAdvance(1000);
  H->MouseMove(P);
  ClickAndDuringPause(40, [&] { H->CloseRequest(F); });
  EXPECT_EQ(AfterClick(), (TLog{"p:acts, cut at 40", "p:MouseUp", "f:OnClose", "k:WM_KILLFOCUS"}));
  EXPECT_FALSE(F->Visible());
}

TEST_F(Pause, TimersAndPaintingGoOnWhileItLasts) {
  SetTimer(P, 1, 120);
  H->Call([this] { P->Start = H->TickCount(); });
  H->Click(P);
  H->DuringPause(50);
  H->Call([&] {
    P->Fill = clRed;
    P->Invalidate();
  });
  H->DuringPause(60);
  H->Call([&] { EXPECT_EQ(H->FormPixel(F, 20, 20), clRed) << "painted during the pause"; });
  H->RunUntilIdle();
  EXPECT_EQ(AfterClick(), (TLog{"p:timer at 120 paused", "p:timer at 240 paused", "p:acts at 300", "p:MouseUp"}));
  KillTimer(P, 1);
  ASSERT_EQ(H->Sleeps().size(), 1u);
  EXPECT_EQ(H->Sleeps()[0].Ms, 300u);
}

TEST_F(Pause, InputTypedAheadOrAnEndingProgramEndsTheNextPauseAtOnce) {
  bool First = false, Second = true;
  uint64_t Start = 0, SecondAt = 0;
  H->Call([&] {
    Start = H->TickCount();
    First = SleepUnlessInput(300);
    // The key that ended the first pause is still waiting: the second one does not wait.
    Second = SleepUnlessInput(300);
    SecondAt = H->TickCount() - Start;
  });
  H->DuringPause(40);
  H->Key('A');
  H->RunUntilIdle();
  EXPECT_TRUE(First);
  EXPECT_TRUE(Second);
  EXPECT_EQ(SecondAt, 40u);
  EXPECT_EQ(Log, (TLog{"k:KeyDown 65", "k:KeyPress 97"}));

  // Terminate (as a termination signal does) ends a pause as input does.
  bool Ended = false;
  H->Call([&] {
    Start = H->TickCount();
    Ended = SleepUnlessInput(300);
    SecondAt = H->TickCount() - Start;
  });
  H->DuringPause(10);
  H->Call([] { Application->Terminate(); });
  H->RunUntilIdle();
  EXPECT_TRUE(Ended);
  EXPECT_EQ(SecondAt, 10u);
}

TEST_F(Pause, AStepMeantForAPauseThatDidNotHappenStopsTheScript) {
  H->DuringPause(10);
  EXPECT_THROW(H->RunUntilIdle(), EHeadlessStarved);
}
