// The stored layout as the form builds it: sizes, bounds, colour sets, settings and paint order.
#include "tests/calc/CalcFormFixture.h"

using namespace zc;

namespace {

// Compares the opened form with its stored layout property by property. kKeyRows describes the
// keys once and serves two tests: its row order must match the creation and paint order, and its
// fields give each key's place, caption and colours. Settings the keys share are written out in
// the key test, while the form and the two displays have tests of their own. A new key therefore
// needs its row at the matching position.
struct TKeyRow {
  const char* Name;
  // Bounds takes left, top, width and height: Bounds(6, 56, 30, 20) is the rectangle (6, 56, 36,
  // 76).
  TRect Bounds;
  const char* BtnCaption;  // after FormShow with the edit's default captions
  TColor BtnHighLight, BtnGradient1, BtnGradient2, Gradient1, Gradient2;
};

constexpr TColor kDigitHL = clBtnHighlight, kOpHL = 0xF2EADF, kClrHL = 0xDAEDFA;
// Each set fills the last five fields of TKeyRow by position, so its order must follow theirs.
#define DIGIT kDigitHL, 0xD9F0EB, 0x91D2C2, 0xDDF8FB, 0x7DE3F2
#define OPER kOpHL, 0xD6CCB4, 0xF1EEE4, 0xF3F0E9, 0xF3F0E9
#define CLEAR kClrHL, 0xD6CCB4, 0xF1EEE4, 0xF3F0E9, 0xF3F0E9
#define DIALOG clBtnHighlight, 0xD6CCB4, 0xF1EEE4, clBtnHighlight, 0xDCD6C0

// In creation order, after Bevel1 and the two displays.
const TKeyRow kKeyRows[] = {
    {"L7", Bounds(6, 56, 30, 20), "7", DIGIT},       {"L8", Bounds(37, 56, 30, 20), "8", DIGIT},
    {"L9", Bounds(68, 56, 30, 20), "9", DIGIT},      {"LDiv", Bounds(99, 56, 30, 20), "/", OPER},
    {"L4", Bounds(6, 78, 30, 20), "4", DIGIT},       {"L5", Bounds(37, 78, 30, 20), "5", DIGIT},
    {"L6", Bounds(68, 78, 30, 20), "6", DIGIT},      {"LMul", Bounds(99, 78, 30, 20), "x", OPER},
    {"L1", Bounds(6, 100, 30, 20), "1", DIGIT},      {"L2", Bounds(37, 100, 30, 20), "2", DIGIT},
    {"L3", Bounds(68, 100, 30, 20), "3", DIGIT},     {"LSqrt", Bounds(68, 35, 30, 20), "sqrt", OPER},
    {"LInv", Bounds(99, 35, 30, 20), "1/x", OPER},   {"LCE", Bounds(6, 35, 30, 20), "CE", CLEAR},
    {"L0", Bounds(6, 122, 30, 20), "0", DIGIT},      {"Ldot", Bounds(37, 122, 30, 20), ".", DIGIT},
    {"LPlus", Bounds(99, 122, 30, 20), "+", OPER},   {"LMinus", Bounds(99, 100, 30, 20), "-", OPER},
    {"LEqual", Bounds(68, 122, 30, 20), "=", OPER},  {"BtnCancel", Bounds(6, 144, 61, 20), "Cancel", DIALOG},
    {"BtnOk", Bounds(68, 144, 61, 20), "Ok", DIALOG}, {"LC", Bounds(37, 35, 30, 20), "C", CLEAR},
};

}  // namespace

