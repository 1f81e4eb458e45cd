/*
 * Converts text between Windows-1252, UTF-8 and ISO 8859-1, with Unicode code points as the common
 * ground. The three sets differ only in how they treat 0x80-0x9F and what lies above 0xFF, so one
 * 32-entry table serves both directions: indexed by byte going out, searched by code point coming
 * in. Whatever has no counterpart becomes '?', and no conversion fails.
 */
#include "platform/backend/CharSets.h"

namespace zc {

namespace {

// Unicode code points of Windows-1252 bytes 0x80-0x9F; the unassigned ones keep their value.
constexpr uint16_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Three bytes are the longest form needed, as the callers' code points all fit in 16 bits.
void AppendUtf8(std::string& Out, uint32_t C) {
  if (C < 0x80) {
    Out += char(C);
  } else if (C < 0x800) {
    Out += char(0xC0 | (C >> 6));
    Out += char(0x80 | (C & 0x3F));
  } else {
    Out += char(0xE0 | (C >> 12));
    Out += char(0x80 | ((C >> 6) & 0x3F));
    Out += char(0x80 | (C & 0x3F));
  }
}

}  // namespace

char UnicodeToCp1252(uint32_t C) {
  if (C < 0x80 || (C >= 0xA0 && C <= 0xFF)) return char(C);
  // The index found gives the byte: 0x20AC is entry 0, so 0x80. Code point 0x81 finds itself,
  // while 0x80 is not in the table and gives '?'.
  for (int I = 0; I < 32; ++I)
    if (kHigh1252[I] == C) return char(0x80 + I);
  return '?';
}

// Each lead byte sets the length and the top bits of C, and each continuation byte adds six more.
// E2 82 AC gives 0x2, 0x82, then 0x20AC, which is byte 0x80.
std::string Utf8ToCp1252(const std::string& Text) {
  std::string Out;
  Out.reserve(Text.size());
  const auto* P = reinterpret_cast<const unsigned char*>(Text.data());
  const size_t N = Text.size();
  size_t I = 0;
  while (I < N) {
    const unsigned char B = P[I];
    int Len;
    uint32_t C;
    if (B < 0x80) { Len = 1; C = B; }
    else if (B >= 0xC2 && B <= 0xDF) { Len = 2; C = B & 0x1F; }
    else if (B >= 0xE0 && B <= 0xEF) { Len = 3; C = B & 0x0F; }
    else if (B >= 0xF0 && B <= 0xF4) { Len = 4; C = B & 0x07; }
    else { Out += '?'; ++I; continue; }
    int Got = 1;
    while (Got < Len && I + Got < N && (P[I + Got] & 0xC0) == 0x80) {
      C = (C << 6) | (P[I + Got] & 0x3F);
      ++Got;
    }
    // Two-byte overlong forms need no test, because the lead bytes C0 and C1 are refused above.
    const bool Overlong = (Len == 3 && C < 0x800) || (Len == 4 && C < 0x10000);
    if (Got < Len || Overlong || C > 0x10FFFF || (C >= 0xD800 && C <= 0xDFFF)) {
      Out += '?';
      // The byte that broke the sequence is read again as a new start: E2 82 41 gives "?A".
      I += Got;  // skip the lead byte and the continuation bytes that belonged to it
      continue;
    }
    Out += UnicodeToCp1252(C);
    I += Len;
  }
  return Out;
}

std::string Cp1252ToUtf8(const std::string& Text) {
  std::string Out;
  Out.reserve(Text.size() * 2);
  for (char Ch : Text) {
    const auto B = static_cast<unsigned char>(Ch);
    AppendUtf8(Out, B >= 0x80 && B < 0xA0 ? kHigh1252[B - 0x80] : B);
  }
  return Out;
}

std::string Latin1ToCp1252(const std::string& Text) {
  std::string Out = Text;
  for (char& Ch : Out) Ch = UnicodeToCp1252(static_cast<unsigned char>(Ch));
  return Out;
}

std::string Cp1252ToLatin1(const std::string& Text) {
  std::string Out = Text;
  for (char& Ch : Out) {
    const auto B = static_cast<unsigned char>(Ch);
    // Entries equal to their own byte are the unassigned ones, which pass unchanged.
    if (B >= 0x80 && B < 0xA0 && kHigh1252[B - 0x80] != B) Ch = '?';
  }
  return Out;
}

}  // namespace zc
