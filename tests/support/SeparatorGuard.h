// Sets the two separator globals for one test and restores them afterwards.
#pragma once

#include "platform/sysutils/SysUtils.h"

class TSeparatorGuard {
public:
  explicit TSeparatorGuard(char Decimal = '.', char Thousand = ',')
      : FDecimal(zc::DecimalSeparator), FThousand(zc::ThousandSeparator) {
    zc::DecimalSeparator = Decimal;
    zc::ThousandSeparator = Thousand;
  }
  ~TSeparatorGuard() {
    zc::DecimalSeparator = FDecimal;
    zc::ThousandSeparator = FThousand;
  }
  TSeparatorGuard(const TSeparatorGuard&) = delete;
  TSeparatorGuard& operator=(const TSeparatorGuard&) = delete;

private:
  char FDecimal, FThousand;
};
