// TZelBtnLabel: layout, button shapes and their pixels, writers, clicks with the rebound, hover,
// disabled captions and the caption limits.
#include "tests/labelpack/LabelFixture.h"

#include <algorithm>

using namespace zc;

namespace {
constexpr TColor kHi = clYellow, kSh = clNavy;  // button highlight and shadow used below
}  // namespace

class BtnLabel : public LabelTest {
 protected:
  // A button label whose button covers the whole control, as the calculator's keys have it.
  TZelBtnLabel* MakeKey(int32_t L, int32_t Top, int32_t W, int32_t H, TBtnStyle Style) {
    TZelBtnLabel* B = Make<TZelBtnLabel>(L, Top, W, H);
    B->SetSpacing(0);
    B->SetBtnWidth(uint8_t(W));
    B->SetBtnHeight(uint8_t(H));
    B->SetBtnStyle(Style);
    B->SetBtnHighLightColor(kHi);
    B->SetBtnShadowColor(kSh);
    B->SetParentColor(false);
    B->SetColor(clSilver);
    return B;
  }
};

TEST_F(BtnLabel, ConstructionDefaults) {
  TZelBtnLabel* B = new TZelBtnLabel(Form);
  EXPECT_EQ(B->Width(), 105);
  EXPECT_EQ(B->Height(), 21);
  EXPECT_EQ(B->BtnWidth(), 13);
  EXPECT_EQ(B->BtnHeight(), 13);
  EXPECT_FALSE(B->Lit());
  EXPECT_TRUE(B->ChangeStateOnClick());
  EXPECT_FALSE(B->Rebout());
  EXPECT_EQ(B->BtnStyle(), bsRectangle);
  EXPECT_EQ(B->BtnFontColor(), clBlack);
  EXPECT_EQ(B->BtnFontSize(), 8);
  EXPECT_TRUE(B->BtnFontStyles() == TFontStyles{});
  EXPECT_EQ(B->BtnShadowColor(), clBtnShadow);
  EXPECT_EQ(B->BtnHighLightColor(), clBtnHighlight);
  EXPECT_EQ(B->BtnGradientColor1(), clBtnHighlight);
  EXPECT_EQ(B->BtnGradientColor2(), clBtnFace);
  EXPECT_EQ(B->BtnCaptionColor(), clBlack);
  EXPECT_EQ(B->CaptionAlign(), caRight);
  EXPECT_FALSE(B->Transparent());
  EXPECT_TRUE(B->ParentColor());
  for (TControlStyleItem S : {csOpaque, csDoubleClicks, csFixedWidth, csFixedHeight})
    EXPECT_TRUE(B->ControlStyle().Contains(S)) << int(S);
  // Last laid out while the button size was still 0.
  EXPECT_EQ(B->ButtonRect(), Rect(4, 4, 4, 4));
  EXPECT_EQ(B->TextRect(), Rect(8, 4, 101, 17));
  // The first move lays out the 13 x 13 button, wherever the control stands.
  B->SetBounds(50, 60, 105, 21);
  EXPECT_EQ(B->ButtonRect(), Rect(4, 4, 17, 17));
  EXPECT_EQ(B->TextRect(), Rect(21, 4, 101, 17));
  // A rectangle button painted in the construction state survives its too-small rectangle.
  TZelBtnLabel* Fresh = new TZelBtnLabel(Form);
  Fresh->SetParent(Form);
  Fresh->Invalidate();
  H->RunUntilIdle();
}

TEST_F(BtnLabel, CalcButtonLayoutTable) {
  struct Case {
    const char* Name;
    int32_t W, H;
    uint8_t S;
    TCaptionAlign Align;
    TTextLayout Layout;
    int32_t BW, BH;
    TRect Button, Text;
  };
  const Case Cases[] = {
      {"calculator key", 30, 20, 0, caRight, tlTop, 30, 20, Rect(0, 0, 30, 20), Rect(30, 0, 30, 20)},
      {"caLeft centred", 105, 21, 4, caLeft, tlCenter, 13, 13, Rect(88, 4, 101, 17), Rect(4, 4, 88, 17)},
      {"caRight defaults", 105, 21, 4, caRight, tlTop, 13, 13, Rect(4, 4, 17, 17), Rect(21, 4, 101, 17)},
      {"caRight bottom", 105, 30, 4, caRight, tlBottom, 13, 13, Rect(4, 13, 17, 26), Rect(21, 4, 101, 26)},
      {"odd gap", 105, 20, 4, caRight, tlCenter, 13, 13, Rect(4, 4, 17, 17), Rect(21, 4, 101, 16)},
      {"caLeft top", 105, 21, 4, caLeft, tlTop, 13, 13, Rect(88, 4, 101, 17), Rect(4, 4, 88, 17)},
      {"caTop", 30, 40, 2, caTop, tlTop, 13, 13, Rect(8, 25, 21, 38), Rect(0, 2, 30, 25)},
      {"caTop ignores layout", 30, 40, 2, caTop, tlBottom, 13, 13, Rect(8, 25, 21, 38), Rect(0, 2, 30, 25)},
      {"caBottom", 30, 40, 2, caBottom, tlCenter, 13, 13, Rect(8, 2, 21, 15), Rect(0, 15, 30, 38)},
  };
  for (const Case& C : Cases) {
    TZelBtnLabel* B = new TZelBtnLabel(Form);
    B->SetBounds(0, 0, C.W, C.H);
    B->SetSpacing(C.S);
    B->SetCaptionAlign(C.Align);
    B->SetLayout(C.Layout);
    B->CalcButtonLayout(C.BW, C.BH);
    EXPECT_EQ(B->ButtonRect(), C.Button) << C.Name;
    EXPECT_EQ(B->TextRect(), C.Text) << C.Name;
    delete B;
  }
}

