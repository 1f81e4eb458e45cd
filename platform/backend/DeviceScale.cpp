/*
 * Works out how many device pixels make a logical pixel. A dpi read from X resource text is
 * rounded to a whole scale, the environment variable named by kScaleVariable can override the
 * desktop's value, and a scale can be lowered until a form fits the screen. The scales chosen here
 * are at least 1.
 */
#include "platform/backend/DeviceScale.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zc {

namespace {
std::string_view Trim(std::string_view S) {
  while (!S.empty() && (S.front() == ' ' || S.front() == '\t')) S.remove_prefix(1);
  while (!S.empty() && (S.back() == ' ' || S.back() == '\t' || S.back() == '\r')) S.remove_suffix(1);
  return S;
}
}  // namespace

// The last Xft.dpi line decides, even when its value is unusable: "96" followed by "abc" leaves no
// dpi.
std::optional<double> XftDpiFromResources(std::string_view Resources) {
  std::optional<double> Dpi;
  while (!Resources.empty()) {
    const size_t End = Resources.find('\n');
    std::string_view Line = Resources.substr(0, End);
    Resources.remove_prefix(End == std::string_view::npos ? Resources.size() : End + 1);
    const size_t Colon = Line.find(':');
    if (Colon == std::string_view::npos || Trim(Line.substr(0, Colon)) != "Xft.dpi") continue;
    // Copied because strtod needs a terminating zero, which a view does not have.
    const std::string Value(Trim(Line.substr(Colon + 1)));
    char* Stop = nullptr;
    errno = 0;
    const double D = std::strtod(Value.c_str(), &Stop);
    if (Value.empty() || *Stop != '\0' || errno != 0 || !(D > 0) || !std::isfinite(D)) {
      Dpi.reset();  // the last line says "no usable dpi"
      continue;
    }
    Dpi = D;
  }
  return Dpi;
}

// Rounds to the nearest whole scale, halves upward: 144 dpi gives 2, 143 gives 1. The negated test
// also sends NaN to 1.
int32_t ScaleFromDpi(double Dpi) {
  if (!(Dpi > 0)) return 1;
  const double S = std::floor(Dpi / 96.0 + 0.5);
  if (S < 1) return 1;
  return S > kMaxDeviceScale ? kMaxDeviceScale : int32_t(S);
}

std::optional<int32_t> ParseScaleOverride(const char* Value, std::string& Error) {
  Error.clear();
  if (!Value || !*Value) return std::nullopt;
  int32_t S = 0;
  bool Digits = true;
  for (const char* P = Value; *P; ++P) {
    // Stopping once S has passed the maximum keeps a long run of digits from overflowing it.
    if (*P < '0' || *P > '9' || S > kMaxDeviceScale) {
      Digits = false;
      break;
    }
    S = S * 10 + (*P - '0');
  }
  if (Digits && S >= 1 && S <= kMaxDeviceScale) return S;
  Error = std::string(kScaleVariable) + " must be a whole number from 1 to " + std::to_string(kMaxDeviceScale) +
          ", not \"" + Value + "\"";
  return std::nullopt;
}

// A valid override wins; a malformed one is reported once per run and the desktop's scale is used.
int32_t ChooseDeviceScale(int32_t Desktop) {
  std::string Error;
  if (auto S = ParseScaleOverride(std::getenv(kScaleVariable), Error)) return *S;
  if (!Error.empty()) {
    static bool Told = false;
    if (!Told) std::fprintf(stderr, "%s: %s; using the desktop's scale %d\n", program_invocation_short_name, Error.c_str(), Desktop);
    Told = true;
  }
  return Desktop < 1 ? 1 : Desktop;
}

bool ScaleOverridden() {
  std::string Error;
  return ParseScaleOverride(std::getenv(kScaleVariable), Error).has_value();
}

// Whole division rounds down: an 800 x 600 form on 1920 x 1080 allows 2 across but 1 down, so 1. A
// size of zero or less sets no limit.
int32_t FittingScale(int32_t Scale, int32_t Width, int32_t Height, int32_t ScreenWidth, int32_t ScreenHeight) {
  int32_t S = Scale;
  if (Width > 0) S = std::min(S, ScreenWidth / Width);
  if (Height > 0) S = std::min(S, ScreenHeight / Height);
  return std::max(1, S);
}

}  // namespace zc