// The outermost keys end at x = 99 + 30 = 129 and y = 144 + 20 = 164, so 134 by 169 leaves 5
// pixels beyond them. Without a border the outer size equals the client size.
TEST_F(CalcFormTest, FormCreateShrinksTheBorderlessFormToItsKeys) {
  EXPECT_EQ(Form->ClientWidth(), 134);
  EXPECT_EQ(Form->ClientHeight(), 169);
  EXPECT_EQ(Form->Width(), 134);
  EXPECT_EQ(Form->Height(), 169);
  EXPECT_EQ(Form->Left(), 229);
  EXPECT_EQ(Form->Top(), 179);
  EXPECT_EQ(Form->BorderStyle(), TFormBorderStyle::bsNone);
  EXPECT_TRUE(Form->BorderIcons().Empty());
  EXPECT_TRUE(Form->KeyPreview());
  EXPECT_EQ(Form->Color(), TColor(0xBCE7E1));
  EXPECT_EQ(Form->Name(), "ZelCalcFrm");
  EXPECT_EQ(Form->Caption(), "ZelCalcFrm");
  EXPECT_EQ(Form->Font().Name(), "MS Sans Serif");
  // A negative height measures the characters without internal leading: 8 points at 96 dpi are 8 *
  // 96 / 72 = 10.67, rounded to 11 pixels.
  EXPECT_EQ(Form->Font().Height(), -11);
  EXPECT_EQ(Form->Font().Color(), clWindowText);

  // The bevel follows the client area.
  EXPECT_EQ(Form->Bevel1->BoundsRect(), Rect(0, 0, 134, 169));
  EXPECT_EQ(Form->Bevel1->Align(), alClient);
  EXPECT_EQ(Form->Bevel1->Style(), bsRaised);
  EXPECT_EQ(Form->Bevel1->Shape(), bsBox);
}

// Components lists by ownership and Controls from back to front, so a later name paints over an
// earlier one. This shows at the displays: LDisp2 covers pixel rows 5 to 19 and Ldisp starts at
// 19, so they share one row.
TEST_F(CalcFormTest, ComponentsAreCreatedAndPaintedInLayoutOrder) {
  // The bevel lies under everything, and the history line over the main display.
  std::vector<std::string> Expected = {"Bevel1", "Ldisp", "LDisp2"};
  for (const TKeyRow& R : kKeyRows) Expected.push_back(R.Name);
  std::vector<std::string> Owned, Painted;
  for (int32_t I = 0; I < Form->ComponentCount(); ++I) Owned.push_back(Form->Components(I)->Name());
  for (int32_t I = 0; I < Form->ControlCount(); ++I) Painted.push_back(Form->Controls(I)->Name());
  EXPECT_EQ(Owned, Expected);
  EXPECT_EQ(Painted, Expected);
  // The public members are the named components.
  EXPECT_EQ(Form->FindComponent("Ldisp"), Form->Ldisp);
  EXPECT_EQ(Form->FindComponent("LDisp2"), Form->LDisp2);
  EXPECT_EQ(Form->FindComponent("Bevel1"), Form->Bevel1);
  EXPECT_EQ(Form->FindComponent("LC"), Form->LC);
  EXPECT_EQ(Form->FindComponent("BtnOk"), Form->BtnOk);
}

TEST_F(CalcFormTest, DisplayLabelsHaveTheirOwnLook) {
  // The rows point at labels of the fixture's form, so the table has to be built inside the test.
  struct TDisplayRow {
    TZelLabel* L;
    TRect Bounds;
    uint8_t Spacing;
    TColor Color, FontColor;
    bool Bold;
    TColor HighLight, Gradient1, Gradient2;
  } Rows[] = {
      {Form->Ldisp, Bounds(5, 19, 125, 15), 1, clWhite, clBlack, true, clBtnHighlight, clWhite, 0xEFE0CF},
      {Form->LDisp2, Bounds(5, 5, 125, 15), 2, 0xEDF8EE, 0x5E9D66, false, clWhite, 0xF0FFF2, 0xA9F3B3},
  };
  for (const TDisplayRow& R : Rows) {
    SCOPED_TRACE(R.L->Name());
    EXPECT_EQ(R.L->BoundsRect(), R.Bounds);
    EXPECT_EQ(R.L->Spacing(), R.Spacing);
    EXPECT_EQ(R.L->Color(), R.Color);
    // A label that followed its parent would take the form's colour and font, and lose the values
    // checked here whenever the form's change.
    EXPECT_FALSE(R.L->ParentColor());
    EXPECT_FALSE(R.L->ParentFont());
    EXPECT_EQ(R.L->Font().Name(), "MS Sans Serif");
    EXPECT_EQ(R.L->Font().Height(), -11);
    EXPECT_EQ(R.L->Font().Color(), R.FontColor);
    EXPECT_EQ(R.L->Font().Style(), R.Bold ? TFontStyles{fsBold} : TFontStyles{});
    EXPECT_EQ(R.L->BorderHighLightColor(), R.HighLight);
    EXPECT_EQ(R.L->GradientColor1(), R.Gradient1);
    EXPECT_EQ(R.L->GradientColor2(), R.Gradient2);
    EXPECT_EQ(R.L->Alignment(), taRightJustify);
    EXPECT_EQ(R.L->BorderStyle(), bsLowered1);
    EXPECT_EQ(R.L->BorderShadowColor(), clBtnShadow);
    EXPECT_EQ(R.L->GradientStyle(), gsNone);
    EXPECT_EQ(R.L->MouseOnColor(), clBlue);
    EXPECT_FALSE(R.L->MouseOnDetect());
  }
  // FormShow reset both texts.
  EXPECT_EQ(Main(), "0");
  EXPECT_EQ(History(), "");
}

