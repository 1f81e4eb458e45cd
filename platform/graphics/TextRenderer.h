// Internal to platform/graphics: the FreeType + fontconfig text engine behind TCanvas and DrawText.
// Controls never include this; they use TCanvas::TextWidth/TextHeight and DrawText.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics/Graphics.h"

namespace zc {

// A font at one pixel size, as the renderer resolved it (opaque outside TextRenderer.cpp).
struct TSizedFace;

// Pixel metrics of a resolved font; baseline-relative values grow downwards.
struct TTextMetrics {
  int32_t Ascent = 0;         // baseline below the top of a line
  int32_t Descent = 0;        // line bottom below the baseline
  int32_t LineHeight = 0;     // Ascent + Descent: the TextHeight of the font
  int32_t UnderlineY = 0;     // underline row, relative to the baseline
  int32_t StrikeOutY = 0;     // strike-out row, relative to the baseline (negative: above it)
  int32_t AveCharWidth = 0;   // width used for tab stops
};

class TTextRenderer {
 public:
  // The process-wide renderer, created on first use and torn down at exit.
  static TTextRenderer& Instance();

  // Font face and size for a TFont; matched through fontconfig once per (name, style) and cached.
  // Scale multiplies the pixel size: the same font for a surface of that many device pixels per
  // logical pixel.
  TSizedFace* Resolve(const TFont& Font, int32_t Scale = 1);
  const TTextMetrics& Metrics(TSizedFace* Face) const;
  // Advance of one Unicode code point in whole pixels.
  int32_t Advance(TSizedFace* Face, uint32_t CodePoint);
  // Blends one glyph with its origin (pen position on the baseline) at surface pixel (X, Y),
  // clipped to Clip (surface coordinates), and grows Touched by the pixels it changed.
  void DrawGlyph(TCanvas& Canvas, TSizedFace* Face, uint32_t CodePoint, int32_t X, int32_t Y, const TRect& Clip,
                 uint32_t Pixel, TRect& Touched);
  // Whether the face asked for by the font's name is installed (CheckFont).
  TFontCheck Check(const TFont& Font);
  // Whether fontconfig's full system configuration has been loaded (tests: the classic faces
  // resolve without it).
  bool LoadedSystemConfig() const;
  // Whether any fontconfig configuration has been loaded (tests: the installed stand-ins of the
  // classic faces are opened without one).
  bool LoadedFontconfig() const;
  // Path of the font file a face came from (tests and diagnostics).
  std::string FileName(TSizedFace* Face) const;

  ~TTextRenderer();

 private:
  TTextRenderer();
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

// Windows-1252 byte to Unicode code point.
uint32_t CP1252ToUnicode(uint8_t C);

}  // namespace zc