// Caption draw flags by CaptionAlign and Layout.
TEST_F(BtnLabel, CaptionFlags) {
  struct Case {
    TCaptionAlign Align;
    TTextLayout Layout;
    uint32_t Flags;
  };
  const Case Cases[] = {{caTop, tlBottom, 0x21},  {caBottom, tlTop, 0x29},  {caLeft, tlTop, 0x20},
                        {caRight, tlCenter, 0x24}, {caRight, tlBottom, 0x28}};
  TZelBtnLabel* B = Make<TZelBtnLabel>(0, 0, 105, 40);
  B->SetCaption("A&b");
  B->SetBtnCaption("c");
  for (const Case& C : Cases) {
    B->SetCaptionAlign(C.Align);
    B->SetLayout(C.Layout);
    Calls.clear();
    B->PaintCaption();
    ASSERT_EQ(Calls.size(), 2u);
    EXPECT_EQ(Calls[0].Text, "A&b");
    EXPECT_EQ(Calls[0].R, B->TextRect());
    EXPECT_EQ(Calls[0].Flags, C.Flags) << int(C.Align) << " " << int(C.Layout);
    EXPECT_EQ(Calls[0].Brush, bsClear);
    EXPECT_EQ(Calls[1].Text, "c");  // then the button with its caption
    EXPECT_EQ(Calls[1].Flags, 0x25u);
  }
}

// Raised and sunken rectangle: 2-pixel frame and a 32-band gradient over the 36-pixel interior.
TEST_F(BtnLabel, RectangleButtonFrameAndBands) {
  for (bool Lit : {false, true}) {
    TZelBtnLabel* B = MakeKey(10, 10, 40, 20, bsRectangle);
    B->SetBtnGradientColor1(RGB(0, 0, 0));
    B->SetBtnGradientColor2(RGB(248, 0, 0));
    B->SetGradientStyle(gsHorisontal);
    B->SetLit(Lit);
    B->Invalidate();
    H->RunUntilIdle();
    const TColor TopLeft = Lit ? kSh : kHi, BottomRight = Lit ? kHi : kSh;
    for (int I = 0; I < 2; ++I) {
      EXPECT_EQ(At(10 + I, 10 + I), TopLeft) << Lit;
      EXPECT_EQ(At(20, 10 + I), TopLeft) << Lit;
      EXPECT_EQ(At(49 - I, 29 - I), BottomRight) << Lit;
      EXPECT_EQ(At(49 - I, 20), BottomRight) << Lit;
    }
    // Band i covers interior columns MulDiv(i, 36, 32) .. MulDiv(i + 1, 36, 32) - 1, red 8 * i.
    for (int Band = 0; Band < 32; ++Band)
      for (int X = MulDiv(Band, 36, 32); X < MulDiv(Band + 1, 36, 32); ++X)
        EXPECT_EQ(At(12 + X, 14), RGB(uint8_t(8 * Band), 0, 0)) << "band " << Band << " col " << X;
    delete B;
    H->RunUntilIdle();
  }
}

