// The calculator run modally, driven by scripted input: roads from typing to a result, an
// arithmetic error inside the loop, the sunken key during its pause, and pictures of the form.
#include "tests/calc/CalcFormFixture.h"

#include <algorithm>
#include <cstdlib>

using namespace zc;

namespace {

// Posts a script of keys: '\r' Enter, '\x1b' Escape, '^' Home, '~' Delete, anything else typed.
void Post(THeadless& H, const std::string& Script) {
  for (char C : Script) {
    switch (C) {
      case '\r': H.Key(VK_RETURN); break;
      case '\x1b': H.Key(VK_ESCAPE); break;
      case '^': H.Key(VK_HOME); break;
      case '~': H.Key(VK_DELETE); break;
      default: H.Type(std::string(1, C));
    }
  }
}

bool IsDark(TColor C) { return GetRValue(C) + GetGValue(C) + GetBValue(C) < 300; }

bool Near(TColor A, TColor B) {
  return std::abs(GetRValue(A) - GetRValue(B)) <= 4 && std::abs(GetGValue(A) - GetGValue(B)) <= 4 &&
         std::abs(GetBValue(A) - GetBValue(B)) <= 4;
}

// Reads a pixel of the form in client coordinates from a picture of the whole screen.
TColor ScreenShotPixel(TBitmap& Screen, const TZelCalcFrm& F, int32_t X, int32_t Y) {
  return Screen.Canvas().Pixels(F.Left() + X, F.Top() + Y);
}

}  // namespace

TEST_F(CalcFormTest, RoadsThroughTheModalLoop) {
  struct TRow {
    const char* Script;
    TModalResult Result;
    const char* Main;
    const char* History;
  } Rows[] = {
      {"12*3\r\r", mrOk, "36", "12 * 3 ="},
      {"12+3\r\r", mrOk, "15", "12 + 3 ="},
      {"7\r\r", mrOk, "7", ""},            // '=' without an operator still makes the next Enter accept
      {"5+\x1b", mrCancel, "0", "5 +"},
      {"4+1~2\r\r", mrOk, "6", "4 + 2 ="},  // Delete clears the entry
      {"4+1^2\r\r", mrOk, "2", ""},         // Home clears everything
      {"2x3=,\r\r", mrOk, "23", ""},        // 'x', '=' and ',' do nothing
      {"9s\r\r", mrOk, "0", ""},            // the root of the reset accumulator
  };
  for (const TRow& R : Rows) {
    SCOPED_TRACE(R.Script);
    Form = std::make_unique<TZelCalcFrm>(nullptr);
    Form->OwnerEdit = &Captions;
    Form->FormShow(nullptr);
    Form->L9->Click();  // showing the form resets the calculator once more
    Post(*H, R.Script);
    EXPECT_EQ(Form->ShowModal(), R.Result);
    EXPECT_EQ(Main(), R.Main);
    EXPECT_EQ(History(), R.History);
    EXPECT_FALSE(Form->Visible());
  }
}

TEST_F(CalcFormTest, TypedCommaDoesNothingEvenWhenItIsTheSeparator) {
  DecimalSeparator = ',';
  Post(*H, "1,.5+2\r\r");
  EXPECT_EQ(Form->ShowModal(), mrOk);
  EXPECT_EQ(History(), "1,5 + 2 =");
  EXPECT_EQ(Main(), "3,5");
}

// The keypad's decimal key is the separator key whatever it types on the layout ('.' on a US
// one, ',' on a German one) and whatever the locale's separator; the key on the main block that
// types ',' still does nothing.
TEST_F(CalcFormTest, KeypadDecimalKeyIsTheSeparatorOnEveryLayout) {
  struct TCase {
    char Separator, LayoutChar;
    const char* Main;
  } Cases[] = {{'.', '.', "3.5"}, {'.', ',', "3.5"}, {',', ',', "3,5"}, {',', '.', "3,5"}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string("separator ") + C.Separator + ", keypad types " + C.LayoutChar);
    DecimalSeparator = C.Separator;
    Form = std::make_unique<TZelCalcFrm>(nullptr);
    Form->OwnerEdit = &Captions;
    Form->FormShow(nullptr);
    Post(*H, "1*3");
    H->Key(VK_DECIMAL, {}, C.LayoutChar);
    Post(*H, "5,\r\r");
    EXPECT_EQ(Form->ShowModal(), mrOk);
    EXPECT_EQ(Main(), C.Main);
  }
}

