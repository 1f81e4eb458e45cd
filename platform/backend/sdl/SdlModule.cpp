/*
 * Builds the SDL backend behind a C entry point, turning whatever its constructor throws into a
 * null result and a message.
 */
#include "platform/backend/sdl/SdlModule.h"

#include <cstdio>
#include <exception>

#include "platform/backend/sdl/SdlBackend.h"

namespace zc {

extern "C" __attribute__((visibility("default"))) IModuleBackend* ZcCreateSdlBackend(char* Error,
                                                                                    size_t ErrorSize) {
  try {
    return new TSdlBackend();
  } catch (const std::exception& Ex) {
    // With a null or zero-sized Error, only the null result tells of the failure.
    if (Error && ErrorSize) std::snprintf(Error, ErrorSize, "%s", Ex.what());
  } catch (...) {
    if (Error && ErrorSize) std::snprintf(Error, ErrorSize, "the SDL backend failed to start");
  }
  return nullptr;
}

}  // namespace zc
