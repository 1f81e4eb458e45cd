// Back-buffer pixels (0x00RRGGBB) in the byte layouts of X visuals.
#include "platform/backend/xcb/XcbPixels.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zc;

namespace {

// The buffer holds exactly the pixels, without scanline padding, so comparing whole vectors also
// checks the number of bytes per pixel.
std::vector<uint8_t> Convert(const TXcbPixelFormat& F, std::vector<uint32_t> Src) {
  std::vector<uint8_t> Out(Src.size() * F.BytesPerPixel());
  F.ConvertRow(Src.data(), int32_t(Src.size()), Out.data());
  return Out;
}

}  // namespace

// Each channel is scaled from 0..255 to the width of its mask and shifted into place, then the
// pixel is written in the server's byte order. For the 565 orange, 31 << 11 plus 32 << 5 is
// 0xFC00, which is 00 FC with the low byte first.
TEST(XcbPixels, ChannelsLandInTheirMasksInTheServersByteOrder) {
  struct Case {
    const char* Name;
    uint8_t Bpp;
    uint32_t R, G, B;
    bool Msb;
    uint32_t Pixel;
    std::vector<uint8_t> Bytes;
  };
  const Case Cases[] = {
      {"24-bit in 32, LSB", 32, 0xFF0000, 0xFF00, 0xFF, false, 0x123456, {0x56, 0x34, 0x12, 0x00}},
      {"24-bit in 32, MSB", 32, 0xFF0000, 0xFF00, 0xFF, true, 0x123456, {0x00, 0x12, 0x34, 0x56}},
      {"BGR in 32", 32, 0xFF, 0xFF00, 0xFF0000, false, 0x123456, {0x12, 0x34, 0x56, 0x00}},
      {"packed 24", 24, 0xFF0000, 0xFF00, 0xFF, false, 0x123456, {0x56, 0x34, 0x12}},
      {"565 white", 16, 0xF800, 0x7E0, 0x1F, false, 0xFFFFFF, {0xFF, 0xFF}},
      // Orange: red 31 of 31, green 128/255 of 63 rounds to 32, blue 0.
      {"565 orange, LSB", 16, 0xF800, 0x7E0, 0x1F, false, 0xFF8000, {0x00, 0xFC}},
      {"565 orange, MSB", 16, 0xF800, 0x7E0, 0x1F, true, 0xFF8000, {0xFC, 0x00}},
      {"555 white", 16, 0x7C00, 0x3E0, 0x1F, false, 0xFFFFFF, {0xFF, 0x7F}},
      {"332 red", 8, 0xE0, 0x1C, 0x03, false, 0xFF0000, {0xE0}},
      {"332 black", 8, 0xE0, 0x1C, 0x03, false, 0x000000, {0x00}},
      {"30-bit white", 32, 0x3FF00000, 0xFFC00, 0x3FF, false, 0xFFFFFF, {0xFF, 0xFF, 0xFF, 0x3F}},
      {"30-bit blue", 32, 0x3FF00000, 0xFFC00, 0x3FF, false, 0x0000FF, {0xFF, 0x03, 0x00, 0x00}},
  };
  for (const Case& C : Cases) {
    // Checked before constructing, as a format is meant to be built only from a layout that
    // Supported accepts.
    ASSERT_TRUE(TXcbPixelFormat::Supported(C.Bpp, C.R, C.G, C.B)) << C.Name;
    TXcbPixelFormat F(C.Bpp, C.R, C.G, C.B, C.Msb, 32);
    EXPECT_EQ(Convert(F, {C.Pixel}), C.Bytes) << C.Name;
  }
}

TEST(XcbPixels, RowsOfSeveralPixels) {
  // Each pixel at its own offset, in either the copying or the converting path.
  TXcbPixelFormat Same(32, 0xFF0000, 0xFF00, 0xFF, false, 32);
  // Pixels that already have the wanted layout count as identity; a packed 24-bit format does not,
  // because its second pixel starts at byte 3 instead of 4.
  EXPECT_TRUE(Same.Identity());
  EXPECT_EQ(Convert(Same, {0x010203, 0x0A0B0C}), (std::vector<uint8_t>{3, 2, 1, 0, 0x0C, 0x0B, 0x0A, 0}));
  TXcbPixelFormat Packed(24, 0xFF0000, 0xFF00, 0xFF, false, 32);
  EXPECT_FALSE(Packed.Identity());
  EXPECT_EQ(Convert(Packed, {0x010203, 0x0A0B0C, 0xFFFFFF}),
            (std::vector<uint8_t>{3, 2, 1, 0x0C, 0x0B, 0x0A, 0xFF, 0xFF, 0xFF}));
}

// The last constructor argument is the scanline unit in bits. Three 16-bit pixels take 48 bits and
// are padded to 64, or 8 bytes; five 24-bit ones take 120 and are padded to 128, or 16 bytes. With
// a unit of 8, five 8-bit pixels stay at 5 bytes.
TEST(XcbPixels, RowsArePaddedToTheScanlineUnit) {
  EXPECT_EQ(TXcbPixelFormat(16, 0xF800, 0x7E0, 0x1F, false, 32).RowBytes(3), 8u);
  EXPECT_EQ(TXcbPixelFormat(24, 0xFF0000, 0xFF00, 0xFF, false, 32).RowBytes(5), 16u);
  EXPECT_EQ(TXcbPixelFormat(8, 0xE0, 0x1C, 0x03, false, 8).RowBytes(5), 5u);
  EXPECT_EQ(TXcbPixelFormat(32, 0xFF0000, 0xFF00, 0xFF, false, 32).RowBytes(7), 28u);
}

TEST(XcbPixels, OnlyWholeBytePixelsWithContiguousMasksAreSupported) {
  EXPECT_FALSE(TXcbPixelFormat::Supported(4, 0x8, 0x4, 0x3));          // less than a byte
  // 0xF00F has two separate runs of bits, so no single shift can place a channel in it.
  EXPECT_FALSE(TXcbPixelFormat::Supported(16, 0xF00F, 0x7E0, 0x10));    // a split mask
  EXPECT_FALSE(TXcbPixelFormat::Supported(16, 0xFF0000, 0xFF00, 0xFF));  // masks wider than the pixel
  EXPECT_FALSE(TXcbPixelFormat::Supported(8, 0, 0, 0));                  // colour-mapped: no masks
}
