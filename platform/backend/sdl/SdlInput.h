// Pure translations used by the SDL backend: SDL key symbols to Windows virtual-key codes, SDL
// modifier state to the framework's shift bits, and text between UTF-8 (SDL, the clipboard) and
// Windows-1252 (the framework's strings). Nothing here needs a display.
#pragma once

#include <cstdint>
#include <string>

// The virtual-key code of an SDL key symbol (SDL_Keycode) with modifier state Mod (SDL_Keymod);
// 0 for keys the framework has no code for. Numpad keys follow Num Lock as Windows does:
// digits and the decimal point with Num Lock on, navigation keys with it off.
uint16_t SdlKeyToVK(int32_t Sym, uint16_t Mod);

// Shift/Alt/Ctrl bits (kShiftBit, kAltBit, kCtrlBit) of an SDL modifier state.
uint8_t SdlModToShift(uint16_t Mod);

// Windows-1252 text of UTF-8 Text. Characters without a Windows-1252 code and malformed
// sequences become '?'.
std::string Utf8ToCp1252(const std::string& Text);
// UTF-8 text of Windows-1252 Text (the five unassigned bytes map to the C1 controls of the same
// value, so every byte survives a round trip).
std::string Cp1252ToUtf8(const std::string& Text);
