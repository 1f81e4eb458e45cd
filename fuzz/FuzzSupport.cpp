/*
 * Turns a failed check into an exception, renders texts and extended values unambiguously for its
 * message, and builds extended values from raw input bytes.
 */
#include "fuzz/FuzzSupport.h"

#include <cstdio>

#include "platform/sysutils/SysUtils.h"

using namespace zc;

void FailInvariant(const char* File, int Line, const std::string& What) {
  throw TInvariantFailure(std::string(File) + ":" + std::to_string(Line) + ": " + What);
}

std::string Quoted(const std::string& S) {
  std::string Out = "\"";
  // Unsigned, so byte 0xA0 prints as \xA0; a negative char would widen to int and print as
  // FFFFFFA0.
  for (unsigned char c : S) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      Out += char(c);
    } else {
      char Buf[8];
      std::snprintf(Buf, sizeof Buf, "\\x%02X", c);
      Out += Buf;
    }
  }
  return Out + "\"";
}

std::string Exact(long double V) {
  unsigned char Bytes[sizeof(long double)] = {};
  // The x87 format fills ten bytes; the rest is padding with no defined content.
  std::memcpy(Bytes, &V, 10);
  char Buf[96];
  std::snprintf(Buf, sizeof Buf, "%.21Lg [%02X%02X:%02X%02X%02X%02X%02X%02X%02X%02X]", V, Bytes[9],
                Bytes[8], Bytes[7], Bytes[6], Bytes[5], Bytes[4], Bytes[3], Bytes[2], Bytes[1],
                Bytes[0]);
  return Buf;
}

long double TFuzzInput::Extended() {
  uint64_t Mant = 0;
  for (int i = 0; i < 8; ++i) Mant |= uint64_t(Byte()) << (8 * i);
  const uint16_t SignExp = Word();
  // With SignExp 0x3FFF and a zero Mant, setting bit 63 gives 1.0; exponent 0x7FFF still yields
  // infinities and NaNs.
  if ((SignExp & 0x7FFF) != 0)
    Mant |= uint64_t(1) << 63;
  else
    Mant &= ~(uint64_t(1) << 63);
  unsigned char Bytes[sizeof(long double)] = {};
  std::memcpy(Bytes, &Mant, 8);
  std::memcpy(Bytes + 8, &SignExp, 2);
  long double V;
  std::memcpy(&V, Bytes, sizeof V);
  return V;
}
