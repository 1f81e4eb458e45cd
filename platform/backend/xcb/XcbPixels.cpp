/*
 * Turns rows of 0x00RRGGBB pixels into the byte layout of an X visual. The constructor scales
 * every channel value into its mask once, so ConvertRow needs only three lookups and an OR for a
 * pixel before it writes the bytes in the server's order. Supported tells beforehand whether a
 * depth and its masks fit this scheme.
 */
#include "platform/backend/xcb/XcbPixels.h"

#include <bit>
#include <cstring>

namespace zc {

namespace {

// Value C (0-255) scaled to the contiguous bit field Mask, rounded to nearest.
uint32_t Scale(uint32_t C, uint32_t Mask) {
  if (!Mask) return 0;
  const int Shift = std::countr_zero(Mask);
  const uint32_t Max = Mask >> Shift;
  // Adding 127, half of 255, rounds to nearest: 128 in a 5-bit field (Max 31) gives (3968 + 127) /
  // 255 = 16. The product needs 64 bits for wide masks.
  return uint32_t((uint64_t(C) * Max + 127) / 255) << Shift;
}

}  // namespace

TXcbPixelFormat::TXcbPixelFormat(uint8_t BitsPerPixel, uint32_t RedMask, uint32_t GreenMask, uint32_t BlueMask,
                                 bool MsbFirst, uint8_t ScanlinePad)
    : FBytes(BitsPerPixel / 8), FPad(ScanlinePad ? ScanlinePad : 8), FMsbFirst(MsbFirst) {
  for (uint32_t C = 0; C < 256; ++C) {
    FRed[C] = Scale(C, RedMask);
    FGreen[C] = Scale(C, GreenMask);
    FBlue[C] = Scale(C, BlueMask);
  }
  FIdentity = BitsPerPixel == 32 && RedMask == 0xFF0000 && GreenMask == 0xFF00 && BlueMask == 0xFF &&
              MsbFirst == (std::endian::native == std::endian::big);
}

bool TXcbPixelFormat::Supported(uint8_t BitsPerPixel, uint32_t RedMask, uint32_t GreenMask, uint32_t BlueMask) {
  // A run of ones plus one is a power of two: 0xF800 shifts down to 0x1F, and 0x20 has a single
  // bit.
  auto Contiguous = [](uint32_t M) { return M && std::has_single_bit((M >> std::countr_zero(M)) + 1); };
  const bool Bpp = BitsPerPixel == 8 || BitsPerPixel == 16 || BitsPerPixel == 24 || BitsPerPixel == 32;
  const uint64_t Limit = BitsPerPixel == 32 ? 0x100000000ull : 1ull << BitsPerPixel;
  return Bpp && Contiguous(RedMask) && Contiguous(GreenMask) && Contiguous(BlueMask) &&
         (uint64_t(RedMask | GreenMask | BlueMask) < Limit);
}

size_t TXcbPixelFormat::RowBytes(int32_t Width) const {
  const size_t Bits = size_t(Width) * FBytes * 8;
  // Rounds up to whole pad units: 3 pixels of 24 bits are 72 bits, which a pad of 32 makes 96, or
  // 12 bytes.
  return (Bits + FPad - 1) / FPad * FPad / 8;
}

void TXcbPixelFormat::ConvertRow(const uint32_t* Src, int32_t N, uint8_t* Dst) const {
  if (FIdentity) {
    std::memcpy(Dst, Src, size_t(N) * 4);
    return;
  }
  for (int32_t I = 0; I < N; ++I) {
    const uint32_t P = Src[I];
    const uint32_t V = FRed[(P >> 16) & 0xFF] | FGreen[(P >> 8) & 0xFF] | FBlue[P & 0xFF];
    uint8_t* D = Dst + size_t(I) * FBytes;
    for (size_t B = 0; B < FBytes; ++B) {
      const size_t Byte = FMsbFirst ? FBytes - 1 - B : B;  // B counts from the low byte
      D[Byte] = uint8_t(V >> (8 * B));
    }
  }
}

}  // namespace zc
