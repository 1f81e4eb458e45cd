// ZelCalcDemo: the main form with four numeric edits, in a real window (native X11, or SDL2 where
// there is no X display; ZC_BACKEND picks one). The program reads no command line, files or
// settings; it ends when the main window is closed (status 0), or on SIGINT or SIGTERM, whatever
// is open, after closing its windows (status 128 + the signal).
#include <malloc.h>

#include <cstdio>
#include <exception>
#include <memory>

#include "app/Unit1.h"
#include "platform/backend/select/SelectBackend.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/Graphics.h"

int main() {
  // Blocks of 64 KiB and more (back buffers, their text planes) straight from the system and back
  // to it when freed. glibc would otherwise raise that bound after the first such block is freed
  // and keep later ones in the heap: the buffers a form's construction resizes through, and the
  // zero pages of a text plane written out by calloc, would stay resident.
  mallopt(M_MMAP_THRESHOLD, 64 * 1024);
  // Without any font face no text would show: say what is missing and end before opening a window.
  const TFontCheck Fonts = CheckFont(TFont());
  if (!Fonts.Message.empty()) std::fprintf(stderr, "ZelCalcDemo: %s\n", Fonts.Message.c_str());
  if (!Fonts.Usable) return 1;
  try {
    SetBackend(CreateBackend());
  } catch (const std::exception& Ex) {
    std::fprintf(stderr, "ZelCalcDemo: %s\n", Ex.what());
    return 1;
  }
  Application->Initialize();  // reads the locale's separators
  Application->CreateForm(Form1);
  Application->Run();
  const int Signal = Application->TerminationSignal();
  // The main form has closed: free it with everything it owns, then close the window system.
  Application->Reset();
  Form1 = nullptr;
  SetBackend(nullptr);
  return Signal ? 128 + Signal : 0;
}