// Rhomb and triangle outlines: highlight/white on the upper-left sides, shadow/black on the
// lower-right ones, swapped when lit. A 9-pixel triangle is four black rings either way.
TEST_F(BtnLabel, OutlinePixelsLitAndUnlit) {
  constexpr TColor W = clWhite, K = clBlack;
  struct Px {
    int X, Y;
    TColor Unlit;
  };
  struct Case {
    TBtnStyle Style;
    int Size;
    std::vector<Px> Pixels;
  };
  const Case Cases[] = {
      {bsRhomb, 13, {{1, 6, kHi}, {6, 12, kHi}, {12, 6, kSh}, {7, 1, kSh}, {2, 6, W}, {11, 6, K}, {0, 0, clSilver}}},
      {bsTriangle, 13, {{1, 1, kHi}, {6, 1, kHi}, {6, 12, kHi}, {12, 1, kSh}, {2, 2, W}, {11, 2, K}, {6, 11, W},
                        {6, 6, clSilver}}},
  };
  auto Swap = [&](TColor C) { return C == kHi ? kSh : C == kSh ? kHi : C == W ? K : C == K ? W : C; };
  for (const Case& C : Cases)
    for (bool Lit : {false, true}) {
      TZelBtnLabel* B = MakeKey(10, 10, C.Size, C.Size, C.Style);
      B->SetLit(Lit);
      B->Invalidate();
      H->RunUntilIdle();
      for (const Px& P : C.Pixels)
        EXPECT_EQ(At(10 + P.X, 10 + P.Y), Lit ? Swap(P.Unlit) : P.Unlit)
            << int(C.Style) << " lit " << Lit << " at " << P.X << "," << P.Y;
      delete B;
      H->RunUntilIdle();
    }

  std::vector<TColor> Looks[2];
  for (bool Lit : {false, true}) {
    TZelBtnLabel* B = MakeKey(10, 10, 9, 9, bsTriangle);
    B->SetLit(Lit);
    B->Invalidate();
    H->RunUntilIdle();
    for (int I = 1; I <= 4; ++I) EXPECT_EQ(At(10 + I, 10 + I), clBlack) << I;
    EXPECT_EQ(At(10, 10), clSilver);
    Looks[Lit] = Snapshot(Rect(10, 10, 19, 19));
    delete B;
    H->RunUntilIdle();
  }
  EXPECT_EQ(Looks[0], Looks[1]);
}

// A non-transparent rhomb with a gradient keeps its button caption on a box of Color; a
// rectangle's gradient covers the box.
TEST_F(BtnLabel, OpaqueCaptionBoxOfRhomb) {
  for (TBtnStyle Style : {bsRhomb, bsRectangle}) {
    TZelBtnLabel* B = MakeKey(10, 10, 40, 20, Style);
    B->SetColor(clRed);
    B->SetGradientColor1(clLime);
    B->SetGradientColor2(clLime);
    B->SetGradientStyle(gsVertical);
    B->SetBtnCaption("W");
    B->Invalidate();
    H->RunUntilIdle();
    const TRect Button = Rect(10, 10, 50, 30);
    if (Style == bsRhomb) {
      EXPECT_GT(Count(Button, clRed), 0);
      B->SetLit(true);  // a redraw outside painting leaves the box in place
      EXPECT_GT(Count(Button, clRed), 0);
    } else {
      EXPECT_EQ(Count(Button, clRed), 0);
    }
    delete B;
    H->RunUntilIdle();
  }
}

TEST_F(BtnLabel, PaintOrder) {
  TZelBtnLabel* B = Make<TZelBtnLabel>(10, 10, 105, 21);
  B->SetCaption("cap");
  B->SetBtnCaption("b");
  Settle();
  B->Invalidate();
  H->RunUntilIdle();
  ASSERT_EQ(Calls.size(), 3u);
  EXPECT_EQ(Calls[0].Text, "b");
  EXPECT_EQ(Calls[0].Brush, bsSolid);  // first button caption: on a box of Color
  EXPECT_EQ(Calls[0].R, Rect(4, 4, 17, 17));
  EXPECT_EQ(Calls[1].Text, "cap");
  EXPECT_EQ(Calls[2].Text, "b");
  EXPECT_EQ(Calls[2].Brush, bsClear);
}

// Disabled: the caption is embossed (shadow, then highlight one pixel right and down); the
// button looks exactly as when enabled.
TEST_F(BtnLabel, DisabledCaptionAndUnchangedButton) {
  std::vector<TColor> Button[2];
  for (bool Enabled : {true, false}) {
    TZelBtnLabel* B = Make<TZelBtnLabel>(10, 10, 105, 21);
    B->SetCaption("Off");
    B->SetBtnCaption("x");
    B->SetEnabled(Enabled);
    Settle();
    B->Invalidate();
    H->RunUntilIdle();
    Button[Enabled] = Snapshot(Rect(14, 14, 27, 27));
    if (!Enabled) {
      ASSERT_EQ(Calls.size(), 4u);
      EXPECT_EQ(Calls[1].R, Rect(21, 4, 101, 17));
      EXPECT_EQ(Calls[1].Color, clBtnShadow);
      EXPECT_EQ(Calls[2].R, Rect(22, 5, 102, 18));
      EXPECT_EQ(Calls[2].Color, clBtnHighlight);
      EXPECT_EQ(Calls[3].Color, clBlack);  // the button caption keeps its colour
      EXPECT_GT(Count(Rect(31, 14, 111, 28), 0xFFFFFF), 0);
    }
    delete B;
    H->RunUntilIdle();
  }
  EXPECT_EQ(Button[0], Button[1]);
}

