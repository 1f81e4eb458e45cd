#include "labelpack/GradientFrame.h"

#include <algorithm>
#include <vector>

#include "platform/graphics/Edges.h"

namespace zc {

namespace {
// The border's rings in the shadow (S) and highlight (H) colour, outermost first, in
// TBorderStyle order.
enum : uint8_t { S, H };
constexpr TEdgeRings kBorders[] = {
    {0, {}},                          // bsNone
    {1, {{1, S, H}}},                 // bsLowered1
    {1, {{2, S, H}}},                 // bsLowered2
    {1, {{3, S, H}}},                 // bsLowered3
    {2, {{1, S, H}, {1, H, S}}},      // bsLowerFrame1
    {2, {{1, S, H}, {2, H, S}}},      // bsLowerFrame2
    {2, {{1, H, S}, {1, S, H}}},      // bsRaisedFrame1
    {2, {{2, H, S}, {1, S, H}}},      // bsRaisedFrame2
    {1, {{1, H, S}}},                 // bsRaised1
    {1, {{2, H, S}}},                 // bsRaised2
    {1, {{3, H, S}}},                 // bsRaised3
    {1, {{1, S, S}}},                 // bsFlat
};
static_assert(sizeof(kBorders) / sizeof(kBorders[0]) == bsFlat + 1);

const TEdgeRings& BorderOf(TBorderStyle Style) { return kBorders[Style <= bsFlat ? Style : bsNone]; }

// Band pixels live in one buffer reused across calls: painting allocates only when an interior
// larger than any before it comes along.
std::vector<uint32_t>& Scratch() {
  static std::vector<uint32_t> Buffer;
  return Buffer;
}
}  // namespace

int32_t BorderInset(TBorderStyle BorderStyle) { return EdgeWidth(BorderOf(BorderStyle)); }

void DrawGradientFrame(TCanvas* ACanvas, TRect ARect, TColor StartColor, TColor EndColor, TColor ShadowColor,
                       TColor HighLightColor, uint8_t BandCount, TBorderStyle BorderStyle,
                       TGradientStyle GradientStyle) {
  if (BorderStyle == bsNone && GradientStyle == gsNone) return;
  const int32_t Inset = BorderInset(BorderStyle);
  const int32_t W = ARect.Width() - 2 * Inset, H = ARect.Height() - 2 * Inset;
  const bool Fill = GradientStyle != gsNone && W > 0 && H > 0;

  // Bands, off-screen.
  TSurface Bands;
  if (Fill) {
    std::vector<uint32_t>& Buffer = Scratch();
    if (Buffer.size() < size_t(W) * size_t(H)) Buffer.resize(size_t(W) * size_t(H));
    Bands = {Buffer.data(), W, H, W};
    TCanvas Off(Bands);
    const TColor From = ColorToRGB(StartColor), To = ColorToRGB(EndColor);
    const int32_t Rs = GetRValue(From), Gs = GetGValue(From), Bs = GetBValue(From);
    const int32_t DR = GetRValue(To) - Rs, DG = GetGValue(To) - Gs, DB = GetBValue(To) - Bs;
    const int32_t N = BandCount;
    if (N == 0) std::fill_n(Buffer.data(), size_t(W) * size_t(H), 0xFFFFFFu);  // as a fresh bitmap shows
    // A band narrower than a pixel covers nothing (more bands than pixels: the keys' 64 bands
    // over 16 rows); its colour is not worked out.
    const int32_t Span = GradientStyle == gsHorisontal ? W : H;
    for (int32_t I = 0, From0 = 0; I < N; ++I) {
      const int32_t To0 = MulDiv(I + 1, Span, N), Begin = From0;
      From0 = To0;
      if (To0 <= Begin) continue;
      TColor C = N == 1 ? RGB(uint8_t(Rs), uint8_t(Gs), uint8_t(Bs))
                        : RGB(uint8_t(Rs + MulDiv(I, DR, N - 1)), uint8_t(Gs + MulDiv(I, DG, N - 1)),
                              uint8_t(Bs + MulDiv(I, DB, N - 1)));
      Off.Brush.Color = C;
      // Vertical strips are painted on the first row only and that row is copied below.
      if (GradientStyle == gsHorisontal)
        Off.FillRect({Begin, 0, To0, 1});
      else
        Off.FillRect({0, Begin, W, To0});
    }
    if (GradientStyle == gsHorisontal)
      for (int32_t Y = 1; Y < H; ++Y) std::copy_n(Buffer.data(), W, Buffer.data() + size_t(Y) * size_t(W));
  }

  // Border, on the target.
  const TColor Palette[] = {ShadowColor, HighLightColor};  // by S and H
  TRect Work = ARect;
  DrawEdgeRings(*ACanvas, Work, BorderOf(BorderStyle), Palette);

  if (Fill) ACanvas->DrawSurface(ARect.Left + Inset, ARect.Top + Inset, Bands, {0, 0, W, H});
}

}  // namespace zc
