// Mouse and keyboard delivery: clicks, double clicks, capture, enter/leave, key order, Tab.
#include <gtest/gtest.h>

#include "tests/platform/controls/Recorder.h"
#include "tests/support/HeadlessFixture.h"

using namespace zc;

namespace {

// Puts two graphic controls on a shown form: a covers x 10 to 49, b x 100 to 139, both from y 10
// to 29. They record into one Log, so tests can compare the order of events across them.
class ControlInput : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    F = MakeForm();
    A = new TRecorder<TGraphicControl>(F, Log, "a");
    A->SetParent(F);
    A->SetBounds(10, 10, 40, 20);
    B = new TRecorder<TGraphicControl>(F, Log, "b");
    B->SetParent(F);
    B->SetBounds(100, 10, 40, 20);
    F->Show();
    H->RunUntilIdle();
  }
  TPoint At(TControl* C, int32_t X, int32_t Y) { return C->ClientToScreen({X, Y}); }
  // Only the click-related entries.
  TLog Clicks() const {
    // The match is case-sensitive, so CM_MOUSEENTER and CM_MOUSELEAVE drop out, while DblClick
    // passes because it contains Click.
    TLog R;
    for (auto& S : Log)
      if (S.find("Click") != std::string::npos || S.find("Mouse") != std::string::npos) R.push_back(S);
    return R;
  }

  TForm* F = nullptr;
  TLog Log;
  TRecorder<TGraphicControl>* A = nullptr;
  TRecorder<TGraphicControl>* B = nullptr;
};

}  // namespace

TEST_F(ControlInput, ClickAndDoubleClickDelivery) {
  struct TCase {
    const char* What;
    TControlStyle Style;
    std::function<void()> Script;
    TLog Expected;
  };
  const TControlStyle Plain{csCaptureMouse, csClickEvents, csDoubleClicks};
  const TControlStyle NoCapture{csClickEvents, csDoubleClicks};
  TCase Cases[] = {
      {"press and release inside: Click before MouseUp", Plain, [&] { H->Click(A); },
       {"a:MouseDown", "a:Click", "a:MouseUp"}},
      {"released outside with capture: the control gets the release, no click", Plain,
       [&] { H->MouseDown(A); H->MouseUp(At(A, 60, 5)); },
       {"a:MouseDown", "a:MouseUp"}},
      {"pressed on a, released on b without capture: a's press ends there, nobody clicks", NoCapture,
       [&] { H->MouseDown(A); H->MouseMove(B); H->MouseUp(B); },
       {"a:MouseDown", "a:MouseUp"}},
      {"a press released elsewhere leaves nothing armed: a later bare release on a clicks nothing",
       NoCapture,
       [&] {
         H->MouseDown(A); H->MouseMove(B); H->MouseUp(B);
         // This MouseUp has no MouseDown of its own, so it must log a:MouseUp and no Click.
         H->PostAdvance(1000); H->MouseMove(A); H->MouseUp(A);
       },
       {"a:MouseDown", "a:MouseUp", "a:MouseUp"}},
      {"presses on two controls 4 px apart within 500 ms: two presses, no double click", Plain,
       [&] {
         // With b at x 52 the presses fall at form x 49 (10 + 39) and 53 (52 + 1), 4 pixels apart,
         // so it is the change of control that the case tests. The last step puts b back for the
         // cases that follow.
         H->Call([&] { B->SetBounds(52, 10, 40, 20); });
         H->Click(A, mbLeft, {39, 5});
         H->PostAdvance(100);
         H->Click(B, mbLeft, {1, 5});
         H->Call([&] { B->SetBounds(100, 10, 40, 20); });
       },
       {"a:MouseDown", "a:Click", "a:MouseUp", "b:MouseDown", "b:Click", "b:MouseUp"}},
      {"second press within 500 ms and 4 px: double click, its release does not click", Plain,
       [&] { H->Click(A); H->PostAdvance(300); H->Click(A, mbLeft, {23, 12}); },
       {"a:MouseDown", "a:Click", "a:MouseUp", "a:DblClick", "a:MouseDown+ssDouble", "a:MouseUp"}},
      {"second press after 600 ms: two clicks", Plain,
       [&] { H->Click(A); H->PostAdvance(600); H->Click(A); },
       {"a:MouseDown", "a:Click", "a:MouseUp", "a:MouseDown", "a:Click", "a:MouseUp"}},
      {"second press 5 px away: two clicks", Plain,
       [&] { H->Click(A, mbLeft, {5, 5}); H->Click(A, mbLeft, {10, 5}); },
       {"a:MouseDown", "a:Click", "a:MouseUp", "a:MouseDown", "a:Click", "a:MouseUp"}},
      {"without csDoubleClicks: two clicks", TControlStyle{csCaptureMouse, csClickEvents},
       [&] { H->Click(A); H->Click(A); },
       {"a:MouseDown", "a:Click", "a:MouseUp", "a:MouseDown", "a:Click", "a:MouseUp"}},
      {"without csClickEvents: no click at all", TControlStyle{csCaptureMouse},
       [&] { H->Click(A); },
       {"a:MouseDown", "a:MouseUp"}},
  };
  for (auto& C : Cases) {
    A->SetControlStyle(C.Style);
    H->PostAdvance(1000);  // no double click across cases
    // Drains what is pending before the clear, so that nothing left from the previous case lands
    // in this one's log.
    H->RunUntilIdle();
    Log.clear();
    C.Script();
    H->RunUntilIdle();
    EXPECT_EQ(Clicks(), C.Expected) << C.What;
  }
}

