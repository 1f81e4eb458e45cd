// TZelLabel: construction, painting order and caption placement, writers, hover, disabled text.
#include "tests/labelpack/LabelFixture.h"

using namespace zc;

namespace {
using ZelLabel = LabelTest;
constexpr TColor kShadow = 0x808080, kHighlight = 0xFFFFFF;  // clBtnShadow, clBtnHighlight
}  // namespace

TEST_F(ZelLabel, ConstructionDefaults) {
  TZelLabel* L = new TZelLabel(Form);
  EXPECT_EQ(L->Width(), 105);
  EXPECT_EQ(L->Height(), 23);
  EXPECT_FALSE(L->AutoSize());
  EXPECT_EQ(L->CaptionAlign(), caRight);
  EXPECT_EQ(L->Layout(), tlTop);
  EXPECT_EQ(L->Spacing(), 4);
  EXPECT_EQ(L->BorderStyle(), bsNone);
  EXPECT_EQ(L->BandCount(), 64);
  EXPECT_EQ(L->GradientStyle(), gsNone);
  EXPECT_EQ(L->GradientColor1(), clBtnHighlight);
  EXPECT_EQ(L->GradientColor2(), clBtnFace);
  EXPECT_EQ(L->BorderShadowColor(), clBtnShadow);
  EXPECT_EQ(L->BorderHighLightColor(), clBtnHighlight);
  EXPECT_EQ(L->MouseOnColor(), clBlue);
  EXPECT_FALSE(L->MouseIn());
  EXPECT_FALSE(L->MouseOnDetect());
  EXPECT_EQ(L->ButtonRect(), Rect(0, 0, 0, 0));
  // The size changes of the constructor laid out TextRect with caLeft and a spacing of 0.
  EXPECT_EQ(L->TextRect(), Rect(0, 0, 105, 23));
}

// The calculator's main display: white fill, one-pixel lowered border, right-aligned caption.
TEST_F(ZelLabel, MainDisplayFillBorderAndCaption) {
  TZelLabel* L = Make<TZelLabel>(10, 10, 125, 15);
  L->SetAlignment(taRightJustify);
  L->SetSpacing(1);
  L->SetBorderStyle(bsLowered1);
  L->SetParentColor(false);
  L->SetColor(clWhite);
  L->SetTransparent(false);
  L->SetCaption("1&2");
  Settle();
  L->Invalidate();
  H->RunUntilIdle();

  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_EQ(Calls[0].Text, "1&2");
  EXPECT_EQ(Calls[0].R, Rect(1, 1, 124, 14));
  EXPECT_EQ(Calls[0].Flags, 0x842u);  // DT_EXPANDTABS | DT_RIGHT | DT_NOPREFIX
  EXPECT_EQ(Calls[0].Brush, bsClear);

  EXPECT_EQ(At(10, 10), kShadow);        // top-left corner
  EXPECT_EQ(At(133, 10), kShadow);       // top row up to the last-but-one column
  EXPECT_EQ(At(10, 23), kShadow);        // left column
  EXPECT_EQ(At(134, 10), kHighlight);    // right column
  EXPECT_EQ(At(10, 24), kHighlight);     // bottom row
  EXPECT_EQ(Count(Rect(11, 11, 60, 24), clWhite), 49 * 13);  // left part of the interior: no text
  EXPECT_LT(Count(Rect(100, 11, 134, 24), clWhite), 34 * 13);  // the caption at the right
  EXPECT_EQ(At(9, 9), kFormColor);
  EXPECT_EQ(At(135, 25), kFormColor);
}

// Vertical placement of the caption: 105 x 23, Spacing 4, font height -11.
TEST_F(ZelLabel, LayoutMovesCaptionRectangle) {
  struct Case {
    TTextLayout Layout;
    bool WordWrap;
    TRect Expected;
    uint32_t Flags;
  };
  const Case Cases[] = {
      {tlTop, false, Rect(4, 4, 101, 19), 0x840},
      {tlCenter, false, Rect(4, 3, 101, 18), 0x840},  // (3 * -11) div 4 + 15 div 2 = -1
      {tlBottom, false, Rect(4, 5, 101, 20), 0x840},  // 15 + (4 * -11) div 3 = 1
      {tlBottom, true, Rect(4, 4, 101, 19), 0x850},   // word wrap always starts at the top
  };
  for (const Case& C : Cases) {
    TZelLabel* L = Make<TZelLabel>(0, 0, 105, 23);
    L->Font().SetHeight(-11);
    L->SetLayout(C.Layout);
    L->SetWordWrap(C.WordWrap);
    L->SetCaption("x");
    Calls.clear();
    L->Paint();
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].R, C.Expected) << int(C.Layout) << " wrap " << C.WordWrap;
    EXPECT_EQ(Calls[0].Flags, C.Flags);
    delete L;
  }
}

