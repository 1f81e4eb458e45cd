// Which backend the environment picks, and the one-line refusals.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/backend/select/SelectBackend.h"

using namespace zc;

TEST(SelectBackend, EnvironmentPicksTheBackend) {
  const TBackendKind X11OrSdl = HaveX11Backend() ? TBackendKind::X11 : TBackendKind::Sdl;
  const TBackendKind WaylandOrX11 = HaveWaylandBackend() ? TBackendKind::Wayland : X11OrSdl;
  const TBackendKind WaylandOrSdl = HaveWaylandBackend() ? TBackendKind::Wayland : TBackendKind::Sdl;
  struct TCase {
    const char* ZcBackend;
    const char* Display;
    TBackendKind Expected;
    const char* WaylandDisplay = nullptr;
  };
  const TCase Cases[] = {
      {nullptr, ":0", X11OrSdl},            // an X display: the native backend where built
      {"", ":0", X11OrSdl},                 // an empty choice is no choice
      {nullptr, nullptr, TBackendKind::Sdl},  // no X display: SDL (Wayland, other systems)
      {nullptr, "", TBackendKind::Sdl},
      {"sdl", ":0", TBackendKind::Sdl},     // named explicitly, whatever DISPLAY says
      {"sdl", nullptr, TBackendKind::Sdl},
      // A Wayland session: the native Wayland backend first, whatever DISPLAY says (Xwayland).
      {nullptr, ":0", WaylandOrX11, "wayland-0"},
      {nullptr, nullptr, WaylandOrSdl, "wayland-0"},
      {nullptr, ":0", X11OrSdl, ""},
      {"x11", ":0", HaveX11Backend() ? TBackendKind::X11 : TBackendKind::Sdl, "wayland-0"},
      {"sdl", nullptr, TBackendKind::Sdl, "wayland-0"},
  };
  for (const TCase& C : Cases) {
    if (C.ZcBackend && std::string(C.ZcBackend) == "x11" && !HaveX11Backend()) continue;
    EXPECT_EQ(ChooseBackend(C.ZcBackend, C.Display, C.WaylandDisplay), C.Expected)
        << (C.ZcBackend ? C.ZcBackend : "(unset)") << " / " << (C.Display ? C.Display : "(unset)") << " / "
        << (C.WaylandDisplay ? C.WaylandDisplay : "(unset)");
  }
  if (HaveX11Backend()) {
    EXPECT_EQ(ChooseBackend("x11", nullptr), TBackendKind::X11);
  }
  if (HaveWaylandBackend()) {
    EXPECT_EQ(ChooseBackend("wayland", ":0", nullptr), TBackendKind::Wayland);
  }
}

TEST(SelectBackend, UnknownOrMissingBackendIsOneClearLine) {
  std::vector<const char*> Bad = {"SDL", "xcb", "headless"};
  if (!HaveX11Backend()) Bad.push_back("x11");
  if (!HaveWaylandBackend()) Bad.push_back("wayland");
  for (const char* Name : Bad) {
    try {
      ChooseBackend(Name, ":0");
      ADD_FAILURE() << Name << " was accepted";
    } catch (const std::runtime_error& Ex) {
      const std::string What = Ex.what();
      EXPECT_NE(What.find("ZC_BACKEND"), std::string::npos) << What;
      EXPECT_EQ(What.find('\n'), std::string::npos) << What;
    }
  }
}
