/*
 * Decodes a settings block with a bounds-checked reader and turns the few values it keeps into a
 * double-click time and a caret half-period. A read past the end fails the whole parse, and the
 * refresh then uses the defaults, as it does for an empty block. Odd values pass the parser; the
 * two conversion functions judge them.
 */
#include "platform/backend/XSettings.h"

#include <algorithm>
#include <string>

namespace zc {

namespace {

class TReader {
 public:
  TReader(std::string_view D, bool Msb) : FData(D), FMsb(Msb) {}
  bool Skip(size_t N) {
    // FAt never passes the end, so the subtraction cannot wrap, while FAt + N could for a huge N.
    if (FData.size() - FAt < N) return false;
    FAt += N;
    return true;
  }
  bool U8(uint8_t& V) {
    if (FAt >= FData.size()) return false;
    V = uint8_t(FData[FAt++]);
    return true;
  }
  bool U16(uint16_t& V) {
    uint8_t A, B;
    if (!U8(A) || !U8(B)) return false;
    V = FMsb ? uint16_t(A << 8 | B) : uint16_t(B << 8 | A);
    return true;
  }
  bool U32(uint32_t& V) {
    uint16_t A, B;
    if (!U16(A) || !U16(B)) return false;
    V = FMsb ? uint32_t(A) << 16 | B : uint32_t(B) << 16 | A;
    return true;
  }
  bool Text(size_t N, std::string_view& V) {
    if (FData.size() - FAt < N) return false;
    V = FData.substr(FAt, N);
    FAt += N;
    // A 5-byte name skips 3 more bytes, an 8-byte one none: the outer % 4 turns 4 into 0.
    return Skip((4 - N % 4) % 4);  // padded to 4 bytes
  }

 private:
  std::string_view FData;
  size_t FAt = 0;
  bool FMsb;
};

}  // namespace

std::optional<TXSettings> ParseXSettings(std::string_view Data) {
  if (Data.empty() || uint8_t(Data[0]) > 1) return std::nullopt;
  // The first byte gives the order of every number after it: 1 puts the high byte first, 0 the low
  // one.
  TReader R(Data, Data[0] == 1);
  uint32_t Serial, Count;
  if (!R.Skip(4) || !R.U32(Serial) || !R.U32(Count)) return std::nullopt;
  TXSettings S;
  for (uint32_t I = 0; I < Count; ++I) {
    uint8_t Type, Pad;
    uint16_t NameLen;
    std::string_view Name;
    uint32_t Changed;
    if (!R.U8(Type) || !R.U8(Pad) || !R.U16(NameLen) || !R.Text(NameLen, Name) || !R.U32(Changed))
      return std::nullopt;
    switch (Type) {
      case 0: {  // integer
        uint32_t V;
        if (!R.U32(V)) return std::nullopt;
        const int32_t Value = int32_t(V);
        if (Name == "Net/DoubleClickTime") S.DoubleClickTime = Value;
        else if (Name == "Net/CursorBlinkTime") S.CursorBlinkTime = Value;
        else if (Name == "Net/CursorBlink") S.CursorBlink = Value != 0;
        break;
      }
      case 1: {  // string
        uint32_t Len;
        std::string_view V;
        // The value is not used, but it must be read to reach the next setting.
        if (!R.U32(Len) || !R.Text(Len, V)) return std::nullopt;
        break;
      }
      case 2:  // colour: four 16-bit channels
        if (!R.Skip(8)) return std::nullopt;
        break;
      default:
        return std::nullopt;
    }
  }
  return S;
}

void TDesktopTimes::Refresh(uint64_t NowMs, const std::function<std::string()>& Read) {
  // FRead lets the first call through even when the clock is still below 1000.
  if (FRead && NowMs - FReadMs < 1000) return;
  FRead = true;
  FReadMs = NowMs;
  const std::string Block = Read();
  const std::optional<TXSettings> S = Block.empty() ? std::nullopt : ParseXSettings(Block);
  FDoubleClick = DoubleClickTimeFrom(S, 500);
  FBlink = CaretBlinkTimeFrom(S, 530);
}

uint32_t DoubleClickTimeFrom(const std::optional<TXSettings>& S, uint32_t Default) {
  // A time no person could click within, or one so long that two single clicks merge, is a
  // broken setting: the default serves better.
  if (!S || !S->DoubleClickTime || *S->DoubleClickTime < 100 || *S->DoubleClickTime > 5000) return Default;
  return uint32_t(*S->DoubleClickTime);
}

uint32_t CaretBlinkTimeFrom(const std::optional<TXSettings>& S, uint32_t Default) {
  if (!S) return Default;
  if (S->CursorBlink && !*S->CursorBlink) return 0;
  if (!S->CursorBlinkTime) return Default;
  // A cycle of 0 or less is no blinking, as GTK reads it; the shortest half-period is kept
  // visible.
  if (*S->CursorBlinkTime <= 0) return 0;
  // A cycle of 1200 ms gives 600; one of 60 gives 30, raised to 50.
  return uint32_t(std::max(*S->CursorBlinkTime / 2, 50));
}

}  // namespace zc