// Fill with Color only when opaque and without gradient; the gradient is drawn either way.
TEST_F(ZelLabel, TransparentAndGradientBackgrounds) {
  struct Case {
    bool Transparent;
    TGradientStyle Gradient;
    TColor Inside;  // an interior pixel with no text on it
  };
  const Case Cases[] = {
      {false, gsNone, clRed},
      {true, gsNone, kFormColor},
      {false, gsVertical, clYellow},
      {true, gsVertical, clYellow},
  };
  for (const Case& C : Cases) {
    TZelLabel* L = Make<TZelLabel>(20, 20, 40, 20);
    L->SetParentColor(false);
    L->SetColor(clRed);
    L->SetTransparent(C.Transparent);
    L->SetBorderStyle(bsRaised1);
    L->SetGradientColor1(clYellow);
    L->SetGradientColor2(clYellow);
    L->SetGradientStyle(C.Gradient);
    L->Invalidate();
    H->RunUntilIdle();
    EXPECT_EQ(At(30, 30), ColorToRGB(C.Inside)) << C.Transparent << " " << int(C.Gradient);
    EXPECT_EQ(At(20, 20), kHighlight);  // the border is always there
    EXPECT_EQ(At(59, 39), kShadow);
    delete L;
    H->RunUntilIdle();
  }
}

TEST_F(ZelLabel, WritersIgnoringEqualValuesDoNothing) {
  TZelLabel* L = Make<TZelLabel>(0, 0, 105, 23);
  Settle();
  const TRect Before = L->TextRect();
  L->SetLayout(tlTop);
  L->SetSpacing(4);
  L->SetBorderStyle(bsNone);
  L->SetGradientStyle(gsNone);
  EXPECT_FALSE(Form->HasInvalidArea());
  EXPECT_EQ(L->TextRect(), Before);

  // A changed layout-affecting value invalidates and re-lays out at once.
  L->SetSpacing(2);
  EXPECT_TRUE(Form->HasInvalidArea());
  EXPECT_EQ(L->TextRect(), Rect(2, 0, 103, 23));
}

// The colour writers repaint the background at once, even with the value already set.
TEST_F(ZelLabel, ColourWritersRepaintAtOnce) {
  TZelLabel* L = Make<TZelLabel>(10, 10, 40, 20);
  L->SetGradientColor1(clLime);
  L->SetGradientColor2(clLime);
  L->SetGradientStyle(gsHorisontal);
  Settle();
  struct Case {
    const char* Name;
    std::function<void()> Write;
  };
  const Case Cases[] = {
      {"GradientColor1", [&] { L->SetGradientColor1(clLime); }},
      {"GradientColor2", [&] { L->SetGradientColor2(clLime); }},
      {"BorderShadowColor", [&] { L->SetBorderShadowColor(clBtnShadow); }},
      {"BorderHighLightColor", [&] { L->SetBorderHighLightColor(clBtnHighlight); }},
  };
  for (const Case& C : Cases) {
    Settle();
    L->Canvas().Brush.Style = bsSolid;
    L->Canvas().Brush.Color = clBlack;
    L->Canvas().FillRect(Rect(0, 0, 40, 20));
    C.Write();  // the value it already has
    EXPECT_EQ(At(20, 20), clLime) << C.Name;
    EXPECT_TRUE(Form->HasInvalidArea()) << C.Name;
  }
  // With a border, the highlight colour shows on the top-left ring at once.
  L->SetBorderStyle(bsRaised1);
  Settle();
  L->SetBorderHighLightColor(clRed);
  EXPECT_EQ(At(10, 10), clRed);
}

// Entering repaints the caption alone in MouseOnColor; leaving repaints the whole label.
TEST_F(ZelLabel, HoverRedrawsOnlyTheCaption) {
  TZelLabel* L = Make<TZelLabel>(10, 10, 60, 20);
  L->SetCaption("Hover");
  L->SetMouseOnDetect(true);
  L->SetMouseOnColor(clRed);
  L->Font().SetColor(clBlack);
  Settle();
  L->Canvas().SetPixels(59, 19, clLime);  // a mark on the background

  L->Perform(CM_MOUSEENTER);
  EXPECT_TRUE(L->MouseIn());
  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_EQ(Calls[0].Color, clRed);
  EXPECT_EQ(At(69, 29), clLime);  // background untouched
  EXPECT_GT(Count(Rect(10, 10, 70, 30), clRed), 0);
  EXPECT_EQ(L->Canvas().Font().Color(), clBlack);  // restored after the hover draw

  Calls.clear();
  L->Perform(CM_MOUSELEAVE);
  EXPECT_FALSE(L->MouseIn());
  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_EQ(Calls[0].Color, clBlack);
  EXPECT_EQ(At(69, 29), kFormColor);  // whole label painted again
  EXPECT_EQ(Count(Rect(10, 10, 70, 30), clRed), 0);
}

