// Which backend the environment picks, and the one-line refusals.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/backend/select/SelectBackend.h"

TEST(SelectBackend, EnvironmentPicksTheBackend) {
  const TBackendKind X11OrSdl = HaveX11Backend() ? TBackendKind::X11 : TBackendKind::Sdl;
  struct TCase {
    const char* ZcBackend;
    const char* Display;
    TBackendKind Expected;
  };
  const TCase Cases[] = {
      {nullptr, ":0", X11OrSdl},            // an X display: the native backend where built
      {"", ":0", X11OrSdl},                 // an empty choice is no choice
      {nullptr, nullptr, TBackendKind::Sdl},  // no X display: SDL (Wayland, other systems)
      {nullptr, "", TBackendKind::Sdl},
      {"sdl", ":0", TBackendKind::Sdl},     // named explicitly, whatever DISPLAY says
      {"sdl", nullptr, TBackendKind::Sdl},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(ChooseBackend(C.ZcBackend, C.Display), C.Expected)
        << (C.ZcBackend ? C.ZcBackend : "(unset)") << " / " << (C.Display ? C.Display : "(unset)");
  if (HaveX11Backend()) {
    EXPECT_EQ(ChooseBackend("x11", nullptr), TBackendKind::X11);
  }
}

TEST(SelectBackend, UnknownOrMissingBackendIsOneClearLine) {
  std::vector<const char*> Bad = {"SDL", "xcb", "headless"};
  if (!HaveX11Backend()) Bad.push_back("x11");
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