// Hover repaints the caption and the button only, in MouseOnColor; while hovered a Lit change
// draws the button caption in MouseOnColor also without MouseOnDetect.
TEST_F(BtnLabel, HoverRedrawsCaptionAndButtonOnly) {
  TZelBtnLabel* B = Make<TZelBtnLabel>(10, 10, 105, 21);
  B->SetCaption("Hover");
  B->SetBtnCaption("h");
  B->SetMouseOnColor(clRed);
  B->Font().SetColor(clBlack);
  B->SetMouseOnDetect(true);
  Settle();
  B->Canvas().SetPixels(104, 20, clLime);  // outside the caption and the button

  B->Perform(CM_MOUSEENTER);
  ASSERT_EQ(Calls.size(), 2u);
  EXPECT_EQ(Calls[0].Text, "Hover");
  EXPECT_EQ(Calls[0].Color, clRed);
  EXPECT_EQ(Calls[1].Color, clRed);
  EXPECT_EQ(At(114, 30), clLime);
  EXPECT_FALSE(Form->HasInvalidArea());

  Calls.clear();
  B->Perform(CM_MOUSELEAVE);
  ASSERT_EQ(Calls.size(), 2u);
  EXPECT_EQ(Calls[0].Color, clBlack);
  EXPECT_EQ(Calls[1].Color, clBlack);

  B->SetMouseOnDetect(false);
  B->Perform(CM_MOUSEENTER);
  Calls.clear();
  B->SetLit(true);
  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_EQ(Calls[0].Text, "h");
  EXPECT_EQ(Calls[0].Color, clRed);
}

// Over-long texts are cut where the fixed buffers end; the plain label's caption is drawn whole.
TEST_F(BtnLabel, LongCaptionsAreCut) {
  const std::string Long(300, 'a');
  TZelBtnLabel* B = Make<TZelBtnLabel>(0, 0, 105, 21);
  B->SetCaption(Long);
  B->SetBtnCaption(Long);
  TZelLabel* L = Make<TZelLabel>(0, 30, 105, 21);
  L->SetCaption(Long);
  Settle();
  B->Invalidate();
  L->Invalidate();
  H->RunUntilIdle();
  ASSERT_EQ(Calls.size(), 4u);
  EXPECT_EQ(Calls[0].Text, std::string(80, 'a'));
  EXPECT_EQ(Calls[1].Text, std::string(255, 'a'));
  EXPECT_EQ(Calls[2].Text, std::string(80, 'a'));
  EXPECT_EQ(Calls[3].Text, Long);
  // Exactly at the limits nothing is cut.
  Calls.clear();
  DrawLabelButton(&B->Canvas(), B->ButtonRect(), clBlack, 8, {}, false, clGray, clWhite, clWhite, clSilver,
                  gsNone, bsRhomb, std::string(80, 'b'));
  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_EQ(Calls[0].Text, std::string(80, 'b'));
}

// ---------------------------------------------------------------------------------------------
// Writers

TEST_F(BtnLabel, SizeWriterLimits) {
  struct Case {
    const char* Name;
    bool Width;
    uint8_t Before;  // written first (0: nothing)
    uint8_t Value;
    uint8_t Stored;
    bool Fires;
  };
  const Case Cases[] = {
      {"3 becomes 6", true, 0, 3, 6, true},
      {"106 on 105 dropped", true, 0, 106, 13, false},
      {"105 stored", true, 0, 105, 105, true},
      {"current value", true, 0, 13, 13, false},
      {"raised to the current 6", true, 6, 2, 6, false},
      {"22 on 21 dropped", false, 0, 22, 13, false},
      {"21 stored", false, 0, 21, 21, true},
  };
  for (const Case& C : Cases) {
    TZelBtnLabel* B = Make<TZelBtnLabel>(0, 0, 105, 21);
    if (C.Before) B->SetBtnWidth(C.Before);
    Settle();
    int Fired = 0;
    TRect SeenButton;
    B->OnChangeState = [&](TObject*) {
      ++Fired;
      SeenButton = B->ButtonRect();
    };
    if (C.Width)
      B->SetBtnWidth(C.Value);
    else
      B->SetBtnHeight(C.Value);
    EXPECT_EQ(C.Width ? B->BtnWidth() : B->BtnHeight(), C.Stored) << C.Name;
    EXPECT_EQ(Fired, C.Fires ? 1 : 0) << C.Name;
    EXPECT_EQ(Form->HasInvalidArea(), C.Fires) << C.Name;
    EXPECT_EQ(Calls.size(), C.Fires ? 1u : 0u) << C.Name;  // PaintButton before the event
    if (C.Fires) {
      // Re-laid out before the event.
      const TRect Expected = C.Width ? Rect(4, 4, 4 + C.Stored, 17) : Rect(4, 4, 17, 4 + C.Stored);
      EXPECT_EQ(SeenButton, Expected) << C.Name;
    }
    delete B;
  }
}

