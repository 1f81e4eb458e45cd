// The demo drawn at a device scale: at S = 2 the same logical layout and behaviour as at S = 1,
// every pixel outside text a 2 x 2 block of its S = 1 colour, text rasterised at twice the size.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "calc/ZelCalc.h"
#include "labelpack/ZelLabelPack.h"
#include "platform/controls/StdCtrls.h"
#include "platform/sysutils/SysUtils.h"
#include "tests/support/HeadlessScript.h"
#include "tests/support/SeparatorGuard.h"

using namespace zc;

namespace {

// What a window showed, in device pixels.
struct TPicture {
  int32_t Width = 0, Height = 0;
  std::vector<TColor> Pixels;
  TColor At(int32_t X, int32_t Y) const { return Pixels[size_t(Y) * size_t(Width) + size_t(X)]; }
};

TPicture Capture(THeadless& H, const TCustomForm* F) {
  TPicture P;
  while (H.FormPixel(F, P.Width, 0) >= 0) ++P.Width;
  while (H.FormPixel(F, 0, P.Height) >= 0) ++P.Height;
  for (int32_t Y = 0; Y < P.Height; ++Y)
    for (int32_t X = 0; X < P.Width; ++X) P.Pixels.push_back(H.FormPixel(F, X, Y));
  return P;
}

// A window's client area on the screen, in device pixels.
TRect WindowRect(THeadless& H, const TCustomForm* F) {
  const TPicture P = Capture(H, F);
  const TPoint O = H.ClientOrigin(F->WindowId());
  return Bounds(O.X, O.Y, P.Width, P.Height);
}

std::string Describe(const TRect& R) {
  return std::to_string(R.Left) + "," + std::to_string(R.Top) + " " + std::to_string(R.Width()) + "x" +
         std::to_string(R.Height());
}

// A fresh application on a screen of 1024 x 768 logical pixels at scale S.
THeadless& InstallAt(int32_t S) { return THeadless::Install(1024 * S, 768 * S, S); }

bool Dark(TColor C) { return GetRValue(C) + GetGValue(C) + GetBValue(C) < 384; }

// Logical pixels (X, Y) of a W x H picture, and whether each one is masked.
using TMask = std::vector<bool>;

// Pixels where two S = 1 pictures differ (text drawn in one, not in the other), grown by one
// pixel on every side: glyphs drawn from the larger font may reach a device pixel further.
TMask TextMask(const TPicture& With, const TPicture& Without, const TRect& Also = {}) {
  TMask M(With.Pixels.size(), false);
  for (int32_t Y = 0; Y < With.Height; ++Y)
    for (int32_t X = 0; X < With.Width; ++X) {
      if (With.At(X, Y) == Without.At(X, Y) && !Also.Contains({X, Y})) continue;
      for (int32_t DY = -1; DY <= 1; ++DY)
        for (int32_t DX = -1; DX <= 1; ++DX) {
          const int32_t MX = X + DX, MY = Y + DY;
          if (MX >= 0 && MY >= 0 && MX < With.Width && MY < With.Height) M[size_t(MY * With.Width + MX)] = true;
        }
    }
  return M;
}

// Logical pixels outside the mask whose 2 x 2 block at S = 2 is not all their S = 1 colour.
std::vector<std::string> BlockMismatches(const TPicture& One, const TPicture& Two, const TMask& Mask) {
  std::vector<std::string> Bad;
  for (int32_t Y = 0; Y < One.Height; ++Y)
    for (int32_t X = 0; X < One.Width; ++X) {
      if (Mask[size_t(Y * One.Width + X)]) continue;
      for (int32_t K = 0; K < 4; ++K)
        if (Two.At(2 * X + K % 2, 2 * Y + K / 2) != One.At(X, Y)) {
          if (Bad.size() < 10) Bad.push_back(std::to_string(X) + "," + std::to_string(Y));
          break;
        }
    }
  return Bad;
}

// Ink of the masked text at each scale, and how many inked S = 2 blocks are not one flat colour
// (a text merely enlarged from S = 1 would have none).
struct TInk {
  int32_t One = 0, Two = 0, Shaded = 0;
};
TInk MaskedInk(const TPicture& One, const TPicture& Two, const TMask& Mask) {
  TInk I;
  for (int32_t Y = 0; Y < One.Height; ++Y)
    for (int32_t X = 0; X < One.Width; ++X) {
      if (!Mask[size_t(Y * One.Width + X)]) continue;
      I.One += Dark(One.At(X, Y));
      bool Any = false, Flat = true;
      for (int32_t K = 0; K < 4; ++K) {
        const TColor C = Two.At(2 * X + K % 2, 2 * Y + K / 2);
        I.Two += Dark(C);
        Any = Any || Dark(C);
        Flat = Flat && C == Two.At(2 * X, 2 * Y);
      }
      I.Shaded += Any && !Flat;
    }
  return I;
}

class ScaleTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Calc.reset();
    Application->Reset();
    Form1 = nullptr;
  }

  // The demo's main form shown at scale S.
  THeadless& ShowMain(int32_t S) {
    Calc.reset();
    Application->Reset();
    THeadless& H = InstallAt(S);
    Application->CreateForm(Form1);
    Form1->Show();
    H.RunUntilIdle();
    return H;
  }

  // A calculator shown on its own at scale S, optionally with every caption emptied.
  TPicture ShowCalculator(int32_t S, bool Captions) {
    Calc.reset();
    Application->Reset();
    THeadless& H = InstallAt(S);
    Calc = std::make_unique<TZelCalcFrm>(nullptr);
    Calc->OwnerEdit = &Source;
    Calc->FormShow(nullptr);
    Calc->SetBounds(100, 100, Calc->Width(), Calc->Height());
    Calc->Show();  // its show event writes the displays
    if (!Captions)
      for (int32_t I = 0; I < Calc->ComponentCount(); ++I) {
        if (auto* L = dynamic_cast<TZelCustomLabel*>(Calc->Components(I))) L->SetCaption("");
        if (auto* K = dynamic_cast<TZelBtnLabel*>(Calc->Components(I))) K->SetBtnCaption("");
      }
    H.RunUntilIdle();
    return Capture(H, Calc.get());
  }

  struct TCaptions : ICalcCaptionSource {
    std::string CaptionBtnOk() const override { return "Ok"; }
    std::string CaptionBtnCancel() const override { return "Cancel"; }
    std::string CaptionBtnSqrt() const override { return "sqrt"; }
    std::string CaptionBtnC() const override { return "C"; }
    std::string CaptionBtnCE() const override { return "CE"; }
  } Source;
  std::unique_ptr<TZelCalcFrm> Calc;
  TSeparatorGuard Separators{'.'};
};

