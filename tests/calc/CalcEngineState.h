// The engine's whole state (the four variables and both texts) for the engine tests.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "calc/CalcEngine.h"

// Of copies the engine's global variables together with the caller's two texts, so one EXPECT_EQ
// covers everything a key can change. Equality is exact, Acc included, with no tolerance.
struct TCalcState {
  std::string Main, History;
  double Acc = 0;
  char Pending = 0;
  int32_t Count = 0;
  bool Equals = false;

  static TCalcState Of(const std::string& Main, const std::string& History) {
    // The values go in by position and must follow the field order.
    return {Main, History, zc::Accumulator, zc::PendingOp, zc::EntryCount, zc::EqualsLast};
  }
  bool operator==(const TCalcState&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const TCalcState& s) {
  return os << "{main '" << s.Main << "', history '" << s.History << "', acc " << s.Acc << ", op "
            << (s.Pending ? std::string(1, s.Pending) : std::string("#0")) << ", count " << s.Count
            << ", equals " << s.Equals << "}";
}
