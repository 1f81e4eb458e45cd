// The keystroke filter, Enter, and the hot-key table.
#include <vector>

#include "tests/calcedit/EditFixture.h"

using namespace zc;

namespace {

constexpr char kBack = 8;

struct TTypeCase {
  const char* Before;
  int32_t SelStart, SelLength;
  char Key;
  const char* After;  // nullptr: refused, the text stays
  uint16_t VirtualKey = 0;
  TShiftState Shift = {};
};

const TTypeCase kTyping[] = {
    {"", 0, 0, '-', "-"},
    {"12", 2, 0, '-', nullptr},       // minus only in front
    {"12", 0, 0, '-', "-12"},
    {"12", 0, 2, '-', "-"},
    {"-12", 0, 0, '5', nullptr},      // nothing in front of the minus
    {"-12", 3, 0, '5', "-125"},
    {"-12", 0, 1, '5', "512"},
    {"-12", 0, 3, '-', nullptr},      // the selected minus still counts
    {"-12", 0, 0, '.', nullptr},      // '.-12' would put the minus second
    {"1.5", 3, 0, '.', nullptr},
    {"1.5", 3, 0, ',', "1.5,"},       // ',' and '.' are tested separately
    {"1,5", 3, 0, '.', "1,5."},
    {"1.50", 0, 4, '.', nullptr},
    {"1.50", 0, 4, '7', "7"},
    {"12", 2, 0, 'a', nullptr},
    {"12", 2, 0, ' ', nullptr},
    {"12", 2, 0, '+', nullptr},
    {"12", 2, 0, '(', nullptr},
    {"12", 2, 0, 'e', nullptr},
    {"12", 2, 0, char(0xB7), nullptr},  // bytes above 127
    {"-12", 0, 0, kBack, nullptr},
    {"-12", 3, 0, kBack, "-1"},
    {"12", 1, 0, kBack, "2"},
    // A pasted minus that is not in front blocks typing, except Backspace and replacing it.
    {"1-2", 3, 0, '5', nullptr},
    {"1-2", 1, 0, kBack, "-2"},
    {"1-2", 1, 1, '5', "152"},
    // Control characters other than Backspace and Enter.
    {"12", 2, 0, 3, nullptr, 'C', {ssCtrl}},
    {"12", 2, 0, 22, nullptr, 'V', {ssCtrl}},
    {"12", 0, 1, 24, nullptr, 'X', {ssCtrl}},
    {"12", 2, 0, 26, nullptr, 'Z', {ssCtrl}},
    {"12", 2, 0, 1, nullptr, 'A', {ssCtrl}},
};

}  // namespace

class KeyboardTest : public EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    E = AddEdit(24, 53);
    ShowForm();
    E->SetFocus();
    H->RunUntilIdle();
  }
  TZelCalcEdit* E = nullptr;
};

TEST_F(KeyboardTest, TypingTable) {
  std::vector<char> Seen;
  E->OnKeyPress = [&](TObject*, char& Key) { Seen.push_back(Key); };
  for (const TTypeCase& C : kTyping) {
    SCOPED_TRACE(std::string("'") + C.Before + "' sel " + std::to_string(C.SelStart) + "+" +
                 std::to_string(C.SelLength) + " key " + std::to_string(int(uint8_t(C.Key))));
    E->SetText(C.Before);
    E->SetSelStart(C.SelStart);
    E->SetSelLength(C.SelLength);
    Seen.clear();
    if (C.VirtualKey) H->Key(C.VirtualKey, C.Shift);
    else if (C.Key == kBack) H->Key(VK_BACK);
    else H->Char(C.Key);
    H->RunUntilIdle();
    if (C.After) {
      EXPECT_EQ(E->Text(), C.After);
      EXPECT_EQ(Seen, std::vector<char>{C.Key});
    } else {
      EXPECT_EQ(E->Text(), C.Before);
      EXPECT_TRUE(Seen.empty());  // OnKeyPress never sees a refused key
    }
  }
}