TEST_F(BtnLabel, StateWriters) {
  struct Case {
    const char* Name;
    std::function<void(TZelBtnLabel*)> Same, Change;
  };
  const Case Cases[] = {
      {"Lit", [](TZelBtnLabel* B) { B->SetLit(false); }, [](TZelBtnLabel* B) { B->SetLit(true); }},
      {"BtnStyle", [](TZelBtnLabel* B) { B->SetBtnStyle(bsRectangle); },
       [](TZelBtnLabel* B) { B->SetBtnStyle(bsTriangle); }},
  };
  for (const Case& C : Cases)
    for (bool Designing : {false, true}) {
      TZelBtnLabel* B = Make<TZelBtnLabel>(0, 0, 105, 21);
      B->SetComponentStateFlag(csDesigning, Designing);
      Settle();
      int Fired = 0;
      B->OnChangeState = [&](TObject* Sender) {
        EXPECT_EQ(Sender, B);
        ++Fired;
      };
      C.Same(B);
      EXPECT_EQ(Fired, 0) << C.Name;
      EXPECT_TRUE(Calls.empty()) << C.Name;
      EXPECT_FALSE(Form->HasInvalidArea()) << C.Name;
      C.Change(B);
      // At run time: the button redrawn at once and the event, no invalidation; designing:
      // only an invalidation.
      EXPECT_EQ(Fired, Designing ? 0 : 1) << C.Name << Designing;
      EXPECT_EQ(Calls.size(), Designing ? 0u : 1u) << C.Name << Designing;
      EXPECT_EQ(Form->HasInvalidArea(), Designing) << C.Name << Designing;
      delete B;
    }
}

// Changing the shape at run time draws the rhomb over the rectangle; the rectangle goes only
// with the next full repaint.
TEST_F(BtnLabel, BtnStyleChangeDrawsOverUntilRepaint) {
  TZelBtnLabel* B = MakeKey(10, 10, 13, 13, bsRectangle);
  Settle();
  EXPECT_EQ(At(10, 10), kHi);
  EXPECT_EQ(At(12, 16), clSilver);
  B->SetBtnStyle(bsRhomb);
  EXPECT_EQ(At(12, 16), clWhite);  // inner rhomb pass
  EXPECT_EQ(At(10, 10), kHi);      // rectangle frame still there
  B->Invalidate();
  H->RunUntilIdle();
  EXPECT_EQ(At(12, 16), clWhite);
  EXPECT_EQ(At(10, 10), clSilver);
}

TEST_F(BtnLabel, OtherWriters) {
  TZelBtnLabel* B = Make<TZelBtnLabel>(0, 0, 105, 21);
  struct Case {
    const char* Name;
    std::function<void()> Same, Change;
    bool DrawsAtOnce;  // else invalidates
  };
  const Case Cases[] = {
      {"BtnCaption", [&] { B->SetBtnCaption(""); }, [&] { B->SetBtnCaption("x"); }, true},
      {"BtnCaptionColor", [&] { B->SetBtnCaptionColor(clBlack); }, [&] { B->SetBtnCaptionColor(clRed); }, true},
      {"BtnFontColor", [&] { B->SetBtnFontColor(clBlack); }, [&] { B->SetBtnFontColor(clRed); }, false},
      {"BtnFontSize", [&] { B->SetBtnFontSize(8); }, [&] { B->SetBtnFontSize(10); }, false},
      {"BtnFontStyles", [&] { B->SetBtnFontStyles({}); }, [&] { B->SetBtnFontStyles({fsBold}); }, false},
      {"BtnShadowColor", [&] { B->SetBtnShadowColor(clBtnShadow); }, [&] { B->SetBtnShadowColor(clRed); }, false},
      {"BtnHighLightColor", [&] { B->SetBtnHighLightColor(clBtnHighlight); },
       [&] { B->SetBtnHighLightColor(clRed); }, false},
      {"BtnGradientColor1", [&] { B->SetBtnGradientColor1(clBtnHighlight); },
       [&] { B->SetBtnGradientColor1(clRed); }, false},
      {"BtnGradientColor2", [&] { B->SetBtnGradientColor2(clBtnFace); }, [&] { B->SetBtnGradientColor2(clRed); },
       false},
  };
  int Fired = 0;
  B->OnChangeState = [&](TObject*) { ++Fired; };
  for (const Case& C : Cases) {
    Settle();
    C.Same();
    EXPECT_TRUE(Calls.empty()) << C.Name;
    EXPECT_FALSE(Form->HasInvalidArea()) << C.Name;
    C.Change();
    EXPECT_EQ(Calls.size(), C.DrawsAtOnce ? 1u : 0u) << C.Name;
    EXPECT_EQ(Form->HasInvalidArea(), !C.DrawsAtOnce) << C.Name;
  }
  EXPECT_EQ(Fired, 0);

  // CaptionAlign: compared, invalidates and re-lays out.
  Settle();
  B->SetCaptionAlign(caRight);
  EXPECT_FALSE(Form->HasInvalidArea());
  B->SetCaptionAlign(caLeft);
  EXPECT_TRUE(Form->HasInvalidArea());
  EXPECT_EQ(B->ButtonRect(), Rect(88, 4, 101, 17));
}

