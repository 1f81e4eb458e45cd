// ZelCalcShowcase: the demo's window with every opt-in behaviour of the edits on, in a real window
// through the backend the demo would use (ZC_BACKEND=x11 for the native X11 one, SDL2 otherwise).
// Like the demo it reads no command line, files or settings, and ends when its window is closed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

#include "app/Showcase.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/xcb/XcbBackend.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/Graphics.h"

int main() {
  // Without any font face no text would show: say what is missing and end before opening a window.
  const TFontCheck Fonts = CheckFont(TFont());
  if (!Fonts.Message.empty()) std::fprintf(stderr, "ZelCalcShowcase: %s\n", Fonts.Message.c_str());
  if (!Fonts.Usable) return 1;
  try {
    const char* Choice = std::getenv("ZC_BACKEND");
    if (Choice && std::strcmp(Choice, "x11") == 0)
      SetBackend(std::make_unique<TXcbBackend>());
    else
      SetBackend(std::make_unique<TSdlBackend>());
  } catch (const std::exception& Ex) {
    std::fprintf(stderr, "ZelCalcShowcase: %s\n", Ex.what());
    return 1;
  }
  Application->Initialize();  // reads the locale's separators
  Application->CreateForm(ShowcaseForm);
  Application->Run();
  Application->Reset();
  ShowcaseForm = nullptr;
  SetBackend(nullptr);
  return 0;
}
