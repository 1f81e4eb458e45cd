// DrawGradientFrame: band edges and colours, the twelve borders, and what it leaves alone.
#include <gtest/gtest.h>

#include <map>

#include "labelpack/GradientFrame.h"
#include "tests/support/PixelGrid.h"

using namespace zc;

namespace {
constexpr TColor S = clNavy, H = clYellow;  // shadow and highlight

// Turns the bitmap into one string per row, so a failing comparison shows the picture itself. It
// suits drawings made of white, S and H; a gradient has colours outside this map.
std::vector<std::string> Grid(TBitmap& B) { return PixelGrid(B, {{clWhite, '.'}, {S, 'S'}, {H, 'H'}}); }
}  // namespace

TEST(GradientFrame, WorkedExampleBandsAndColours) {
  TBitmap B(12, 6);
  // The border takes one pixel a side, leaving columns 1 to 10 for four bands. Their edges lie at
  // 10 * i / 4, halves rounded up: 0, 3, 5, 8, 10, so the widths are 3, 2, 3 and 2.
  DrawGradientFrame(&B.Canvas(), Rect(0, 0, 12, 6), RGB(0, 100, 255), clRed, S, H, 4, bsLowered1, gsHorisontal);
  struct Band {
    int X0, X1;  // inclusive canvas columns
    TColor C;
  };
  // Colours step by i / (bands - 1), so the last band is exactly the end colour. Green falls from
  // 100 through 66.7 and 33.3 to 0 and lands on 67 and 33.
  const Band Bands[] = {{1, 3, RGB(0, 100, 255)}, {4, 5, RGB(85, 67, 170)}, {6, 8, RGB(170, 33, 85)}, {9, 10, RGB(255, 0, 0)}};
  for (const Band& Bd : Bands)
    for (int X = Bd.X0; X <= Bd.X1; ++X)
      for (int Y = 1; Y <= 4; ++Y) EXPECT_EQ(B.Canvas().Pixels(X, Y), Bd.C) << X << "," << Y;
  EXPECT_EQ(B.Canvas().Pixels(0, 0), S);
  EXPECT_EQ(B.Canvas().Pixels(11, 5), H);
}

TEST(GradientFrame, FallingComponentRoundsAwayFromZero) {
  TBitmap B(3, 2);
  // The middle band is halfway: the change of -2.5 becomes -3, giving 10 - 3 = 7. Rounding the
  // resulting 7.5 instead would give 8.
  DrawGradientFrame(&B.Canvas(), Rect(0, 0, 3, 2), RGB(0, 10, 0), RGB(0, 5, 0), S, H, 3, bsNone, gsHorisontal);
  EXPECT_EQ(B.Canvas().Pixels(0, 1), RGB(0, 10, 0));
  EXPECT_EQ(B.Canvas().Pixels(1, 1), RGB(0, 7, 0));
  EXPECT_EQ(B.Canvas().Pixels(2, 1), RGB(0, 5, 0));
}

TEST(GradientFrame, WorkedExampleBorders) {
  TBitmap One(6, 4);
  DrawGradientFrame(&One.Canvas(), Rect(0, 0, 6, 4), clRed, clBlue, S, H, 8, bsLowered1, gsNone);
  // The top right and bottom left corner pixels belong to the bottom/right colour. With gsNone the
  // interior keeps the bitmap's white.
  EXPECT_EQ(Grid(One), (std::vector<std::string>{"SSSSSH", "S....H", "S....H", "HHHHHH"}));

  TBitmap Two(6, 6);
  DrawGradientFrame(&Two.Canvas(), Rect(0, 0, 6, 6), clRed, clBlue, S, H, 8, bsLowerFrame1, gsNone);
  EXPECT_EQ(Grid(Two), (std::vector<std::string>{"SSSSSH", "SHHHSH", "SH..SH", "SH..SH", "SSSSSH", "HHHHHH"}));
}

