// The device scale from the desktop's Xft.dpi and from the environment's override.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/backend/DeviceScale.h"

using namespace zc;

// Pins down how a device scale is reached: resource text gives a dpi, the dpi gives a whole scale,
// and a usable value in the environment replaces that result. A last step lowers the scale until
// the window fits its screen. The tests are mostly tables of input and expected result, where an
// empty optional means that the input names no value. Only the environment test touches state
// outside itself, so it puts the variable back at the end.
TEST(DeviceScale, XftDpiIsReadFromTheResourceText) {
  struct {
    const char* Resources;
    std::optional<double> Dpi;
  } Cases[] = {
      {"Xft.dpi:\t192\n", 192},
      {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144},
      {"Xft.dpi: 96", 96},                          // no final newline, blank instead of tab
      {"  Xft.dpi  :\t 120 \r\n", 120},             // blanks around name and value
      {"Xft.dpi:\t143.5\n", 143.5},                 // some desktops write a fraction
      {"Xft.dpi:\t96\nXft.dpi:\t192\n", 192},       // the last line wins
      {"", std::nullopt},
      {"Xft.antialias:\t1\n", std::nullopt},
      {"Xft.dpix:\t192\nXXft.dpi:\t192\n*dpi:\t192\n", std::nullopt},  // other names
      {"Xft.dpi:\n", std::nullopt},
      {"Xft.dpi:\tlarge\n", std::nullopt},
      {"Xft.dpi:\t192dpi\n", std::nullopt},
      {"Xft.dpi:\t0\n", std::nullopt},
      {"Xft.dpi:\t-192\n", std::nullopt},
      {"Xft.dpi:\tnan\n", std::nullopt},
      {"Xft.dpi:\tinf\n", std::nullopt},
      {"Xft.dpi:\t192\nXft.dpi:\tbad\n", std::nullopt},  // the last one says no usable dpi
      {"Xft.dpi 192\n", std::nullopt},              // no colon
  };
  for (const auto& C : Cases) EXPECT_EQ(XftDpiFromResources(C.Resources), C.Dpi) << C.Resources;
}

// The scale is the dpi over 96, rounded: 143.9 gives 1.499 and so 1, 144 gives 1.5 and so 2, 240
// gives 2.5 and so 3. Zero and negative dpi end at 1, huge ones at kMaxDeviceScale.
TEST(DeviceScale, DpiRoundsToTheNearestScaleHalvesUpAtLeastOne) {
  struct {
    double Dpi;
    int32_t Scale;
  } Cases[] = {{96, 1}, {120, 1}, {143.9, 1}, {144, 2}, {192, 2}, {239, 2}, {240, 3}, {288, 3},
               {384, 4}, {48, 1}, {1, 1}, {0, 1}, {-96, 1}, {1e9, kMaxDeviceScale}};
  for (const auto& C : Cases) EXPECT_EQ(ScaleFromDpi(C.Dpi), C.Scale) << C.Dpi;
}

TEST(DeviceScale, OverrideTakesWholeNumbersFromOneToEightAndNamesTheVariableOtherwise) {
  struct {
    const char* Value;
    std::optional<int32_t> Scale;
    bool Error;
  } Cases[] = {
      {nullptr, std::nullopt, false}, {"", std::nullopt, false}, {"1", 1, false}, {"2", 2, false},
      {"8", 8, false},                {"0", std::nullopt, true}, {"9", std::nullopt, true},
      {"1.5", std::nullopt, true},    {"-2", std::nullopt, true}, {" 2", std::nullopt, true},
      {"2x", std::nullopt, true},     {"99999999999", std::nullopt, true},
  };
  for (const auto& C : Cases) {
    // A fresh string for each row, so a message left by an earlier row cannot pass for this one's.
    std::string Error;
    EXPECT_EQ(ParseScaleOverride(C.Value, Error), C.Scale) << (C.Value ? C.Value : "(unset)");
    EXPECT_EQ(!Error.empty(), C.Error) << (C.Value ? C.Value : "(unset)");
    if (C.Error) {
      EXPECT_NE(Error.find(kScaleVariable), std::string::npos) << Error;
    }
  }
}

TEST(DeviceScale, TheEnvironmentOverridesTheDesktopUnlessItsValueIsUnusable) {
  const char* Saved = std::getenv(kScaleVariable);
  // Copied, because the setenv and unsetenv calls below may invalidate the pointer from getenv;
  // afterwards Saved only tells whether the variable was set.
  const std::string Keep = Saved ? Saved : "";
  unsetenv(kScaleVariable);
  EXPECT_EQ(ChooseDeviceScale(2), 2);
  EXPECT_EQ(ChooseDeviceScale(0), 1);
  setenv(kScaleVariable, "3", 1);
  EXPECT_EQ(ChooseDeviceScale(1), 3);
  setenv(kScaleVariable, "half", 1);
  EXPECT_EQ(ChooseDeviceScale(2), 2);
  if (Saved) setenv(kScaleVariable, Keep.c_str(), 1);
  else unsetenv(kScaleVariable);
}

// Both sides must fit after multiplying: at 3, 280 x 176 becomes 840 x 528 and fits 1024 x 768,
// while at 4 the width of 1120 does not. The result never exceeds the scale asked for.
TEST(DeviceScale, FittingScaleIsTheLargestAtWhichTheWindowFits) {
  const struct {
    int32_t Scale, W, H, ScreenW, ScreenH, Fitting;
  } Cases[] = {
      {8, 280, 176, 1024, 768, 3},   // 768 dpi on a small screen: 840 x 528
      {2, 280, 176, 1024, 768, 2},   // fits as asked
      {4, 280, 176, 3840, 2160, 4},
      {3, 280, 176, 840, 528, 3},    // exactly the screen
      {3, 280, 176, 839, 528, 2},    // one pixel short
      {5, 2000, 2000, 1024, 768, 1}, // never below 1
      {2, 0, 0, 1024, 768, 2},       // no size: nothing to fit
  };
  for (const auto& C : Cases)
    EXPECT_EQ(FittingScale(C.Scale, C.W, C.H, C.ScreenW, C.ScreenH), C.Fitting) << C.Scale << " " << C.ScreenW;
}
