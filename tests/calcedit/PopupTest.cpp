// The calculator popup: placement, one opening per click or hot key, taking over the result.
#include <vector>

#include "labelpack/ZelLabelPack.h"
#include "tests/calcedit/EditFixture.h"

using namespace zc;

namespace {

TZelCalcFrm* ActiveCalc() { return dynamic_cast<TZelCalcFrm*>(Application->ActiveForm()); }

// An edit whose window's own key handling is recorded.
class TRecordingEdit : public TZelCalcEdit {
 public:
  using TZelCalcEdit::TZelCalcEdit;
  std::function<void(uint16_t)> OnDefaultKey;
  void DefaultHandler(TMessage& M) override {
    if (M.Msg == WM_KEYDOWN && OnDefaultKey) OnDefaultKey(uint16_t(M.WParam));
    TZelCalcEdit::DefaultHandler(M);
  }
};

// Where the calculator opens for an edit (100 x 21 on a borderless host form) whose bottom-right
// corner is at Corner on the screen of HL, and its outer size; Components: what the edit owns
// once the calculator has closed again.
struct TOpening {
  TPoint At{-1, -1}, Size{-1, -1};
  int32_t Components = -1;
};
TOpening OpenFor(THeadless& HL, TPoint Corner) {
  TOpening O;
  auto Host = std::make_unique<TForm>(nullptr);
  Host->SetBorderStyle(TFormBorderStyle::bsNone);
  Host->SetBounds(Corner.X - 110, Corner.Y - 31, 200, 100);
  auto* E = new TZelCalcEdit(Host.get());
  E->SetParent(Host.get());
  E->SetBounds(10, 10, 100, 21);
  Host->Show();
  HL.RunUntilIdle();
  EXPECT_EQ(E->ClientToScreen({0, 0}).X, Corner.X - 100 + E->BorderWidth());
  HL.Call([&] {
    TZelCalcFrm* F = ActiveCalc();
    ASSERT_NE(F, nullptr);
    O.At = {F->Left(), F->Top()};
    O.Size = {F->Width(), F->Height()};
  });
  HL.Key(VK_ESCAPE);
  E->CalcButton()->Click();
  O.Components = E->ComponentCount();
  return O;
}

}  // namespace

class PopupTest : public EditTest {
 protected:
  // A mouse click on the button, far enough in time from the last one not to make a double click.
  void ClickButton(TZelCalcEdit* E) {
    H->PostAdvance(1000);
    H->Click(E->CalcButton());
  }
  // Queues what one opened calculator does: count it, then Escape.
  void ExpectOpenThenEscape() {
    H->Call([this] {
      if (ActiveCalc() && Application->ModalLevel() == 1) ++Opened;
    });
    H->Key(VK_ESCAPE);
  }
  // Runs Fn inside the open calculator.
  void InCalc(std::function<void(TZelCalcFrm*)> Fn) {
    H->Call([Fn] {
      TZelCalcFrm* F = ActiveCalc();
      ASSERT_NE(F, nullptr);
      Fn(F);
    });
  }
  int32_t Opened = 0;
};

TEST_F(PopupTest, PlacementUnderTheEditClampedToTheScreen) {
  struct TCase {
    TPoint Corner;  // the edit's bottom-right corner (Left + Width, Top + Height) on the screen
    TPoint At;
  };
  const TCase Cases[] = {
      {{700, 300}, {569, 301}},
      {{1020, 700}, {889, 579}},   // moved up over the edit
      {{100, 50}, {0, 51}},
      {{131, 10}, {0, 11}},        // right edge less than 131 from the left: X 0
      {{132, 10}, {1, 11}},
      {{1100, 300}, {890, 301}},   // beyond the right edge
      {{500, 578}, {369, 579}},    // bottom exactly 20 above the screen's
      {{500, 579}, {369, 579}},
      {{500, -30}, {369, 0}},
      {{-40, -40}, {0, 0}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Corner.X) + "," + std::to_string(C.Corner.Y));
    const TOpening O = OpenFor(THeadless::Install(), C.Corner);
    EXPECT_EQ(O.Size, (TPoint{134, 169}));
    EXPECT_EQ(O.At, C.At);
    EXPECT_EQ(O.Components, 1);  // the calculator is gone from the edit's components
  }
  EXPECT_EQ(CalcPopupPosition(Rect(600, 279, 700, 300), 134, 169, 1024, 768), (TPoint{569, 301}));
}