// ---------------------------------------------------------------------------------------------
// Clicks

TEST_F(BtnLabel, ClickCombinations) {
  struct Case {
    bool ChangeStateOnClick, Rebout, LitBefore, LitAfter;
    std::vector<bool> ChangesSaw;  // Lit as each OnChangeState saw it
    bool Pauses;
  };
  const Case Cases[] = {
      {true, true, false, false, {true}, true},   {true, true, true, false, {false}, false},
      {true, false, false, true, {true}, false},  {true, false, true, false, {false}, false},
      {false, true, true, false, {}, true},       {false, true, false, false, {}, false},
      {false, false, false, false, {}, false},    {false, false, true, true, {}, false},
  };
  for (const Case& C : Cases) {
    const std::string Row = std::to_string(C.ChangeStateOnClick) + std::to_string(C.Rebout) +
                            std::to_string(C.LitBefore);
    TZelBtnLabel* B = MakeKey(10, 10, 30, 20, bsRectangle);
    B->SetChangeStateOnClick(C.ChangeStateOnClick);
    B->SetRebout(C.Rebout);
    B->SetLit(C.LitBefore);
    Settle();
    const size_t SleepsBefore = H->Sleeps().size();
    std::vector<std::string> Events;
    std::vector<bool> Saw;
    B->OnChangeState = [&](TObject*) {
      Saw.push_back(B->Lit());
      Events.push_back("state");
    };
    B->OnClick = [&](TObject*) {
      Events.push_back(B->Lit() ? "click lit" : "click");
      EXPECT_FALSE(Form->HasInvalidArea()) << Row;  // the rebound does not invalidate
    };
    B->Click();
    EXPECT_EQ(B->Lit(), C.LitAfter) << Row;
    EXPECT_EQ(Saw, C.ChangesSaw) << Row;
    ASSERT_FALSE(Events.empty()) << Row;
    EXPECT_EQ(Events.back().substr(0, 5), "click") << Row;  // OnClick last
    EXPECT_EQ(std::count(Events.begin(), Events.end(), Events.back()), 1) << Row;
    const auto& Sleeps = H->Sleeps();
    ASSERT_EQ(Sleeps.size() - SleepsBefore, C.Pauses ? 1u : 0u) << Row;
    if (C.Pauses) {
      EXPECT_EQ(Sleeps.back().Ms, 300u);
      // On screen when the pause began: the sunken button (shadow at the top-left).
      EXPECT_EQ(Sleeps.back().Screen->Canvas().Pixels(11, 11), kSh) << Row;
      EXPECT_EQ(Sleeps.back().Screen->Canvas().Pixels(38, 28), kHi) << Row;
    }
    // Drawn now: the button as Lit says.
    EXPECT_EQ(At(11, 11), C.LitAfter ? kSh : kHi) << Row;
    delete B;
  }
}

// A real mouse click, and a double click: every press counts, and the second press of a double
// click also fires OnDblClick, before its own click.
TEST_F(BtnLabel, MouseClickAndDoubleClick) {
  TZelBtnLabel* B = MakeKey(10, 10, 30, 20, bsRectangle);
  B->SetRebout(true);
  std::vector<std::string> Events;
  B->OnClick = [&](TObject*) { Events.push_back("click"); };
  B->OnDblClick = [&](TObject*) { Events.push_back("double"); };
  B->OnChangeState = [&](TObject*) { Events.push_back(B->Lit() ? "lit" : "raised"); };
  Settle();
  H->Click(B);
  H->RunUntilIdle();
  EXPECT_EQ(Events, (std::vector<std::string>{"lit", "click"}));
  EXPECT_EQ(H->Sleeps().size(), 1u);
  EXPECT_FALSE(B->Lit());

  // The second press after the first click's pause, and during it.
  for (bool DuringThePause : {false, true}) {
    SCOPED_TRACE(DuringThePause ? "second press during the pause" : "second press after it");
    Events.clear();
    const size_t Sleeps = H->Sleeps().size();
    H->PostAdvance(1000);
    H->Click(B);
    if (DuringThePause) H->DuringPause(100);
    H->Click(B);
    H->RunUntilIdle();
    EXPECT_EQ(Events, (std::vector<std::string>{"lit", "click", "double", "lit", "click"}));
    EXPECT_EQ(H->Sleeps().size() - Sleeps, 2u);
    EXPECT_FALSE(B->Lit());
  }

  // Without the rebound each press toggles: a double click leaves Lit as it was.
  B->SetRebout(false);
  Events.clear();
  H->PostAdvance(1000);
  H->Click(B);
  H->Click(B);
  H->RunUntilIdle();
  EXPECT_FALSE(B->Lit());
  EXPECT_EQ(Events, (std::vector<std::string>{"lit", "click", "double", "raised", "click"}));

  // Released off the label, the second press clicks nothing (it still was a double click).
  Events.clear();
  H->PostAdvance(1000);
  H->Click(B);
  H->MouseDown(B);
  H->MouseUp(B, mbLeft, {B->Width() + 10, 5});
  H->RunUntilIdle();
  EXPECT_EQ(Events, (std::vector<std::string>{"lit", "click", "double"}));
}

