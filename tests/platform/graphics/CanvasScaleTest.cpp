// The canvas on a surface of scale 2: every drawing call covers 2 x 2 device pixels for each
// logical pixel it drew at scale 1, and reports logical rectangles.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/Graphics.h"

using namespace zc;

namespace {

// Draws the same thing on a 1x and a 2x bitmap with an origin and a clip, and lists the logical
// pixels whose 2 x 2 block differs from their 1x colour; also the rectangles each reported.
struct TBoth {
  TBitmap One{12, 10}, Two{12, 10};
  std::vector<TRect> DrawnOne, DrawnTwo;
  TBoth() {
    Two.SetScale(2);
    for (TBitmap* B : {&One, &Two}) {
      B->Canvas().Brush.Color = clSilver;
      B->Canvas().FillRect(Rect(0, 0, 12, 10));
      B->Canvas().SetOrigin({1, 2});
      B->Canvas().SetClipRect(Rect(1, 1, 11, 9));
    }
    One.Canvas().OnDrawn = [this](const TRect& R) { DrawnOne.push_back(R); };
    Two.Canvas().OnDrawn = [this](const TRect& R) { DrawnTwo.push_back(R); };
  }
  std::vector<std::string> Mismatches() const {
    std::vector<std::string> Bad;
    const TConstSurface S1 = One.Surface(), S2 = Two.Surface();
    for (int32_t Y = 0; Y < 10; ++Y)
      for (int32_t X = 0; X < 12; ++X)
        for (int32_t K = 0; K < 4; ++K)
          if (S2.Pixels[(2 * Y + K / 2) * S2.Stride + 2 * X + K % 2] != S1.Pixels[Y * S1.Stride + X]) {
            Bad.push_back(std::to_string(X) + "," + std::to_string(Y));
            break;
          }
    return Bad;
  }
};

TEST(ScaledCanvas, EveryCallDrawsBlocksOfItsScaleOneColoursAndReportsLogicalRectangles) {
  uint32_t Bands[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0x808080, 0x000000, 0xFFFFFF};  // 3 x 2, scale 1
  const TSurface Source{Bands, 3, 2, 3};
  struct TCase {
    const char* Name;
    std::function<void(TCanvas&)> Draw;
  } Cases[] = {
      {"FillRect over the clip", [](TCanvas& C) { C.Brush.Color = clRed; C.FillRect(Rect(-3, -3, 5, 4)); }},
      {"Polyline", [](TCanvas& C) { C.Pen.Color = clBlue; C.Polyline({{0, 0}, {7, 3}, {2, 6}, {-2, -1}}); }},
      {"Frame3D", [](TCanvas& C) { TRect R = Rect(0, 0, 9, 6); Frame3D(C, R, clWhite, clGray, 2); }},
      {"SetPixels at the clip's edge", [](TCanvas& C) { C.SetPixels(-1, -1, clRed); C.SetPixels(9, 6, clNavy); }},
      {"DrawSurface of a 1x surface", [&](TCanvas& C) { C.DrawSurface(6, 4, Source, Rect(0, 0, 3, 2)); }},
      {"DrawSurface cut at the source and the clip", [&](TCanvas& C) { C.DrawSurface(8, 5, Source, Rect(1, -1, 5, 2)); }},
      {"Draw of a 2x bitmap", [](TCanvas& C) {
         TBitmap B(3, 3);
         B.SetScale(2);
         B.Canvas().Brush.Color = clLime;
         B.Canvas().FillRect(Rect(1, 1, 2, 3));
         C.Draw(2, 1, B);
       }},
      {"InvertRect", [](TCanvas& C) { C.Brush.Color = clYellow; C.FillRect(Rect(2, 0, 4, 3)); C.InvertRect(Rect(3, -1, 5, 2)); }},
  };
  for (const TCase& T : Cases) {
    TBoth B;
    T.Draw(B.One.Canvas());
    T.Draw(B.Two.Canvas());
    EXPECT_EQ(B.Mismatches(), std::vector<std::string>{}) << T.Name;
    EXPECT_EQ(B.DrawnTwo, B.DrawnOne) << T.Name;
    EXPECT_FALSE(B.DrawnOne.empty()) << T.Name;
    EXPECT_EQ(B.Two.Canvas().Pixels(5, 3), B.One.Canvas().Pixels(5, 3)) << T.Name;
  }
}

TEST(ScaledCanvas, InvertRectInvertsEachDevicePixelOnItsOwn) {
  TBitmap B(2, 1);
  B.SetScale(2);
  TSurface S = B.Surface();
  const uint32_t Before[4] = {0x112233, 0x445566, 0x778899, 0xAABBCC};
  S.Pixels[0] = Before[0], S.Pixels[1] = Before[1], S.Pixels[S.Stride] = Before[2], S.Pixels[S.Stride + 1] = Before[3];
  B.Canvas().InvertRect(Rect(0, 0, 1, 1));
  EXPECT_EQ(S.Pixels[0], Before[0] ^ 0xFFFFFFu);
  EXPECT_EQ(S.Pixels[1], Before[1] ^ 0xFFFFFFu);
  EXPECT_EQ(S.Pixels[S.Stride], Before[2] ^ 0xFFFFFFu);
  EXPECT_EQ(S.Pixels[S.Stride + 1], Before[3] ^ 0xFFFFFFu);
  EXPECT_EQ(S.Pixels[2], 0xFFFFFFu);  // the next logical pixel is untouched
}

TEST(ScaledCanvas, TextKeepsItsLogicalLayoutAndIsDrawnFromTheLargerFont) {
  TBitmap One(60, 20), Two(60, 20);
  Two.SetScale(2);
  int32_t Ink[2] = {0, 0};
  TRect Calc[2];
  for (int I = 0; I < 2; ++I) {
    TBitmap& B = I == 0 ? One : Two;
    TCanvas& C = B.Canvas();
    C.Brush.Style = bsClear;
    C.Font().SetColor(clBlack);
    TRect R = Rect(2, 2, 58, 18);
    DrawText(C, "Ok 12", R, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    Calc[I] = Rect(0, 0, 0, 0);
    DrawText(C, "Ok 12", Calc[I], DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(C.TextWidth("Ok 12"), One.Canvas().TextWidth("Ok 12"));
    const TConstSurface S = B.Surface();
    for (int32_t P = 0; P < S.Height * S.Stride; ++P) Ink[I] += (S.Pixels[P] & 0xFF) < 128;
  }
  EXPECT_EQ(Calc[1], Calc[0]);
  EXPECT_GT(Ink[0], 20);
  EXPECT_GT(Ink[1], 3 * Ink[0]);
  EXPECT_LT(Ink[1], 5 * Ink[0]);
}

// On a 2x surface that keeps the background under text, every drawing call forgets the kept
// background of all the device pixels it covers: text drawn over the new paint blends with it,
// as on a surface that never held text, and the same text twice gives the pixels of once.
TEST(ScaledCanvas, KeptTextBackgroundsAreForgottenForEveryDevicePixelDrawnOver) {
  auto Device = [](const TBitmap& B) {
    const TConstSurface S = B.Surface();
    return std::vector<uint32_t>(S.Pixels, S.Pixels + size_t(S.Height) * size_t(S.Stride));
  };
  auto Text = [](TBitmap& B, TColor Ink, const TRect& Where) {
    TCanvas& C = B.Canvas();
    C.Brush.Style = bsClear;
    C.Font().SetColor(Ink);
    C.Font().SetHeight(-13);
    TRect R = Where;
    DrawText(C, "Sway 34", R, 0);
  };
  const TRect All = Rect(0, 0, 80, 20);
  struct TCase {
    const char* Name;
    std::function<void(TCanvas&)> Paint;
  } Cases[] = {
      {"FillRect", [](TCanvas& C) { C.Brush.Style = bsSolid; C.Brush.Color = clYellow; C.FillRect(Rect(0, 0, 80, 20)); }},
      {"Polyline", [](TCanvas& C) {
         C.Pen.Color = clYellow;
         for (int32_t Y = 0; Y < 20; ++Y) C.Polyline({{0, Y}, {80, Y}});
       }},
      {"DrawSurface", [](TCanvas& C) {
         std::vector<uint32_t> Yellow(80 * 20, ColorToPixel(clYellow));
         C.DrawSurface(0, 0, TSurface{Yellow.data(), 80, 20, 80}, Rect(0, 0, 80, 20));
       }},
  };
  for (const TCase& T : Cases) {
    TBitmap Kept(80, 20), Fresh(80, 20);
    Kept.SetScale(2);
    Fresh.SetScale(2);
    Kept.SetKeepTextBackground(true);
    Text(Kept, clBlack, All);
    T.Paint(Kept.Canvas());
    T.Paint(Fresh.Canvas());
    Text(Kept, clRed, All);
    Text(Fresh, clRed, All);
    EXPECT_EQ(Device(Kept), Device(Fresh)) << T.Name;
    Text(Kept, clRed, All);
    EXPECT_EQ(Device(Kept), Device(Fresh)) << T.Name << ", the same text again";
  }
}

}  // namespace