// With two monitors the calculator is kept on the one that holds (most of) its edit, the
// bottom allowance of 20 pixels counted from that monitor's bottom, so it never spans both. The
// right monitor is shorter and lower than the primary one on the left.
TEST_F(PopupTest, CalculatorStaysOnTheMonitorOfItsEdit) {
  struct TCase {
    TPoint Corner;  // the edit's bottom-right corner on the screen
    TPoint At;
  };
  const TCase Cases[] = {
      {{1120, 300}, {1024, 301}},  // would reach 35 pixels into the left monitor
      {{2040, 650}, {1909, 511}},  // near the right one's bottom: 700 - 169 - 20
      {{1030, 90}, {890, 91}},     // mostly on the left monitor: kept off the right one
      {{1100, 120}, {1024, 121}},  // mostly on the right one
      {{500, 760}, {369, 579}},    // the left one alone, as on one screen
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Corner.X) + "," + std::to_string(C.Corner.Y));
    THeadless& HL = THeadless::Install(2048, 768);
    HL.MonitorList = {{Rect(0, 0, 1024, 768), true}, {Rect(1024, 100, 2048, 700), false}};
    EXPECT_EQ(OpenFor(HL, C.Corner).At, C.At);
  }
  EXPECT_EQ(CalcPopupPosition(Rect(1100, 600, 1200, 650), 134, 169, Rect(1024, 100, 2048, 700), true),
            (TPoint{1069, 430}));  // flipped above the edit, where it fits on its monitor
}

TEST_F(PopupTest, OneOpeningPerMouseClickAndPerHotKey) {
  TZelCalcEdit* E = AddEdit(24, 53);
  ShowForm();
  E->SetFocus();
  H->RunUntilIdle();
  TDateBtn* B = E->CalcButton();

  ClickButton(E);
  ExpectOpenThenEscape();
  H->RunUntilIdle();
  EXPECT_EQ(Opened, 1);
  EXPECT_FALSE(B->ClickToggle);  // two Click calls per mouse click

  H->Key(VK_F4);
  ExpectOpenThenEscape();
  H->RunUntilIdle();
  EXPECT_EQ(Opened, 2);
  EXPECT_TRUE(B->ClickToggle);

  ClickButton(E);  // right after a hot-key opening: the second call opens
  ExpectOpenThenEscape();
  H->RunUntilIdle();
  EXPECT_EQ(Opened, 3);
  EXPECT_TRUE(B->ClickToggle);

  ClickButton(E);
  ExpectOpenThenEscape();
  H->Key(VK_F4);
  ExpectOpenThenEscape();
  H->RunUntilIdle();
  EXPECT_EQ(Opened, 5);
}

TEST_F(PopupTest, PressOnOneButtonReleasedOnAnotherOpensNothingAndLeavesNothingPressed) {
  TZelCalcEdit* E1 = AddEdit(24, 53);
  TZelCalcEdit* E2 = AddEdit(24, 83, TButtonSize::Small, bpRight);
  ShowForm();
  TDateBtn* B1 = E1->CalcButton();
  TDateBtn* B2 = E2->CalcButton();

  H->PostAdvance(1000);
  H->MouseMove(B2);
  H->MouseDown(B2);
  H->Call([&] { EXPECT_EQ(B2->State(), bsDown); });
  H->MouseMove(B1);
  H->MouseUp(B1);
  // An opened calculator would starve the script here.
  H->RunUntilIdle();
  EXPECT_EQ(Application->ModalLevel(), 0);
  EXPECT_EQ(B2->State(), bsUp);
  EXPECT_EQ(B1->State(), bsUp);
  // Drawn raised again: the top-left ring of the button face is the highlight, not the dark shadow.
  TPoint Corner = B2->ClientToScreen({0, 0});
  EXPECT_EQ(H->ScreenPixel(Corner.X, Corner.Y), ColorToRGB(clBtnHighlight));

  // Each button still opens exactly one calculator per click afterwards.
  for (TZelCalcEdit* E : {E1, E2}) {
    ClickButton(E);
    ExpectOpenThenEscape();
    H->RunUntilIdle();
  }
  EXPECT_EQ(Opened, 2);
}

