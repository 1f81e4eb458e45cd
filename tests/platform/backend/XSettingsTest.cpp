// The XSETTINGS block as a settings manager writes it, in both byte orders, and the times the
// framework takes from it; the names cursor themes are asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/backend/CursorNames.h"
#include "platform/backend/XSettings.h"

using namespace zc;

namespace {

// Builds a settings block: integers, strings and colours, in the byte order asked for.
class TBlock {
 public:
  explicit TBlock(bool Msb) : FMsb(Msb) {}
  TBlock& Int(const std::string& Name, int32_t V) {
    Head(0, Name);
    U32(uint32_t(V));
    return *this;
  }
  TBlock& Str(const std::string& Name, const std::string& V) {
    Head(1, Name);
    U32(uint32_t(V.size()));
    Padded(V);
    return *this;
  }
  TBlock& Colour(const std::string& Name) {
    Head(2, Name);
    FBody.append(8, '\x7f');
    return *this;
  }
  // The header takes 12 bytes: byte order, three of padding, serial and count. It is put together
  // last because the count is known only once the settings have been added.
  std::string Bytes() const {
    std::string B(1, char(FMsb ? 1 : 0));
    B.append(3, '\0');
    Append(B, 7);  // serial
    Append(B, FCount);
    return B + FBody;
  }

 private:
  // Starts each setting and counts it, so every adder must call it exactly once, before writing
  // its value.
  void Head(uint8_t Type, const std::string& Name) {
    ++FCount;
    FBody += char(Type);
    FBody += '\0';
    // The length is that of the bare name; the padding that follows is not counted.
    const uint16_t L = uint16_t(Name.size());
    FBody += FMsb ? char(L >> 8) : char(L & 0xFF);
    FBody += FMsb ? char(L & 0xFF) : char(L >> 8);
    Padded(Name);
    U32(3);  // last change serial
  }
  void Padded(const std::string& S) {
    FBody += S;
    // The outer remainder keeps a multiple of four unpadded: 7 bytes get one zero, 8 get none
    // instead of four.
    FBody.append((4 - S.size() % 4) % 4, '\0');
  }
  void U32(uint32_t V) { Append(FBody, V); }
  void Append(std::string& To, uint32_t V) const {
    // 400 is 0x190, written as 90 01 00 00 with the low byte first and as 00 00 01 90 with the
    // high byte first.
    for (int I = 0; I < 4; ++I) To += char(V >> (FMsb ? 24 - 8 * I : 8 * I));
  }
  bool FMsb;
  uint32_t FCount = 0;
  std::string FBody;
};

}  // namespace

TEST(XSettings, ReadsTheTimesAmongOtherSettingsInEitherByteOrder) {
  for (bool Msb : {false, true}) {
    SCOPED_TRACE(Msb ? "MSB first" : "LSB first");
    // The chained calls hand back the temporary builder, which is gone after this statement; Bytes
    // returns a string of its own, so B stays valid.
    const std::string B = TBlock(Msb)
                              .Str("Net/ThemeName", "Adwaita")
                              .Int("Net/DoubleClickTime", 400)
                              .Colour("Gtk/Colour")
                              .Int("Net/CursorBlinkTime", 1000)
                              .Int("Net/CursorBlink", 1)
                              .Str("Gtk/FontName", "Sans 10")
                              .Bytes();
    const std::optional<TXSettings> S = ParseXSettings(B);
    ASSERT_TRUE(S);
    EXPECT_EQ(S->DoubleClickTime, 400);
    EXPECT_EQ(S->CursorBlinkTime, 1000);
    EXPECT_EQ(S->CursorBlink, true);
    EXPECT_EQ(DoubleClickTimeFrom(S, 500), 400u);
    EXPECT_EQ(CaretBlinkTimeFrom(S, 530), 500u);  // half of the on-off cycle
  }
}

