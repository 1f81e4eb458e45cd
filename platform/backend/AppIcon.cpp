#include "platform/backend/AppIcon.h"

namespace zc {

// The pixels zc_icongen wrote at build time (AppIconPixels.cpp), with C linkage so that they are
// one object wherever this file's declarations sit.
extern "C" const uint32_t zc_app_icon_cardinals[];
extern "C" const size_t zc_app_icon_cardinal_count;

const uint32_t* AppIconCardinals(size_t& Count) {
  Count = zc_app_icon_cardinal_count;
  return zc_app_icon_cardinals;
}

const uint32_t* AppIconPixels(int Size) {
  size_t At = 0;
  while (At + 2 <= zc_app_icon_cardinal_count) {
    if (zc_app_icon_cardinals[At] == uint32_t(Size)) return zc_app_icon_cardinals + At + 2;
    At += 2 + size_t(zc_app_icon_cardinals[At]) * zc_app_icon_cardinals[At + 1];
  }
  return nullptr;
}

}  // namespace zc