// The first key-down narrows the text rectangle to keep clear of the button; the view scrolled
// for the long result before that must follow, so the caret and the text's end stay in view.
TEST_F(PopupTest, LongResultStaysInViewWhenTheTextRectangleNarrows) {
  for (TBtnPosition Pos : {bpLeft, bpRight}) {
    SCOPED_TRACE(Pos == bpLeft ? "button left" : "button right");
    Forms.clear();
    H = &THeadless::Install();
    Form = MakeForm(192, 107, 280, 176);
    TZelCalcEdit* E = AddEdit(24, 53, TButtonSize::Small, Pos);
    ShowForm();
    E->SetFocus();
    H->Key(VK_F4);
    H->Type("12345678901234");
    H->Key(VK_RETURN);
    H->Key(VK_RETURN);
    H->RunUntilIdle();
    ASSERT_EQ(Application->ModalLevel(), 0);
    EXPECT_EQ(E->Text(), "12345678901234.00");
    EXPECT_EQ(E->SelStart(), int32_t(E->Text().size()));
    const TRect Area = TextRect(E), Caret = E->CaretRect();
    EXPECT_GE(Caret.Left, Area.Left);
    EXPECT_LE(Caret.Right, Area.Right);
  }
}

TEST_F(PopupTest, HotKeyNeedsExactlyItsModifiers) {
  struct TCase {
    TButtonKey Setting;
    uint16_t Key;
    TShiftState Shift;
    bool Opens;
  };
  const TCase Cases[] = {
      {TButtonKey::F4, VK_F4, {}, true},
      {TButtonKey::F4, VK_F4, {ssShift}, false},
      {TButtonKey::F4, VK_F4, {ssCtrl}, false},
      {TButtonKey::F4, VK_F4, {ssAlt}, false},
      {TButtonKey::F4, VK_F5, {}, false},
      {TButtonKey::Ctrl_F4, VK_F4, {ssCtrl}, true},
      {TButtonKey::Ctrl_F4, VK_F4, {}, false},
      {TButtonKey::Ctrl_F4, VK_F4, {ssCtrl, ssShift}, false},
      {TButtonKey::Alt_F12, VK_F12, {ssAlt}, true},
      {TButtonKey::Down_Arrow, VK_DOWN, {}, true},
  };
  TZelCalcEdit* E = AddEdit(24, 53);
  ShowForm();
  E->SetFocus();
  H->RunUntilIdle();
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(int(C.Setting)) + " key " + std::to_string(C.Key) + " shift " +
                 std::to_string(C.Shift.Bits));
    E->SetButtonKey(C.Setting);
    Opened = 0;
    bool InModal = false;
    H->KeyDown(C.Key, C.Shift);
    H->Call([&] { InModal = Application->ModalLevel() > 0; });
    if (C.Opens) H->Key(VK_ESCAPE);
    H->KeyUp(C.Key, C.Shift);
    H->RunUntilIdle();
    EXPECT_EQ(InModal, C.Opens);
    EXPECT_EQ(Application->ModalLevel(), 0);
  }
}

TEST_F(PopupTest, UpArrowOpensAndStillReachesTheEdit) {
  auto* E = new TRecordingEdit(Form);
  E->SetParent(Form);
  E->SetBounds(24, 53, 100, 21);
  E->SetButtonKey(TButtonKey::Up_Arrow);
  ShowForm();
  E->SetFocus();
  H->RunUntilIdle();
  std::vector<int32_t> OpenedWhenDefault;
  E->OnDefaultKey = [&](uint16_t Key) {
    if (Key == VK_UP) OpenedWhenDefault.push_back(Opened);
  };
  H->Key(VK_UP);
  ExpectOpenThenEscape();
  H->RunUntilIdle();
  EXPECT_EQ(Opened, 1);
  EXPECT_EQ(OpenedWhenDefault, std::vector<int32_t>{1});  // after the calculator closed
}

TEST_F(PopupTest, OnKeyDownZeroingTheKeyPreventsOpeningButNotTheTextRect) {
  TZelCalcEdit* E = AddEdit(24, 53);
  ShowForm();
  E->SetFocus();
  H->RunUntilIdle();
  E->OnKeyDown = [](TObject*, uint16_t& Key, TShiftState) {
    if (Key == VK_F4) Key = 0;
  };
  bool InModal = false;
  H->Key(VK_F4);
  H->Call([&] { InModal = Application->ModalLevel() > 0; });
  H->RunUntilIdle();
  EXPECT_FALSE(InModal);
  EXPECT_EQ(TextRect(E), Rect(16, 0, 96, 18));
}