// A repaint the system asks for while the pointer is over the label (its caption changed) draws
// the whole label: the same pixels as a label never hovered, its caption in the hover colour
// when hover changes show. The same hover state shows the same pixels however it was reached.
TEST_F(ZelLabel, RepaintWhileHoveredDrawsTheWholeLabel) {
  for (bool Detect : {false, true}) {
    SCOPED_TRACE(Detect ? "MouseOnDetect" : "no MouseOnDetect");
    auto MakeDisplay = [&](int32_t Top, TColor Ink) {
      TZelLabel* L = Make<TZelLabel>(10, Top, 125, 15);
      L->SetAlignment(taRightJustify);
      L->SetSpacing(1);
      L->SetBorderStyle(bsLowered1);
      L->SetParentColor(false);
      L->SetColor(clWhite);
      L->SetParentFont(false);
      L->Font().SetColor(Ink);
      L->SetMouseOnColor(clBlue);
      L->SetMouseOnDetect(Detect);
      L->SetCaption("3");
      return L;
    };
    TZelLabel* Hovered = MakeDisplay(10, clBlack);
    TZelLabel* Reference = MakeDisplay(40, Detect ? clBlue : clBlack);
    Settle();
    Hovered->Perform(CM_MOUSEENTER);
    const std::vector<TColor> Entered = Snapshot(Rect(10, 10, 135, 25));
    Hovered->SetCaption("34");
    Reference->SetCaption("34");
    H->RunUntilIdle();
    EXPECT_TRUE(Hovered->MouseIn());
    EXPECT_EQ(Count(Rect(11, 11, 60, 24), clWhite), 49 * 13);  // the fill is there
    EXPECT_EQ(Snapshot(Rect(10, 10, 135, 25)), Snapshot(Rect(10, 40, 135, 55)));

    // Entering drew the hover look over the normal one: a full repaint in that state matches it.
    Hovered->SetCaption("3");
    Reference->SetCaption("3");
    H->RunUntilIdle();
    EXPECT_EQ(Snapshot(Rect(10, 10, 135, 25)), Entered);
    delete Hovered;
    delete Reference;
  }
}

TEST_F(ZelLabel, HoverWithoutDetectOrWhileDisabled) {
  TZelLabel* L = Make<TZelLabel>(10, 10, 60, 20);
  L->SetCaption("Hover");
  Settle();
  L->Perform(CM_MOUSEENTER);
  EXPECT_TRUE(L->MouseIn());
  L->Perform(CM_MOUSELEAVE);
  EXPECT_FALSE(L->MouseIn());
  EXPECT_TRUE(Calls.empty());

  // Nothing while a window holds the mouse capture.
  SetCaptureControl(Form);
  L->Perform(CM_MOUSEENTER);
  EXPECT_FALSE(L->MouseIn());
  ReleaseCapture();

  L->SetMouseOnDetect(true);
  L->SetEnabled(false);
  Settle();
  L->Perform(CM_MOUSEENTER);
  EXPECT_FALSE(L->MouseIn());
  EXPECT_TRUE(Calls.empty());
  // Disabled while hovered: stays in the hover state until a leave arrives while enabled.
  L->SetEnabled(true);
  L->Perform(CM_MOUSEENTER);
  L->SetEnabled(false);
  L->Perform(CM_MOUSELEAVE);
  EXPECT_TRUE(L->MouseIn());
}

// Disabled: highlight copy one pixel right and down, shadow copy over it.
TEST_F(ZelLabel, DisabledCaptionIsEmbossed) {
  TZelLabel* L = Make<TZelLabel>(10, 10, 60, 20);
  L->SetCaption("Off");
  L->SetEnabled(false);
  Settle();
  L->Invalidate();
  H->RunUntilIdle();
  ASSERT_EQ(Calls.size(), 2u);
  EXPECT_EQ(Calls[0].R, Rect(5, 5, 57, 17));
  EXPECT_EQ(Calls[0].Color, clBtnHighlight);
  EXPECT_EQ(Calls[1].R, Rect(4, 4, 56, 16));
  EXPECT_EQ(Calls[1].Color, clBtnShadow);
  EXPECT_GT(Count(Rect(10, 10, 70, 30), kHighlight), 0);
  EXPECT_GT(Count(Rect(10, 10, 70, 30), kShadow), 0);
}
