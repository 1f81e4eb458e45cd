// Seeded random mouse and key input over the demo's main form, headless: clicks, drags and
// double clicks on whatever controls the active form holds (the main form, a calculator, the
// error box, the edit's context menu), random screen points, keys of every kind, and time passing.
// The events are made one at a time by a step queued behind the previous event, so each one
// fits the form that is active when it arrives and the script never runs dry inside a modal loop.
//
// After every event: no exception other than the calculator's arithmetic errors reached the
// application, and every edit keeps its invariants: typed text holds no '-' except first and at
// most one ',' and one '.'; Value is what the text reads back as, what the text shows, or (for
// unreadable text) the value it had before.
//
// ZC_RANDOM_EVENTS (default 5000) and ZC_RANDOM_SEED (printed on every run) replay a run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "fuzz/NumberModel.h"
#include "tests/support/HeadlessScript.h"
#include "platform/sysutils/SysUtils.h"
#include "tests/support/DemoFixture.h"

using namespace zc;

namespace {

unsigned long EnvNumber(const char* Name, unsigned long Default) {
  const char* V = std::getenv(Name);
  return V && *V ? std::strtoul(V, nullptr, 0) : Default;
}

bool ExpectedError(const std::string& M) {
  return M == "Floating point division by zero" || M == "Invalid floating point operation" ||
         M == "Floating point overflow" ||
         (M.size() > 36 && M.compare(M.size() - 36, 36, "' is not a valid floating point value") == 0);
}

void VisibleControls(TWinControl* W, std::vector<TControl*>& Out) {
  for (int32_t i = 0; i < W->ControlCount(); ++i) {
    TControl* C = W->Controls(i);
    if (!C->Visible()) continue;
    Out.push_back(C);
    if (auto* Sub = dynamic_cast<TWinControl*>(C)) VisibleControls(Sub, Out);
  }
}

class RandomInputTest : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    H->RecordSleepScreens = false;
    Application->OnException = [this](TObject*, const std::string& M) {
      ++Errors;
      if (!ExpectedError(M)) Fail("unexpected exception reached the application: " + M);
      Application->ShowException(M);  // the box the application shows without this hook
    };
    Form1->Show();
    H->RunUntilIdle();
    Edits = {Form1->ZelCalcEdit1, Form1->ZelCalcEdit2, Form1->ZelCalcEdit3, Form1->ZelCalcEdit4};
    for (TZelCalcEdit* E : Edits) Last.push_back(E->Value());
    Tainted.assign(Edits.size(), false);
  }
  void Fail(const std::string& What) {
    if (Failed) return;
    Failed = true;
    ADD_FAILURE() << "event " << Count << " of seed " << Seed << ": " << What
                  << "\n  last events:" << History;
  }

  void Note(const std::string& S) {
    History += " " + S;
    if (History.size() > 600) History.erase(0, History.size() - 600);
  }

  // The edits' invariants after an event.
  void Check() {
    for (size_t i = 0; i < Edits.size(); ++i) {
      TZelCalcEdit* E = Edits[i];
      const std::string T = E->Text();
      const long double V = E->Value();
      const bool Shown = FormatFloat(E->DisplayFormat(), V) == T;
      if (Shown) Tainted[i] = false;
      if (!Tainted[i] && !FilterInvariantHolds(T))
        Fail("edit " + std::to_string(i + 1) + " holds " + T + " by typing");
      const TReadBack R = ModelReadBack(T, DecimalSeparator, E->DecimalPlaces());
      const bool Ok = Shown || (R.Ok ? SameExtended(V, R.Value) : SameExtended(V, Last[i]));
      if (!Ok)
        Fail("edit " + std::to_string(i + 1) + " text '" + T + "' with Value " + FloatToStr(V) +
             " (before " + FloatToStr(Last[i]) + ")");
      Last[i] = V;
    }
  }

  TControl* AnyControl() {
    TCustomForm* F = Application->ActiveForm();
    if (!F) return nullptr;
    std::vector<TControl*> C{F};
    VisibleControls(F, C);
    return C[Rng() % C.size()];
  }

  TPoint Inside(TControl* C) {
    return {int32_t(Rng() % std::max(1, C->Width())), int32_t(Rng() % std::max(1, C->Height()))};
  }

  // One random event, queued.
  void Queue() {
    static const uint16_t NavKeys[] = {VK_RETURN, VK_ESCAPE, VK_TAB,   VK_BACK, VK_DELETE,
                                       VK_HOME,   VK_END,    VK_LEFT,  VK_RIGHT, VK_UP,
                                       VK_DOWN,   VK_F4,     VK_SPACE, VK_INSERT, VK_F1};
    static const std::string Chars = "0123456789.,-+*/=isa(e0123456789.+-*/=";
    const bool InCalc = dynamic_cast<TZelCalcFrm*>(Application->ActiveForm()) != nullptr;
    // Now and then something sits on the clipboard: a paste then writes text past the filter.
    const bool Junk = Rng() % 64 == 0;
    H->SetClipboardText(Junk ? std::string("-1.2-,3a(") : std::string());
    if (Junk) Tainted.assign(Edits.size(), true);

    const unsigned Kind = Rng() % 100;
    TControl* C = AnyControl();
    if (Kind < (InCalc ? 25u : 35u) && C) {
      const TPoint P = Inside(C);
      const unsigned How = Rng() % 10;
      const TMouseButton B = How == 9 ? mbRight : mbLeft;
      if (How < 6) {
        H->Click(C, B, P);
        Note("click");
      } else if (How == 6) {
        H->MouseMove(C, P);
        Note("move");
      } else if (How == 7) {
        H->MouseDown(C, B, P);
        Note("down");
      } else {
        H->MouseUp(C, B, P);
        Note(B == mbRight ? "right-up" : "up");
      }
    } else if (Kind < 40) {
      const TPoint P{int32_t(Rng() % 1024), int32_t(Rng() % 768)};
      if (Rng() % 2) H->Click(P); else H->MouseMove(P);
      Note("screen");
    } else if (Kind < (InCalc ? 85u : 75u)) {
      const char Ch = Chars[Rng() % Chars.size()];
      H->Type(std::string(1, Ch));
      Note(std::string(1, Ch));
    } else if (Kind < 97) {
      const uint16_t K = NavKeys[Rng() % std::size(NavKeys)];
      TShiftState S;
      const unsigned M = Rng() % 8;
      if (M == 0) S.Include(ssShift);
      if (M == 1) S.Include(ssCtrl);
      if (M == 2) S.Include(ssAlt);
      H->Key(K, S);
      Note("vk" + std::to_string(K) + (M < 3 ? "+" + std::to_string(M) : ""));
    } else {
      H->PostAdvance(uint32_t(Rng() % 800));
      Note("time");
    }
  }

  // The pump: checks the state the last event left, then queues the next event and itself.
  void Pump() {
    if (Count > 0) Check();
    // Where the events land: the main form, a calculator, or another modal form (the error box
    // or the context menu).
    TCustomForm* A = Application->ActiveForm();
    if (A != Where) {
      if (dynamic_cast<TZelCalcFrm*>(A)) ++Openings;
      else if (A && A != Form1) ++OtherModal;
      Where = A;
    }
    if (Count % 4 == 3) Application->Idle();  // paint as an empty queue would
    if (Count < Target && !Failed) {
      ++Count;
      Queue();
      H->Call([this] { Pump(); });
      return;
    }
    // Done: close whatever is open (menu, message box, calculator), then stop.
    if (Application->ModalLevel() > 0 && Drain++ < 40) {
      H->Key(VK_ESCAPE);
      H->Call([this] { Pump(); });
    }
  }

  std::mt19937_64 Rng;
  unsigned long Seed = 0;
  long Count = 0, Target = 0, Errors = 0, Openings = 0, OtherModal = 0;
  TCustomForm* Where = nullptr;
  int Drain = 0;
  bool Failed = false;
  std::string History;
  std::vector<TZelCalcEdit*> Edits;
  std::vector<long double> Last;
  std::vector<bool> Tainted;
};

TEST_F(RandomInputTest, EventsOverTheDemoKeepTheEditsSound) {
  Seed = EnvNumber("ZC_RANDOM_SEED", std::random_device{}());
  Target = long(EnvNumber("ZC_RANDOM_EVENTS", 5000));
  Rng.seed(Seed);
  std::printf("random input: %ld events, ZC_RANDOM_SEED=%lu\n", Target, Seed);
  H->Call([this] { Pump(); });
  try {
    H->RunUntilIdle();
  } catch (const std::exception& E) {
    Fail(std::string("escaped the loops: ") + E.what());
  }
  EXPECT_EQ(Application->ModalLevel(), 0) << "a modal loop stayed open; seed " << Seed;
  std::printf("random input: %ld events survived; %ld calculator openings, %ld error boxes or "
              "menus, %ld calculator errors shown\n", Count, Openings, OtherModal, Errors);
}

}  // namespace
