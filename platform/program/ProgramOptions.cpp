/*
 * Answers the command line before any window opens: the usage text is built as one string, and the
 * option reader prints it or a refusal and hands the exit status back to its caller instead of
 * ending the process.
 */
#include "platform/program/ProgramOptions.h"

#include <cstdio>
#include <string_view>

namespace zc {

std::string ProgramUsage(const TProgramInfo& Info) {
  std::string U = "Usage: ";
  U += Info.Name;
  U += " [OPTION]\n";
  U += Info.Summary;
  // The full stop is added here, so a Summary that brings its own would show two.
  U += ".\n"
       "\n"
       "  -h, --help     show this help and end\n"
       "      --version  show the version and end\n"
       "\n"
       "Environment:\n"
       "  ZC_BACKEND     the window system: x11 (native X11) or sdl (SDL2); by default X11\n"
       "                 when DISPLAY is set, else SDL2\n"
       "  ZC_SCALE       a whole device scale from 1 to 8, instead of the desktop's Xft.dpi\n"
       "  ZC_MODULE_DIR  a folder to load the SDL backend module from, before the installed one\n";
  return U;
}

std::optional<int> HandleProgramOptions(int Argc, const char* const* Argv, const TProgramInfo& Info) {
  // Every path through the body returns, so only the first argument counts: "--version junk"
  // prints the version and gives 0.
  for (int I = 1; I < Argc; ++I) {
    const std::string_view A(Argv[I]);
    if (A == "--help" || A == "-h") {
      std::fputs(ProgramUsage(Info).c_str(), stdout);
      return 0;
    }
    if (A == "--version") {
      std::printf("%s %s\n", Info.Name, Info.Version);
      return 0;
    }
    // A lone "-" or an empty string is refused as an argument, not as an option.
    if (A.size() > 1 && A[0] == '-')
      std::fprintf(stderr, "%s: unknown option '%s'\n", Info.Name, Argv[I]);
    else
      std::fprintf(stderr, "%s: unexpected argument '%s' (the program takes no arguments)\n", Info.Name, Argv[I]);
    std::fprintf(stderr, "Try '%s --help' for more information.\n", Info.Name);
    return 2;
  }
  return std::nullopt;
}

}  // namespace zc
