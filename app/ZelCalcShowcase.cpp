// ZelCalcShowcase: the demo's window with every opt-in behaviour of the edits on, in a real window
// through the backend the demo would pick (ZC_BACKEND, else native X11 where there is a display,
// else SDL2). Like the demo it reads no command line, files or settings, and ends when its window
// is closed.
#include <malloc.h>

#include <cstdio>
#include <exception>
#include <memory>

#include "app/Showcase.h"
#include "platform/backend/select/SelectBackend.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/Graphics.h"

int main() {
  // As in the demo: blocks of 64 KiB and more (back buffers, their text planes) straight from the
  // system and back to it when freed, so that buffers freed after start-up do not stay resident.
  mallopt(M_MMAP_THRESHOLD, 64 * 1024);
  // Without any font face no text would show: say what is missing and end before opening a window.
  const TFontCheck Fonts = CheckFont(TFont());
  if (!Fonts.Message.empty()) std::fprintf(stderr, "ZelCalcShowcase: %s\n", Fonts.Message.c_str());
  if (!Fonts.Usable) return 1;
  try {
    SetBackend(CreateBackend());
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
