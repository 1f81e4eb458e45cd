// The command line every program of the framework understands: --help and --version, and a
// refusal of anything else (the programs take no arguments of their own).
#pragma once

#include <optional>
#include <string>

namespace zc {

// What a program says about itself.
struct TProgramInfo {
  const char* Name;     // as it is invoked and named in its messages, "ZelCalcDemo"
  const char* Version;  // "1.0.0"
  const char* Summary;  // one line for --help, "a numeric edit with a popup calculator"
};

// The usage --help prints: the summary, the options and the environment the framework reads.
std::string ProgramUsage(const TProgramInfo& Info);

// Reads the command line. --help (or -h) prints the usage and --version the name and version on
// stdout: the program should end with status 0. Any other option or an argument is refused with
// one line on stderr and a pointer to --help: status 2. std::nullopt: nothing given, go on.
std::optional<int> HandleProgramOptions(int Argc, const char* const* Argv, const TProgramInfo& Info);

}  // namespace zc
