// Shared pieces of the fuzz targets: the invariant check that fails an input, and a reader that
// takes typed values from the front of the fuzzer's bytes.
//
// Every target is a function `void FuzzXxx(const uint8_t* Data, size_t Size)`. The libFuzzer
// entry calls it and lets a failed check end the process (the fuzzer saves the input); the gtest
// replayer calls it over the committed corpus and over generated inputs and reports the failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tests/support/SeparatorGuard.h"

// A broken invariant. Thrown, never caught inside a target.
class TInvariantFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void FailInvariant(const char* File, int Line, const std::string& What);

// ZC_CHECK(cond, "message" << value ...): fails the input when cond is false.
#define ZC_CHECK(Cond, Msg)                                           \
  do {                                                                \
    if (!(Cond)) {                                                    \
      std::ostringstream zc_check_os;                                 \
      zc_check_os << #Cond << ": " << Msg;                            \
      FailInvariant(__FILE__, __LINE__, zc_check_os.str());           \
    }                                                                 \
  } while (0)

// Printable form of a text for failure messages: bytes outside 0x20..0x7E as \xHH.
std::string Quoted(const std::string& S);
// Exact form of an extended value for failure messages (%.21Lg and the bit pattern).
std::string Exact(long double V);

// Takes values from the front of the data; past the end it yields zeros and empty texts.
class TFuzzInput {
 public:
  TFuzzInput(const uint8_t* Data, size_t Size) : FData(Data), FSize(Size) {}
  bool Empty() const { return FPos >= FSize; }
  size_t Left() const { return FPos < FSize ? FSize - FPos : 0; }
  uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
  uint16_t Word() { return uint16_t(Byte() | (Byte() << 8)); }
  // Any valid extended value: sign, 15-bit exponent, 64-bit significand whose integer bit is set
  // exactly when the exponent is not zero (so no unnormals or pseudo-denormals, which no
  // arithmetic produces).
  long double Extended();
  // The rest of the data as a text.
  std::string Rest() {
    std::string S(reinterpret_cast<const char*>(FData) + (FPos < FSize ? FPos : FSize), Left());
    FPos = FSize;
    return S;
  }

 private:
  const uint8_t* FData;
  size_t FSize;
  size_t FPos = 0;
};

