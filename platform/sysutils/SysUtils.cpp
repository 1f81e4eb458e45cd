#include "platform/sysutils/SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <string_view>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ZC_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZC_LEAK_CHECKS 1
#endif
#endif
#ifdef ZC_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
#endif

namespace zc {

char DecimalSeparator = '.';
char ThousandSeparator = ',';

// ---------------------------------------------------------------------------------------------
// Locale

namespace {

// One 8-bit character for a locale's separator text, or 0 when it has none. The text is in the
// locale's character set: a single byte stands for itself; in UTF-8, code points up to U+00FF keep
// their Latin-1 (and so Windows-1252) byte, and the narrow and thin spaces some locales group
// digits with become the no-break space 0xA0.
char SeparatorChar(const char* Text) {
  if (Text == nullptr || Text[0] == '\0') return 0;
  const auto* u = reinterpret_cast<const unsigned char*>(Text);
  if (u[1] == '\0') return static_cast<char>(u[0]);
  if (u[2] == '\0' && (u[0] & 0xE0) == 0xC0 && (u[1] & 0xC0) == 0x80) {
    unsigned cp = ((u[0] & 0x1Fu) << 6) | (u[1] & 0x3Fu);
    return cp <= 0xFF ? static_cast<char>(cp) : 0;
  }
  if (u[3] == '\0' && u[0] == 0xE2 && u[1] == 0x80 && (u[2] == 0xAF || u[2] == 0x89))
    return static_cast<char>(0xA0);  // U+202F narrow no-break space, U+2009 thin space
  return 0;
}

}  // namespace

void InitLocaleSeparators() {
  DecimalSeparator = '.';
  ThousandSeparator = ',';
  // With LOCPATH set, glibc's newlocale leaks its copy of the path list (some 30 bytes a call);
  // the program reads the locale once, and the leak checker is told the allocation is glibc's.
#ifdef ZC_LEAK_CHECKS
  __lsan_disable();
#endif
  locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
#ifdef ZC_LEAK_CHECKS
  __lsan_enable();
#endif
  if (loc == static_cast<locale_t>(nullptr)) return;
  const char dec = SeparatorChar(nl_langinfo_l(RADIXCHAR, loc));
  const char thou = SeparatorChar(nl_langinfo_l(THOUSEP, loc));
  freelocale(loc);
  if (dec != 0) DecimalSeparator = dec;
  if (thou != 0 && thou != DecimalSeparator)
    ThousandSeparator = thou;
  else if (ThousandSeparator == DecimalSeparator)
    ThousandSeparator = DecimalSeparator == ',' ? '.' : ',';
}

// ---------------------------------------------------------------------------------------------
// Decimal digits of an extended value

namespace {

// A finite non-negative value as 0.Digits x 10^Exponent: Digits has no leading or trailing
// zeros; a zero has no digits and Exponent 0.
struct TDecimal {
  std::string Digits;
  long long Exponent = 0;
};

// The value's first Precision + 1 significant digits, printed by glibc's exact binary-to-decimal
// conversion (rounded to nearest at the last printed digit), trailing zeros dropped. The usual
// precisions print into a buffer on the stack.
TDecimal PrintedDigits(long double Magnitude, int Precision) {
  TDecimal d;
  if (Magnitude == 0) return d;
  char small[128];
  std::string big;
  const size_t size = static_cast<size_t>(Precision) + 32;
  char* buf = small;
  if (size > sizeof small) {
    big.resize(size);
    buf = big.data();
  }
  const int len = std::snprintf(buf, size, "%.*Le", Precision, Magnitude);
  if (len <= 0 || static_cast<size_t>(len) >= size) return d;  // cannot happen
  const char* e = static_cast<const char*>(std::memchr(buf, 'e', static_cast<size_t>(len)));
  if (e == nullptr) return d;
  // One digit, the radix character (whatever it is) when more digits follow, the other digits.
  const char* p = buf + 1;
  while (p < e && !(*p >= '0' && *p <= '9')) ++p;
  d.Digits.reserve(static_cast<size_t>(e - p) + 1);
  d.Digits += buf[0];
  d.Digits.append(p, static_cast<size_t>(e - p));
  d.Exponent = std::strtol(e + 1, nullptr, 10) + 1;
  d.Digits.erase(std::min(d.Digits.find_last_not_of('0') + 1, d.Digits.size()));
  if (d.Digits.empty()) d.Exponent = 0;
  return d;
}

// A precision at which PrintedDigits is exact: the value is m x 2^e with m odd, so its decimal
// expansion has the digits of the integer m x 2^e (e >= 0) or of m x 5^-e (e < 0).
int ExactPrecision(long double Magnitude) {
  int e = 0;
  const long double f = std::frexp(Magnitude, &e);
  uint64_t m = static_cast<uint64_t>(std::ldexp(f, 64));
  e -= 64;
  const int zeros = __builtin_ctzll(m);
  m >>= zeros;
  e += zeros;
  const double digits = std::log10(static_cast<double>(m)) + (e >= 0 ? e * 0.30103 : -e * 0.69898);
  return static_cast<int>(digits) + 3;
}

// The decimal digits of a finite non-negative value, enough to round it to Keep significant
// digits exactly as its exact value would round: 81 digits decide unless the digits after the
// first Keep read as a half as far as printed ("50...0" or "49...9"); then it is printed in full.
TDecimal ExactDigitsOf(long double Magnitude, long long Keep) {
  constexpr int Short = 80;
  TDecimal d = PrintedDigits(Magnitude, Short);
  if (Keep < 0 || Keep >= Short || Keep >= static_cast<long long>(d.Digits.size())) return d;
  // The digits from Keep on, with the dropped trailing zeros (which end any run of nines).
  const std::string& g = d.Digits;
  const size_t k = static_cast<size_t>(Keep);
  const bool nearHalf =
      (g[k] == '5' && g.find_first_not_of('0', k + 1) == std::string::npos) ||
      (g[k] == '4' && g.size() == static_cast<size_t>(Short) + 1 &&
       g.find_first_not_of('9', k + 1) == std::string::npos);
  return nearHalf ? PrintedDigits(Magnitude, ExactPrecision(Magnitude)) : d;
}

// The last value's digits are kept: the edit's display rule formats and rounds the same value in
// turn.
TDecimal ExactDigits(long double Magnitude, long long Keep) {
  thread_local bool known = false;
  thread_local long double lastMagnitude = 0;
  thread_local long long lastKeep = 0;
  thread_local TDecimal last;
  if (known && Magnitude == lastMagnitude && Keep == lastKeep) return last;
  last = ExactDigitsOf(Magnitude, Keep);
  known = true;
  lastMagnitude = Magnitude;
  lastKeep = Keep;
  return last;
}

// Rounds to Keep significant digits (Keep <= 0 rounds at or above the first digit), halves away
// from zero, and drops trailing zeros.
void RoundDigits(TDecimal& d, long long Keep) {
  if (Keep >= static_cast<long long>(d.Digits.size())) return;
  const bool up = Keep >= 0 && d.Digits[Keep] >= '5';
  d.Digits.resize(Keep > 0 ? static_cast<size_t>(Keep) : 0);
  if (up) {
    while (!d.Digits.empty() && d.Digits.back() == '9') d.Digits.pop_back();
    if (d.Digits.empty()) {
      d.Digits = "1";
      d.Exponent += 1;
    } else {
      d.Digits.back() += 1;
    }
  }
  while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
  if (d.Digits.empty()) d.Exponent = 0;
}

[[noreturn]] void RaiseConvertError(const std::string& S) {
  throw EConvertError("'" + S + "' is not a valid floating point value");
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

locale_t CLocale() {
  static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// StrToFloat

bool TryStrToFloat(const std::string& S, long double& Value) {
  const size_t n = S.size();
  size_t i = 0;
  while (i < n && S[i] == ' ') ++i;

  // The accepted text rewritten for strtold: sign, digits '.' digits, 'e' sign digits.
  std::string clean;
  clean.reserve(n + 4);
  if (i < n && (S[i] == '+' || S[i] == '-')) clean += S[i++];
  const size_t intBegin = i;
  while (i < n && IsDigit(S[i])) ++i;
  const size_t intEnd = i;
  bool separator = false;
  if (i < n && S[i] == DecimalSeparator) {
    separator = true;
    ++i;
  }
  const size_t fracBegin = i;
  while (i < n && IsDigit(S[i])) ++i;
  const size_t fracEnd = i;
  if (intBegin == intEnd && fracBegin == fracEnd && !separator) return false;

  const auto digitsOrZero = [&S](size_t Begin, size_t End) {
    return Begin == End ? std::string_view("0") : std::string_view(S).substr(Begin, End - Begin);
  };
  clean += digitsOrZero(intBegin, intEnd);
  clean += '.';
  clean += digitsOrZero(fracBegin, fracEnd);

  if (i < n && (S[i] == 'E' || S[i] == 'e')) {
    ++i;
    clean += 'e';
    if (i < n && (S[i] == '+' || S[i] == '-')) clean += S[i++];
    const size_t expBegin = i;
    while (i < n && IsDigit(S[i])) ++i;
    if (i == expBegin) return false;
    clean.append(S, expBegin, i - expBegin);
  }
  while (i < n && S[i] == ' ') ++i;
  if (i != n) return false;

  char* end = nullptr;
  errno = 0;
  const locale_t c = CLocale();
  const long double v = c != static_cast<locale_t>(nullptr) ? strtold_l(clean.c_str(), &end, c)
                                                             : std::strtold(clean.c_str(), &end);
  // Overflow gives an infinity; underflow (a denormal or zero with ERANGE) is accepted.
  if (end != clean.c_str() + clean.size() || std::isinf(v)) return false;
  Value = v;
  return true;
}

long double StrToFloat(const std::string& S) {
  long double v;
  if (!TryStrToFloat(S, v)) RaiseConvertError(S);
  return v;
}

// ---------------------------------------------------------------------------------------------
// FloatToStr

std::string FloatToStr(long double Value) {
  if (std::isnan(Value)) return "NAN";
  if (std::isinf(Value)) return Value > 0 ? "INF" : "-INF";
  if (Value == 0) return "0";

  TDecimal d = ExactDigits(std::fabs(Value), 15);
  RoundDigits(d, 15);
  const std::string& digits = d.Digits;
  const long long count = static_cast<long long>(digits.size());
  const long long e = d.Exponent;

  std::string s;
  if (Value < 0) s += '-';
  if (e >= -3 && e <= 15) {
    if (e <= 0) {
      s += '0';
      s += DecimalSeparator;
      s.append(static_cast<size_t>(-e), '0');
      s += digits;
    } else if (count <= e) {
      s += digits;
      s.append(static_cast<size_t>(e - count), '0');
    } else {
      s.append(digits, 0, static_cast<size_t>(e));
      s += DecimalSeparator;
      s.append(digits, static_cast<size_t>(e));
    }
  } else {
    s += digits[0];
    if (count > 1) {
      s += DecimalSeparator;
      s.append(digits, 1);
    }
    s += 'E';
    const long long x = e - 1;
    if (x < 0) s += '-';
    s += std::to_string(x < 0 ? -x : x);
  }
  return s;
}

// ---------------------------------------------------------------------------------------------
// FormatFloat

namespace {

constexpr long long MaxShownDigits = 18;

// A mask's sections: at most three, so they live in place.
struct TSections {
  std::string_view Items[3];
  size_t Count = 0;
  size_t size() const { return Count; }
  const std::string_view& operator[](size_t i) const { return Items[i]; }
  void push_back(std::string_view S) { Items[Count++] = S; }
  const std::string_view* begin() const { return Items; }
  const std::string_view* end() const { return Items + Count; }
};

// Splits a mask into at most three sections at the ';' outside quotes.
TSections SplitSections(std::string_view Format) {
  TSections sections;
  size_t begin = 0;
  for (size_t i = 0; i < Format.size() && sections.size() < 3; ++i) {
    const char c = Format[i];
    if (c == '"' || c == '\'') {
      const size_t close = Format.find(c, i + 1);
      i = close == std::string_view::npos ? Format.size() : close;
    } else if (c == ';') {
      sections.push_back(Format.substr(begin, i - begin));
      begin = i + 1;
    }
  }
  if (sections.size() < 3) sections.push_back(Format.substr(std::min(begin, Format.size())));
  return sections;
}

constexpr long long MaxExponentDigits = 4;

struct TToken {
  enum TKind { tkDigit, tkPoint, tkExponent, tkLiteral } Kind;
  char Char = 0;             // tkDigit: '0' or '#'; tkExponent: 'E' or 'e'
  bool FractionPart = false; // tkDigit: after the decimal point
  bool PlusSign = false;     // tkExponent: "E+" writes '+' for a non-negative exponent
  long long MinDigits = 0;   // tkExponent: the number of '0's after the sign
  std::string_view Text;     // tkLiteral
};

// One section of a mask, read once: its tokens and what they ask of the digits.
struct TSectionLayout {
  std::vector<TToken> Tokens;
  long long IntCount = 0, FirstIntZero = -1, FracCount = 0, LastFracZero = 0;
  long long MinInt = 0;  // integer digits the '0' placeholders ask for
  bool Point = false, Thousands = false, Scientific = false;
};

TSectionLayout ParseSection(std::string_view Section) {
  TSectionLayout l;
  std::vector<TToken>& tokens = l.Tokens;
  tokens.reserve(Section.size());
  for (size_t i = 0; i < Section.size(); ++i) {
    const char c = Section[i];
    if (c == '"' || c == '\'') {
      const size_t close = Section.find(c, i + 1);
      const size_t end = close == std::string_view::npos ? Section.size() : close;
      tokens.push_back({TToken::tkLiteral, 0, false, false, 0, Section.substr(i + 1, end - i - 1)});
      i = end;
    } else if (c == '.') {
      // Only the first '.' before the exponent is the decimal point; every other one is dropped.
      if (l.Point || l.Scientific) continue;
      l.Point = true;
      tokens.push_back({TToken::tkPoint, 0, false, false, 0, {}});
    } else if (l.Scientific) {
      // After the exponent the number is complete: placeholders and ',' have nothing to write.
      if (c == '0' || c == '#' || c == ',') continue;
      tokens.push_back({TToken::tkLiteral, 0, false, false, 0, Section.substr(i, 1)});
    } else if (c == '0' || c == '#') {
      if (l.Point) {
        ++l.FracCount;
        if (c == '0') l.LastFracZero = l.FracCount;
      } else {
        if (c == '0' && l.FirstIntZero < 0) l.FirstIntZero = l.IntCount;
        ++l.IntCount;
      }
      tokens.push_back({TToken::tkDigit, c, l.Point, false, 0, {}});
    } else if (c == ',') {
      l.Thousands = true;
    } else if ((c == 'E' || c == 'e') && i + 1 < Section.size() &&
               (Section[i + 1] == '+' || Section[i + 1] == '-')) {
      l.Scientific = true;
      TToken t{TToken::tkExponent, c, false, Section[i + 1] == '+', 0, {}};
      i += 1;
      // Up to four '0's give the exponent's least number of digits.
      while (i + 1 < Section.size() && Section[i + 1] == '0' && t.MinDigits < MaxExponentDigits) {
        ++t.MinDigits;
        ++i;
      }
      tokens.push_back(t);
    } else {
      tokens.push_back({TToken::tkLiteral, 0, false, false, 0, Section.substr(i, 1)});
    }
  }
  l.MinInt = l.FirstIntZero < 0 ? 0 : l.IntCount - l.FirstIntZero;
  return l;
}

// The layout of a section, kept for the few sections read last: an edit formats through its one
// mask at every keystroke, and reading a mask again costs more than its digits. The tokens point
// into the kept copy of the section. The reference holds until the next call.
const TSectionLayout& SectionLayout(std::string_view Section) {
  struct TEntry {
    std::string Text;
    TSectionLayout Layout;
  };
  constexpr size_t Kept = 4;
  thread_local TEntry entries[Kept];
  thread_local size_t used = 0, next = 0;
  for (size_t i = 0; i < used; ++i)
    if (entries[i].Text == Section) return entries[i].Layout;
  TEntry& e = entries[next];
  next = (next + 1) % Kept;
  used = std::max(used, next == 0 ? Kept : next);
  e.Text.assign(Section);
  e.Layout = ParseSection(e.Text);
  return e.Layout;
}

// The integer digits of a scientific mantissa: as many as '0' placeholders, at least one when the
// mask has any integer placeholder.
long long MantissaIntDigits(const TSectionLayout& l) {
  return l.IntCount == 0 ? 0 : std::max(l.MinInt, 1LL);
}

// The digits a section shows of a non-negative value: first to at most 18 significant digits,
// then at the last shown place.
TDecimal ShownDigits(const TSectionLayout& l, long double Magnitude) {
  TDecimal d = ExactDigits(Magnitude, MaxShownDigits);
  RoundDigits(d, MaxShownDigits);
  if (l.Scientific)
    RoundDigits(d, std::max(MantissaIntDigits(l) + l.FracCount, 1LL));
  else
    RoundDigits(d, d.Exponent + l.FracCount);
  return d;
}

// A fixed-point section does not write a value with more integer digits than are significant:
// such a value is written in the general format instead.
bool BeyondFixedPoint(const TSectionLayout& l, const TDecimal& d) {
  return !l.Scientific && d.Exponent > MaxShownDigits;
}

// Formats the shown digits d of a non-negative value through one non-empty section.
std::string FormatSection(std::string_view Section, const TSectionLayout& l, const TDecimal& d) {
  const std::vector<TToken>& tokens = l.Tokens;
  const long long intCount = l.IntCount, fracCount = l.FracCount, lastFracZero = l.LastFracZero;
  const bool thousands = l.Thousands, scientific = l.Scientific;

  const long long minInt = l.MinInt;
  long long pointPos;  // digits before the decimal point within d.Digits
  long long exponent = 0;
  if (scientific) {
    pointPos = MantissaIntDigits(l);
    if (!d.Digits.empty()) exponent = d.Exponent - pointPos;
  } else {
    pointPos = d.Exponent;
  }
  const std::string& digits = d.Digits;
  const long long count = static_cast<long long>(digits.size());

  // The integer digits, padded with zeros to the '0' placeholders.
  std::string intDigits;
  if (pointPos > 0) {
    intDigits.assign(digits, 0, static_cast<size_t>(std::min(pointPos, count)));
    if (count < pointPos) intDigits.append(static_cast<size_t>(pointPos - count), '0');
  }
  if (static_cast<long long>(intDigits.size()) < minInt)
    intDigits.insert(0, static_cast<size_t>(minInt) - intDigits.size(), '0');
  const long long intLen = static_cast<long long>(intDigits.size());
  // Fraction places shown: up to the last '0' placeholder or the last non-zero digit.
  const long long fracShown = std::min(fracCount, std::max(lastFracZero, count - pointPos));

  std::string out;
  out.reserve(Section.size() + static_cast<size_t>(intLen + intLen / 3) + 8);
  // Writes the integer digit at Place (0 = units) and the thousands separator after it.
  auto putIntDigit = [&](long long Place) {
    out += intDigits[static_cast<size_t>(intLen - 1 - Place)];
    if (thousands && !scientific && Place > 0 && Place % 3 == 0) out += ThousandSeparator;
  };
  long long intIndex = 0, fracIndex = 0;
  for (const TToken& t : tokens) {
    switch (t.Kind) {
      case TToken::tkDigit:
        if (!t.FractionPart) {
          const long long place = intCount - 1 - intIndex;
          if (intIndex == 0)  // the first placeholder takes the digits no placeholder has room for
            for (long long p = intLen - 1; p > place; --p) putIntDigit(p);
          if (place < intLen) putIntDigit(place);
          ++intIndex;
        } else {
          ++fracIndex;
          if (fracIndex <= fracShown) {
            const long long at = pointPos + fracIndex - 1;
            out += at >= 0 && at < count ? digits[static_cast<size_t>(at)] : '0';
          }
        }
        break;
      case TToken::tkPoint:
        if (intCount == 0)
          for (long long p = intLen - 1; p >= 0; --p) putIntDigit(p);
        if (fracShown > 0) out += DecimalSeparator;
        break;
      case TToken::tkExponent: {
        out += t.Char;
        if (exponent < 0)
          out += '-';
        else if (t.PlusSign)
          out += '+';
        const std::string x = std::to_string(exponent < 0 ? -exponent : exponent);
        if (static_cast<long long>(x.size()) < t.MinDigits)
          out.append(static_cast<size_t>(t.MinDigits - static_cast<long long>(x.size())), '0');
        out += x;
        break;
      }
      case TToken::tkLiteral:
        out += t.Text;
        break;
    }
  }
  return out;
}

// The section FormatFloat uses for a finite value, and whether a '-' goes before it (a negative
// value formatted by the first section).
std::string_view ChooseSection(const TSections& Sections, long double Value,
                               bool& Minus) {
  Minus = false;
  if (Value == 0 && Sections.size() > 2 && !Sections[2].empty()) return Sections[2];
  if (Value < 0 && Sections.size() > 1 && !Sections[1].empty()) return Sections[1];
  Minus = Value < 0;
  return Sections[0];
}

// The value of 0.Digits x 10^Exponent, correctly rounded; an infinity beyond the extended range.
long double DecimalValue(const TDecimal& d) {
  if (d.Digits.empty()) return 0;
  const std::string text = "0." + d.Digits + "e" + std::to_string(d.Exponent);
  const locale_t c = CLocale();
  return c != static_cast<locale_t>(nullptr) ? strtold_l(text.c_str(), nullptr, c)
                                             : std::strtold(text.c_str(), nullptr);
}

}  // namespace

namespace {

std::string FormatFloatOf(const std::string& Format, long double Value) {
  if (!std::isfinite(Value)) return FloatToStr(Value);
  const TSections sections = SplitSections(Format);
  bool minus = false;
  const std::string_view section = ChooseSection(sections, Value, minus);
  if (section.empty()) return FloatToStr(Value);
  const TSectionLayout& l = SectionLayout(section);
  const TDecimal d = ShownDigits(l, std::fabs(Value));
  if (BeyondFixedPoint(l, d)) return FloatToStr(Value);
  std::string s = FormatSection(section, l, d);
  return minus ? "-" + s : s;
}

}  // namespace

// The last two texts are kept: the edit's display rule formats the value it shows again at every
// keystroke. A text depends on the mask, the value's bits and the two separators.
std::string FormatFloat(const std::string& Format, long double Value) {
  struct TEntry {
    bool Used = false;
    unsigned char Bits[10] = {};
    char Separators[2] = {};
    std::string Format, Text;
  };
  thread_local TEntry kept[2];
  thread_local size_t next = 0;
  unsigned char bits[10];
  std::memcpy(bits, &Value, sizeof bits);
  const char separators[2] = {DecimalSeparator, ThousandSeparator};
  for (const TEntry& e : kept)
    if (e.Used && std::memcmp(e.Bits, bits, sizeof bits) == 0 &&
        std::memcmp(e.Separators, separators, sizeof separators) == 0 && e.Format == Format)
      return e.Text;
  TEntry& e = kept[next];
  next ^= 1;
  e.Text = FormatFloatOf(Format, Value);
  e.Used = true;
  std::memcpy(e.Bits, bits, sizeof bits);
  std::memcpy(e.Separators, separators, sizeof separators);
  e.Format = Format;
  return e.Text;
}

long double RoundToFormat(const std::string& Format, long double Value) {
  if (!std::isfinite(Value)) return Value;
  const TSections sections = SplitSections(Format);
  bool minus = false;
  const std::string_view section = ChooseSection(sections, Value, minus);
  static const TSectionLayout none;
  const TSectionLayout& l = section.empty() ? none : SectionLayout(section);
  // The digits shown of a magnitude: the section's, or FloatToStr's 15 for an empty section and
  // for a value too large for a fixed-point one.
  const auto shown = [&](long double Magnitude) {
    if (!section.empty()) {
      const TDecimal d = ShownDigits(l, Magnitude);
      if (!BeyondFixedPoint(l, d)) return d;
    }
    TDecimal d = ExactDigits(Magnitude, 15);
    RoundDigits(d, 15);
    return d;
  };
  const bool general = section.empty() || BeyondFixedPoint(l, ShownDigits(l, std::fabs(Value)));
  if (!general && l.IntCount + l.FracCount == 0 && (l.Scientific || !l.Point)) return Value;  // no digits
  const TDecimal d = shown(std::fabs(Value));
  const long double rounded = DecimalValue(d);
  if (!std::isfinite(rounded)) return Value;  // beyond the range: no number shows those digits
  // At most 18 significant digits survive a trip through a normal extended value; a denormal has
  // fewer bits and may show other digits.
  if (rounded != 0 && rounded < std::numeric_limits<long double>::min()) {
    const TDecimal again = shown(rounded);
    if (again.Digits != d.Digits || again.Exponent != d.Exponent) return Value;
  }
  return std::signbit(Value) ? -rounded : rounded;
}

bool FormatGroupsDigits(const std::string& Format) {
  // A ',' outside quotes asks for groups; a section in scientific notation never groups.
  for (const std::string_view section : SplitSections(Format)) {
    const TSectionLayout& l = SectionLayout(section);
    if (l.Thousands && !l.Scientific) return true;
  }
  return false;
}

}  // namespace zc
