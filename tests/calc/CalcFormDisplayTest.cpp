// The longest number texts the engine can show, as the two displays draw them: which are visible
// whole, and which lose their left end because they are wider than the display.
#include <cfloat>
#include <cmath>

#include "platform/sysutils/SysUtils.h"
#include "tests/calc/CalcFormFixture.h"

using namespace zc;

namespace {

// Pixels unlike Background in R of the form's presented frame.
int32_t InkIn(THeadless& H, const TCustomForm* F, const TRect& R, TColor Background) {
  int32_t N = 0;
  for (int32_t Y = R.Top; Y < R.Bottom; ++Y)
    for (int32_t X = R.Left; X < R.Right; ++X) N += H.FormPixel(F, X, Y) != Background;
  return N;
}

// The same count for Text drawn unclipped on Background in the label's font.
int32_t InkOfWholeText(const TZelLabel& L, const std::string& Text) {
  TBitmap B(400, 30);
  TCanvas& C = B.Canvas();
  C.Brush.Color = L.Color();
  C.FillRect(Rect(0, 0, 400, 30));
  C.Brush.Style = bsClear;
  C.Font().Assign(L.Font());
  TRect R = Rect(10, 5, 390, 25);
  DrawText(C, Text, R, DT_SINGLELINE | DT_NOPREFIX);
  int32_t N = 0;
  for (int32_t Y = 0; Y < 30; ++Y)
    for (int32_t X = 0; X < 400; ++X) N += C.Pixels(X, Y) != ColorToRGB(L.Color());
  return N;
}

int32_t WidthIn(const TZelLabel& L, const std::string& Text) {
  TBitmap B(1, 1);
  B.Canvas().Font().Assign(L.Font());
  return B.Canvas().TextWidth(Text);
}

}  // namespace

// Results are drawn right-justified and clipped to the display, so a text wider than the display
// loses its left end: the sign first. Every worst-case result shows whole in the main display
// except the 22-character ones (a sign, 15 digits and a three-digit negative exponent, that is a
// negative number below 1E-99 in magnitude): they are 126 px wide in the bold face and the display
// holds 123 (125 less its 1-pixel spacing on each side), so their minus sign is cut. The history
// line holds 121 px (spacing 2) and adds a blank and the operator to the result, so the results of
// 20 characters and more do not fit there whole; its full operation (left operand, operator, right
// operand and " =") can be twice as long again and fits only for short operands.
TEST_F(CalcFormTest, WorstCaseResultsAreVisibleWholeWhereTheyFit) {
  struct TCase {
    double Value;
    const char* Text;      // FloatToStr of Value
    bool MainWhole;        // in the main display
    bool HistoryWhole;     // followed by " +" in the history line
  } const kCases[] = {
      {-1.0 / 3.0, "-0.333333333333333", true, true},
      {1.0 / 15.0, "0.0666666666666667", true, true},
      {-123456789012345.0, "-123456789012345", true, true},
      {-12345678901234.5, "-12345678901234.5", true, true},
      {9007199254740992.0, "9.00719925474099E15", true, true},
      {-1.23456789012345e-4, "-0.000123456789012345", true, false},
      {-1.23456789012345e-99, "-1.23456789012345E-99", true, false},
      {-DBL_MAX, "-1.79769313486232E308", true, false},
      {1.23456789012345e-100, "1.23456789012345E-100", true, false},
      {-1.23456789012345e-100, "-1.23456789012345E-100", false, false},
      {-DBL_TRUE_MIN, "-4.94065645841247E-324", false, false},
  };
  Form->Show();
  H->RunUntilIdle();
  for (const TCase& K : kCases) {
    SCOPED_TRACE(K.Text);
    ASSERT_EQ(FloatToStr(K.Value), K.Text);
    const std::string History = std::string(K.Text) + " +";
    Form->Ldisp->SetCaption(K.Text);
    Form->LDisp2->SetCaption(History);
    H->RunUntilIdle();
    // Inside each display's one-pixel border.
    const TRect Main = Bounds(Form->Ldisp->Left() + 1, Form->Ldisp->Top() + 1, 123, 13);
    const TRect Hist = Bounds(Form->LDisp2->Left() + 1, Form->LDisp2->Top() + 1, 123, 13);
    const int32_t MainInk = InkIn(*H, Form.get(), Main, Form->Ldisp->Color());
    const int32_t HistInk = InkIn(*H, Form.get(), Hist, Form->LDisp2->Color());
    ASSERT_GT(MainInk, 0);
    ASSERT_GT(HistInk, 0);
    EXPECT_EQ(MainInk == InkOfWholeText(*Form->Ldisp, K.Text), K.MainWhole)
        << WidthIn(*Form->Ldisp, K.Text) << " px";
    EXPECT_EQ(HistInk == InkOfWholeText(*Form->LDisp2, History), K.HistoryWhole)
        << WidthIn(*Form->LDisp2, History) << " px";
  }
}
