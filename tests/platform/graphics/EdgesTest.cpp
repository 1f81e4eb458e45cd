// The controls' 3-D borders: each style's rings on a small bitmap, and the inset that the same
// table gives for the area inside.
#include <gtest/gtest.h>

#include <map>

#include "platform/graphics/Edges.h"
#include "tests/support/PixelGrid.h"

using namespace zc;

// The classic scheme by value: highlight (white), light (grey C0), shadow (grey 80), dark (black);
// '.' is the red the bitmap was filled with, left alone inside the border.
TEST(Edges, RingsAndInsetOfEveryStyle) {
  const std::map<TColor, char> kNames = {
      {clWhite, 'H'}, {TColor(0xC0C0C0), 'L'}, {TColor(0x808080), 'S'}, {clBlack, 'D'}, {clRed, '.'}};
  struct {
    TEdgeStyle Style;
    std::vector<std::string> Picture;
  } const kCases[] = {
      {esNone, {"......", "......", "......", "......", "......"}},
      {esSunken, {"SSSSSH", "SDDDLH", "SD..LH", "SLLLLH", "HHHHHH"}},
      {esFlat, {"DDDDDD", "D....D", "D....D", "D....D", "DDDDDD"}},
      {esButtonUp, {"HHHHHD", "HLLLSD", "HL..SD", "HSSSSD", "DDDDDD"}},
      {esButtonDown, {"DDDDDH", "DSSSLH", "DS..LH", "DLLLLH", "HHHHHH"}},
      {esButtonPushed, {"SSSSSS", "S....S", "S....S", "S....S", "SSSSSS"}},
      {esLowered, {"SSSSSH", "S....H", "S....H", "S....H", "HHHHHH"}},
      {esRaised, {"HHHHHS", "H....S", "H....S", "H....S", "SSSSSS"}},
  };
  for (const auto& C : kCases) {
    TBitmap B(6, 5);
    B.Canvas().Brush.Color = clRed;
    B.Canvas().FillRect(Rect(0, 0, 6, 5));
    TRect R = Rect(0, 0, 6, 5);
    DrawEdges(B.Canvas(), R, C.Style);
    EXPECT_EQ(PixelGrid(B, kNames), C.Picture) << int(C.Style);
    const int32_t W = EdgeWidth(C.Style);
    EXPECT_EQ(R, Rect(W, W, 6 - W, 5 - W)) << int(C.Style);
  }
}
