// The fuzz targets. Each takes the fuzzer's bytes, drives one piece of the system with them and
// checks its invariants, throwing TInvariantFailure when one breaks.
#pragma once

#include <cstddef>
#include <cstdint>

// Byte 0 picks the separator ('.' or ','); the rest is the text.
void FuzzStrToFloat(const uint8_t* Data, size_t Size);
// Bytes 0-9 the value, byte 10 the mode (any mask, the default mask, a mask of mask characters),
// byte 11 the separator; the rest is the mask.
void FuzzFormatFloat(const uint8_t* Data, size_t Size);
// Byte 0 the separator; every further byte one key (see CheckEngine.cpp for the mapping).
void FuzzCalcEngine(const uint8_t* Data, size_t Size);
// The edit's read-back of any text (separator, DecimalPlaces, a previous value, the text), then
// value writes under the text taken as a display mask.
void FuzzEditRead(const uint8_t* Data, size_t Size);
// Typed keys at any caret and selection over a starting text.
void FuzzEditKeys(const uint8_t* Data, size_t Size);
