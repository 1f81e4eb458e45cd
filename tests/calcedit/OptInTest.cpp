// The edit's opt-in behaviours: each off by default, and what each does when it is on.
#include <cfloat>
#include <functional>
#include <string>
#include <vector>

#include "labelpack/ZelLabelPack.h"
#include "tests/calcedit/EditFixture.h"

using namespace zc;

namespace {

TZelCalcFrm* ActiveCalc() { return dynamic_cast<TZelCalcFrm*>(Application->ActiveForm()); }

// What a user sees of an edit and what it holds.
struct TSeen {
  std::string Text;
  long double Value;
  TColor Color;
  int32_t SelStart, SelLength;
  bool operator==(const TSeen&) const = default;
};
TSeen SeenOf(TZelCalcEdit* E) { return {E->Text(), E->Value(), E->Font().Color(), E->SelStart(), E->SelLength()}; }
void PrintTo(const TSeen& S, std::ostream* Os) {
  *Os << "{'" << S.Text << "', " << double(S.Value) << ", colour " << std::hex << S.Color << std::dec << ", sel "
      << S.SelStart << "+" << S.SelLength << "}";
}

void AllOptIns(TZelCalcEdit* E, bool On) {
  E->SetCalcWithValue(On);
  E->SetCalcBackspace(On);
  E->SetClipboardKeys(On);
  E->SetCloseOnClickOutside(On);
  E->SetPopupFlip(On);
  E->SetLivePreview(On);
  E->SetUndoAccept(On);
}

}  // namespace

class OptInTest : public EditTest {
 protected:
  // A shown host form with the edit under test (focused) and a second edit beside it.
  TZelCalcEdit* Setup(bool On) {
    E = AddEdit(24, 53);
    Other = AddEdit(136, 52, TButtonSize::Small, bpRight);
    AllOptIns(E, On);
    ShowForm();
    E->SetFocus();
    H->RunUntilIdle();
    return E;
  }
  // Runs Fn inside the open calculator (fails when none is open).
  void InCalc(std::function<void(TZelCalcFrm*)> Fn) {
    H->Call([Fn] {
      TZelCalcFrm* F = ActiveCalc();
      ASSERT_NE(F, nullptr);
      Fn(F);
    });
  }
  // The calculator's main display when the script reaches this step.
  void ReadDisplay(std::string& Out) {
    InCalc([&Out](TZelCalcFrm* F) { Out = F->Ldisp->Caption(); });
  }
  void Ctrl(char Letter) { H->Key(uint16_t(Letter), {ssCtrl}); }
  // A screen point on the host form outside any calculator: the hint area above the edits.
  TPoint OnHost() const { return Form->ClientToScreen({130, 20}); }

  TZelCalcEdit* E = nullptr;
  TZelCalcEdit* Other = nullptr;
};

TEST_F(OptInTest, EveryOptInIsOffAndTheEditBehavesAsWithout) {
  Setup(false);
  EXPECT_FALSE(E->CalcWithValue() || E->CalcBackspace() || E->ClipboardKeys() || E->CloseOnClickOutside() ||
               E->PopupFlip() || E->LivePreview() || E->UndoAccept());
  E->SetValue(42);
  E->SelectAll();
  H->SetClipboardText("7");
  std::vector<char> Pressed;
  E->OnKeyPress = [&](TObject*, char& K) { Pressed.push_back(K); };
  for (char L : {'A', 'C', 'V', 'X', 'Z'}) Ctrl(L);
  H->RunUntilIdle();
  EXPECT_EQ(SeenOf(E), (TSeen{"42.00", 42, clWindowText, 0, 5}));
  EXPECT_EQ(H->ClipboardText(), "7");
  EXPECT_TRUE(Pressed.empty());

  // The calculator starts at 0, ignores Backspace, stays open on a press outside, and the edit
  // shows its own text meanwhile.
  std::string Opened, AfterBack, AfterPress;
  TSeen DuringCalc{};
  H->Key(VK_F4);
  ReadDisplay(Opened);
  H->Type("12");
  H->Key(VK_BACK);
  ReadDisplay(AfterBack);
  H->Click(OnHost());
  ReadDisplay(AfterPress);
  H->Call([&] { DuringCalc = SeenOf(E); });
  H->Key(VK_ESCAPE);
  H->RunUntilIdle();
  EXPECT_EQ(Opened, "0");
  EXPECT_EQ(AfterBack, "12");
  EXPECT_EQ(AfterPress, "12");
  EXPECT_EQ(DuringCalc.Text, "42.00");
  EXPECT_EQ(DuringCalc.Color, clWindowText);
  EXPECT_EQ(Application->ModalLevel(), 0);
}

