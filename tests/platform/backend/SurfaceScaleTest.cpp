// A surface drawn at a whole scale and shown at the compositor's fractional one: the scale drawn
// at, and the logical size the viewport asks for.
#include <gtest/gtest.h>

#include "platform/backend/SurfaceScale.h"

using namespace zc;

TEST(SurfaceScale, PreferredScaleDrawsAtTheNextWholeScale) {
  struct {
    uint32_t Numerator;
    int32_t Scale;
  } Cases[] = {
      {0, 1},     // not told yet
      {1, 1},     {120, 1},  {121, 2},  {150, 2},  // 1.25
      {180, 2},   // 1.5
      {210, 2},   // 1.75
      {240, 2},   {241, 3},  {300, 3},  {360, 3},  {960, 8},
      {961, 8},   // beyond the largest scale: kept at it
      {0xFFFFFFFFu, 8},
  };
  for (const auto& C : Cases) EXPECT_EQ(DrawScaleOfPreferred(C.Numerator), C.Scale) << C.Numerator << "/120";
}

TEST(SurfaceScale, LogicalSizeOfABufferRoundsHalfwayAwayFromZero) {
  struct {
    const char* What;
    int32_t Width, Height, Factor;
    TSurfaceSize Logical;
  } Cases[] = {
      {"scale 1: the buffer's size", 272, 149, 1, {272, 149}},
      {"an even buffer at 2 halves exactly", 544, 298, 2, {272, 149}},
      {"odd sides at 2 round their halves up", 301, 299, 2, {151, 150}},
      {"at 3, a third rounds down and two thirds up", 301, 302, 3, {100, 101}},
      {"one pixel at 2 is still one logical pixel", 1, 1, 2, {1, 1}},
      {"an empty buffer gives the smallest destination", 0, 0, 2, {1, 1}},
      {"a negative size as well", -4, 10, 2, {1, 5}},
      {"a factor below 1 counts as 1", 10, 20, 0, {10, 20}},
      {"the largest sizes do not overflow", 0x7FFFFFFF, 0x7FFFFFFF, 1, {0x7FFFFFFF, 0x7FFFFFFF}},
      {"nor at 2", 0x7FFFFFFF, 0x7FFFFFFE, 2, {0x40000000, 0x3FFFFFFF}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    const TSurfaceSize L = LogicalSizeOfBuffer(C.Width, C.Height, C.Factor);
    EXPECT_EQ(L.Width, C.Logical.Width);
    EXPECT_EQ(L.Height, C.Logical.Height);
  }
}