TEST_F(CalcFormTest, EveryKeyStandsWhereTheLayoutSaysWithItsColourSet) {
  for (const TKeyRow& R : kKeyRows) {
    SCOPED_TRACE(R.Name);
    TZelBtnLabel* K = Key(R.Name);
    // Key only records a failure for a missing name and returns null, so the test must stop here
    // before K is used; the rows after it then go unchecked.
    ASSERT_NE(K, nullptr);
    // Width 61 picks out BtnCancel and BtnOk, which each span two 30-pixel columns and the 1-pixel
    // gap.
    const bool Wide = R.Bounds.Width() == 61;
    EXPECT_EQ(K->BoundsRect(), R.Bounds);
    EXPECT_EQ(K->BtnCaption(), R.BtnCaption);
    EXPECT_EQ(K->Caption(), "");
    EXPECT_EQ(K->BtnHighLightColor(), R.BtnHighLight);
    EXPECT_EQ(K->BtnGradientColor1(), R.BtnGradient1);
    EXPECT_EQ(K->BtnGradientColor2(), R.BtnGradient2);
    EXPECT_EQ(K->GradientColor1(), R.Gradient1);
    EXPECT_EQ(K->GradientColor2(), R.Gradient2);
    // The button fills the key.
    EXPECT_EQ(K->BtnWidth(), R.Bounds.Width());
    EXPECT_EQ(K->BtnHeight(), 20);
    // This rectangle is relative to the key itself, hence the origin 0, 0, whereas R.Bounds is
    // relative to the form.
    EXPECT_EQ(K->ButtonRect(), Rect(0, 0, R.Bounds.Width(), 20));
    EXPECT_EQ(K->CaptionAlign(), caRight);
    EXPECT_EQ(K->Spacing(), 0);
    // Shared settings.
    EXPECT_EQ(K->BtnFontColor(), clBlack);
    EXPECT_EQ(K->BtnFontSize(), 8);
    EXPECT_EQ(K->BtnFontStyles(), TFontStyles{});
    EXPECT_EQ(K->BtnStyle(), bsRectangle);
    EXPECT_EQ(K->BtnShadowColor(), clBtnShadow);
    EXPECT_EQ(K->BtnCaptionColor(), clBlack);
    // WatchClicks in the fixture notices a press by the Lit change it causes, so its tests depend
    // on this setting.
    EXPECT_TRUE(K->ChangeStateOnClick());
    EXPECT_TRUE(K->Rebout());
    EXPECT_FALSE(K->Lit());
    EXPECT_EQ(K->BorderShadowColor(), clBtnShadow);
    EXPECT_EQ(K->GradientStyle(), gsVertical);
    EXPECT_TRUE(K->MouseOnDetect());
    // This shows only that some handler is assigned; KeysAreWiredToTheEngine checks what the
    // handlers do.
    EXPECT_TRUE(bool(K->OnClick));
    // The two wide keys are flat, transparent and take the form's font.
    EXPECT_EQ(K->BorderStyle(), Wide ? bsFlat : bsRaised2);
    EXPECT_EQ(K->BorderHighLightColor(), Wide ? clBtnHighlight : clWhite);
    EXPECT_EQ(K->MouseOnColor(), Wide ? clBlue : clRed);
    EXPECT_EQ(K->Transparent(), Wide);
    EXPECT_EQ(K->ShowHint(), Wide);
    EXPECT_EQ(K->ParentShowHint(), !Wide);
    EXPECT_EQ(K->ParentFont(), Wide);
    EXPECT_EQ(K->Font().Name(), "MS Sans Serif");
    EXPECT_EQ(K->Font().Height(), -11);
    // Only the colour tells the inherited font from a key's own, since name and height are the
    // same in both.
    EXPECT_EQ(K->Font().Color(), Wide ? clWindowText : clBlack);
  }
}
