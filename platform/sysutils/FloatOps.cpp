#include "platform/sysutils/FloatOps.h"

#include <cmath>

namespace zc {

namespace {

// The outcome of one IEEE operation on operands that were checked for division by zero: an
// infinity from finite operands is an overflow, a NaN from non-NaN operands an invalid operation.
long double Checked(long double r, long double a, long double b) {
  if (std::isnan(r) && !std::isnan(a) && !std::isnan(b)) throw EInvalidOp();
  if (std::isinf(r) && std::isfinite(a) && std::isfinite(b)) throw EOverflow();
  return r;
}

}  // namespace

long double FAdd(long double a, long double b) { return Checked(a + b, a, b); }

long double FSub(long double a, long double b) { return Checked(a - b, a, b); }

long double FMul(long double a, long double b) { return Checked(a * b, a, b); }

long double FDiv(long double a, long double b) {
  if (b == 0) {
    if (std::isnan(a)) return a;
    if (a == 0) throw EInvalidOp();
    if (std::isfinite(a)) throw EZeroDivide();
    // inf / 0 is an exact infinity in IEEE arithmetic: no exception.
    return std::signbit(a) != std::signbit(b) ? -HUGE_VALL : HUGE_VALL;
  }
  return Checked(a / b, a, b);
}

long double FSqrt(long double a) {
  if (a < 0) throw EInvalidOp();
  return std::sqrt(a);
}

double FToDouble(long double a) {
  // The smallest magnitude that rounds to infinity: DBL_MAX + 2^970 (half its last unit).
  constexpr long double OverflowThreshold = 0x1.fffffffffffff8p1023L;
  if (std::isfinite(a) && std::fabs(a) >= OverflowThreshold) throw EOverflow();
  return static_cast<double>(a);
}

}  // namespace zc