// Every style against its rings (outer first: top/left colour, bottom/right colour), on a
// rectangle away from the corner of a canvas with an origin; the interior is the gradient.
TEST(GradientFrame, AllTwelveBorderStylesDrawTheirRings) {
  const std::map<TBorderStyle, std::vector<std::string>> Rings = {
      {bsNone, {}},
      {bsLowered1, {"SH"}},
      {bsLowered2, {"SH", "SH"}},
      {bsLowered3, {"SH", "SH", "SH"}},
      {bsLowerFrame1, {"SH", "HS"}},
      {bsLowerFrame2, {"SH", "HS", "HS"}},
      {bsRaisedFrame1, {"HS", "SH"}},
      {bsRaisedFrame2, {"HS", "HS", "SH"}},
      {bsRaised1, {"HS"}},
      {bsRaised2, {"HS", "HS"}},
      {bsRaised3, {"HS", "HS", "HS"}},
      {bsFlat, {"SS"}},
  };
  // Catches a style missing from the table, provided the enumerators run without gaps from 0 to
  // bsFlat.
  ASSERT_EQ(Rings.size(), size_t(bsFlat) + 1);
  const TRect A = Rect(2, 3, 12, 11);
  for (const auto& [Style, Expected] : Rings) {
    TBitmap B(16, 16);
    TCanvas& C = B.Canvas();
    // Bitmap pixel (1, 2) becomes logical (0, 0), so the loops below run from -1 and -2 to cover
    // the whole bitmap in logical coordinates.
    C.SetOrigin(Point(1, 2));
    // Equal start and end colours make the interior one colour, whatever the band edges are.
    DrawGradientFrame(&C, A, clLime, clLime, S, H, 5, Style, gsVertical);
    const int Inset = int(Expected.size());
    EXPECT_EQ(BorderInset(Style), Inset) << int(Style);
    auto Colour = [](char K) { return K == 'S' ? S : H; };
    for (int Y = -2; Y < 14; ++Y)
      for (int X = -1; X < 15; ++X) {
        TColor Want = clWhite;
        // Distance to the nearest edge: negative outside, 0 on the outermost ring. Right and
        // Bottom are exclusive, hence the -1. At (3, 5) it is min(1, 2, 8, 5) = 1, the second
        // ring.
        const int Ring = std::min({X - A.Left, Y - A.Top, A.Right - 1 - X, A.Bottom - 1 - Y});
        if (Ring >= Inset) {
          Want = clLime;
        } else if (Ring >= 0) {
          const int L = A.Left + Ring, T = A.Top + Ring, R = A.Right - Ring, Bt = A.Bottom - Ring;
          // Both strokes stop one pixel short, leaving the shared corners to the bottom/right
          // colour. On ring 0 the top stroke covers X 2 to 10, and X 11 takes the other colour.
          const bool TopLeft = (Y == T && X <= R - 2) || (X == L && Y <= Bt - 2);
          Want = Colour(Expected[Ring][TopLeft ? 0 : 1]);
        }
        EXPECT_EQ(C.Pixels(X, Y), Want) << "style " << int(Style) << " at " << X << "," << Y;
      }
  }
}

TEST(GradientFrame, NoBorderAndNoGradientTouchesNothing) {
  TBitmap B(8, 8);
  int Calls = 0;
  // Counting draw calls also catches painting in white, which the grid check below could not see.
  B.Canvas().OnDrawn = [&](const TRect&) { ++Calls; };
  DrawGradientFrame(&B.Canvas(), Rect(0, 0, 8, 8), clRed, clBlue, S, H, 64, bsNone, gsNone);
  EXPECT_EQ(Calls, 0);
  for (const std::string& Row : Grid(B)) EXPECT_EQ(Row, "........");
}

TEST(GradientFrame, BandCounts) {
  // Without a border the bands fill the whole rectangle, top to bottom.
  TBitmap V(2, 3);
  DrawGradientFrame(&V.Canvas(), Rect(0, 0, 2, 3), RGB(0, 0, 0), RGB(200, 0, 0), S, H, 3, bsNone, gsVertical);
  for (int Y = 0; Y < 3; ++Y)
    for (int X = 0; X < 2; ++X) EXPECT_EQ(V.Canvas().Pixels(X, Y), RGB(uint8_t(100 * Y), 0, 0));

  // One band is the start colour throughout.
  TBitmap One(5, 5);
  // A single band has no step, since bands - 1 is 0, so it must not reach that division.
  DrawGradientFrame(&One.Canvas(), Rect(0, 0, 5, 5), clRed, clBlue, S, H, 1, bsRaised1, gsHorisontal);
  for (int Y = 1; Y < 4; ++Y)
    for (int X = 1; X < 4; ++X) EXPECT_EQ(One.Canvas().Pixels(X, Y), clRed);

  // 64 bands over 10 columns: one colour per column, rising from start to end.
  TBitmap Many(10, 3);
  // Band i has red 252 * i / 63 = 4 * i. Band 3 runs from 0.47 to 0.63, rounded to 0 and 1, so it
  // owns column 0.
  DrawGradientFrame(&Many.Canvas(), Rect(0, 0, 10, 3), RGB(0, 0, 0), RGB(252, 0, 0), S, H, 64, bsNone, gsHorisontal);
  // Starts below 0 so that a red of 0 in the first column would still count as rising.
  int Last = -1;
  for (int X = 0; X < 10; ++X) {
    const TColor Top = Many.Canvas().Pixels(X, 0);
    for (int Y = 1; Y < 3; ++Y) EXPECT_EQ(Many.Canvas().Pixels(X, Y), Top);
    EXPECT_EQ(GetGValue(Top) | GetBValue(Top), 0);
    EXPECT_GT(int(GetRValue(Top)), Last);
    Last = GetRValue(Top);
  }
  // Bands 0-2 and 61-63 are empty: column 0 is band 3 (red 12), column 9 band 60 (red 240).
  EXPECT_EQ(Many.Canvas().Pixels(0, 0), RGB(12, 0, 0));
  EXPECT_EQ(Many.Canvas().Pixels(9, 0), RGB(240, 0, 0));

  // No band at all still draws the border.
  TBitmap None(4, 4);
  DrawGradientFrame(&None.Canvas(), Rect(0, 0, 4, 4), clRed, clBlue, S, H, 0, bsFlat, gsHorisontal);
  EXPECT_EQ(Grid(None)[0], "SSSS");
}