// The program goes on during a key's pause, so the label may be freed meanwhile (here by a step
// of the script): the click ends there, without raising the key or firing OnClick.
TEST_F(BtnLabel, ALabelFreedDuringItsPauseEndsTheClick) {
  TZelBtnLabel* B = MakeKey(10, 10, 30, 20, bsRectangle);
  B->SetRebout(true);
  bool Clicked = false;
  B->OnClick = [&](TObject*) { Clicked = true; };
  Settle();
  H->Click(B);
  H->DuringPause(50);
  H->Call([&] { delete B; });
  H->RunUntilIdle();
  EXPECT_FALSE(Clicked);
  EXPECT_EQ(H->Sleeps().size(), 1u);
}

// Redraws outside painting come back to exactly the pixels they left: anti-aliased text drawn
// again over itself must not darken.
TEST_F(BtnLabel, HoverAndLitRedrawsRestoreTheSamePixels) {
  struct TCase {
    const char* What;
    TBtnStyle Style;
    TGradientStyle Gradient;
  } Cases[] = {
      {"rectangle without gradient", bsRectangle, gsNone},
      {"rectangle with gradient", bsRectangle, gsVertical},
      {"rhomb", bsRhomb, gsNone},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TZelBtnLabel* B = Make<TZelBtnLabel>(10, 10, 105, 21);
    B->SetBtnStyle(C.Style);
    B->SetGradientStyle(C.Gradient);
    B->SetBtnWidth(40);
    B->SetBtnCaption("Ok");
    B->SetCaption("Caption");
    B->SetMouseOnDetect(true);
    B->SetMouseOnColor(clRed);
    Settle();
    const TRect Area = Rect(10, 10, 115, 31);
    const std::vector<TColor> Normal = Snapshot(Area);
    B->Perform(CM_MOUSEENTER);
    const std::vector<TColor> Hovered = Snapshot(Area);
    EXPECT_NE(Hovered, Normal);
    B->Perform(CM_MOUSELEAVE);
    EXPECT_EQ(Snapshot(Area), Normal) << "after hover enter and leave";
    B->Perform(CM_MOUSEENTER);
    EXPECT_EQ(Snapshot(Area), Hovered) << "hovered a second time";
    B->Perform(CM_MOUSELEAVE);
    for (int I = 1; I <= 6; ++I) {
      B->SetLit(!B->Lit());
      if (I % 2 == 0) {
        EXPECT_EQ(Snapshot(Area), Normal) << "after " << I << " Lit toggles";
      }
    }
    delete B;
  }
}

// An OnChangeState handler that frees the label ends the click there.
TEST_F(BtnLabel, HandlerFreeingTheLabelEndsTheClick) {
  TZelBtnLabel* B = MakeKey(10, 10, 30, 20, bsRectangle);
  B->SetRebout(true);
  bool Clicked = false;
  B->OnClick = [&](TObject*) { Clicked = true; };
  B->OnChangeState = [&](TObject*) { delete B; };
  B->Click();
  EXPECT_FALSE(Clicked);
  EXPECT_TRUE(H->Sleeps().empty());

  // The size writers go on to invalidate after the event: not on a freed label (ASan sees it).
  for (bool Width : {true, false}) {
    TZelBtnLabel* S = MakeKey(10, 10, 30, 20, bsRectangle);
    const int32_t Children = Form->ControlCount();
    S->OnChangeState = [S](TObject*) { delete S; };
    if (Width) S->SetBtnWidth(20);
    else S->SetBtnHeight(10);
    EXPECT_EQ(Form->ControlCount(), Children - 1);
  }
}

