// Colour resolution, rectangle helpers and MulDiv.
#include <gtest/gtest.h>

#include "platform/graphics/Graphics.h"

using namespace zc;

TEST(MulDiv, RoundsHalvesAwayFromZeroWithWideProduct) {
  struct Case {
    int32_t A, B, C, Expected;
  };
  // Each case is A * B / C: 1 * 10 / 4 = 2.5 gives 3, and -2.5 gives -3. A zero divisor or a
  // result beyond 32 bits gives -1, which is also an ordinary result, as for -3 * 1 / 4.
  const Case Cases[] = {
      {1, 10, 4, 3},      {1, -5, 2, -3},    {-1, 5, 2, -3},   {-1, -5, 2, 3},  {1, 5, -2, -3},
      {1, 10, 3, 3},      {2, 10, 3, 7},     {1, 1, 4, 0},     {3, 1, 4, 1},    {-3, 1, 4, -1},
      {0, 10, 4, 0},      {7, 0, 3, 0},      {5, 5, 0, -1},    {0, 0, 0, -1},
      {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},  // product needs 64 bits
      {65536, 65536, 65536, 65536},
      {INT32_MAX, 2, 1, -1},                          // result does not fit
  };
  for (const Case& C : Cases)
    EXPECT_EQ(MulDiv(C.A, C.B, C.C), C.Expected) << C.A << " * " << C.B << " / " << C.C;
}

TEST(Rects, InflateOffsetIntersectUnion) {
  TRect R = Rect(1, 2, 5, 7);
  InflateRect(R, 1, -2);
  EXPECT_EQ(R, Rect(0, 4, 6, 5));
  OffsetRect(R, -3, 10);
  EXPECT_EQ(R, Rect(-3, 14, 3, 15));

  // Starts with stale values to show that IntersectRect overwrites its target, with a zero
  // rectangle when nothing overlaps.
  TRect D{9, 9, 9, 9};
  EXPECT_TRUE(IntersectRect(D, Rect(0, 0, 10, 10), Rect(5, -5, 15, 5)));
  EXPECT_EQ(D, Rect(5, 0, 10, 5));
  EXPECT_FALSE(IntersectRect(D, Rect(0, 0, 5, 5), Rect(5, 0, 10, 5)));  // touching edges don't overlap
  EXPECT_EQ(D, TRect{});

  EXPECT_EQ(UnionRect(Rect(0, 0, 2, 2), Rect(5, 1, 6, 8)), Rect(0, 0, 6, 8));
  // An empty rectangle is skipped, not taken as a point at (0, 0), which would have given (0, 0,
  // 6, 8).
  EXPECT_EQ(UnionRect(TRect{}, Rect(5, 1, 6, 8)), Rect(5, 1, 6, 8));
}

TEST(Colors, SystemColorsResolveFromTheCurrentTable) {
  EXPECT_EQ(ColorToRGB(clBtnFace), 0xC0C0C0);
  EXPECT_EQ(ColorToRGB(clBtnShadow), 0x808080);
  EXPECT_EQ(ColorToRGB(clInfoBk), 0xE1FFFF);
  EXPECT_EQ(ColorToRGB(clBackground), 0x808000);
  EXPECT_EQ(ColorToRGB(RGB(1, 2, 3)), 0x030201);
  SetSystemColor(15, clRed);
  EXPECT_EQ(ColorToRGB(clBtnFace), clRed);
  ResetSystemColors();
  EXPECT_EQ(ColorToRGB(clBtnFace), 0xC0C0C0);
  // Surface pixels are 0x00RRGGBB, colours 0x00BBGGRR.
  EXPECT_EQ(ColorToPixel(clRed), 0xFF0000u);
  // The same number read as a colour would be red, so pixels and colours must not be mixed without
  // converting.
  EXPECT_EQ(PixelToColor(0x0000FFu), clBlue);
}

// Height is minus the size times 96 / 72, rounded: size 8 gives -10.67, so -11, and size 10 gives
// -13.
TEST(Font, SizeAndHeightConvertAtNinetySixDpi) {
  TFont F;
  int Changes = 0;
  F.OnChange = [&] { ++Changes; };
  EXPECT_EQ(F.Size(), 8);  // Height -11
  F.SetSize(8);            // unchanged height: no change event
  EXPECT_EQ(Changes, 0);
  F.SetSize(10);
  EXPECT_EQ(F.Height(), -13);
  EXPECT_EQ(Changes, 1);
  TFont G;
  G.SetName("DejaVu Serif");
  G.SetStyle({fsBold, fsUnderline});
  G.SetColor(clRed);
  // Assign changes name, height, style and colour, yet raises a single change event, taking the
  // count from 1 to 2.
  F.Assign(G);
  EXPECT_EQ(F.Name(), "DejaVu Serif");
  EXPECT_EQ(F.Height(), -11);
  EXPECT_EQ(F.Style(), TFontStyles({fsBold, fsUnderline}));
  EXPECT_EQ(F.Color(), clRed);
  EXPECT_EQ(Changes, 2);
}