TEST_F(ScaleTest, CalculatorKeysAreBlocksOfTheirColoursAndTheirCaptionsAreDrawnLarger) {
  const TPicture One = ShowCalculator(1, true), Blank = ShowCalculator(1, false), Two = ShowCalculator(2, true);
  ASSERT_EQ(One.Width, 134);
  ASSERT_EQ(One.Height, 169);
  ASSERT_EQ(Two.Width, 268);
  ASSERT_EQ(Two.Height, 338);
  const TMask Mask = TextMask(One, Blank);
  size_t Masked = 0;
  for (bool B : Mask) Masked += B;
  EXPECT_GT(Masked, 200u);                   // the captions and the display's 0 are text
  EXPECT_LT(Masked, One.Pixels.size() / 3);  // and most of the form is frames and gradients
  EXPECT_EQ(BlockMismatches(One, Two, Mask), std::vector<std::string>{});

  const TInk Ink = MaskedInk(One, Two, Mask);
  EXPECT_GT(Ink.One, 100);
  // About four times the ink: the same text at twice the size in both directions...
  EXPECT_GT(Ink.Two, 3 * Ink.One);
  EXPECT_LT(Ink.Two, 5 * Ink.One);
  // ...rasterised from the larger font, not enlarged: many inked blocks are shaded within.
  EXPECT_GT(Ink.Shaded, Ink.One / 2);
}

