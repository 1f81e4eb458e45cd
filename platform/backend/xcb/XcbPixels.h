// Pure pixel conversion of the XCB backend: the framework's 0x00RRGGBB back-buffer pixels into
// the byte layout of an X visual (any true-colour masks, 8 to 32 bits per pixel, either byte
// order), row by row for xcb_put_image. Nothing here needs a display.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zc {

class TXcbPixelFormat {
 public:
  // BitsPerPixel is the pixmap format's (8, 16, 24 or 32), the masks the visual's, MsbFirst the
  // server's image byte order, ScanlinePad the pixmap format's row padding in bits.
  TXcbPixelFormat(uint8_t BitsPerPixel, uint32_t RedMask, uint32_t GreenMask, uint32_t BlueMask,
                  bool MsbFirst, uint8_t ScanlinePad);

  // Whether this format can be drawn: whole bytes per pixel and three non-empty masks.
  static bool Supported(uint8_t BitsPerPixel, uint32_t RedMask, uint32_t GreenMask, uint32_t BlueMask);

  size_t BytesPerPixel() const { return FBytes; }
  // Bytes of one row of Width pixels, padded as the server expects.
  size_t RowBytes(int32_t Width) const;
  // Whether back-buffer rows can be sent as they are (32-bit 0x00RRGGBB in the server's order).
  bool Identity() const { return FIdentity; }

  // Writes N pixels of Src into Dst in this format.
  void ConvertRow(const uint32_t* Src, int32_t N, uint8_t* Dst) const;

 private:
  size_t FBytes;
  uint8_t FPad;
  bool FMsbFirst;
  bool FIdentity;
  // The channel value 0-255 already scaled and shifted into its mask.
  std::array<uint32_t, 256> FRed{}, FGreen{}, FBlue{};
};

}  // namespace zc
