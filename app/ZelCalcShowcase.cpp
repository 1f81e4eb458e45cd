// ZelCalcShowcase: the demo's window with every opt-in behaviour of the edits on, in a real window
// through the backend the demo would pick (ZC_BACKEND, else native X11 where there is a display,
// else SDL2). Like the demo it reads no command line beyond --help and --version, no files or
// settings, and ends when its window is closed (status 0) or on SIGINT or SIGTERM (status 128 +
// the signal).
#include "app/Showcase.h"
#include "platform/program/RunProgram.h"
#include "platform/program/Version.h"

using namespace zc;

int main(int argc, char** argv) {
  return RunMainForm(argc, argv,
                     {"ZelCalcShowcase", ZELCALC_VERSION, "The demo's numeric edits with every opt-in behaviour on"},
                     ShowcaseForm);
}