TEST_F(ScaleTest, MainFormKeepsItsLayoutAndDrawsItsFramesInBlocks) {
  THeadless& H1 = ShowMain(1);
  const TPicture One = Capture(H1, Form1);
  const TRect Window1 = WindowRect(H1, Form1);
  // The text areas: the edits' formatting rectangles and the inside of the memo.
  std::vector<TRect> TextAreas;
  for (TCustomEdit* E : std::vector<TCustomEdit*>{Form1->ZelCalcEdit1, Form1->ZelCalcEdit2, Form1->ZelCalcEdit3,
                                                  Form1->ZelCalcEdit4, Form1->Memo1}) {
    TRect R;
    E->Perform(EM_GETRECT, 0, reinterpret_cast<intptr_t>(&R));
    const TPoint O = Form1->ScreenToClient(E->ClientToScreen({0, 0}));
    OffsetRect(R, O.X, O.Y);
    TextAreas.push_back(R);
  }

  THeadless& H2 = ShowMain(2);
  const TPicture Two = Capture(H2, Form1);
  EXPECT_EQ(Form1->ClientWidth(), 272);
  EXPECT_EQ(Form1->ClientHeight(), 149);
  EXPECT_EQ(Two.Width, 544);
  EXPECT_EQ(Two.Height, 298);
  // Centred on the screen as at S = 1, every device coordinate doubled.
  EXPECT_EQ(WindowRect(H2, Form1), Rect(2 * Window1.Left, 2 * Window1.Top, 2 * Window1.Right, 2 * Window1.Bottom));
  EXPECT_EQ(Screen->Width(), 1024);
  EXPECT_EQ(Screen->PixelsPerInch(), 192);

  TMask Mask(One.Pixels.size(), false);
  for (int32_t Y = 0; Y < One.Height; ++Y)
    for (int32_t X = 0; X < One.Width; ++X)
      for (const TRect& R : TextAreas) Mask[size_t(Y * One.Width + X)] = Mask[size_t(Y * One.Width + X)] || R.Contains({X, Y});
  EXPECT_EQ(BlockMismatches(One, Two, Mask), std::vector<std::string>{});
  const TInk Ink = MaskedInk(One, Two, Mask);
  EXPECT_GT(Ink.Two, 3 * Ink.One);
  EXPECT_GT(Ink.Shaded, Ink.One / 2);
}

