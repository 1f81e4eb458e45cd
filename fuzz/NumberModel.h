// Independent models of the number texts, written from their rules rather than from the code
// under test, for the fuzz targets to compare against. The decimal digits of a binary value and
// the rounding of a decimal text to a binary value are computed here with exact integer
// arithmetic of our own: no printf, strtold or FloatToStr is asked for a digit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The first 19 significant decimal digits of a finite Magnitude > 0, truncated (not rounded), and
// its decimal exponent: Magnitude = 0.d1 d2 ... d19 ... x 10^Exponent, Digits = d1...d19 as an
// integer (10^18 <= Digits < 10^19). Nineteen digits are all that a rounding to 18 or 15 digits,
// halves away from zero, looks at.
struct TLeadingDigits {
  uint64_t Digits = 0;
  int Exponent = 0;
};
TLeadingDigits ExactLeadingDigits(long double Magnitude);

// The text grammar StrToFloat accepts: spaces, an optional sign, digits with at most one Sep
// (the mantissa is not empty; Sep alone counts), an optional exponent (E or e, an optional sign,
// at least one digit), spaces, nothing else.
bool AcceptsFloatText(const std::string& S, char Sep);

// How a text in StrToFloat's grammar relates to a binary result, decided exactly.
enum class TConversion {
  Outside,       // not in the grammar
  Overflow,      // in the grammar, but its value rounds beyond the extended range
  Correct,       // Value is the text's value rounded to nearest, ties to even, with its sign
  Wrong          // Value is some other number
};
// Judges Value as the result of reading S (pass any value when the conversion failed: the answer
// is then Outside, Overflow or Wrong).
TConversion JudgeStrToFloat(const std::string& S, char Sep, long double Value);

// The value of an accepted text, rounded to extended by the C library (for the engine's operands,
// whose conversion the strtofloat target judges exactly); empty when the text is not accepted or
// its value lies beyond the extended range.
std::optional<long double> ModelStrToFloat(const std::string& S, char Sep);

// FloatToStr: 15 significant digits from the exact value, halves away from zero.
std::string ModelFloatToStr(long double Value, char Sep);

// FormatFloat through the mask language, from the exact decimal value.
std::string ModelFormatFloat(const std::string& Mask, long double Value, char Sep, char Thousands);

// Same value and same sign of zero.
bool SameExtended(long double A, long double B);

// What the edit's read-back makes of a text: Ok with the value, or not Ok (the edit beeps and
// keeps its value).
struct TReadBack {
  bool Ok = false;
  long double Value = 0;
};
TReadBack ModelReadBack(const std::string& Text, char Sep, uint16_t DecimalPlaces);

// The typed-input filter: whether the character Key, typed over Text with the selection
// [SelStart, SelStart + SelLength), gets through to the edit.
bool FilterAdmits(const std::string& Text, int32_t SelStart, int32_t SelLength, char Key);

// The keystroke filter's promise for typed text: no '-' except at the first position, at most
// one ',' and at most one '.'.
bool FilterInvariantHolds(const std::string& Text);