TEST_F(PopupTest, AcceptedResultGoesThroughTheValueWriter) {
  TZelCalcEdit* E = AddEdit(24, 53);
  ShowForm();
  E->SetFocus();
  H->RunUntilIdle();
  std::vector<long double> Taken;
  E->OnChange = [&](TObject*) { Taken.push_back(E->Value()); };

  // 1/3 is taken as its display text and shown through the mask.
  H->Key(VK_F4);
  H->Type("1/3");
  H->Key(VK_RETURN);
  InCalc([](TZelCalcFrm* F) { EXPECT_EQ(F->Ldisp->Caption(), "0.333333333333333"); });
  H->Key(VK_RETURN);
  H->RunUntilIdle();
  ASSERT_EQ(Taken.size(), 1u);
  EXPECT_EQ(Taken[0], StrToFloat("0.333333333333333"));
  EXPECT_EQ(E->Text(), "0.33");
  EXPECT_EQ(E->Value(), 0.33L);
  EXPECT_EQ(E->SelStart(), 4);  // caret at the end
  EXPECT_EQ(E->SelLength(), 0);

  struct TCase {
    const char* Name;
    std::function<void()> Script;
    const char* Text;
  };
  const TCase Cases[] = {
      {"separator alone", [&] { H->Type("."); InCalc([&](TZelCalcFrm* F) { H->Click(F->BtnOk); }); }, "0.00"},
      {"Enter Enter", [&] { H->Key(VK_RETURN); H->Key(VK_RETURN); }, "0.00"},
      {"12*3", [&] { H->Type("12*3"); H->Key(VK_RETURN); H->Key(VK_RETURN); }, "36.00"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    E->SetValue(5);
    H->Key(VK_F4);
    C.Script();
    H->RunUntilIdle();
    EXPECT_EQ(Application->ModalLevel(), 0);
    EXPECT_EQ(E->Text(), C.Text);
    EXPECT_EQ(E->ComponentCount(), 1);
  }
}

// "Ok" through a mask that groups digits: the edit keeps the calculator's number through its
// display, Enter in the edit and leaving it.
TEST_F(PopupTest, AcceptedResultSurvivesAGroupingMask) {
  TZelCalcEdit* E = AddEdit(24, 53);
  TZelCalcEdit* Next = AddEdit(136, 52, TButtonSize::Small, bpRight);
  E->SetDisplayFormat("#,##0.00;(#,##0.00)");
  ShowForm();
  E->SetFocus();
  H->RunUntilIdle();
  H->Key(VK_F4);
  H->Type("1234.5*3");
  H->Key(VK_RETURN);
  H->Key(VK_RETURN);
  H->RunUntilIdle();
  ASSERT_EQ(Application->ModalLevel(), 0);
  EXPECT_EQ(E->Text(), "3,703.50");
  EXPECT_EQ(E->Value(), 3703.5L);
  H->Key(VK_RETURN);
  H->Key(VK_TAB);
  H->RunUntilIdle();
  ASSERT_TRUE(Next->Focused());
  EXPECT_EQ(E->Text(), "3,703.50");
  EXPECT_EQ(E->Value(), 3703.5L);
  EXPECT_EQ(H->BeepCount(), 0);
}

TEST_F(PopupTest, EqualResultReadOnlyAndCancelLeaveTheValue) {
  TZelCalcEdit* E = AddEdit(24, 53);
  ShowForm();
  E->SetFocus();
  H->RunUntilIdle();

  // A typed 5 stays as typed when the calculator returns 5.
  E->SelectAll();
  H->Type("5");
  H->Key(VK_HOME);
  H->Key(VK_F4);
  H->Type("5");
  H->Key(VK_RETURN);
  H->Key(VK_RETURN);
  H->RunUntilIdle();
  EXPECT_EQ(E->Text(), "5");
  EXPECT_EQ(E->SelStart(), 1);

  // Read-only: the value stays, the caret still moves to the end.
  E->SetReadOnly(true);
  E->SetValue(2);
  E->SetSelStart(0);
  H->Key(VK_F4);
  H->Type("7");
  H->Key(VK_RETURN);
  H->Key(VK_RETURN);
  H->RunUntilIdle();
  EXPECT_EQ(E->Value(), 2);
  EXPECT_EQ(E->Text(), "2.00");
  EXPECT_EQ(E->SelStart(), 4);
  E->SetReadOnly(false);

  // Escape and the Cancel key change nothing, not even the selection.
  for (int Way = 0; Way < 2; ++Way) {
    SCOPED_TRACE(Way);
    E->SetSelStart(1);
    E->SetSelLength(2);
    E->CalcButton()->GlyphSet = true;
    H->Key(VK_F4);
    H->Type("9");
    if (Way == 0) H->Key(VK_ESCAPE);
    else InCalc([this](TZelCalcFrm* F) { H->Click(F->BtnCancel); });
    H->RunUntilIdle();
    EXPECT_EQ(Application->ModalLevel(), 0);
    EXPECT_EQ(E->Value(), 2);
    EXPECT_EQ(E->Text(), "2.00");
    EXPECT_EQ(E->SelStart(), 1);
    EXPECT_EQ(E->SelLength(), 2);
    EXPECT_TRUE(E->CalcButton()->GlyphSet);  // cleared after the run and set again by the paint
  }
}

TEST_F(PopupTest, ErrorWhileAcceptingFreesTheFormAndShowsTheMessage) {
  TZelCalcEdit* E = AddEdit(24, 53);
  ShowForm();
  E->SetValue(4);
  std::vector<std::string> Messages;
  TButtonState StateWhileReported = bsDown;
  Application->OnException = [&](TObject*, const std::string& M) {
    Messages.push_back(M);
    StateWhileReported = E->CalcButton()->State();
  };
  const int32_t Forms = Screen->FormCount();
  ClickButton(E);
  InCalc([this](TZelCalcFrm* F) {
    F->Ldisp->SetCaption("1e99999");  // a main display that does not convert
    H->Click(F->BtnOk);
    H->Key(VK_RETURN);  // closes the message box
  });
  H->RunUntilIdle();
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "'1e99999' is not a valid floating point value");
  EXPECT_EQ(StateWhileReported, bsUp) << "the button stays pressed under the error";
  EXPECT_EQ(E->CalcButton()->State(), bsUp);
  EXPECT_EQ(E->Value(), 4);
  EXPECT_EQ(E->ComponentCount(), 1);
  EXPECT_EQ(Screen->FormCount(), Forms);
  EXPECT_EQ(Application->ModalLevel(), 0);

  // The next click still opens exactly once.
  Opened = 0;
  ClickButton(E);
  ExpectOpenThenEscape();
  H->RunUntilIdle();
  EXPECT_EQ(Opened, 1);
}

