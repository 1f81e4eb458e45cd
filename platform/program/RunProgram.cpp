#include "platform/program/RunProgram.h"

#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <exception>
#include <new>

#include "platform/backend/Signals.h"
#include "platform/backend/select/SelectBackend.h"
#include "platform/graphics/Graphics.h"

namespace zc {

int OpenWindowSystem(const char* Name) {
  // From the first thing the program does to its end, a termination signal is recorded and ends
  // the run with 128 + the signal, whatever start-up was doing when it came.
  HoldTerminationSignals();
  // Blocks of 64 KiB and more (back buffers, their text planes) straight from the system and back
  // to it when freed. glibc would otherwise raise that bound after the first such block is freed
  // and keep later ones in the heap: the buffers a form's construction resizes through, and the
  // zero pages of a text plane written out by calloc, would stay resident.
  mallopt(M_MMAP_THRESHOLD, 64 * 1024);
  // The font rasteriser runs deep (FreeType's autofitter on a first glyph): with less stack it
  // would crash before the first frame without a word.
  constexpr rlim_t kStackNeed = 256 * 1024;
  if (rlimit L{}; getrlimit(RLIMIT_STACK, &L) == 0 && L.rlim_cur != RLIM_INFINITY && L.rlim_cur < kStackNeed) {
    std::fprintf(stderr, "%s: a stack of %llu KiB is too small to draw text; it needs %llu KiB (ulimit -s %llu)\n", Name,
                 static_cast<unsigned long long>(L.rlim_cur / 1024), static_cast<unsigned long long>(kStackNeed / 1024),
                 static_cast<unsigned long long>(kStackNeed / 1024));
    return 1;
  }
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

int ReportStartFailure(const char* Name, const std::exception& Ex) {
  std::fprintf(stderr, "%s: %s\n", Name,
               dynamic_cast<const std::bad_alloc*>(&Ex) ? "out of memory while making its windows" : Ex.what());
  // Whatever was made goes, as at a normal end; the run did not start.
  CloseWindowSystem();
  return 1;
}

}  // namespace zc