TEST_F(ControlInput, EnterLeaveAndCapture) {
  Log.clear();
  H->MouseMove(A);
  H->MouseMove(At(A, 5, 5));  // moving within a: nothing new
  H->MouseMove(B);
  H->MouseMove(At(B, -50, 50));  // the form itself
  H->RunUntilIdle();
  EXPECT_EQ(Log, (TLog{"a:CM_MOUSEENTER", "a:CM_MOUSELEAVE", "b:CM_MOUSEENTER", "b:CM_MOUSELEAVE"}));

  // While a holds the capture, moves elsewhere still go to a.
  std::vector<TPoint> Moves;
  A->OnMouseMove = [&](TObject*, TShiftState, int32_t X, int32_t Y) { Moves.push_back({X, Y}); };
  H->MouseDown(A);
  // A graphic control has no window, so the window capture belongs to the form while a is the
  // control behind it.
  H->Call([&] { EXPECT_EQ(GetCapture(), F); EXPECT_EQ(GetCaptureControl(), A); });
  H->MouseMove(At(B, 1, 1));
  H->MouseUp(At(B, 1, 1));
  H->RunUntilIdle();
  ASSERT_FALSE(Moves.empty());
  // The point is (101, 11) on the form; less a's origin (10, 10) that gives (91, 1).
  EXPECT_EQ(Moves.back(), (TPoint{91, 1}));  // b's point in a's coordinates
  EXPECT_EQ(GetCapture(), nullptr);
}

// The capture ends with the press, and also when its holder leaves its parent or a modal loop
// starts under the press (the holder is told with WM_CANCELMODE and clicks nothing).
TEST_F(ControlInput, CaptureEndsWhenItsHolderLeavesOrAModalLoopStarts) {
  H->MouseDown(A);
  H->Call([&] {
    ASSERT_EQ(GetCaptureControl(), A);
    // Leaving the parent must drop the capture at once, before the release arrives. a then goes
    // back on the form so that the second half can press it again.
    A->SetParent(nullptr);
    EXPECT_EQ(GetCaptureControl(), nullptr);
    A->SetParent(F);
  });
  H->MouseUp(A);
  H->RunUntilIdle();

  TForm* Dialog = MakeForm(500, 400, 200, 100);
  TModalResult Result = mrNone;
  bool CancelledFirst = false;
  // Opens the modal loop from inside a's press. The handler does not return until the dialog
  // closes, so the next scripted step runs inside that loop and has to end it.
  A->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int32_t, int32_t) {
    EXPECT_EQ(GetCaptureControl(), A);
    Result = Dialog->ShowModal();
  };
  Log.clear();
  H->PostAdvance(1000);
  H->MouseDown(A);
  H->Call([&] {  // inside the dialog's loop
    // Sampled while the dialog is still open, since a's release after the loop would end the press
    // anyway.
    CancelledFirst = GetCaptureControl() == nullptr && !A->ControlState().Contains(csClicked);
    Dialog->SetModalResult(mrOk);
  });
  H->MouseUp(A);  // after the loop: a's press is over, so no click
  H->RunUntilIdle();
  EXPECT_EQ(Result, mrOk);
  EXPECT_TRUE(CancelledFirst);
  EXPECT_EQ(GetCaptureControl(), nullptr);
  EXPECT_EQ(Clicks(), (TLog{"a:MouseDown", "a:MouseUp"}));
}

