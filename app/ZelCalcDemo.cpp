// ZelCalcDemo: the main form with four numeric edits, in a real window through SDL2. The program
// reads no command line, files or settings; it ends when the main window is closed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

#include "app/Unit1.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/xcb/XcbBackend.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/Graphics.h"

int main() {
  // Without any font face no text would show: say what is missing and end before opening a window.
  const TFontCheck Fonts = CheckFont(TFont());
  if (!Fonts.Message.empty()) std::fprintf(stderr, "ZelCalcDemo: %s\n", Fonts.Message.c_str());
  if (!Fonts.Usable) return 1;
  try {
    const char* Choice = std::getenv("ZC_BACKEND");
    if (Choice && std::strcmp(Choice, "x11") == 0)
      SetBackend(std::make_unique<TXcbBackend>());
    else
      SetBackend(std::make_unique<TSdlBackend>());
  } catch (const std::exception& Ex) {
    std::fprintf(stderr, "ZelCalcDemo: %s\n", Ex.what());
    return 1;
  }
  Application->Initialize();  // reads the locale's separators
  Application->CreateForm(Form1);
  Application->Run();
  // The main form has closed: free it with everything it owns, then close the window system.
  Application->Reset();
  Form1 = nullptr;
  SetBackend(nullptr);
  return 0;
}
