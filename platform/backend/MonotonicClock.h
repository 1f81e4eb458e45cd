// Milliseconds of the monotonic clock: the time base of the real backends' event stamps and
// waits, which no change of the wall clock can move.
#pragma once

#include <time.h>

#include <cstdint>

namespace zc {

inline uint64_t MonotonicMs() {
  timespec T{};
  clock_gettime(CLOCK_MONOTONIC, &T);
  return uint64_t(T.tv_sec) * 1000 + uint64_t(T.tv_nsec) / 1000000;
}

}  // namespace zc