TEST_F(ControlInput, KeyDownBeforeKeyPressAndAZeroKeyPressStops) {
  TLog KLog;
  auto* E = new TKeyRecorder(F, KLog, "e");
  E->SetParent(F);
  E->SetTabStop(true);
  E->SetFocus();
  std::string Seen;
  E->OnKeyPress = [&](TObject*, char& K) { Seen += K; };
  // KeyDown carries the key code and KeyPress the character: 'a' gives 65, then 97. The dropped x
  // is still logged as KeyPress 120 but reaches neither OnKeyPress nor Typed.
  E->DropChar = 'x';
  KLog.clear();
  H->Type("axb");
  H->Key(VK_RETURN);
  H->RunUntilIdle();
  EXPECT_EQ(KLog, (TLog{"e:KeyDown 65", "e:KeyPress 97", "e:KeyDown 88", "e:KeyPress 120", "e:KeyDown 66",
                        "e:KeyPress 98", "e:KeyDown 13", "e:KeyPress 13"}));
  EXPECT_EQ(Seen, "ab\r");
  EXPECT_EQ(E->Typed, "ab\r");

  // KeyPreview: the form sees the key first and can swallow its character.
  F->SetKeyPreview(true);
  F->OnKeyPress = [&](TObject*, char& K) {
    if (K == 'q') K = 0;
  };
  H->Type("qz\xE9");  // a byte above 127 is an ordinary character
  H->RunUntilIdle();
  EXPECT_EQ(E->Typed, "ab\rz\xE9");
}

TEST_F(ControlInput, ControlCharactersComeFromKeyDowns) {
  TLog KLog;
  auto* E = new TKeyRecorder(F, KLog, "e");
  E->SetParent(F);
  E->SetTabStop(true);
  E->SetFocus();
  const TShiftState Ctrl{ssCtrl};
  // The character must come from the key down alone, as no text is sent with it. Ctrl with a
  // letter gives its place in the alphabet (A is 1, Z is 26 even with Shift), and Alt suppresses
  // the character. A bare '6' gives none because printable characters arrive as text.
  struct TCase {
    uint16_t Key;
    TShiftState Shift;
    int Expected;  // -1: no character
  } Cases[] = {
      {VK_RETURN, {}, 13},      {VK_RETURN, Ctrl, 10},   {VK_BACK, {}, 8},       {VK_BACK, Ctrl, 127},
      {VK_ESCAPE, {}, 27},      {VK_OEM_4, Ctrl, 27},    {VK_OEM_5, Ctrl, 28},   {VK_OEM_6, Ctrl, 29},
      {'6', Ctrl, 30},          {VK_OEM_MINUS, Ctrl, 31}, {'2', Ctrl, 0},        {'A', Ctrl, 1},
      {'Z', {ssCtrl, ssShift}, 26}, {VK_RETURN, {ssAlt}, -1}, {'A', {ssCtrl, ssAlt}, -1}, {'6', {}, -1},
      {VK_OEM_MINUS, {}, -1},   {VK_F4, Ctrl, -1},
  };
  for (const TCase& C : Cases) {
    KLog.clear();
    H->KeyDown(C.Key, C.Shift);
    H->KeyUp(C.Key, C.Shift);
    H->RunUntilIdle();
    TLog Expected{"e:KeyDown " + std::to_string(C.Key)};
    // The test is >= 0 because Ctrl+2 expects a real character of value 0.
    if (C.Expected >= 0) Expected.push_back("e:KeyPress " + std::to_string(C.Expected));
    EXPECT_EQ(KLog, Expected) << "key " << C.Key << " shift " << int(C.Shift.Bits);
  }

  // A backend that also delivers the key's sign as text (Ctrl+- as '-') types nothing more; the
  // same text after the key is up is typed.
  E->Typed.clear();
  // The key down has already typed 31, so the '-' that comes while the key is held is dropped;
  // after the key up it counts as text of its own.
  H->KeyDown(VK_OEM_MINUS, Ctrl);
  H->Char('-');
  H->KeyUp(VK_OEM_MINUS, Ctrl);
  H->Char('-');
  H->RunUntilIdle();
  EXPECT_EQ(E->Typed, std::string("\x1F-"));
}