TEST(XSettings, BrokenBlocksAreRefused) {
  // Low byte first, with the first setting at offset 12: its type there, its name length at 14 and
  // 15, its name from 16. The offsets patched below rely on this layout.
  const std::string Good = TBlock(false).Int("Net/DoubleClickTime", 400).Str("Net/ThemeName", "Adwaita").Bytes();
  ASSERT_TRUE(ParseXSettings(Good));
  EXPECT_FALSE(ParseXSettings(""));
  EXPECT_FALSE(ParseXSettings(std::string(1, '\2') + Good.substr(1)));  // no such byte order
  // The cuts fall after the byte order and its padding, inside the count, inside the first name,
  // and just before the last byte. That byte is only the padding of "Adwaita", yet the block is
  // refused without it.
  for (size_t Cut : {size_t(4), size_t(11), size_t(20), Good.size() - 1})
    EXPECT_FALSE(ParseXSettings(Good.substr(0, Cut))) << "cut at " << Cut;
  std::string UnknownType = Good;
  UnknownType[12] = 9;
  EXPECT_FALSE(ParseXSettings(UnknownType));
  std::string HugeName = Good;
  // A length of 65535 reaches far past the end of the block.
  HugeName[14] = '\xff';
  HugeName[15] = '\xff';
  EXPECT_FALSE(ParseXSettings(HugeName));
}

// Half of a 20 ms cycle would be 10, which is raised to 50. A blink time of 0 means no blinking,
// whether the blink is off or the cycle is 0, whereas a double-click time of 0, below 0 or far too
// long gives way to the default.
TEST(XSettings, TimesWithoutASettingOrWithAnAbsurdOneAreTheDefaults) {
  struct {
    // Held by value, since the chained calls return a reference to a temporary.
    TBlock Block;
    uint32_t DoubleClick, Blink;
  } Cases[] = {
      {TBlock(false), 500, 530},                                                // nothing said
      {TBlock(false).Int("Net/CursorBlink", 0).Int("Net/CursorBlinkTime", 1200), 500, 0},  // blink off
      {TBlock(false).Int("Net/CursorBlinkTime", 0), 500, 0},                     // a cycle of 0
      {TBlock(false).Int("Net/CursorBlinkTime", 20), 500, 50},                   // shortest kept visible
      {TBlock(false).Int("Net/DoubleClickTime", 0), 500, 530},
      {TBlock(false).Int("Net/DoubleClickTime", -5), 500, 530},
      {TBlock(false).Int("Net/DoubleClickTime", 60000), 500, 530},
      {TBlock(false).Int("Net/DoubleClickTime", 250), 250, 530},
  };
  for (const auto& C : Cases) {
    const std::optional<TXSettings> S = ParseXSettings(C.Block.Bytes());
    ASSERT_TRUE(S);
    EXPECT_EQ(DoubleClickTimeFrom(S, 500), C.DoubleClick);
    EXPECT_EQ(CaretBlinkTimeFrom(S, 530), C.Blink);
  }
  EXPECT_EQ(DoubleClickTimeFrom(std::nullopt, 500), 500u);  // no settings manager
  EXPECT_EQ(CaretBlinkTimeFrom(std::nullopt, 530), 530u);
}

// Every cursor but the blank one has names to try, the last of them one every theme and the
// core cursor font know.
TEST(CursorNames, EveryCursorHasANameOfTheCoreFontLast) {
  const std::vector<std::string> Core = {"left_ptr", "xterm", "cross", "watch", "hand1", "fleur",
                                         "bottom_left_corner", "bottom_right_corner", "sb_v_double_arrow",
                                         "sb_h_double_arrow", "sb_up_arrow", "question_arrow", "circle", "plus"};
  EXPECT_EQ(CursorThemeNames(crNone)[0], nullptr);
  // Cursor numbers run downwards from crDefault, hence the decrement.
  for (TCursor C = crDefault; C >= crSizeAll; --C) {
    if (C == crNone || C == -5) continue;  // -5 names no cursor
    const char* const* Names = CursorThemeNames(C);
    // Stops here on an empty list, so the walk below has at least one name to end on.
    ASSERT_NE(Names[0], nullptr) << C;
    const char* Last = Names[0];
    while (*Names) Last = *Names++;
    EXPECT_NE(std::find(Core.begin(), Core.end(), Last), Core.end()) << C << ": " << Last;
  }
}