// ---------------------------------------------------------------------------------------------
// A sheet of every look, written as a PNG for viewing.
TEST_F(BtnLabel, SheetPNG) {
  Form->SetBounds(0, 0, 400, 320);
  Form->SetColor(clBtnFace);
  const TBorderStyle Borders[] = {bsNone,         bsLowered1,     bsLowered2, bsLowered3,
                                  bsLowerFrame1,  bsLowerFrame2,  bsRaisedFrame1, bsRaisedFrame2,
                                  bsRaised1,      bsRaised2,      bsRaised3,  bsFlat};
  for (int I = 0; I < 12; ++I) {
    TZelLabel* L = Make<TZelLabel>(4 + (I % 3) * 130, 4 + (I / 3) * 28, 125, 24);
    L->SetBorderStyle(Borders[I]);
    L->SetGradientStyle(I % 3 == 0 ? gsNone : I % 3 == 1 ? gsHorisontal : gsVertical);
    L->SetGradientColor1(clWhite);
    L->SetGradientColor2(RGB(40, 80, 200));
    L->SetLayout(tlCenter);
    L->SetCaption("Border " + std::to_string(I) + " & co");
    L->SetEnabled(I != 11);
  }
  const TBtnStyle Styles[] = {bsRectangle, bsRhomb, bsTriangle};
  const TCaptionAlign Aligns[] = {caRight, caLeft, caTop, caBottom};
  int N = 0;
  for (TBtnStyle S : Styles)
    for (bool Lit : {false, true})
      for (TCaptionAlign A : Aligns) {
        TZelBtnLabel* B = Make<TZelBtnLabel>(4 + (N % 4) * 98, 120 + (N / 4) * 28, 94, A >= caTop ? 26 : 21);
        if (A >= caTop) B->SetSpacing(0);
        B->SetCaptionAlign(A);
        B->SetLayout(tlCenter);
        B->SetBtnStyle(S);
        B->SetBtnWidth(S == bsRectangle ? 20 : 13);
        B->SetLit(Lit);
        B->SetBtnCaption(S == bsRectangle ? "&7" : "");
        B->SetCaption(Lit ? "lit" : "raised");
        B->SetGradientStyle(N % 3 == 0 ? gsNone : gsVertical);
        B->SetEnabled(N != 5);
        ++N;
      }
  TZelBtnLabel* Small = Make<TZelBtnLabel>(4, 120 + 6 * 28, 94, 21);
  Small->SetBtnStyle(bsTriangle);
  Small->SetBtnWidth(9);
  Small->SetBtnHeight(9);
  Small->SetCaption("small triangle");
  H->RunUntilIdle();
  EXPECT_TRUE(Form->BackBufferBitmap().SaveToPNG("labels_sheet.png"));
}

// Paint leaves out what the last button covers (the first button wherever the button fills its
// rectangle; the fill, background and caption too where that rectangle is the whole key): the
// picture, and what a hover redraw over it then shows, must be those of every step drawn in
// order.
TEST_F(BtnLabel, PaintLeavesOutOnlyWhatTheButtonCovers) {
  struct TCase {
    const char* Name;
    TBtnStyle Style;
    TGradientStyle Gradient;
    bool Key;  // the button is the whole label
    bool Enabled, Lit, Transparent;
  };
  const TCase Cases[] = {
      {"key", bsRectangle, gsVertical, true, true, false, false},
      {"key lit", bsRectangle, gsHorisontal, true, true, true, false},
      {"key disabled", bsRectangle, gsVertical, true, false, false, false},
      {"key transparent", bsRectangle, gsVertical, true, true, false, true},
      {"key without gradient", bsRectangle, gsNone, true, true, false, false},
      {"rhomb key", bsRhomb, gsVertical, true, true, false, false},
      {"button beside a caption", bsRectangle, gsVertical, false, true, false, false},
      {"triangle beside a caption", bsTriangle, gsHorisontal, false, false, true, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TZelBtnLabel* B = C.Key ? MakeKey(10, 10, 40, 22, C.Style) : Make<TZelBtnLabel>(10, 10, 105, 21);
    B->SetBtnStyle(C.Style);
    B->SetGradientStyle(C.Gradient);
    B->SetGradientColor1(clYellow);
    B->SetGradientColor2(clNavy);
    B->SetBtnGradientColor1(clWhite);
    B->SetBtnGradientColor2(RGB(40, 160, 90));
    B->SetColor(clRed);
    B->SetTransparent(C.Transparent);
    B->SetCaption("Wide caption");
    B->SetBtnCaption("Wg");
    B->SetEnabled(C.Enabled);
    B->SetLit(C.Lit);
    B->SetMouseOnDetect(true);
    const TRect Area = Rect(8, 8, 118, 34);
    auto Hovered = [&] {
      B->Perform(CM_MOUSEENTER, 0, 0);
      std::vector<TColor> V = Snapshot(Area);
      B->Perform(CM_MOUSELEAVE, 0, 0);
      return V;
    };
    B->Invalidate();
    H->RunUntilIdle();
    const std::vector<TColor> Painted = Snapshot(Area), PaintedHover = Hovered();

    // Every step, straight onto the form's picture.
    B->Invalidate();
    H->RunUntilIdle();
    TCanvas& Cv = B->Canvas();
    Cv.Brush.Color = B->Color();
    if (!C.Transparent) {
      Cv.Brush.Style = bsSolid;
      Cv.FillRect(Rect(0, 0, B->Width(), B->Height()));
    }
    B->PaintBackground();
    B->PaintButton();
    B->PaintCaption();
    EXPECT_EQ(Snapshot(Area), Painted);
    EXPECT_EQ(Hovered(), PaintedHover);
    delete B;
    H->RunUntilIdle();
  }
}
