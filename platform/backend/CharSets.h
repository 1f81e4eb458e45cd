// Conversions between the framework's 8-bit strings (Windows-1252) and the character sets window
// systems speak: UTF-8 (SDL, X selections, window titles) and ISO 8859-1 (the X "STRING" type).
#pragma once

#include <cstdint>
#include <string>

namespace zc {

// The Windows-1252 byte of Unicode code point C, or '?' when it has none.
char UnicodeToCp1252(uint32_t C);

// Windows-1252 text of UTF-8 Text. Characters without a Windows-1252 code and malformed
// sequences become '?'.
std::string Utf8ToCp1252(const std::string& Text);
// UTF-8 text of Windows-1252 Text (the five unassigned bytes map to the C1 controls of the same
// value, so every byte survives a round trip).
std::string Cp1252ToUtf8(const std::string& Text);

// Windows-1252 text of ISO 8859-1 Text: the C1 controls 0x80-0x9F have no 1252 character and
// become '?' (but the five that 1252 leaves unassigned, which keep their value).
std::string Latin1ToCp1252(const std::string& Text);
// ISO 8859-1 text of Windows-1252 Text: the 1252 characters in 0x80-0x9F (the euro sign, curly
// quotes, ...) have none and become '?'.
std::string Cp1252ToLatin1(const std::string& Text);

}  // namespace zc
