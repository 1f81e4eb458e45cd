// Where the program's modules (the SDL backend, zc_sdl.so) are looked for: found relative to the
// code that loads them as they are installed, never by where a build put them.
#pragma once

#include <string>
#include <vector>

namespace zc {

// The places for module File, first found first: ZC_MODULE_DIR when set (a build's own tests);
// LIBDIR/zelcalc/ beside a shared libzelcalc in LIBDIR; BINDIR/../LIBDIR/zelcalc/ from a program
// in BINDIR that has the library linked in; last the folder the library was configured to be
// installed in (CMAKE_INSTALL_PREFIX), for programs linked with the static library wherever
// they are.
std::vector<std::string> ModulePaths(const std::string& File);

}  // namespace zc
