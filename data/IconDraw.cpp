#include "data/IconDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// A rounded rectangle in the icon's 64 x 64 units, painted in list order (later ones on top).
struct TShape {
  double X0, Y0, X1, Y1, Radius;
  uint32_t Rgb;
};

constexpr uint32_t kBodyEdge = 0x26303d, kBody = 0x3e4c60, kDisplay = 0xc9e4b4, kDigits = 0x3b5a30,
                   kKey = 0xeceff2, kAccent = 0xf0882a;

// Keys: three rows of three, 8 x 7 units with gaps of 4 and 2.5; the last one is '='.
constexpr double kKeyX[] = {16, 28, 40}, kKeyY[] = {30, 39.5, 49};

std::vector<TShape> Shapes() {
  std::vector<TShape> S = {
      {9, 3, 55, 61, 7, kBodyEdge},   // the case, its edge
      {11, 5, 53, 59, 5.5, kBody},    // and its face
      {15, 10, 49, 24, 2.5, kDisplay},
      {30, 14.5, 45, 19.5, 1, kDigits},  // the number on the display
  };
  for (double Y : kKeyY)
    for (double X : kKeyX) S.push_back({X, Y, X + 8, Y + 7, 1.5, kKey});
  S.back().Rgb = kAccent;
  return S;
}

bool Inside(const TShape& S, double X, double Y) {
  if (X < S.X0 || X >= S.X1 || Y < S.Y0 || Y >= S.Y1) return false;
  // Distance from the inner rectangle the corners round off.
  const double Dx = std::max({S.X0 + S.Radius - X, 0.0, X - (S.X1 - S.Radius)});
  const double Dy = std::max({S.Y0 + S.Radius - Y, 0.0, Y - (S.Y1 - S.Radius)});
  return Dx * Dx + Dy * Dy <= S.Radius * S.Radius;
}

}  // namespace

std::vector<uint32_t> DrawAppIcon(int Size) {
  if (Size <= 0) return {};
  const std::vector<TShape> List = Shapes();
  std::vector<uint32_t> Pixels(size_t(Size) * size_t(Size));
  // 8 x 8 samples a pixel; each sample takes the colour of the topmost shape under it.
  constexpr int N = 8;
  const double Unit = 64.0 / Size;
  for (int Py = 0; Py < Size; ++Py)
    for (int Px = 0; Px < Size; ++Px) {
      uint32_t R = 0, G = 0, B = 0, Hits = 0;
      for (int Sy = 0; Sy < N; ++Sy)
        for (int Sx = 0; Sx < N; ++Sx) {
          const double X = (Px + (Sx + 0.5) / N) * Unit, Y = (Py + (Sy + 0.5) / N) * Unit;
          for (auto It = List.rbegin(); It != List.rend(); ++It)
            if (Inside(*It, X, Y)) {
              R += It->Rgb >> 16;
              G += (It->Rgb >> 8) & 0xff;
              B += It->Rgb & 0xff;
              ++Hits;
              break;
            }
        }
      if (!Hits) continue;  // transparent
      const uint32_t A = (Hits * 255 + N * N / 2) / (N * N);
      Pixels[size_t(Py) * size_t(Size) + size_t(Px)] =
          A << 24 | (R + Hits / 2) / Hits << 16 | (G + Hits / 2) / Hits << 8 | (B + Hits / 2) / Hits;
    }
  return Pixels;
}

std::string AppIconSvg() {
  std::string Svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">\n";
  char Line[200];
  for (const TShape& S : Shapes()) {
    std::snprintf(Line, sizeof Line, "  <rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" rx=\"%g\" fill=\"#%06x\"/>\n",
                  S.X0, S.Y0, S.X1 - S.X0, S.Y1 - S.Y0, S.Radius, unsigned(S.Rgb));
    Svg += Line;
  }
  return Svg + "</svg>\n";
}