TEST_F(CalcFormTest, DivisionByZeroIsReportedAndTheCalculatorGoesOn) {
  Post(*H, "8/0\r");
  std::string Shown;
  H->Call([&] {
    // The application's message box is up, over the calculator.
    TCustomForm* Box = Application->ActiveForm();
    ASSERT_NE(Box, Form.get());
    if (auto* Text = dynamic_cast<TLabel*>(Box->FindComponent("Message"))) Shown = Text->Caption();
  });
  H->Key(VK_RETURN);  // closes the message box
  H->Call([&] {
    EXPECT_EQ(Application->ActiveForm(), Form.get());
    EXPECT_TRUE(Form->Visible());
    EXPECT_EQ(Form->ModalResult(), mrNone);
    EXPECT_EQ(Main(), "0");
    EXPECT_EQ(History(), "8 /");
    EXPECT_EQ(Accumulator, 8.0);
    EXPECT_EQ(PendingOp, '/');
  });
  H->Key(VK_RETURN);  // after the failed '=' Enter accepts
  EXPECT_EQ(Form->ShowModal(), mrOk);
  EXPECT_EQ(Shown, "Floating point division by zero");
  EXPECT_EQ(Main(), "0");
}

TEST_F(CalcFormTest, EachKeyIsSunkenForItsPauseBeforeItsHandlerRuns) {
  // Watch the 2 key's handler: it must find the pause over and the key raised again.
  size_t SleepsAtHandler = 0;
  bool LitAtHandler = true;
  TNotifyEvent Handler = Form->L2->OnClick;
  Form->L2->OnClick = [&, Handler](TObject* S) {
    SleepsAtHandler = H->Sleeps().size();
    LitAtHandler = Form->L2->Lit();
    Handler(S);
  };
  Post(*H, "12*3\r\r");
  ASSERT_EQ(Form->ShowModal(), mrOk);
  EXPECT_EQ(SleepsAtHandler, 2u);
  EXPECT_FALSE(LitAtHandler);

  // One pause per key, each showing that key sunken (top-left edge in the shadow colour) and the
  // keys typed before it raised again.
  TZelBtnLabel* Pressed[] = {Form->L1, Form->L2, Form->LMul, Form->L3, Form->LEqual, Form->BtnOk};
  ASSERT_EQ(H->Sleeps().size(), std::size(Pressed));
  for (size_t I = 0; I < std::size(Pressed); ++I) {
    SCOPED_TRACE(Pressed[I]->Name());
    EXPECT_EQ(H->Sleeps()[I].Ms, 300u);
    TBitmap& Shot = *H->Sleeps()[I].Screen;
    TZelBtnLabel* K = Pressed[I];
    EXPECT_EQ(ScreenShotPixel(Shot, *Form, K->Left() + 1, K->Top() + 1), TColor(0x808080));
    EXPECT_EQ(ScreenShotPixel(Shot, *Form, K->Left() + K->Width() - 2, K->Top() + K->Height() - 2),
              ColorToRGB(K->BtnHighLightColor()));
    if (I > 0) {
      TZelBtnLabel* Before = Pressed[I - 1];
      EXPECT_EQ(ScreenShotPixel(Shot, *Form, Before->Left() + 1, Before->Top() + 1),
                ColorToRGB(Before->BtnHighLightColor()));
    }
  }
}

