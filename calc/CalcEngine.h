// The calculator's arithmetic engine: an immediate-execution calculator (no operator precedence)
// over two display texts and four unit-level variables shared by every calculator form.
//
// Pure logic: it reads DecimalSeparator and otherwise knows nothing of forms or labels. The
// calculator form passes the captions of its main display and its history line.
#pragma once

#include <cstdint>
#include <string>

namespace zc {

// Digit, separator and operator keys since the last reset, the last '=' with a pending operator,
// or the last reciprocal or square root. Only zero versus non-zero matters: zero means that the
// next digit or separator starts a new entry.
extern int32_t EntryCount;
// The running result: the left operand of the pending operator, or the last result.
extern double Accumulator;
// The operator waiting for its right operand: '+', '-', '*' or '/'; 0 when none.
extern char PendingOp;
// The last key code handed to CalcKey was '='.
extern bool EqualsLast;

// Applies one key code: '0'..'9' and '.' (the separator key; the engine writes DecimalSeparator)
// build the entry, '+' '-' '*' '/' apply the pending operator and become the new one, '=' finishes
// the operation, 'i' and 's' replace the Accumulator by its reciprocal and square root. Any other
// code only clears EqualsLast. On failure it throws EZeroDivide, EInvalidOp, EOverflow or
// EConvertError and leaves the variables and both texts as they were, except EqualsLast, which is
// set from the key before anything can fail.
void CalcKey(char Key, std::string& MainDisplay, std::string& HistoryLine);

// The reset at the start of showing a calculator (and clear all): EntryCount 0, Accumulator 0,
// main display "0", history line empty, no pending operator, EqualsLast false.
void CalcReset(std::string& MainDisplay, std::string& HistoryLine);

// Clear entry: the main display becomes "0"; nothing else changes.
void CalcClearEntry(std::string& MainDisplay);

// The reset, then the calculator holding Value as if it were a result: the main display shows
// FloatToStr(Value), the Accumulator holds it and no entry is in progress, so a digit starts a
// new entry and an operator applies to Value. A value beyond the double range (or not finite)
// leaves the plain reset, as does zero.
void CalcResetTo(long double Value, std::string& MainDisplay, std::string& HistoryLine);

// Takes back the last character of the entry being typed; an emptied entry shows "0". A result,
// the reset display and a lone "0" are left alone. Nothing but the main display changes.
void CalcBackspace(std::string& MainDisplay);

}  // namespace zc
