// ZelCalcDemo: the main form with four numeric edits, in a real window (native X11, or SDL2 where
// there is no X display; ZC_BACKEND picks one). Besides --help and --version the program reads no
// command line, files or settings; it ends when the main window is closed (status 0), or on
// SIGINT or SIGTERM, whatever is open, after closing its windows (status 128 + the signal).
#include "app/Unit1.h"
#include "platform/program/RunProgram.h"
#include "platform/program/Version.h"

using namespace zc;

int main(int argc, char** argv) {
  return RunMainForm(argc, argv, {"ZelCalcDemo", ZELCALC_VERSION, "Four numeric edits, each with a popup calculator"},
                     Form1);
}
