// Independent models of the number texts, written from their rules rather than from the code
// under test, for the fuzz targets to compare against.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The text grammar StrToFloat accepts: spaces, an optional sign, digits with at most one Sep
// (the mantissa is not empty; Sep alone counts), an optional exponent (E or e, an optional sign,
// at least one digit), spaces, nothing else.
bool AcceptsFloatText(const std::string& S, char Sep);

// The value of an accepted text, correctly rounded to extended; empty when the text is not
// accepted or its value lies beyond the extended range.
std::optional<long double> ModelStrToFloat(const std::string& S, char Sep);

// The shapes FloatToStr writes: "0", or an optional '-', then either fixed point (digits, and
// Sep with digits not ending in 0) or scientific (one non-zero digit, optionally Sep and digits
// not ending in 0, 'E', an optional '-', digits without a leading zero), with 1..15 significant
// digits; or "INF", "-INF", "NAN".
bool IsFloatToStrText(const std::string& S, char Sep);

// Same value and same sign of zero.
bool SameExtended(long double A, long double B);

// What the edit's read-back makes of a text: Ok with the value, or not Ok (the edit beeps and
// keeps its value).
struct TReadBack {
  bool Ok = false;
  long double Value = 0;
};
TReadBack ModelReadBack(const std::string& Text, char Sep, uint16_t DecimalPlaces);

// The keystroke filter's promise for typed text: no '-' except at the first position, at most
// one ',' and at most one '.'.
bool FilterInvariantHolds(const std::string& Text);
