// Painting part of a form gives the pixels a full repaint gives there: over a grid of small
// rectangles of the demo's main form and of a calculator, each first scribbled over and then
// repainted alone, the whole back buffer must come back to the full repaint's picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Unit1.h"
#include "calc/ZelCalc.h"
#include "tests/support/DemoFixture.h"

using namespace zc;

namespace {

std::vector<uint32_t> BufferOf(const TCustomForm* F) {
  const TConstSurface S = F->BackBufferBitmap().Surface();
  std::vector<uint32_t> V;
  for (int32_t Y = 0; Y < S.Height; ++Y) V.insert(V.end(), S.Pixels + Y * S.Stride, S.Pixels + Y * S.Stride + S.Width);
  return V;
}

// The rectangles whose lone repaint differs from the full one, as "L,T" texts.
std::vector<std::string> PartialRepaintFaults(TCustomForm* F) {
  const int32_t W = F->ClientWidth(), H = F->ClientHeight();
  F->InvalidateArea(Rect(0, 0, W, H));
  F->PaintNow();
  const std::vector<uint32_t> Full = BufferOf(F);
  std::vector<std::string> Faults;
  int32_t Checked = 0;
  for (int32_t Y = 0; Y < H; Y += 7)
    for (int32_t X = 0; X < W; X += 13) {
      const TRect R = Rect(X, Y, X + 9, Y + 6);
      TCanvas& C = F->Canvas();
      C.Brush.Style = bsSolid;
      C.Brush.Color = RGB(255, 0, 255);  // a colour no control paints
      C.FillRect(R);
      F->InvalidateArea(R);
      F->PaintNow();
      ++Checked;
      if (BufferOf(F) != Full) {
        Faults.push_back(std::to_string(X) + "," + std::to_string(Y));
        F->InvalidateArea(Rect(0, 0, W, H));
        F->PaintNow();
      }
    }
  EXPECT_GT(Checked, 200);
  return Faults;
}

class PartialRepaintTest : public DemoTest {
 protected:
  void CheckPartialRepaints();
};

}  // namespace

void PartialRepaintTest::CheckPartialRepaints() {
  Form1->Show();
  H->RunUntilIdle();
  // Values that fill the edits, and the focus (with its caret) in the first one.
  Form1->ZelCalcEdit1->SetValue(-1234567.891L);
  Form1->ZelCalcEdit2->SetValue(98765.4321L);
  Form1->ZelCalcEdit3->SetValue(7);
  Form1->ZelCalcEdit1->SetFocus();
  H->RunUntilIdle();
  EXPECT_EQ(PartialRepaintFaults(Form1), std::vector<std::string>{}) << "main form";

  H->Key(VK_F4);
  H->Type("12*3");
  H->Key(VK_RETURN);
  bool Checked = false;
  H->Call([&] {
    auto* Calc = dynamic_cast<TZelCalcFrm*>(Application->ActiveForm());
    ASSERT_NE(Calc, nullptr);
    EXPECT_EQ(PartialRepaintFaults(Calc), std::vector<std::string>{}) << "calculator";
    Checked = true;
  });
  H->Key(VK_ESCAPE);
  H->RunUntilIdle();
  EXPECT_TRUE(Checked);
}

TEST_F(PartialRepaintTest, AnyRectangleRepaintedAloneMatchesTheFullRepaint) { CheckPartialRepaints(); }

TEST_F(PartialRepaintTest, AtTwiceTheDeviceScaleToo) {
  Application->Reset();
  H = &THeadless::Install(2048, 1536, 2);
  Application->CreateForm(Form1);
  CheckPartialRepaints();
}