TEST_F(OptInTest, CalcWithValueStartsFromTheValueAsAResult) {
  Setup(false);
  E->SetCalcWithValue(true);
  struct TCase {
    long double Value;
    const char* Keys;  // typed in the calculator before Enter Enter
    const char* Shown;
    const char* Text;
  };
  const TCase Cases[] = {
      {42, "", "42", "42.00"},
      {42, "+8", "42", "50.00"},
      {42, "7", "42", "7.00"},      // a digit starts a new entry
      {-1.5L, "*2", "-1.5", "(3.00)"},
      {16, "s", "16", "4.00"},      // the square root works on the value
      {0, "", "0", "0.00"},
      {1e400L, "", "0", "0.00"},    // beyond what the calculator holds: it starts from 0
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Keys);
    E->SetValue(C.Value);
    std::string Shown;
    H->Key(VK_F4);
    ReadDisplay(Shown);
    H->Type(C.Keys);
    H->Key(VK_RETURN);
    H->Key(VK_RETURN);
    H->RunUntilIdle();
    EXPECT_EQ(Application->ModalLevel(), 0);
    EXPECT_EQ(Shown, C.Shown);
    EXPECT_EQ(E->Text(), C.Text);
  }
  // A typed, unformatted number is what the calculator starts from.
  E->SelectAll();
  H->Type("5.2");
  std::string Shown;
  H->Key(VK_F4);
  ReadDisplay(Shown);
  H->Key(VK_ESCAPE);
  H->RunUntilIdle();
  EXPECT_EQ(Shown, "5.2");
  EXPECT_EQ(E->Text(), "5.2");
}

