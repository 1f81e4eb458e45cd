// ZelCalcShowcase: the demo's window with every opt-in behaviour of the edits on. Like the demo it
// reads no command line, files or settings, and ends when its window is closed.
#include <cstdio>
#include <exception>
#include <memory>

#include "app/Showcase.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/forms/Forms.h"
#include "platform/sysutils/SysUtils.h"

int main() {
  try {
    SetBackend(std::make_unique<TSdlBackend>());
  } catch (const std::exception& Ex) {
    std::fprintf(stderr, "ZelCalcShowcase: %s\n", Ex.what());
    return 1;
  }
  InitLocaleSeparators();
  Application->Initialize();
  Application->CreateForm(ShowcaseForm);
  Application->Run();
  Application->Reset();
  ShowcaseForm = nullptr;
  SetBackend(nullptr);
  return 0;
}