TEST_F(ControlInput, TabMovesFocusInTabOrder) {
  TLog KLog;
  std::vector<TKeyRecorder*> W;
  for (int I = 0; I < 4; ++I) {
    W.push_back(new TKeyRecorder(F, KLog, std::to_string(I)));
    W.back()->SetParent(F);
    W.back()->SetTabStop(true);
  }
  W[3]->SetTabOrder(0);  // order now 3, 0, 1, 2
  // With 1 no tab stop and 2 disabled, only 3 and 0 are left for Tab to visit.
  W[1]->SetTabStop(false);
  W[2]->SetEnabled(false);
  EXPECT_EQ(W[3]->TabOrder(), 0);
  W[3]->SetFocus();
  auto Focus = [&] {
    for (int I = 0; I < 4; ++I)
      if (W[size_t(I)]->Focused()) return I;
    return -1;
  };
  // Starting from 3, Tab goes to 0, then passes over 1 and 2 and wraps to 3. Shift+Tab wraps back
  // from 3 to 0, then from 0 to 3 is one step.
  struct TStep {
    TShiftState Shift;
    int Expected;
  } Steps[] = {{{}, 0}, {{}, 3}, {{ssShift}, 0}, {{ssShift}, 3}};
  for (auto& S : Steps) {
    H->Key(VK_TAB, S.Shift);
    H->RunUntilIdle();
    EXPECT_EQ(Focus(), S.Expected);
  }
  // VK_TAB is 9: the key has to be used up as navigation before a control sees its key down or its
  // character.
  for (auto& L : KLog) EXPECT_EQ(L.find("KeyDown 9"), std::string::npos) << "Tab reached a control: " << L;
  for (auto* X : W) EXPECT_EQ(X->Typed, "");
}

TEST_F(ControlInput, TimersFollowTheBackendClock) {
  TLog KLog;
  struct TTicker : TWinControl {
    using TWinControl::TWinControl;
    int Ticks = 0;
    void WndProc(TMessage& M) override {
      if (M.Msg == WM_TIMER && M.WParam == 7) ++Ticks;
      TWinControl::WndProc(M);
    }
  };
  auto* T = new TTicker(F);
  T->SetParent(F);
  SetTimer(T, 7, 500);
  // A 500 ms timer must stay silent at 499 ms and fire 1 ms later; the next 500 ms show that it
  // repeats without being set again.
  H->PostAdvance(499);
  H->RunUntilIdle();
  EXPECT_EQ(T->Ticks, 0);
  H->PostAdvance(1);
  H->RunUntilIdle();
  EXPECT_EQ(T->Ticks, 1);
  H->PostAdvance(500);
  H->RunUntilIdle();
  EXPECT_EQ(T->Ticks, 2);
  delete T;  // its timer goes with it
  H->PostAdvance(500);
  H->RunUntilIdle();
  // -1 means no timer is pending, so the timer itself is gone and not just its ticks.
  EXPECT_EQ(MsUntilNextTimer(), -1);
}

TEST_F(ControlInput, PopupMenuChoosesByKeysMouseOrNothing) {
  // The flag says whether the item is enabled. With the menu at (300, 200), the click at y 230
  // falls on Copy, index 1, and the one at y 212 on the disabled Cut.
  const std::vector<TPopupItem> Items{{"Cut", false}, {"Copy", true}, {"Paste", true}};
  struct TCase {
    const char* What;
    std::function<void()> Script;
    // An index into Items, or -1 for a menu closed without a choice. Two downs reach Paste, index
    // 2, because the first passes Cut and lands on Copy.
    int32_t Expected;
  } Cases[] = {
      {"down skips the disabled item, enter chooses", [&] { H->Key(VK_DOWN); H->Key(VK_DOWN); H->Key(VK_RETURN); }, 2},
      {"escape", [&] { H->Key(VK_ESCAPE); }, -1},
      {"a click on an item", [&] { H->Click(TPoint{300 + 10, 200 + 3 + 18 + 9}); }, 1},
      {"a click on the disabled item does nothing, a press elsewhere cancels",
       [&] { H->Click(TPoint{310, 212}); H->MouseDown(A); H->MouseUp(A); }, -1},
  };
  for (auto& C : Cases) {
    // Neither an index nor the cancel value, so a menu that never returned fails the check.
    int32_t Got = -2;
    // ShowPopupMenu returns only when the menu closes, so it is started through Call, and the
    // script's events, sent after it, are handled while it is open.
    H->Call([&] { Got = ShowPopupMenu(Items, {300, 200}); });
    C.Script();
    H->RunUntilIdle();
    EXPECT_EQ(Got, C.Expected) << C.What;
    EXPECT_EQ(Application->ModalLevel(), 0);
  }
}
