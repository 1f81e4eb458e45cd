// Sets the two separator globals for one test and restores them afterwards.
#pragma once

#include "platform/sysutils/SysUtils.h"

class TSeparatorGuard {
public:
  explicit TSeparatorGuard(char Decimal = '.', char Thousand = ',')
      : FDecimal(DecimalSeparator), FThousand(ThousandSeparator) {
    DecimalSeparator = Decimal;
    ThousandSeparator = Thousand;
  }
  ~TSeparatorGuard() {
    DecimalSeparator = FDecimal;
    ThousandSeparator = FThousand;
  }
  TSeparatorGuard(const TSeparatorGuard&) = delete;
  TSeparatorGuard& operator=(const TSeparatorGuard&) = delete;

private:
  char FDecimal, FThousand;
};
