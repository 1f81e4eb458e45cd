// Where the device scale comes from: the desktop's Xft.dpi (the X resource desktops set), an
// override in the environment, and the rounding between a dpi and a whole scale. Pure functions
// apart from ChooseDeviceScale, which reads the environment; the real backends share them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zc {

// The environment variable that overrides the desktop's scale: a whole number from 1 to 8.
inline constexpr const char* kScaleVariable = "ZC_SCALE";
inline constexpr int32_t kMaxDeviceScale = 8;

// Xft.dpi's value in the text of the root window's RESOURCE_MANAGER property (lines of
// "name:<blanks>value"); nothing when the resource is missing or not a positive number. When the
// name appears twice the last line wins, as in the X resource database.
std::optional<double> XftDpiFromResources(std::string_view Resources);
// Dpi / 96 rounded to the nearest whole number, halves up, kept within 1..kMaxDeviceScale.
int32_t ScaleFromDpi(double Dpi);
// The override's value: nothing when Value is null or empty; nothing with Error set when it is
// not a whole number from 1 to kMaxDeviceScale.
std::optional<int32_t> ParseScaleOverride(const char* Value, std::string& Error);
// The scale a backend uses: the override from the environment when it is valid, else Desktop.
// An invalid override is reported on stderr once and then ignored.
int32_t ChooseDeviceScale(int32_t Desktop);

// Whether the environment names a valid scale (which no cap lowers).
bool ScaleOverridden();
// The largest scale up to Scale at which a window of Width x Height logical pixels fits a screen
// of ScreenWidth x ScreenHeight device pixels; at least 1.
int32_t FittingScale(int32_t Scale, int32_t Width, int32_t Height, int32_t ScreenWidth, int32_t ScreenHeight);

}  // namespace zc
