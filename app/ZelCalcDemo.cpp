// ZelCalcDemo: the main form with four numeric edits, in a real window through SDL2. The program
// reads no command line, files or settings; it ends when the main window is closed.
#include <cstdio>
#include <exception>
#include <memory>

#include "app/Unit1.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/forms/Forms.h"
#include "platform/sysutils/SysUtils.h"

int main() {
  try {
    SetBackend(std::make_unique<TSdlBackend>());
  } catch (const std::exception& Ex) {
    std::fprintf(stderr, "ZelCalcDemo: %s\n", Ex.what());
    return 1;
  }
  InitLocaleSeparators();
  Application->Initialize();
  Application->CreateForm(Form1);
  Application->Run();
  // The main form has closed: free it with everything it owns, then close the window system.
  Application->Reset();
  Form1 = nullptr;
  SetBackend(nullptr);
  return 0;
}