TEST_F(CalcFormTest, PictureOfTheCalculatorRaisedAndWithAKeySunken) {
  Form->Show();
  H->RunUntilIdle();
  ASSERT_TRUE(Form->BackBufferBitmap().SaveToPNG(ZC_TEST_OUTPUT_DIR "/calculator.png"));
  auto Px = [&](int32_t X, int32_t Y) { return H->FormPixel(Form.get(), X, Y); };

  // The raised bevel around the client area, the form colour inside it.
  EXPECT_EQ(Px(60, 0), TColor(0xFFFFFF));
  EXPECT_EQ(Px(0, 80), TColor(0xFFFFFF));
  EXPECT_EQ(Px(60, 168), TColor(0x808080));
  EXPECT_EQ(Px(133, 80), TColor(0x808080));
  EXPECT_EQ(Px(2, 2), TColor(0xBCE7E1));
  // The history line is painted over the main display's top row (its white bottom edge), and the
  // main display's left edge is lowered.
  EXPECT_EQ(Px(60, 19), TColor(0xFFFFFF));
  EXPECT_EQ(Px(5, 25), TColor(0x808080));
  EXPECT_EQ(Px(60, 27), TColor(0xFFFFFF));

  // Every key: raised two-pixel frame, the gradient from its first colour at the top to its last
  // at the bottom, and its caption centred.
  for (int32_t I = 0; I < Form->ComponentCount(); ++I) {
    auto* K = dynamic_cast<TZelBtnLabel*>(Form->Components(I));
    if (!K) continue;
    SCOPED_TRACE(K->Name());
    const int32_t L = K->Left(), T = K->Top(), R = K->Left() + K->Width(), B = K->Top() + K->Height();
    EXPECT_EQ(Px(L, T + 5), ColorToRGB(K->BtnHighLightColor()));
    EXPECT_EQ(Px(L + 1, T + 1), ColorToRGB(K->BtnHighLightColor()));
    EXPECT_EQ(Px(R - 1, B - 5), TColor(0x808080));
    EXPECT_EQ(Px(R - 2, B - 2), TColor(0x808080));
    EXPECT_EQ(Px(L + 2, T + 2), ColorToRGB(K->BtnGradientColor1()));
    EXPECT_TRUE(Near(Px(L + 2, B - 3), ColorToRGB(K->BtnGradientColor2())));
    int32_t MinX = R, MaxX = L;
    for (int32_t Y = T + 2; Y < B - 2; ++Y)
      for (int32_t X = L + 2; X < R - 2; ++X)
        if (IsDark(Px(X, Y))) MinX = std::min(MinX, X), MaxX = std::max(MaxX, X);
    ASSERT_LE(MinX, MaxX) << "no caption drawn";
    EXPECT_LE(std::abs((MinX + MaxX + 1) - (L + R)), 4) << MinX << ".." << MaxX;
  }

  // The key pressed shows sunken while its pause lasts.
  H->Click(Form->L5);
  H->RunUntilIdle();
  ASSERT_EQ(H->Sleeps().size(), 1u);
  TBitmap& Shot = *H->Sleeps()[0].Screen;
  TBitmap Picture(Form->Width(), Form->Height());
  Picture.Canvas().DrawSurface(0, 0, Shot.Surface(), Bounds(Form->Left(), Form->Top(), Form->Width(), Form->Height()));
  ASSERT_TRUE(Picture.SaveToPNG(ZC_TEST_OUTPUT_DIR "/calculator-key5-sunken.png"));
  const TZelBtnLabel* K = Form->L5;
  EXPECT_EQ(Picture.Canvas().Pixels(K->Left() + 1, K->Top() + 1), TColor(0x808080));
  EXPECT_EQ(Picture.Canvas().Pixels(K->Left() + K->Width() - 2, K->Top() + K->Height() - 2), TColor(0xFFFFFF));
  // The others stay raised.
  EXPECT_EQ(Picture.Canvas().Pixels(Form->L4->Left() + 1, Form->L4->Top() + 1), TColor(0xFFFFFF));
}
