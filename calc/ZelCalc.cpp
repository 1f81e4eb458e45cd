/*
 * Builds the pop-up calculator form and connects its keys to the arithmetic engine. A table of key
 * rows drives the construction: the constructor creates one button label per row, stores it in the
 * form's field and routes its click to that row's handler. Keyboard input is turned into clicks on
 * the same labels, so typing and clicking share one path into the engine; backspace alone edits
 * the display directly. The engine's variables are global and outlive a single showing, which is
 * why showing the form resets them before any key is taken.
 */
#include "calc/ZelCalc.h"

#include <utility>

#include "calc/CalcEngine.h"
#include "labelpack/ZelLabelPack.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/sysutils/SysUtils.h"

namespace zc {

namespace {

constexpr TColor kFormColor = 0xBCE7E1;

// The colours a key is drawn with; the label background (the last two) is covered by the button.
struct TKeyColours {
  TColor BtnHighLight, BtnGradient1, BtnGradient2, Gradient1, Gradient2;
};
constexpr TKeyColours kDigitColours{clBtnHighlight, 0xD9F0EB, 0x91D2C2, 0xDDF8FB, 0x7DE3F2};
constexpr TKeyColours kOperatorColours{0xF2EADF, 0xD6CCB4, 0xF1EEE4, 0xF3F0E9, 0xF3F0E9};
// Same gradients as the operator keys; only the button highlight differs.
constexpr TKeyColours kClearColours{0xDAEDFA, 0xD6CCB4, 0xF1EEE4, 0xF3F0E9, 0xF3F0E9};
constexpr TKeyColours kDialogColours{clBtnHighlight, 0xD6CCB4, 0xF1EEE4, clBtnHighlight, 0xDCD6C0};

// Selects the branch in MakeKey: Small keys get their own font and a raised border, Dialog keys
// (Ok and Cancel) a flat border, transparency and hints.
enum class TKeyKind : uint8_t { Small, Dialog };

// One key of the layout.
struct TKeyLayout {
  // The form field that receives the created label. A pointer to member lets one constant table
  // serve every instance of the form.
  TZelBtnLabel* TZelCalcFrm::*Field;
  const char* Name;
  // Columns start at 6, 37, 68 and 99, so a 30-wide key leaves a gap of 1 (6 + 30 = 36, next at
  // 37). A dialog key spans two columns and their gap: 30 + 1 + 30 = 61.
  int32_t Left, Top, Width;
  // The initial text; FormShow replaces it for C, CE, sqrt, Ok and Cancel when there is an
  // OwnerEdit.
  const char* BtnCaption;
  const TKeyColours* Colours;
  TKeyKind Kind;
  void (TZelCalcFrm::*Handler)(TObject*);
};

using F = TZelCalcFrm;
// The keys in creation order, which is also their painting order; the bevel and the two displays
// come before them.
const TKeyLayout kKeys[] = {
    {&F::L7, "L7", 6, 56, 30, "7", &kDigitColours, TKeyKind::Small, &F::L7Click},
    {&F::L8, "L8", 37, 56, 30, "8", &kDigitColours, TKeyKind::Small, &F::L8Click},
    {&F::L9, "L9", 68, 56, 30, "9", &kDigitColours, TKeyKind::Small, &F::L9Click},
    {&F::LDiv, "LDiv", 99, 56, 30, "/", &kOperatorColours, TKeyKind::Small, &F::LDivClick},
    {&F::L4, "L4", 6, 78, 30, "4", &kDigitColours, TKeyKind::Small, &F::L4Click},
    {&F::L5, "L5", 37, 78, 30, "5", &kDigitColours, TKeyKind::Small, &F::L5Click},
    {&F::L6, "L6", 68, 78, 30, "6", &kDigitColours, TKeyKind::Small, &F::L6Click},
    {&F::LMul, "LMul", 99, 78, 30, "x", &kOperatorColours, TKeyKind::Small, &F::LMulClick},
    {&F::L1, "L1", 6, 100, 30, "1", &kDigitColours, TKeyKind::Small, &F::L1Click},
    {&F::L2, "L2", 37, 100, 30, "2", &kDigitColours, TKeyKind::Small, &F::L2Click},
    {&F::L3, "L3", 68, 100, 30, "3", &kDigitColours, TKeyKind::Small, &F::L3Click},
    {&F::LSqrt, "LSqrt", 68, 35, 30, "sqrt", &kOperatorColours, TKeyKind::Small, &F::LSqrtClick},
    {&F::LInv, "LInv", 99, 35, 30, "1/x", &kOperatorColours, TKeyKind::Small, &F::LInvClick},
    {&F::LCE, "LCE", 6, 35, 30, "CE", &kClearColours, TKeyKind::Small, &F::LCEClick},
    {&F::L0, "L0", 6, 122, 30, "0", &kDigitColours, TKeyKind::Small, &F::L0Click},
    {&F::Ldot, "Ldot", 37, 122, 30, ".", &kDigitColours, TKeyKind::Small, &F::LdotClick},
    {&F::LPlus, "LPlus", 99, 122, 30, "+", &kOperatorColours, TKeyKind::Small, &F::LPlusClick},
    {&F::LMinus, "LMinus", 99, 100, 30, "-", &kOperatorColours, TKeyKind::Small, &F::LMinusClick},
    {&F::LEqual, "LEqual", 68, 122, 30, "=", &kOperatorColours, TKeyKind::Small, &F::LEqualClick},
    {&F::BtnCancel, "BtnCancel", 6, 144, 61, "Cancelar", &kDialogColours, TKeyKind::Dialog, &F::BtnCancelClick},
    {&F::BtnOk, "BtnOk", 68, 144, 61, "Aceptar", &kDialogColours, TKeyKind::Dialog, &F::BtnOkClick},
    {&F::LC, "LC", 37, 35, 30, "C", &kClearColours, TKeyKind::Small, &F::LCClick},
};
// Rows are 22 apart, which leaves a gap of 2 below each key.
constexpr int32_t kKeyHeight = 20;

void SetLayoutFont(TFont& Font, TColor Color, TFontStyles Style) {
  Font.SetName("MS Sans Serif");
  Font.SetHeight(-11);
  Font.SetColor(Color);
  Font.SetStyle(Style);
}

// One of the two display labels; they differ only in the values passed.
TZelLabel* MakeDisplay(TZelCalcFrm* Form, const char* Name, int32_t Top, uint8_t Spacing, TColor Color,
                       TColor FontColor, TFontStyles FontStyle, TColor HighLight, TColor Gradient1,
                       TColor Gradient2) {
  // The form is passed as owner as well as parent; nothing in the form's own code deletes the
  // labels.
  auto* L = new TZelLabel(Form);
  L->SetName(Name);
  L->SetParent(Form);
  L->SetBounds(5, Top, 125, 15);
  L->SetAlignment(taRightJustify);
  L->SetCaption("0");
  L->SetParentColor(false);
  L->SetColor(Color);
  L->SetParentFont(false);
  SetLayoutFont(L->Font(), FontColor, FontStyle);
  L->SetSpacing(Spacing);
  L->SetBorderStyle(bsLowered1);
  L->SetBorderShadowColor(clBtnShadow);
  L->SetBorderHighLightColor(HighLight);
  L->SetGradientColor1(Gradient1);
  L->SetGradientColor2(Gradient2);
  L->SetGradientStyle(gsNone);
  L->SetMouseOnColor(clBlue);
  L->SetMouseOnDetect(false);
  return L;
}

// Creates one key from its table row. The constructor stores the returned label in the field named
// by K.Field.
TZelBtnLabel* MakeKey(TZelCalcFrm* Form, const TKeyLayout& K) {
  auto* B = new TZelBtnLabel(Form);
  B->SetName(K.Name);
  B->SetParent(Form);
  B->SetBounds(K.Left, K.Top, K.Width, kKeyHeight);
  // The visible text belongs to the button (SetBtnCaption below), so the label's own caption stays
  // empty.
  B->SetCaption("");
  if (K.Kind == TKeyKind::Small) {
    B->SetParentFont(false);
    SetLayoutFont(B->Font(), clBlack, {});
    B->SetBorderStyle(bsRaised2);
    B->SetBorderHighLightColor(clWhite);
    B->SetMouseOnColor(clRed);
  } else {
    B->SetBorderStyle(bsFlat);
    B->SetBorderHighLightColor(clBtnHighlight);
    B->SetMouseOnColor(clBlue);
    B->SetTransparent(true);
    B->SetShowHint(true);
    B->SetParentShowHint(false);
  }
  B->SetBtnFontColor(clBlack);
  B->SetBtnFontSize(8);
  B->SetBtnFontStyles({});
  B->SetBtnStyle(bsRectangle);
  B->SetBtnShadowColor(clBtnShadow);
  B->SetBtnCaptionColor(clBlack);
  B->SetBtnHighLightColor(K.Colours->BtnHighLight);
  B->SetBtnGradientColor1(K.Colours->BtnGradient1);
  B->SetBtnGradientColor2(K.Colours->BtnGradient2);
  B->SetGradientColor1(K.Colours->Gradient1);
  B->SetGradientColor2(K.Colours->Gradient2);
  // The button fills the whole key: no spacing, caption to the right of a full-size button.
  B->SetCaptionAlign(caRight);
  B->SetSpacing(0);
  B->SetBtnHeight(uint8_t(kKeyHeight));
  // The button sizes are passed as uint8_t, so a key wider or higher than 255 would be cut to a
  // wrong size; the widths in the table are 30 and 61.
  B->SetBtnWidth(uint8_t(K.Width));
  B->SetChangeStateOnClick(true);
  B->SetRebout(true);
  B->SetBorderShadowColor(clBtnShadow);
  B->SetGradientStyle(gsVertical);
  B->SetMouseOnDetect(true);
  B->SetBtnCaption(K.BtnCaption);
  auto Handler = K.Handler;
  // Captures the form and a copy of the member pointer, not the reference K.
  B->OnClick = [Form, Handler](TObject* Sender) { (Form->*Handler)(Sender); };
  return B;
}

}  // namespace

// The order matters: the labels must exist before they are described, and the event handlers must
// be set before DoCreate runs.
TZelCalcFrm::TZelCalcFrm(TComponent* AOwner) : TForm(AOwner) {
  SetName("ZelCalcFrm");
  SetCaption("ZelCalcFrm");
  SetBorderStyle(TFormBorderStyle::bsNone);
  SetBorderIcons({});
  // Only the position is set here; the current size is passed back unchanged because the client
  // size follows.
  SetBounds(229, 179, Width(), Height());
  SetClientWidth(138);
  SetClientHeight(171);
  SetColor(kFormColor);
  SetLayoutFont(Font(), clWindowText, {});
  // Lets the form see keys before the focused control, which FormKeyPress and FormKeyDown depend
  // on.
  SetKeyPreview(true);

  Bevel1 = new TBevel(this);
  Bevel1->SetName("Bevel1");
  Bevel1->SetParent(this);
  Bevel1->SetBounds(0, 0, 138, 171);
  Bevel1->SetAlign(alClient);
  Bevel1->SetShape(bsBox);
  Bevel1->SetStyle(bsRaised);
  Ldisp = MakeDisplay(this, "Ldisp", 19, 1, clWhite, clBlack, {fsBold}, clBtnHighlight, clWhite, 0xEFE0CF);
  LDisp2 = MakeDisplay(this, "LDisp2", 5, 2, 0xEDF8EE, 0x5E9D66, {}, clWhite, 0xF0FFF2, 0xA9F3B3);
  // From here on the key fields are valid; DescribeForScreenReader and FormCreate both dereference
  // them.
  for (const TKeyLayout& K : kKeys) this->*K.Field = MakeKey(this, K);
  DescribeForScreenReader();

  OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnKeyPress = [this](TObject* Sender, char& Key) { FormKeyPress(Sender, Key); };
  OnKeyDown = [this](TObject* Sender, uint16_t& Key, TShiftState Shift) { FormKeyDown(Sender, Key, Shift); };
  // Must stay last: it raises OnCreate, and FormCreate measures BtnOk.
  DoCreate();
}

TZelCalcFrm::~TZelCalcFrm() = default;

void TZelCalcFrm::DescribeForScreenReader() {
  Accessible().Name = "Calculator";
  Ldisp->Accessible().Description = "result";
  Ldisp->Accessible().Live = true;
  LDisp2->Accessible().Description = "calculation";
  // Keys whose captions are symbols or abbreviations are named by what they do; the digits, Ok
  // and Cancel by their captions.
  static constexpr std::pair<TZelBtnLabel* TZelCalcFrm::*, const char*> kSpoken[] = {
      {&TZelCalcFrm::Ldot, "decimal point"}, {&TZelCalcFrm::LPlus, "plus"},
      {&TZelCalcFrm::LMinus, "minus"},       {&TZelCalcFrm::LMul, "times"},
      {&TZelCalcFrm::LDiv, "divided by"},    {&TZelCalcFrm::LEqual, "equals"},
      {&TZelCalcFrm::LSqrt, "square root"},  {&TZelCalcFrm::LInv, "reciprocal"},
      {&TZelCalcFrm::LCE, "clear entry"},    {&TZelCalcFrm::LC, "clear"},
  };
  for (const auto& [Key, Name] : kSpoken) (this->*Key)->Accessible().Name = Name;
}

void TZelCalcFrm::FormCreate(TObject*) {
  // Shrinks the form to end 5 past the Ok key, the last one at the lower right: 68 + 61 + 5 = 134
  // wide and 144 + 20 + 5 = 169 high, instead of the initial 138 x 171.
  SetClientWidth(BtnOk->Left() + BtnOk->Width() + 5);
  SetClientHeight(BtnOk->Top() + BtnOk->Height() + 5);
  LCE->SetCaption("");
  LSqrt->SetCaption("");
  BtnOk->SetCaption("");
  BtnCancel->SetCaption("");
}

// Also called by LCClick with a null sender, so the sender must stay unused. The engine works on
// copies of the two captions, which are then written back to the labels.
void TZelCalcFrm::FormShow(TObject*) {
  std::string Main = Ldisp->Caption(), History = LDisp2->Caption();
  // A StartValue of zero, or one that is not finite or beyond the double range, ends in the same
  // plain reset as no StartValue.
  if (StartValue) CalcResetTo(*StartValue, Main, History);
  else CalcReset(Main, History);
  SetMainDisplay(Main);
  LDisp2->SetCaption(History);
  // Without an owner edit the captions from the key table stay.
  if (!OwnerEdit) return;
  LC->SetBtnCaption(OwnerEdit->CaptionBtnC());
  LCE->SetBtnCaption(OwnerEdit->CaptionBtnCE());
  LSqrt->SetBtnCaption(OwnerEdit->CaptionBtnSqrt());
  BtnOk->SetBtnCaption(OwnerEdit->CaptionBtnOk());
  BtnCancel->SetBtnCaption(OwnerEdit->CaptionBtnCancel());
}

// Runs one engine key code over both displays. For 12 + 3 = the '+' stores 12, sets the history to
// "12 +" and the main display to "0"; the '=' then shows 15 with the history "12 + 3 =".
void TZelCalcFrm::CalcKey(char Key) {
  TakeMainText();
  std::string History = LDisp2->Caption();
  // The qualifier is needed because the member of the same name hides the engine function. When
  // the engine throws, for example on a division by zero, it has left both texts unchanged and the
  // labels below are not touched.
  zc::CalcKey(Key, FMainText, History);
  SetMainDisplay(FMainText);
  LDisp2->SetCaption(History);
}

void TZelCalcFrm::TakeMainText() {
  // FMainText is a working copy of the main caption. It is copied again only if the label's text
  // version or length shows that the two have parted, so a long entry is not fetched anew for each
  // key.
  if (FMainVersion != Ldisp->TextVersion() || FMainText.size() != Ldisp->Caption().size()) {
    FMainText = Ldisp->Caption();
    FMainVersion = Ldisp->TextVersion();
  }
}

void TZelCalcFrm::SetMainDisplay(const std::string& Text) {
  // Compared before SetCaption, since afterwards the two texts would be equal.
  const bool Changed = Text != Ldisp->Caption();
  Ldisp->SetCaption(Text);
  // The test is by address: only when FMainText itself was shown is the copy known to match the
  // label. A caller passing a local string leaves the old version, so TakeMainText can notice the
  // change.
  if (&Text == &FMainText) FMainVersion = Ldisp->TextVersion();
  // Raised last, when the label and the recorded version are up to date, and not for a key that
  // leaves the text as it was, such as 0 typed on "0".
  if (Changed && OnDisplayChange) OnDisplayChange(this);
}

// Digit must be 0 to 9; it indexes the array unchecked, and FormKeyPress tests the range first.
TZelBtnLabel* TZelCalcFrm::DigitKey(int Digit) const {
  TZelBtnLabel* const Digits[] = {L0, L1, L2, L3, L4, L5, L6, L7, L8, L9};
  return Digits[Digit];
}

void TZelCalcFrm::FormKeyPress(TObject*, char& Key) {
  // The character of the keypad's decimal key: that key was handled as it went down.
  if (std::exchange(FKeypadDecimal, false) && Key == DecimalSeparator) return;
  // Upper case first, so that i and s work in either case.
  const char C = UpCase(Key);
  TZelBtnLabel* Target = nullptr;
  switch (C) {
    // The first Enter calculates and the next one accepts: after 5 + 3, Enter shows 8 and sets
    // EqualsLast, so another Enter clicks Ok. A digit or operator in between clears EqualsLast and
    // Enter means equals again.
    case 13: Target = EqualsLast ? BtnOk : LEqual; break;
    case 27: Target = BtnCancel; break;
    case '.': Target = Ldot; break;
    case '+': Target = LPlus; break;
    case '-': Target = LMinus; break;
    case '*': Target = LMul; break;
    case '/': Target = LDiv; break;
    case 'I': Target = LInv; break;
    case 'S': Target = LSqrt; break;
    default:
      if (C >= '0' && C <= '9') Target = DigitKey(C - '0');
  }
  // Characters without a key leave Target null and are ignored.
  if (Target) Target->Click();
}

void TZelCalcFrm::FormKeyDown(TObject*, uint16_t& Key, TShiftState) {
  // Cleared on each key down, so a keypad decimal whose character never arrived cannot swallow a
  // separator typed later.
  FKeypadDecimal = false;
  if (Key == VK_DECIMAL) {
    // The keypad's decimal key is the separator key on every layout, also where it types ','
    // (which the calculator otherwise ignores).
    FKeypadDecimal = true;
    Ldot->Click();
  } else if (Key == VK_HOME) {
    LC->Click();
  } else if (Key == VK_DELETE) {
    LCE->Click();
  } else if (Key == VK_BACK && BackspaceKey) {
    // No key label stands for it: the display changes at once, without a rebound.
    TakeMainText();
    // Edits the copy in place, which is why it is refreshed first. An entry "12" becomes "1", then
    // "0"; a result is left alone because the engine's EntryCount is 0.
    CalcBackspace(FMainText);
    SetMainDisplay(FMainText);
  }
}

void TZelCalcFrm::BtnOkClick(TObject*) { SetModalResult(mrOk); }
void TZelCalcFrm::BtnCancelClick(TObject*) { SetModalResult(mrCancel); }

// Clears the entry only, keeping the Accumulator and the pending operator: 8 + 5 CE 2 = gives 10.
void TZelCalcFrm::LCEClick(TObject*) {
  std::string Main = Ldisp->Caption();
  CalcClearEntry(Main);
  SetMainDisplay(Main);
}
void TZelCalcFrm::LCClick(TObject*) {
  // Must precede FormShow, which would otherwise restore the start value. Later showings also
  // begin at 0 unless StartValue is set again.
  StartValue.reset();  // clear all goes back to 0
  FormShow(nullptr);
}

// The handlers from here on only pass their key's engine code, which can differ from the caption:
// the key showing "x" sends '*'.
void TZelCalcFrm::LSqrtClick(TObject*) { CalcKey('s'); }
void TZelCalcFrm::LInvClick(TObject*) { CalcKey('i'); }
void TZelCalcFrm::LDivClick(TObject*) { CalcKey('/'); }
void TZelCalcFrm::LMulClick(TObject*) { CalcKey('*'); }
void TZelCalcFrm::LMinusClick(TObject*) { CalcKey('-'); }
void TZelCalcFrm::LPlusClick(TObject*) { CalcKey('+'); }
void TZelCalcFrm::LEqualClick(TObject*) { CalcKey('='); }
// Sends '.' whatever the locale; the engine puts DecimalSeparator into the display.
void TZelCalcFrm::LdotClick(TObject*) { CalcKey('.'); }
void TZelCalcFrm::L0Click(TObject*) { CalcKey('0'); }
void TZelCalcFrm::L1Click(TObject*) { CalcKey('1'); }
void TZelCalcFrm::L2Click(TObject*) { CalcKey('2'); }
void TZelCalcFrm::L3Click(TObject*) { CalcKey('3'); }
void TZelCalcFrm::L4Click(TObject*) { CalcKey('4'); }
void TZelCalcFrm::L5Click(TObject*) { CalcKey('5'); }
void TZelCalcFrm::L6Click(TObject*) { CalcKey('6'); }
void TZelCalcFrm::L7Click(TObject*) { CalcKey('7'); }
void TZelCalcFrm::L8Click(TObject*) { CalcKey('8'); }
void TZelCalcFrm::L9Click(TObject*) { CalcKey('9'); }

}  // namespace zc