TEST_F(KeyboardTest, EnterReadsAgainMovesCaretAndIsConsumed) {
  bool SawEnter = false;
  E->OnKeyPress = [&](TObject*, char& Key) { SawEnter |= Key == 13; };
  E->SetText("1.5,");  // does not read: one beep
  ASSERT_EQ(H->BeepCount(), 1);
  E->SetSelStart(0);
  H->Key(VK_RETURN);
  H->RunUntilIdle();
  EXPECT_EQ(H->BeepCount(), 2);  // read again
  EXPECT_EQ(E->Text(), "1.5,");  // no line break, no re-formatting
  EXPECT_EQ(E->SelStart(), 4);
  EXPECT_EQ(E->SelLength(), 0);
  EXPECT_FALSE(SawEnter);

  E->SetText("8");
  E->SetAutoSelect(true);
  H->Key(VK_RETURN);
  H->RunUntilIdle();
  EXPECT_EQ(E->SelStart(), 0);
  EXPECT_EQ(E->SelLength(), 1);
  EXPECT_EQ(E->Value(), 8);
}

TEST(HotKeyTable, EveryButtonKeyAndTheWriter) {
  for (unsigned N = 0; N <= unsigned(TButtonKey::Down_Arrow); ++N) {
    SCOPED_TRACE(N);
    const THotKey K = HotKeyOf(TButtonKey(N));
    if (N < 36) {
      EXPECT_EQ(K.Code, VK_F1 + N % 12);
      const TShiftState Want = N < 12 ? TShiftState{} : N < 24 ? TShiftState{ssCtrl} : TShiftState{ssAlt};
      EXPECT_EQ(K.Shift, Want);
    } else {
      EXPECT_EQ(K.Code, N == 36 ? VK_UP : VK_DOWN);
      EXPECT_TRUE(K.Shift.Empty());
    }
  }
  THeadless::Install();
  TZelCalcEdit E(nullptr);
  E.SetButtonKey(TButtonKey::Ctrl_F4);
  EXPECT_EQ(E.HotKeyCode(), VK_F4);
  EXPECT_EQ(E.HotKeyShift(), TShiftState{ssCtrl});
  E.SetButtonKey(TButtonKey::Alt_F4);
  EXPECT_EQ(E.HotKeyShift(), TShiftState{ssAlt});  // replaced as a whole
  E.SetButtonKey(TButtonKey::F4);
  EXPECT_TRUE(E.HotKeyShift().Empty());
  E.SetButtonKey(TButtonKey::Alt_F12);
  EXPECT_EQ(E.ButtonKey(), TButtonKey::Alt_F12);
  EXPECT_EQ(E.HotKeyCode(), VK_F12);
}

TEST_F(KeyboardTest, PastingIsNotFilteredButReadBack) {
  struct TCase {
    std::string Clip;
    const char* Shown;  // nullptr: the pasted text as it stands
    long double Value;
    int32_t Beeps;
  };
  std::string HighBytes;
  for (int C = 128; C < 256; ++C) HighBytes += char(C);
  const TCase Cases[] = {
      {"(12,5x\r\n", "(12,5x", -12.5L, 0},
      // One number: a multi-line text up to its first line break, any text up to a NUL.
      {"1234.5\r\n999\n", "1234.5", 1234.5L, 0},
      {"7\n8", "7", 7, 0},
      {std::string("12\0" "3.45", 7), "12", 12, 0},
      {HighBytes + "3" + HighBytes, nullptr, 3, 0},
      {"1.2.3", nullptr, 3, 1},                        // does not read: the last value stays
      {std::string(1 << 20, '9'), nullptr, 3, 1},      // beyond the extended range
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Clip.substr(0, 12));
    const int32_t Beeps = H->BeepCount();
    SetClipboardText(C.Clip);
    E->SelectAll();
    H->Key(VK_INSERT, {ssShift});
    H->RunUntilIdle();
    if (C.Shown) EXPECT_EQ(E->Text(), C.Shown);
    else EXPECT_EQ(E->Text().size(), C.Clip.size());
    EXPECT_EQ(E->Value(), C.Value);
    EXPECT_EQ(H->BeepCount(), Beeps + C.Beeps);
  }
  // Typing at the end of an unreadable text beeps once more per key; leaving shows the value.
  H->Key(VK_END);
  H->Char('1');
  H->RunUntilIdle();
  E->Perform(CM_EXIT);
  EXPECT_EQ(E->Text(), "3.00");
}
