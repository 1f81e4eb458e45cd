// What the floor programs' --text mode draws: the hint line in one face matched through
// fontconfig and rendered by FreeType, as a real first frame needs it. Header-only: the floors
// are built from one source file each.
#pragma once

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <cstdint>

namespace floortext {

// Draws Text in black at X, baseline Y with Face, grey-level blended over the W x H 0x00RRGGBB
// pixels Px.
inline void DrawText(FT_Face Face, const char* Text, int X, int Y, uint32_t* Px, int W, int H) {
  for (const char* C = Text; *C; ++C) {
    if (FT_Load_Char(Face, static_cast<unsigned char>(*C), FT_LOAD_RENDER)) continue;
    const FT_Bitmap& B = Face->glyph->bitmap;
    const int Left = X + Face->glyph->bitmap_left, Top = Y - Face->glyph->bitmap_top;
    for (unsigned R = 0; R < B.rows; ++R)
      for (unsigned Col = 0; Col < B.width; ++Col) {
        const int PX = Left + int(Col), PY = Top + int(R);
        if (PX < 0 || PY < 0 || PX >= W || PY >= H) continue;
        const unsigned A = B.buffer[R * unsigned(B.pitch) + Col];
        uint32_t& P = Px[size_t(PY) * size_t(W) + size_t(PX)];
        const unsigned G = (P & 0xFF) * (255 - A) / 255;
        P = (G << 16) | (G << 8) | G;
      }
    X += int(Face->glyph->advance.x >> 6);
  }
}

// One face matched through fontconfig, the hint line drawn in it.
inline void DrawHintLine(uint32_t* Px, int W, int H) {
  FcInit();
  FcPattern* Pat = FcNameParse(reinterpret_cast<const FcChar8*>("Liberation Sans:pixelsize=11"));
  FcConfigSubstitute(nullptr, Pat, FcMatchPattern);
  FcDefaultSubstitute(Pat);
  FcResult Result;
  FcPattern* Match = FcFontMatch(nullptr, Pat, &Result);
  FcChar8* File = nullptr;
  FT_Library Lib;
  FT_Face Face;
  if (Match && FcPatternGetString(Match, FC_FILE, 0, &File) == FcResultMatch && !FT_Init_FreeType(&Lib) &&
      !FT_New_Face(Lib, reinterpret_cast<const char*>(File), 0, &Face)) {
    FT_Set_Pixel_Sizes(Face, 0, 11);
    DrawText(Face, "Click the button or press F4 to invoke the calculator.", 4, 16, Px, W, H);
  }
}

}  // namespace floortext