TEST_F(OptInTest, CalcBackspaceTakesBackTheEntryNotTheResult) {
  Setup(false);
  E->SetCalcBackspace(true);
  struct TCase {
    const char* Name;
    std::function<void()> Keys;
    const char* Text;
  };
  const TCase Cases[] = {
      {"123, Backspace", [&] { H->Type("123"); H->Key(VK_BACK); }, "12.00"},
      {"1.5, Backspace twice, 7", [&] { H->Type("1.5"); H->Key(VK_BACK); H->Key(VK_BACK); H->Type("7"); }, "17.00"},
      {"Backspace on 0", [&] { H->Key(VK_BACK); H->Key(VK_BACK); }, "0.00"},
      {"Backspace emptying the entry", [&] { H->Type("9"); H->Key(VK_BACK); H->Type("4"); }, "4.00"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    E->SetValue(99);
    H->Key(VK_F4);
    C.Keys();
    H->Key(VK_RETURN);
    H->Key(VK_RETURN);
    H->RunUntilIdle();
    EXPECT_EQ(Application->ModalLevel(), 0);
    EXPECT_EQ(E->Text(), C.Text);
  }
  // On a result: the result stays and the next Enter still accepts it.
  H->Key(VK_F4);
  H->Type("4+5");
  H->Key(VK_RETURN);
  H->Key(VK_BACK);
  H->Key(VK_RETURN);
  H->RunUntilIdle();
  EXPECT_EQ(Application->ModalLevel(), 0);
  EXPECT_EQ(E->Text(), "9.00");
  // The value the calculator starts from is held as a result: Backspace leaves all of it.
  E->SetCalcWithValue(true);
  E->SetValue(25);
  std::string Shown;
  H->Key(VK_F4);
  H->Key(VK_BACK);
  H->Key(VK_BACK);
  ReadDisplay(Shown);
  H->Key(VK_RETURN);
  H->Key(VK_RETURN);
  H->RunUntilIdle();
  EXPECT_EQ(Shown, "25");
  EXPECT_EQ(E->Text(), "25.00");
  EXPECT_EQ(E->Value(), 25);
  E->SetCalcWithValue(false);
  E->SetValue(9);
  // Backspace in the edit itself is the edit's, as before.
  E->SetSelStart(5);
  H->Key(VK_BACK);
  H->RunUntilIdle();
  EXPECT_EQ(E->Text(), "9.0");
}

TEST_F(OptInTest, ClipboardKeysActAsTheContextMenuItems) {
  Setup(false);
  E->SetClipboardKeys(true);
  E->SetValue(42);
  std::vector<char> Pressed;
  E->OnKeyPress = [&](TObject*, char& K) { Pressed.push_back(K); };

  E->SetSelStart(1);
  Ctrl('A');
  H->RunUntilIdle();
  EXPECT_EQ(SeenOf(E), (TSeen{"42.00", 42, clWindowText, 0, 5}));
  Ctrl('C');
  H->RunUntilIdle();
  EXPECT_EQ(H->ClipboardText(), "42.00");
  E->SetSelStart(3);
  E->SetSelLength(2);
  Ctrl('X');
  H->RunUntilIdle();
  EXPECT_EQ(H->ClipboardText(), "00");
  EXPECT_EQ(E->Text(), "42.");
  EXPECT_EQ(E->Value(), 42);
  Ctrl('Z');  // the edit's own undo of the cut
  H->RunUntilIdle();
  EXPECT_EQ(E->Text(), "42.00");
  H->SetClipboardText("7.5");
  Ctrl('A');
  Ctrl('V');  // read back into the value
  H->RunUntilIdle();
  EXPECT_EQ(E->Text(), "7.5");
  EXPECT_EQ(E->Value(), 7.5L);
  EXPECT_TRUE(Pressed.empty());  // no control character reaches OnKeyPress

  // Ctrl with Shift or Alt is no clipboard key.
  H->SetClipboardText("1");
  H->Key('V', {ssCtrl, ssShift});
  H->Key('V', {ssCtrl, ssAlt});
  H->RunUntilIdle();
  EXPECT_EQ(E->Text(), "7.5");
}

TEST_F(OptInTest, ClipboardKeysOnBadInput) {
  Setup(false);
  E->SetClipboardKeys(true);
  // A paste that cannot be read: Ctrl+V beeps and leaves text and value as Shift+Insert's does.
  std::vector<TSeen> After;
  std::vector<int32_t> Beeps;
  for (bool ByCtrl : {false, true}) {
    E->SetValue(3);
    E->SelectAll();
    H->SetClipboardText("1.2.3");
    const int32_t Before = H->BeepCount();
    if (ByCtrl) Ctrl('V');
    else H->Key(VK_INSERT, {ssShift});
    H->RunUntilIdle();
    After.push_back(SeenOf(E));
    Beeps.push_back(H->BeepCount() - Before);
    // Nothing lost: leaving the edit shows the value again.
    Other->SetFocus();
    H->RunUntilIdle();
    EXPECT_EQ(E->Text(), "3.00");
    E->SetFocus();
    H->RunUntilIdle();
  }
  EXPECT_EQ(After[0], After[1]);
  EXPECT_EQ(After[1].Text, "1.2.3");
  EXPECT_EQ(After[1].Value, 3);
  EXPECT_EQ(Beeps, (std::vector<int32_t>{1, 1}));

  // Ctrl+Z with nothing to undo, and every key on an empty text and in a read-only edit.
  E->SetValue(8);
  const TSeen Fresh = SeenOf(E);
  Ctrl('Z');
  H->RunUntilIdle();
  EXPECT_EQ(SeenOf(E), Fresh);
  E->SetReadOnly(true);
  E->SelectAll();
  H->SetClipboardText("5");
  for (char L : {'X', 'V', 'Z'}) Ctrl(L);
  Ctrl('C');
  H->RunUntilIdle();
  EXPECT_EQ(E->Text(), "8.00");
  EXPECT_EQ(H->ClipboardText(), "8.00");  // copying still works
  E->SetReadOnly(false);
  E->SetText("");
  for (char L : {'A', 'C', 'X', 'Z', 'V'}) Ctrl(L);
  H->RunUntilIdle();
  EXPECT_EQ(E->Text(), "8.00");  // only the paste of the copied text did anything
  EXPECT_EQ(E->Value(), 8);
}

TEST_F(OptInTest, CloseOnClickOutsideCancelsAndThePressDoesNothingElse) {
  Setup(false);
  E->SetCloseOnClickOutside(true);
  E->SetValue(2);
  struct TCase {
    const char* Name;
    std::function<void()> Press;
  };
  const TCase Cases[] = {
      {"on the host form", [&] { H->Click(OnHost()); }},
      {"on the other edit", [&] { H->Click(Other); }},
      {"on the other edit's button", [&] { H->Click(Other->CalcButton()); }},
      {"on the edit's own button", [&] { H->PostAdvance(1000); H->Click(E->CalcButton()); }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TSeen Before = SeenOf(E);
    int32_t Levels = -1;
    H->Key(VK_F4);
    H->Type("9");
    C.Press();
    H->Call([&] { Levels = Application->ModalLevel(); });
    H->RunUntilIdle();
    EXPECT_EQ(Levels, 0);  // closed by the press, nothing opened by its release
    EXPECT_EQ(SeenOf(E), Before);
    EXPECT_TRUE(E->Focused());
    EXPECT_EQ(Other->Value(), 0);
  }

  // A press inside the calculator is a press on its keys.
  H->Key(VK_F4);
  InCalc([&](TZelCalcFrm* F) {
    H->Click(F->L7);
    H->Key(VK_RETURN);
    H->Key(VK_RETURN);
  });
  H->RunUntilIdle();
  EXPECT_EQ(E->Text(), "7.00");
}

TEST_F(OptInTest, PressOutsideWhileAKeyRebounds) {
  Setup(false);
  E->SetCloseOnClickOutside(true);
  E->SetLivePreview(true);
  E->SetValue(2);
  const TSeen Before = SeenOf(E);
  // The press comes while the 5 is still sunken: the 5 still counts, then the press cancels.
  bool OpenAfterPress = true;
  std::string Display;
  H->Key(VK_F4);
  H->Key('5');
  ReadDisplay(Display);
  H->MouseDown(OnHost());
  H->Call([&] { OpenAfterPress = ActiveCalc() != nullptr; });
  H->MouseUp(OnHost());
  H->RunUntilIdle();
  EXPECT_EQ(Display, "5");
  EXPECT_FALSE(OpenAfterPress);
  EXPECT_EQ(SeenOf(E), Before);
  EXPECT_EQ(H->Sleeps().back().Ms, 300u);

  // After Ok's rebound the result is taken; the press then finds the calculator closed and is an
  // ordinary press on the host form.
  H->Key(VK_F4);
  H->Key('6');
  H->Key(VK_RETURN);
  H->Key(VK_RETURN);  // Ok
  H->Click(Other);
  H->RunUntilIdle();
  EXPECT_EQ(Application->ModalLevel(), 0);
  EXPECT_EQ(E->Text(), "6.00");
  EXPECT_TRUE(Other->Focused());
}

TEST_F(OptInTest, PlacementBelowOrFlippedAboveAtEveryScale) {
  struct TCase {
    const char* Name;
    TRect Edit;  // on the screen, logical pixels
    bool Flip;
    TPoint At;
  };
  // A 134 x 169 form on a 1024 x 768 screen; below needs the edit's bottom at 578 or higher.
  const TCase Cases[] = {
      {"room below", Rect(600, 279, 700, 300), false, {569, 301}},
      {"room below, flip", Rect(600, 279, 700, 300), true, {569, 301}},
      {"bottom 20 above the screen's", Rect(400, 557, 500, 578), true, {369, 579}},
      {"one pixel short below", Rect(400, 558, 500, 579), false, {369, 579}},
      {"one pixel short below, flip", Rect(400, 558, 500, 579), true, {369, 388}},
      {"at the bottom edge, flip", Rect(920, 747, 1020, 768), true, {889, 577}},
      {"past the bottom edge, flip", Rect(920, 790, 1020, 811), true, {889, 620}},
      {"right edge, flip", Rect(1000, 700, 1100, 721), true, {890, 530}},
      {"left edge, flip", Rect(-40, 700, 60, 721), true, {0, 530}},
      {"exactly fits above", Rect(400, 170, 500, 600), true, {369, 0}},
      // No room above either: clamped as without the flip, over the edit.
      {"no room above", Rect(400, 169, 500, 600), true, {369, 579}},
      {"tall edit at the top", Rect(24, -10, 124, 760), true, {0, 579}},
      {"above the screen's top", Rect(500, -60, 600, -30), true, {469, 0}},
  };
  for (const TCase& C : Cases)
    for (int32_t S : {1, 2, 3}) {
      SCOPED_TRACE(testing::Message() << C.Name << " at scale " << S);
      // Device pixels are S times the logical ones, offsets included.
      const TRect Dev{C.Edit.Left * S, C.Edit.Top * S, C.Edit.Right * S, C.Edit.Bottom * S};
      const TPoint At = CalcPopupPosition(Dev, 134 * S, 169 * S, 1024 * S, 768 * S, C.Flip, S);
      EXPECT_EQ(At, (TPoint{C.At.X * S, C.At.Y * S}));
    }
  // A screen whose device size is no multiple of the scale: the edges are the device ones.
  EXPECT_EQ(CalcPopupPosition(Rect(1800, 1200, 2000, 1242), 268, 338, 2049, 1537, false, 2), (TPoint{1738, 1159}));
  EXPECT_EQ(CalcPopupPosition(Rect(1900, 100, 2100, 142), 268, 338, 2049, 1537, true, 2), (TPoint{1781, 144}));
  // A scale below 1 counts as 1.
  EXPECT_EQ(CalcPopupPosition(Rect(400, 558, 500, 579), 134, 169, 1024, 768, true, 0), (TPoint{369, 388}));
}

TEST_F(OptInTest, PopupFlipOpensAboveAnEditNearTheBottom) {
  THeadless& HL = THeadless::Install(1024, 400);
  auto Host = std::make_unique<TForm>(nullptr);
  Host->SetBorderStyle(TFormBorderStyle::bsNone);
  Host->SetBounds(300, 320, 200, 60);
  auto* Low = new TZelCalcEdit(Host.get());
  Low->SetParent(Host.get());
  Low->SetBounds(10, 10, 100, 21);
  Host->Show();
  HL.RunUntilIdle();
  std::vector<TPoint> At;
  for (bool Flip : {false, true}) {
    Low->SetPopupFlip(Flip);
    HL.Call([&] { At.push_back({ActiveCalc()->Left(), ActiveCalc()->Top()}); });
    HL.Key(VK_ESCAPE);
    Low->CalcButton()->ClickToggle = false;
    Low->CalcButton()->Click();
  }
  // Off: pushed up over the edit (its bottom 20 above the screen's); on: above the edit's top.
  EXPECT_EQ(At, (std::vector<TPoint>{{279, 211}, {279, 330 - 1 - 169}}));
}

// A window system that places popups itself (Wayland) gets the calculator's window anchored to
// its edit: the edit's rectangle on the screen in device pixels, and whether it may flip.
TEST_F(OptInTest, CalculatorWindowIsAnchoredToItsEditOnTheScreen) {
  struct TAnchorLog : THeadless {
    using THeadless::THeadless;
    struct TAnchor {
      TWindowId Window;
      TRect Rect;
      bool Flip;
    };
    std::vector<TAnchor> Anchors;
    void SetPopupAnchor(TWindowId W, const TRect& A, bool Flip) override { Anchors.push_back({W, A, Flip}); }
  };
  auto* Log = new TAnchorLog(1024, 768, 2);
  THeadless& HL = THeadless::Install(std::unique_ptr<THeadless>(Log));
  auto Host = std::make_unique<TForm>(nullptr);
  Host->SetBorderStyle(TFormBorderStyle::bsNone);
  Host->SetBounds(300, 320, 200, 60);
  auto* E = new TZelCalcEdit(Host.get());
  E->SetParent(Host.get());
  E->SetBounds(10, 10, 100, 21);
  Host->Show();
  HL.RunUntilIdle();
  for (bool Flip : {false, true}) {
    Log->Anchors.clear();
    E->SetPopupFlip(Flip);
    TWindowId Calc = 0;
    HL.Call([&] { Calc = ActiveCalc()->WindowId(); });
    HL.Key(VK_ESCAPE);
    E->CalcButton()->ClickToggle = false;
    E->CalcButton()->Click();
    ASSERT_EQ(Log->Anchors.size(), 1u) << "flip " << Flip;
    EXPECT_EQ(Log->Anchors[0].Window, Calc);
    EXPECT_EQ(Log->Anchors[0].Rect, Rect(620, 660, 820, 702));  // (310, 330, 410, 351) at scale 2
    EXPECT_EQ(Log->Anchors[0].Flip, Flip);
  }
}

namespace {

// The presented pixels of the edit's text rectangle, and how many of them are black ink or the
// lighter grey of ink drawn in clGrayText (whose darkest pixels are 0x808080).
struct TTextPixels {
  std::vector<TColor> Pixels;
  int32_t Black = 0, Grey = 0;
};

}  // namespace

class LivePreviewTest : public OptInTest {
 protected:
  TTextPixels TextPixels() {
    Form->PaintNow();
    Form->Present();
    TTextPixels T;
    const TRect R = TextRect(E);
    const TPoint O = Form->ClientOrigin();
    for (int32_t Y = R.Top; Y < R.Bottom; ++Y)
      for (int32_t X = R.Left; X < R.Right; ++X) {
        const TPoint P = E->ClientToScreen({X, Y});
        const TColor C = H->FormPixel(Form, P.X - O.X, P.Y - O.Y);
        T.Pixels.push_back(C);
        const int32_t r = C & 0xFF, g = (C >> 8) & 0xFF, b = (C >> 16) & 0xFF;
        if (r < 0x60 && g < 0x60 && b < 0x60) ++T.Black;
        else if (r == g && g == b && r < 0xD0) ++T.Grey;
      }
    return T;
  }
};

TEST_F(LivePreviewTest, TheEditShowsTheDisplayInGreyAndGetsItsOwnBackUnlessOk) {
  Setup(false);
  E->SetLivePreview(true);
  E->SelectAll();
  H->Type("-25");  // typed, not formatted; the typing is the edit's undo step
  H->RunUntilIdle();
  E->SetSelStart(3);
  E->SetSelLength(-1);  // a backward selection of the 5
  int32_t Changes = 0;
  E->OnChange = [&](TObject*) { ++Changes; };
  const TSeen Before = SeenOf(E);
  const int32_t Caret = E->CaretPos();
  const TTextPixels InkBefore = TextPixels();
  ASSERT_GT(InkBefore.Black, 3);

  struct TStep {
    const char* Keys;
    const char* Text;
  };
  const TStep Steps[] = {{"", "0.00"}, {"12", "12.00"}, {"-15\r", "(3.00)"}, {".", "0.00"}};
  std::vector<std::string> Texts;
  std::vector<TColor> Colours;
  std::vector<long double> Values;
  TTextPixels InkDuring;
  H->Key(VK_F4);
  for (const TStep& S : Steps) {
    H->Type(S.Keys);
    H->Call([&] {
      Texts.push_back(E->Text());
      Colours.push_back(E->Font().Color());
      Values.push_back(E->Value());
    });
  }
  H->Call([&] { InkDuring = TextPixels(); });
  H->Key(VK_ESCAPE);
  H->RunUntilIdle();
  for (size_t I = 0; I < Texts.size(); ++I) EXPECT_EQ(Texts[I], Steps[I].Text) << "after " << Steps[I].Keys;
  ASSERT_EQ(Texts.size(), std::size(Steps));
  EXPECT_EQ(Colours, std::vector<TColor>(4, clGrayText));  // grey also where the value is negative
  EXPECT_EQ(Values, std::vector<long double>(4, -25));     // the value is not touched
  EXPECT_EQ(InkDuring.Black, 0);
  EXPECT_GT(InkDuring.Grey, 5);

  // Cancelled: text, colour, selection with its direction, value, undo step, as before; no change.
  EXPECT_EQ(SeenOf(E), Before);
  EXPECT_EQ(E->CaretPos(), Caret);
  EXPECT_EQ(Changes, 0);
  EXPECT_EQ(TextPixels().Pixels, InkBefore.Pixels);
  E->Undo();
  EXPECT_EQ(E->Text(), "0.00");
  E->Undo();
  EXPECT_EQ(E->Text(), "-25");

  // Accepted: the value writer as without the preview, from the text as it was.
  Changes = 0;
  H->Key(VK_F4);
  H->Type("7");
  H->Key(VK_RETURN);
  H->Key(VK_RETURN);
  H->RunUntilIdle();
  EXPECT_EQ(SeenOf(E), (TSeen{"7.00", 7, clWindowText, 4, 0}));
  EXPECT_EQ(Changes, 1);
  EXPECT_GT(TextPixels().Black, 10);

  // An equal result changes nothing, not even the unformatted text.
  E->SelectAll();
  H->Type("7");
  H->Key(VK_F4);
  H->Type("7");
  H->Key(VK_RETURN);
  H->Key(VK_RETURN);
  H->RunUntilIdle();
  EXPECT_EQ(E->Text(), "7");
}

TEST_F(OptInTest, UndoAcceptTakesBackOneAcceptedResult) {
  Setup(false);
  E->SetClipboardKeys(true);
  E->SetUndoAccept(true);
  auto Accept = [&](const char* Keys) {
    H->Key(VK_F4);
    H->Type(Keys);
    H->Key(VK_RETURN);
    H->Key(VK_RETURN);
    H->RunUntilIdle();
  };
  E->SelectAll();
  H->Type("5");
  H->RunUntilIdle();
  const TSeen Before = SeenOf(E);
  Accept("3-8");
  const TSeen Result = SeenOf(E);
  EXPECT_EQ(Result, (TSeen{"(5.00)", -5, clRed, 6, 0}));
  // Back, forward, back: one step, as a text box undoes a paste.
  Ctrl('Z');
  H->RunUntilIdle();
  EXPECT_EQ(SeenOf(E), Before);
  Ctrl('Z');
  H->RunUntilIdle();
  EXPECT_EQ(SeenOf(E), Result);
  Ctrl('Z');
  H->RunUntilIdle();
  EXPECT_EQ(SeenOf(E), Before);
  // Typing after it: Ctrl+Z is the edit's own undo again.
  H->Type("1");
  Ctrl('Z');
  H->RunUntilIdle();
  EXPECT_EQ(E->Text(), "5");
  Ctrl('Z');
  H->RunUntilIdle();
  EXPECT_EQ(E->Text(), "51");

  // A cancelled opening in between leaves the step; a value written since, or a read-only edit's
  // opening, leaves none.
  Accept("2");
  H->Key(VK_F4);
  H->Key(VK_ESCAPE);
  Ctrl('Z');
  H->RunUntilIdle();
  EXPECT_EQ(E->Text(), "51");
  EXPECT_EQ(E->Value(), 51);
  Accept("4");
  E->SetValue(3);
  Ctrl('Z');
  H->RunUntilIdle();
  EXPECT_EQ(SeenOf(E).Text, "3.00");
  EXPECT_EQ(E->Value(), 3);
  E->SetReadOnly(true);
  Accept("9");
  E->SetReadOnly(false);
  Ctrl('Z');
  H->RunUntilIdle();
  EXPECT_EQ(E->Text(), "3.00");

  // Without the clipboard keys, or without UndoAccept, Ctrl+Z after a result does nothing.
  for (bool Keys : {false, true}) {
    E->SetClipboardKeys(Keys);
    E->SetUndoAccept(!Keys);
    Accept("6");
    Ctrl('Z');
    H->RunUntilIdle();
    EXPECT_EQ(E->Text(), "6.00");
    E->SetValue(1);
  }
}
