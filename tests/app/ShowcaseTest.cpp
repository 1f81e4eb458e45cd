// The showcase's main form beside the demo's: the same layout, every opt-in on, its masks and
// starting values; and the demo's edits with every opt-in off.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Showcase.h"
#include "tests/support/DemoFixture.h"

using namespace zc;

namespace {

std::vector<TZelCalcEdit*> EditsOf(TForm1* F) {
  return {F->ZelCalcEdit1, F->ZelCalcEdit2, F->ZelCalcEdit3, F->ZelCalcEdit4};
}

std::vector<bool> OptIns(TZelCalcEdit* E) {
  return {E->CalcWithValue(), E->CalcBackspace(), E->ClipboardKeys(), E->CloseOnClickOutside(),
          E->PopupFlip(),     E->LivePreview(),   E->UndoAccept()};
}

// R of control C in the client coordinates of its form.
TRect OnForm(TControl* C, TRect R) {
  const TPoint P = C->ClientToScreen({R.Left, R.Top});
  const TPoint O = GetParentForm(C)->ClientOrigin();
  return Bounds(P.X - O.X, P.Y - O.Y, R.Right - R.Left, R.Bottom - R.Top);
}

}  // namespace

class ShowcaseTest : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    Show = std::make_unique<TShowcaseForm>(nullptr);
  }
  void TearDown() override {
    Show.reset();
    DemoTest::TearDown();
  }
  std::unique_ptr<TShowcaseForm> Show;
};

TEST_F(ShowcaseTest, TheDemosLayoutWithEveryOptInOn) {
  EXPECT_EQ(Show->Caption(), "ZelCalcShowcase");
  EXPECT_EQ(Show->BoundsRect(), Form1->BoundsRect());
  EXPECT_EQ(Show->Position(), poScreenCenter);
  const auto Demo = EditsOf(Form1), Ours = EditsOf(Show.get());
  for (size_t I = 0; I < 4; ++I) {
    SCOPED_TRACE(I + 1);
    EXPECT_EQ(Ours[I]->BoundsRect(), Demo[I]->BoundsRect());
    EXPECT_EQ(Ours[I]->ButtonSize(), Demo[I]->ButtonSize());
    EXPECT_EQ(Ours[I]->BtnPosition(), Demo[I]->BtnPosition());
    EXPECT_EQ(Ours[I]->Ctl3D(), Demo[I]->Ctl3D());
    EXPECT_EQ(Ours[I]->TabOrder(), Demo[I]->TabOrder());
    EXPECT_EQ(Ours[I]->CalcButton()->BoundsRect(), Demo[I]->CalcButton()->BoundsRect());
    EXPECT_EQ(OptIns(Demo[I]), std::vector<bool>(7, false));  // the demo keeps the defaults
    EXPECT_EQ(OptIns(Ours[I]), std::vector<bool>(7, true));
  }
  EXPECT_EQ(Show->Memo1->BoundsRect(), Form1->Memo1->BoundsRect());
  EXPECT_EQ(Show->Memo1->TabOrder(), Form1->Memo1->TabOrder());
  EXPECT_TRUE(Show->Memo1->ReadOnly());
  ASSERT_EQ(Show->Memo1->Lines().Count(), 1);
  EXPECT_NE(Show->Memo1->Lines()[0], Form1->Memo1->Lines()[0]);

  // Pixel for pixel the demo's window, but for the hint's text and the edits' texts.
  Form1->Show();
  Show->Show();
  H->RunUntilIdle();
  // The hint is no wider than the demo's, so it stays on one line wherever the demo's does.
  TBitmap Measure(1, 1);
  Measure.Canvas().Font().Assign(Show->Memo1->Font());
  EXPECT_LE(Measure.Canvas().TextWidth(Show->Memo1->Lines()[0]), Measure.Canvas().TextWidth(Form1->Memo1->Lines()[0]));
  EXPECT_EQ(Show->Memo1->RowCount(), Form1->Memo1->RowCount());
  std::vector<TRect> Texts{OnForm(Show->Memo1, Show->Memo1->FormatRect())};
  for (TZelCalcEdit* E : Ours) Texts.push_back(OnForm(E, E->FormatRect()));
  const TConstSurface A = Form1->BackBufferBitmap().Surface(), B = Show->BackBufferBitmap().Surface();
  ASSERT_EQ(A.Width, B.Width);
  ASSERT_EQ(A.Height, B.Height);
  int32_t Outside = 0, Inside = 0;
  for (int32_t Y = 0; Y < A.Height; ++Y)
    for (int32_t X = 0; X < A.Width; ++X) {
      if (A.Pixels[Y * A.Stride + X] == B.Pixels[Y * B.Stride + X]) continue;
      bool InText = false;
      for (const TRect& R : Texts) InText = InText || R.Contains({X, Y});
      ++(InText ? Inside : Outside);
    }
  EXPECT_EQ(Outside, 0);
  EXPECT_GT(Inside, 0);
}

TEST_F(ShowcaseTest, MasksAndStartingValues) {
  struct TRow {
    const char* Mask;
    const char* Text;
    TColor Color;
  };
  const TRow Rows[] = {
      {"0.00;(0.00)", "42.00", clWindowText},
      {"#,##0.00", "1,234.50", clWindowText},
      {"0.00E+00", "-1.50E+00", clRed},
      {"\"$\"#,##0.00", "$0.00", clWindowText},
  };
  const auto Ours = EditsOf(Show.get());
  for (size_t I = 0; I < 4; ++I) {
    SCOPED_TRACE(I + 1);
    EXPECT_EQ(Ours[I]->DisplayFormat(), Rows[I].Mask);
    EXPECT_EQ(Ours[I]->Text(), Rows[I].Text);
    EXPECT_EQ(Ours[I]->Font().Color(), Rows[I].Color);
  }
  // Each display reads back as the value it shows.
  EXPECT_EQ(Ours[0]->Value(), 42);
  EXPECT_EQ(Ours[1]->Value(), 1234.5L);
  EXPECT_EQ(Ours[2]->Value(), -1.5L);
  EXPECT_EQ(Ours[3]->Value(), 0);
}
