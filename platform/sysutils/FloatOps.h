// Checked extended-precision arithmetic: the operations the calculator carries out in 80-bit
// extended precision (64-bit mantissa, round to nearest), raising the framework's errors where a
// processor with division-by-zero, invalid-operation and overflow exceptions enabled would trap.
// Underflow and inexact results are silent (a tiny result becomes a denormal or zero).
//
// Each function either returns its result or throws, so a caller that assigns the result leaves
// its destination unchanged on failure. The checks look at operands and results, not at the
// floating-point status flags, so neither the optimiser nor a sanitizer can move them.
#pragma once

#include "platform/sysutils/SysUtils.h"

namespace zc {

// a + b, a - b, a * b: EOverflow when finite operands give an infinite result, EInvalidOp for
// inf - inf and inf * 0 (a NaN from operands that are not NaN).
long double FAdd(long double a, long double b);
long double FSub(long double a, long double b);
long double FMul(long double a, long double b);
// a / b: b = 0 gives EInvalidOp when a is 0 and EZeroDivide when a is finite and not 0;
// otherwise as above (inf / inf is EInvalidOp, a finite quotient too large is EOverflow).
long double FDiv(long double a, long double b);
// Square root: EInvalidOp below zero (-0 gives -0).
long double FSqrt(long double a);
// Rounds to the nearest double: EOverflow when a finite value lies beyond the double range
// (from DBL_MAX plus half a unit in the last place on). Infinities and NaN pass unchanged.
double FToDouble(long double a);

}  // namespace zc
