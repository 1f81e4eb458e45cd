#include "platform/backend/sdl/SdlInput.h"

#include <SDL.h>

#include "platform/backend/Backend.h"

namespace {

// Unicode code points of Windows-1252 bytes 0x80-0x9F; the unassigned ones keep their value.
constexpr uint16_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char CodePointTo1252(uint32_t C) {
  if (C < 0x80 || (C >= 0xA0 && C <= 0xFF)) return char(C);
  for (int I = 0; I < 32; ++I)
    if (kHigh1252[I] == C) return char(0x80 + I);
  return '?';
}

void AppendUtf8(std::string& Out, uint32_t C) {
  if (C < 0x80) {
    Out += char(C);
  } else if (C < 0x800) {
    Out += char(0xC0 | (C >> 6));
    Out += char(0x80 | (C & 0x3F));
  } else {
    Out += char(0xE0 | (C >> 12));
    Out += char(0x80 | ((C >> 6) & 0x3F));
    Out += char(0x80 | (C & 0x3F));
  }
}

}  // namespace

uint16_t SdlKeyToVK(int32_t Sym, uint16_t Mod) {
  if (Sym >= SDLK_a && Sym <= SDLK_z) return uint16_t('A' + (Sym - SDLK_a));
  if (Sym >= SDLK_0 && Sym <= SDLK_9) return uint16_t('0' + (Sym - SDLK_0));
  if (Sym >= SDLK_F1 && Sym <= SDLK_F12) return uint16_t(0x70 + (Sym - SDLK_F1));
  const bool NumLock = (Mod & KMOD_NUM) != 0;
  if (Sym >= SDLK_KP_1 && Sym <= SDLK_KP_9) {
    if (NumLock) return uint16_t(0x61 + (Sym - SDLK_KP_1));
    // End Down PgDn / Left Clear Right / Home Up PgUp
    static constexpr uint16_t Nav[9] = {0x23, 0x28, 0x22, 0x25, 0x0C, 0x27, 0x24, 0x26, 0x21};
    return Nav[Sym - SDLK_KP_1];
  }
  switch (Sym) {
    case SDLK_KP_0: return NumLock ? 0x60 : 0x2D;
    case SDLK_KP_PERIOD: return NumLock ? 0x6E : 0x2E;
    case SDLK_KP_MULTIPLY: return 0x6A;
    case SDLK_KP_PLUS: return 0x6B;
    case SDLK_KP_MINUS: return 0x6D;
    case SDLK_KP_DIVIDE: return 0x6F;
    case SDLK_KP_ENTER: return 0x0D;
    case SDLK_BACKSPACE: return 0x08;
    case SDLK_TAB: return 0x09;
    case SDLK_RETURN: return 0x0D;
    case SDLK_ESCAPE: return 0x1B;
    case SDLK_SPACE: return 0x20;
    case SDLK_PAGEUP: return 0x21;
    case SDLK_PAGEDOWN: return 0x22;
    case SDLK_END: return 0x23;
    case SDLK_HOME: return 0x24;
    case SDLK_LEFT: return 0x25;
    case SDLK_UP: return 0x26;
    case SDLK_RIGHT: return 0x27;
    case SDLK_DOWN: return 0x28;
    case SDLK_INSERT: return 0x2D;
    case SDLK_DELETE: return 0x2E;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return 0x10;
    case SDLK_LCTRL: case SDLK_RCTRL: return 0x11;
    case SDLK_LALT: case SDLK_RALT: return 0x12;
    case SDLK_PAUSE: return 0x13;
    case SDLK_CAPSLOCK: return 0x14;
    case SDLK_PRINTSCREEN: return 0x2C;
    case SDLK_LGUI: return 0x5B;
    case SDLK_RGUI: return 0x5C;
    case SDLK_APPLICATION: return 0x5D;
    case SDLK_NUMLOCKCLEAR: return 0x90;
    case SDLK_SCROLLLOCK: return 0x91;
    // US-layout punctuation keys (the OEM codes).
    case SDLK_SEMICOLON: return 0xBA;
    case SDLK_EQUALS: return 0xBB;
    case SDLK_COMMA: return 0xBC;
    case SDLK_MINUS: return 0xBD;
    case SDLK_PERIOD: return 0xBE;
    case SDLK_SLASH: return 0xBF;
    case SDLK_BACKQUOTE: return 0xC0;
    case SDLK_LEFTBRACKET: return 0xDB;
    case SDLK_BACKSLASH: return 0xDC;
    case SDLK_RIGHTBRACKET: return 0xDD;
    case SDLK_QUOTE: return 0xDE;
    default: return 0;
  }
}

uint8_t SdlModToShift(uint16_t Mod) {
  uint8_t S = 0;
  if (Mod & KMOD_SHIFT) S |= kShiftBit;
  if (Mod & KMOD_ALT) S |= kAltBit;
  if (Mod & KMOD_CTRL) S |= kCtrlBit;
  return S;
}

std::string Utf8ToCp1252(const std::string& Text) {
  std::string Out;
  Out.reserve(Text.size());
  const auto* P = reinterpret_cast<const unsigned char*>(Text.data());
  const size_t N = Text.size();
  size_t I = 0;
  while (I < N) {
    const unsigned char B = P[I];
    int Len;
    uint32_t C;
    if (B < 0x80) { Len = 1; C = B; }
    else if (B >= 0xC2 && B <= 0xDF) { Len = 2; C = B & 0x1F; }
    else if (B >= 0xE0 && B <= 0xEF) { Len = 3; C = B & 0x0F; }
    else if (B >= 0xF0 && B <= 0xF4) { Len = 4; C = B & 0x07; }
    else { Out += '?'; ++I; continue; }
    int Got = 1;
    while (Got < Len && I + Got < N && (P[I + Got] & 0xC0) == 0x80) {
      C = (C << 6) | (P[I + Got] & 0x3F);
      ++Got;
    }
    const bool Overlong = (Len == 3 && C < 0x800) || (Len == 4 && C < 0x10000);
    if (Got < Len || Overlong || C > 0x10FFFF || (C >= 0xD800 && C <= 0xDFFF)) {
      Out += '?';
      I += Got;  // skip the lead byte and the continuation bytes that belonged to it
      continue;
    }
    Out += CodePointTo1252(C);
    I += Len;
  }
  return Out;
}

std::string Cp1252ToUtf8(const std::string& Text) {
  std::string Out;
  Out.reserve(Text.size() * 2);
  for (char Ch : Text) {
    const auto B = static_cast<unsigned char>(Ch);
    AppendUtf8(Out, B >= 0x80 && B < 0xA0 ? kHigh1252[B - 0x80] : B);
  }
  return Out;
}
