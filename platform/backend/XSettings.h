// The desktop's XSETTINGS (the settings manager's _XSETTINGS_SETTINGS property, read by the X11
// backends): the few settings the framework uses.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zc {

struct TXSettings {
  std::optional<int32_t> DoubleClickTime;  // Net/DoubleClickTime, ms
  std::optional<int32_t> CursorBlinkTime;  // Net/CursorBlinkTime: one whole on-off cycle, ms
  std::optional<bool> CursorBlink;         // Net/CursorBlink: false, the caret does not blink
};

// The settings in Data, as the property holds them (either byte order); nullopt when it is not
// a settings block (too short, a length running past its end, an unknown type).
std::optional<TXSettings> ParseXSettings(std::string_view Data);

// What the framework asks for, from the settings, or the defaults where they say nothing: the
// double-click time, and the time the caret stays on or off (half the blink cycle; 0: no blink).
uint32_t DoubleClickTimeFrom(const std::optional<TXSettings>& S, uint32_t Default);
uint32_t CaretBlinkTimeFrom(const std::optional<TXSettings>& S, uint32_t Default);

// The two times of a backend, read from the settings manager again at most once a second, so
// that a setting changed (or a manager started) while the program runs is taken up.
class TDesktopTimes {
 public:
  // Read gives the settings block, empty when no settings manager runs.
  void Refresh(uint64_t NowMs, const std::function<std::string()>& Read);
  uint32_t DoubleClickTime() const { return FDoubleClick; }
  uint32_t CaretBlinkTime() const { return FBlink; }

 private:
  bool FRead = false;
  uint64_t FReadMs = 0;
  uint32_t FDoubleClick = 500, FBlink = 530;
};

}  // namespace zc