TEST_F(PopupTest, TypicalRoadEndToEnd) {
  AddEdit(24, 53, TButtonSize::Small, bpLeft);
  TZelCalcEdit* E2 = AddEdit(136, 52, TButtonSize::Small, bpRight);
  AddEdit(24, 91, TButtonSize::Normal, bpRight);
  AddEdit(136, 92, TButtonSize::Small, bpRight, false);
  ShowForm();
  E2->SetFocus();
  H->RunUntilIdle();
  const size_t SleepsBefore = H->Sleeps().size();
  TPoint At{-1, -1};
  std::string History;
  H->Key(VK_F4);
  H->Type("12*3");
  H->Key(VK_RETURN);
  InCalc([&](TZelCalcFrm* F) {
    At = {F->Left(), F->Top()};
    History = F->LDisp2->Caption();
    EXPECT_EQ(F->Ldisp->Caption(), "36");
  });
  H->Key(VK_RETURN);
  H->RunUntilIdle();
  const TPoint Corner = E2->Parent()->ClientToScreen({E2->Left() + E2->Width(), E2->Top() + E2->Height()});
  EXPECT_EQ(At, (TPoint{Corner.X - 134 + 3, Corner.Y + 1}));
  EXPECT_EQ(History, "12 * 3 =");
  EXPECT_EQ(E2->Text(), "36.00");
  EXPECT_EQ(E2->Value(), 36);
  EXPECT_EQ(E2->ComponentCount(), 1);
  EXPECT_EQ(Screen->FormCount(), 1);
  EXPECT_GE(H->Sleeps().size() - SleepsBefore, 6u);  // every key showed its rebound
}
