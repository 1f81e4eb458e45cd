// Number texts, the locale's separators and the framework's exception classes.
//
// All conversions are pure functions of their arguments and of the two separator globals; none
// of them reads or changes the process's C locale, so `strtold` and `snprintf` inside stay
// '.'-based whatever the user's locale is.
#pragma once

#include <exception>
#include <limits>
#include <string>
#include <utility>

namespace zc {

static_assert(std::numeric_limits<long double>::digits == 64,
              "the extended real must be the 80-bit format with a 64-bit mantissa");

// The decimal separator used by StrToFloat, FloatToStr and FormatFloat ('.' until
// InitLocaleSeparators reads the user's locale; tests set it directly).
extern char DecimalSeparator;
// The thousands separator written by FormatFloat for a ',' in the mask (',' by default).
extern char ThousandSeparator;

// Sets both separators from LC_NUMERIC of the user's environment (LC_ALL, LC_NUMERIC, LANG),
// read through a locale object of its own; the process's C locale is never changed. A locale that
// cannot be loaded, or whose characters are not single 8-bit characters, leaves the defaults.
void InitLocaleSeparators();

// ---------------------------------------------------------------------------------------------
// Exceptions. Every framework error derives from Exception, which carries its message.
class Exception : public std::exception {
public:
  explicit Exception(std::string Msg) : FMessage(std::move(Msg)) {}
  std::string Message() const { return FMessage; }
  const char* what() const noexcept override { return FMessage.c_str(); }

private:
  std::string FMessage;
};

// A text that is not a number: "'<text>' is not a valid floating point value".
class EConvertError : public Exception {
public:
  using Exception::Exception;
};

// The floating-point errors of the checked operations (FloatOps.h).
class EMathError : public Exception {
public:
  using Exception::Exception;
};

class EZeroDivide : public EMathError {
public:
  EZeroDivide() : EMathError("Floating point division by zero") {}
};

class EInvalidOp : public EMathError {
public:
  EInvalidOp() : EMathError("Invalid floating point operation") {}
};

class EOverflow : public EMathError {
public:
  EOverflow() : EMathError("Floating point overflow") {}
};

// ---------------------------------------------------------------------------------------------
// Number texts.

// Reads S as an extended value: optional leading spaces, an optional sign, a mantissa of digits
// with at most one DecimalSeparator (either group of digits may be empty, so the separator alone
// reads as 0, but the mantissa may not be empty), an optional exponent ('E' or 'e', an optional
// sign and at least one digit), optional trailing spaces, nothing else. The result is the
// correctly rounded extended value (round to nearest); values too small for the format become
// denormals or zero. Any other text, or a value beyond the extended range, raises EConvertError
// "'S' is not a valid floating point value".
long double StrToFloat(const std::string& S);
// StrToFloat without the exception: false for a text StrToFloat rejects (Value untouched).
bool TryStrToFloat(const std::string& S, long double& Value);

// General format with 15 significant digits (halves away from zero, trailing zeros dropped):
// fixed-point for decimal exponents -3..15 of 0.d1d2... x 10^E, else d.dddE[-]x. Zero of either
// sign gives "0"; infinities and NaN give "INF", "-INF" and "NAN".
std::string FloatToStr(long double Value);

// Formats Value through a display mask: up to three sections separated by ';' (positive; negative,
// written without a minus of its own; zero). A missing or empty negative or zero section falls
// back to the first, and a negative value formatted by the first section gets a leading '-'. In a
// section: '0' digit placeholder (always written), '#' digit placeholder (written when
// significant), the first '.' the decimal point (written as DecimalSeparator, only when a
// fractional digit follows; any later '.' is dropped), ',' anywhere asks for thousands separators
// (ThousandSeparator) in the integer part, 'E+', 'E-', 'e+', 'e-' followed by up to four '0's
// scientific notation with at least that many exponent digits (the '+' forms always write the
// exponent's sign; after the exponent '0', '#', '.' and ',' write nothing), text between "..." or
// '...' and every other character written as it stands. Values round half away from zero at the last shown digit, after
// a first rounding to 18 significant digits (at most 18 significant digits are shown; further
// fractional places are zeros). Only an exact zero (either sign) picks the zero section; a
// negative value that rounds to zero keeps the negative section. An empty mask, or an empty
// section chosen for the value, gives FloatToStr(Value); so does a value with more than 18
// integer digits under a section without scientific notation, and so do infinities and NaN.
std::string FormatFloat(const std::string& Format, long double Value);

// The number FormatFloat(Format, Value) shows: Value rounded to the digits its section writes
// (FloatToStr's 15 significant digits where FormatFloat writes the general format), keeping
// Value's sign, so a negative value that rounds to zero gives -0. Value itself when that section
// writes no digit of it (no placeholder, and no decimal point outside scientific notation), for
// infinities and NaN, and
// where no extended value shows those digits (beyond the range; denormals too coarse to hold
// them). Rounding the result again gives the result.
long double RoundToFormat(const std::string& Format, long double Value);

// Whether a section of the mask writes thousands separators (a ',' outside quotes in a section
// that is not in scientific notation).
bool FormatGroupsDigits(const std::string& Format);

}  // namespace zc
