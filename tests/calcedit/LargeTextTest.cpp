// A very large text in a numeric edit: a 100 MB paste goes in, is read back, and the memory it
// held goes back to the system once the edit shows its number again.
#include <fstream>
#include <sstream>
#include <string>

#include "tests/calcedit/EditFixture.h"

using namespace zc;

namespace {

// Resident memory of this process in KiB, from /proc.
int64_t ResidentKiB() {
  std::ifstream F("/proc/self/status");
  std::string Line;
  while (std::getline(F, Line))
    if (Line.rfind("VmRSS:", 0) == 0) return std::stoll(Line.substr(6));
  return -1;
}

}  // namespace

TEST_F(EditTest, AHundredMegabytePasteGivesItsMemoryBackWhenTheTextGoes) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator keeps freed blocks in quarantine";
#endif
  TZelCalcEdit* E = AddEdit(16, 16);
  TZelCalcEdit* Other = AddEdit(16, 56);
  ShowForm();
  E->SetFocus();
  H->RunUntilIdle();
  const int64_t Before = ResidentKiB();
  {
    std::string Big(size_t(100) << 20, '7');
    H->SetClipboardText(Big);
  }
  E->SelectAll();
  H->Key(VK_INSERT, {ssShift});
  H->RunUntilIdle();
  ASSERT_EQ(E->Text().size(), size_t(100) << 20);
  EXPECT_GT(ResidentKiB(), Before + 90 * 1024);  // the text is there
  H->SetClipboardText("");  // the clipboard lets go of its copy too
  // A few caret blinks over the text, then focus leaves: the edit shows its number again.
  for (int I = 0; I < 4; ++I) {
    H->Advance(TCustomEdit::kCaretBlinkMs);
    H->RunUntilIdle();
  }
  Other->SetFocus();
  H->RunUntilIdle();
  EXPECT_EQ(E->Text(), "0.00");
  EXPECT_LT(ResidentKiB(), Before + 20 * 1024);
}
