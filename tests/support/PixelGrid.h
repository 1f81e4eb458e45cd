// A bitmap as rows of characters, for pixel tests that compare a whole small picture:
// each known colour by its letter, anything else '?'.
//
//   EXPECT_EQ(PixelGrid(B, {{clWhite, '.'}, {clRed, 'R'}}), (std::vector<std::string>{"..", ".R"}));
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/graphics/Graphics.h"

inline std::vector<std::string> PixelGrid(zc::TBitmap& B, const std::map<zc::TColor, char>& Names) {
  std::vector<std::string> Rows;
  for (int Y = 0; Y < B.Height(); ++Y) {
    std::string Row;
    for (int X = 0; X < B.Width(); ++X) {
      auto It = Names.find(B.Canvas().Pixels(X, Y));
      Row += It == Names.end() ? '?' : It->second;
    }
    Rows.push_back(Row);
  }
  return Rows;
}
