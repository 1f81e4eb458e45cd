// ZelCalcShowcase: the demo's window with every opt-in behaviour of the edits on. Like the demo it
// reads no command line, files or settings, and ends when its window is closed.
#include <cstdio>
#include <exception>
#include <memory>

#include "app/Showcase.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/Graphics.h"

int main() {
  // Without any font face no text would show: say what is missing and end before opening a window.
  const TFontCheck Fonts = CheckFont(TFont());
  if (!Fonts.Message.empty()) std::fprintf(stderr, "ZelCalcShowcase: %s\n", Fonts.Message.c_str());
  if (!Fonts.Usable) return 1;
  try {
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