TEST(GradientFrame, SystemColoursResolvedOnEveryCall) {
  TBitmap B(4, 4);
  DrawGradientFrame(&B.Canvas(), Rect(0, 0, 4, 4), clBtnFace, clBtnFace, clBtnShadow, clBtnHighlight, 4, bsRaised1, gsVertical);
  EXPECT_EQ(B.Canvas().Pixels(1, 1), clSilver);
  EXPECT_EQ(B.Canvas().Pixels(3, 3), clGray);
  // Index 15 feeds clBtnFace and 16 clBtnShadow, as the two checks at the end show.
  SetSystemColor(15, clRed);
  SetSystemColor(16, clBlue);
  DrawGradientFrame(&B.Canvas(), Rect(0, 0, 4, 4), clBtnFace, clBtnFace, clBtnShadow, clBtnHighlight, 4, bsRaised1, gsVertical);
  // Resetting before the checks keeps the changed colours from later tests; the pixels already
  // drawn hold resolved colours and do not change.
  ResetSystemColors();
  EXPECT_EQ(B.Canvas().Pixels(1, 1), clRed);
  EXPECT_EQ(B.Canvas().Pixels(3, 3), clBlue);
}

// Rectangles smaller than the border (or empty, or inverted) must not fail nor draw outside.
TEST(GradientFrame, TinyRectanglesDoNotFail) {
  // In order: empty, one pixel, two columns, two rows, inverted, and 5 by 5, which three rings of
  // border overfill because they need 6 pixels.
  const TRect Rects[] = {Rect(3, 3, 3, 3), Rect(3, 3, 4, 4), Rect(3, 3, 5, 8), Rect(3, 3, 8, 5), Rect(3, 3, 0, 0),
                         Rect(3, 3, 8, 8)};
  for (const TRect& A : Rects)
    for (int Style = bsNone; Style <= bsFlat; ++Style)
      for (TGradientStyle G : {gsHorisontal, gsVertical, gsNone}) {
        // A fresh white bitmap for each combination, so a stray pixel is blamed on the right
        // style.
        TBitmap B(12, 12);
        DrawGradientFrame(&B.Canvas(), A, clRed, clBlue, S, H, 64, TBorderStyle(Style), G);
        for (int Y = 0; Y < 12; ++Y)
          for (int X = 0; X < 12; ++X) {
            if (!A.Contains({X, Y})) {
              ASSERT_EQ(B.Canvas().Pixels(X, Y), clWhite) << Style << " " << X << "," << Y;
            }
          }
      }
}

// A picture of every style for a person to look at, written next to the test program.
TEST(GradientFrame, WritesAPictureOfAllStyles) {
  const int W = 125, Ht = 40, Gap = 6;
  TBitmap B(3 * (W + Gap) + Gap, 4 * (Ht + Gap) + Gap);
  B.Canvas().Brush.Color = clBtnFace;
  B.Canvas().FillRect(Rect(0, 0, B.Width(), B.Height()));
  for (int Style = bsNone; Style <= bsFlat; ++Style) {
    // Three styles to a row: style 7 goes to column 1, row 2, at X = 6 + 131 = 137 and Y = 6 + 92
    // = 98.
    const int X = Gap + (Style % 3) * (W + Gap), Y = Gap + (Style / 3) * (Ht + Gap);
    DrawGradientFrame(&B.Canvas(), Bounds(X, Y, W, Ht), Style % 2 ? clWhite : RGB(0, 100, 255), clBtnFace,
                      clBtnShadow, clBtnHighlight, 64, TBorderStyle(Style), Style % 2 ? gsVertical : gsHorisontal);
  }
  // Only the saving is checked here; no pixel of the picture is compared.
  EXPECT_TRUE(B.SaveToPNG("gradient_styles.png"));
}
