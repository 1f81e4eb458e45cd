#include "platform/program/RunProgram.h"

#include <malloc.h>

#include <cstdio>
#include <exception>

#include "platform/backend/select/SelectBackend.h"
#include "platform/graphics/Graphics.h"

int OpenWindowSystem(const char* Name) {
  // Blocks of 64 KiB and more (back buffers, their text planes) straight from the system and back
  // to it when freed. glibc would otherwise raise that bound after the first such block is freed
  // and keep later ones in the heap: the buffers a form's construction resizes through, and the
  // zero pages of a text plane written out by calloc, would stay resident.
  mallopt(M_MMAP_THRESHOLD, 64 * 1024);
  // Without any font face no text would show: say what is missing and end before opening a window.
  const TFontCheck Fonts = CheckFont(TFont());
  if (!Fonts.Message.empty()) std::fprintf(stderr, "%s: %s\n", Name, Fonts.Message.c_str());
  if (!Fonts.Usable) return 1;
  try {
    SetBackend(CreateBackend());
  } catch (const std::exception& Ex) {
    std::fprintf(stderr, "%s: %s\n", Name, Ex.what());
    return 1;
  }
  return 0;
}

int CloseWindowSystem() {
  const int Signal = Application->TerminationSignal();
  // The main form has closed: free it with everything it owns, then close the window system.
  Application->Reset();
  SetBackend(nullptr);
  return Signal ? 128 + Signal : 0;
}
