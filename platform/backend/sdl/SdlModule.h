// The one entry point of the SDL backend module (zc_sdl.so), which the program loads only when it
// chooses SDL, so that the X11 path maps neither SDL nor the libraries SDL pulls in.
//
// Nothing crosses the module boundary as an exception: the program's C++ runtime is linked into
// it statically and the module uses the shared one, and an exception must be thrown and caught by
// the same runtime. So the factory reports failure through its return value, and a backend made
// here reports a window it could not create as window 0 with the reason in LastError.
#pragma once

#include <cstddef>

#include "platform/backend/Backend.h"

namespace zc {

// Module-side counterpart of IBackend's throwing calls.
class IModuleBackend : public IBackend {
 public:
  // Why the last CreateWindow returned 0.
  virtual const char* LastError() const = 0;
};

extern "C" {
// Creates the SDL backend, or returns nullptr with a one-line reason in Error (NUL-terminated,
// cut to ErrorSize). Freed by deleting it through its virtual destructor.
using TCreateSdlBackend = IModuleBackend* (*)(char* Error, size_t ErrorSize);
IModuleBackend* ZcCreateSdlBackend(char* Error, size_t ErrorSize);
}

constexpr const char* kCreateSdlBackendSymbol = "ZcCreateSdlBackend";

}  // namespace zc
