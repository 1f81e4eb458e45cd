#include "platform/backend/select/ModulePath.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

namespace zc {

namespace {

// The directory of the file that holds this code, with a trailing slash: the shared library, or
// the program it is linked into. Empty when unknown.
std::string CodeDir() {
  Dl_info Info{};
  if (!dladdr(reinterpret_cast<const void*>(&CodeDir), &Info) || !Info.dli_fname) return {};
  std::string Path = Info.dli_fname;
  if (Path.empty() || Path[0] != '/') {  // the main program, named as it was started
    char Exe[4096];
    const ssize_t N = readlink("/proc/self/exe", Exe, sizeof Exe - 1);
    if (N <= 0) return {};
    Path.assign(Exe, size_t(N));
  }
  return Path.substr(0, Path.rfind('/') + 1);
}

}  // namespace

std::vector<std::string> ModulePaths(const std::string& File) {
  std::vector<std::string> Paths;
  if (const char* Dir = std::getenv("ZC_MODULE_DIR"); Dir && *Dir) Paths.push_back(std::string(Dir) + "/" + File);
  if (const std::string Dir = CodeDir(); !Dir.empty()) {
    Paths.push_back(Dir + "zelcalc/" + File);
    Paths.push_back(Dir + ZC_BIN_TO_LIBDIR "/zelcalc/" + File);
  }
  Paths.push_back(ZC_INSTALLED_MODULE_DIR "/" + File);
  return Paths;
}

}  // namespace zc
