// libFuzzer entry of one target; ZC_FUZZ_TARGET names the target function. A broken invariant
// prints its message and aborts, so libFuzzer keeps the input as a crash.
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "fuzz/Targets.h"

using namespace zc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  try {
    ZC_FUZZ_TARGET(Data, Size);
  } catch (const TInvariantFailure& F) {
    std::fprintf(stderr, "invariant broken: %s\n", F.what());
    std::abort();
  }
  return 0;
}