// The calculator's road and the edit's mouse handling driven through device coordinates, with
// every window position and size seen divided by the scale: the same at both scales.
std::vector<std::string> Road(THeadless& H, int32_t S) {
  std::vector<std::string> Seen;
  auto See = [&](const std::string& What, const TRect& Device) {
    const bool Whole = Device.Left % S == 0 && Device.Top % S == 0 && Device.Right % S == 0 && Device.Bottom % S == 0;
    Seen.push_back(What + " " + Describe({Device.Left / S, Device.Top / S, Device.Right / S, Device.Bottom / S}) +
                   (Whole ? "" : " (not whole logical pixels)"));
  };
  TZelCalcEdit* E = Form1->ZelCalcEdit2;
  See("main", WindowRect(H, Form1));

  // Caret and selection from presses in the text.
  H.Click(E, mbLeft, {14, 10});
  H.Call([&] { Seen.push_back("caret " + std::to_string(E->SelStart())); });
  H.PostAdvance(1000);
  H.MouseDown(E, mbLeft, {4, 10});
  H.MouseMove(E, {20, 10});
  H.MouseUp(E, mbLeft, {20, 10});
  H.Call([&] { Seen.push_back("drag " + std::to_string(E->SelStart()) + "+" + std::to_string(E->SelLength())); });

  // The context menu, and its last item chosen with the mouse.
  H.PostAdvance(1000);
  H.Click(E, mbRight, {30, 10});
  H.Call([&] {
    auto* Menu = dynamic_cast<TCustomForm*>(Application->ActiveForm());
    ASSERT_TRUE(Menu && Menu->IsPopup());
    const TRect R = WindowRect(H, Menu);
    See("menu", R);
    const TPoint Item{R.Left + 30 * S, R.Top + (3 + 5 * 18 + 9) * S};  // "Select All"
    H.Click(Item);
  });
  H.RunUntilIdle();
  Seen.push_back("menu chose " + std::to_string(E->SelStart()) + "+" + std::to_string(E->SelLength()));

  // The calculator by mouse: 12 * 3 = Ok.
  H.Click(E->CalcButton());
  H.Call([&] {
    auto* F = dynamic_cast<TZelCalcFrm*>(Application->ActiveForm());
    ASSERT_NE(F, nullptr);
    See("calculator", WindowRect(H, F));
    for (TControl* K : std::vector<TControl*>{F->L1, F->L2, F->LMul, F->L3, F->LEqual}) H.Click(K);
    H.Call([&H, &Seen, F] {
      Seen.push_back("display " + F->Ldisp->Caption() + " | " + F->LDisp2->Caption());
      H.Click(F->BtnOk);
    });
  });
  H.RunUntilIdle();
  Seen.push_back("edit " + E->Text());

  // A failing key: the error box, its OK button, then Cancel.
  H.Click(E->CalcButton());
  H.Call([&] {
    auto* F = dynamic_cast<TZelCalcFrm*>(Application->ActiveForm());
    ASSERT_NE(F, nullptr);
    for (TControl* K : std::vector<TControl*>{F->L8, F->LDiv, F->L0, F->LEqual}) H.Click(K);
    H.Call([&H, &Seen, &See, F] {
      TCustomForm* Box = Application->ActiveForm();
      ASSERT_TRUE(Box && Box->Name() == "MessageBox");
      See("error box", WindowRect(H, Box));
      H.Click(dynamic_cast<TControl*>(Box->FindComponent("OK")));
      H.Call([&H, &Seen, F] {
        Seen.push_back(std::string("after the box ") + (Application->ActiveForm() == F ? "calculator" : "other"));
        H.Click(F->BtnCancel);
      });
    });
  });
  H.RunUntilIdle();

  // Near the screen's bottom-right corner: the calculator is pushed inside the screen.
  Form1->SetBounds(900, 700, Form1->Width(), Form1->Height());
  H.RunUntilIdle();
  H.Click(E->CalcButton());
  H.Call([&] {
    auto* F = dynamic_cast<TZelCalcFrm*>(Application->ActiveForm());
    ASSERT_NE(F, nullptr);
    See("clamped calculator", WindowRect(H, F));
    H.Key(VK_ESCAPE);
  });
  H.RunUntilIdle();
  Seen.push_back("modal level " + std::to_string(Application->ModalLevel()));
  return Seen;
}

TEST_F(ScaleTest, MouseCaretSelectionMenuCalculatorAndErrorBoxWorkAtTwiceTheScale) {
  const std::vector<std::string> One = Road(ShowMain(1), 1);
  THeadless& H = ShowMain(2);
  // The calculator of the second edit at S = 2: its right edge 6 device pixels right of the
  // edit's, its top 2 below the edit's bottom.
  TZelCalcEdit* E = Form1->ZelCalcEdit2;
  const TPoint Corner = Form1->ClientToScreen({E->Left() + E->Width(), E->Top() + E->Height()});
  TRect Calc;
  H.Key(VK_TAB);
  H.Key(VK_F4);
  H.Call([&] {
    Calc = WindowRect(H, Application->ActiveForm());
    H.Key(VK_ESCAPE);
  });
  H.RunUntilIdle();
  EXPECT_EQ(Calc.Width(), 268);
  EXPECT_EQ(Calc.Height(), 338);
  EXPECT_EQ(Calc.Right - 2 * Corner.X, 6);
  EXPECT_EQ(Calc.Top - 2 * Corner.Y, 2);

  const std::vector<std::string> Two = Road(ShowMain(2), 2);
  EXPECT_EQ(One, Two);
  // The road itself did what it should.
  ASSERT_EQ(One.size(), 12u);
  EXPECT_EQ(One[1], "caret 2");      // "0.|00"
  EXPECT_EQ(One[2], "drag 0+3");     // "0.0" selected
  EXPECT_EQ(One[4], "menu chose 0+4");
  EXPECT_EQ(One[6], "display 36 | 12 * 3 =");
  EXPECT_EQ(One[7], "edit 36.00");
  EXPECT_EQ(One[9], "after the box calculator");
  EXPECT_EQ(One[10], "clamped calculator 890,579 134x169");
}

}  // namespace
