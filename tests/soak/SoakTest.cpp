// Opening and closing the calculator through the hot key many times, with a few keys each time
// (accepted, cancelled, and a failing key with its message box), over the demo's main form. Every
// opening must end with no modal loop left and the calculator freed; across the run no memory may
// leak (LeakSanitizer, in the sanitizer tree) and the heap and resident size must stay flat.
// ZC_SOAK_ROUNDS sets the number of openings (default 300).
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/Unit1.h"
#include "tests/support/HeadlessScript.h"
#include "platform/sysutils/SysUtils.h"
#include "tests/support/DemoFixture.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZC_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZC_ASAN 1
#endif
#endif
#ifdef ZC_ASAN
#include <fcntl.h>
#include <sanitizer/lsan_interface.h>
#endif

using namespace zc;

namespace {

long ResidentKB() {
  std::ifstream F("/proc/self/statm");
  long Size = 0, Resident = 0;
  F >> Size >> Resident;
  return Resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Bytes handed out by malloc and not yet freed (0 under the sanitizer's allocator).
long HeapInUse() { return long(mallinfo2().uordblks); }

#ifdef ZC_ASAN
// Bytes LeakSanitizer finds unreachable right now (its report goes to a scratch file, from which
// the summary line is read). A library cache that LeakSanitizer cannot trace (fontconfig's) is
// counted once; what matters is that the figure does not grow with the openings.
long LeakedBytes() {
  char Name[] = "/tmp/zc-soak-lsan.XXXXXX";
  const int Fd = mkstemp(Name);
  if (Fd < 0) return -1;
  const int Saved = dup(2);
  dup2(Fd, 2);
  __lsan_do_recoverable_leak_check();
  dup2(Saved, 2);
  close(Saved);
  close(Fd);
  std::ifstream F(Name);
  std::string Line;
  long Bytes = 0;
  while (std::getline(F, Line)) {
    const auto P = Line.find("SUMMARY: AddressSanitizer: ");
    if (P != std::string::npos) Bytes = std::strtol(Line.c_str() + P + 27, nullptr, 10);
  }
  unlink(Name);
  return Bytes;
}
#endif

enum class TEnd { Accept, Cancel, Error };
struct TRound {
  const char* Keys;    // typed into the calculator
  TEnd End;
  const char* Shown;   // the edit's text after an accepted round
};
const TRound Rounds[] = {
    {"12*3", TEnd::Accept, "36.00"},
    {"7", TEnd::Cancel, nullptr},
    {"8/0", TEnd::Error, nullptr},
    {"2+3", TEnd::Accept, "5.00"},
    {"1/3", TEnd::Accept, "0.33"},
    {"9-12", TEnd::Accept, "(3.00)"},
};

class SoakTest : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    H->RecordSleepScreens = false;
    Form1->Show();
    H->RunUntilIdle();
  }
  // One opening through F4 in edit E, the round's keys, and its way out.
  void Open(TZelCalcEdit* E, const TRound& R) {
    H->Call([E] { E->SetFocus(); });
    H->Key(VK_F4);
    H->Type(R.Keys);
    switch (R.End) {
      case TEnd::Accept:
        H->Key(VK_RETURN);  // =
        H->Key(VK_RETURN);  // Ok
        break;
      case TEnd::Cancel:
        H->Key(VK_ESCAPE);
        break;
      case TEnd::Error:
        H->Key(VK_RETURN);  // = fails: the message box opens over the calculator
        H->Key(VK_RETURN);  // closes the box
        H->Key(VK_ESCAPE);  // Cancel
        break;
    }
    H->RunUntilIdle();
    H->ClearRecords();
  }

};

TEST_F(SoakTest, ManyOpeningsLeaveNothingBehind) {
  const char* Env = std::getenv("ZC_SOAK_ROUNDS");
  const long Total = Env && *Env ? std::strtol(Env, nullptr, 10) : 300;
  const long Warm = std::min<long>(50, Total / 5);
  TZelCalcEdit* const Edits[] = {Form1->ZelCalcEdit1, Form1->ZelCalcEdit2, Form1->ZelCalcEdit3,
                                 Form1->ZelCalcEdit4};
  const int32_t Owned = Edits[0]->ComponentCount();

  long Rss0 = 0, Heap0 = 0, Leak0 = 0;
  const auto T0 = std::chrono::steady_clock::now();
  for (long i = 0; i < Total; ++i) {
    if (i == Warm) {
      Rss0 = ResidentKB();
      Heap0 = HeapInUse();
#ifdef ZC_ASAN
      Leak0 = LeakedBytes();
#endif
    }
    TZelCalcEdit* E = Edits[i % 4];
    const TRound& R = Rounds[(i / 4) % std::size(Rounds)];
    const std::string Before = E->Text();
    Open(E, R);
    ASSERT_EQ(Application->ModalLevel(), 0) << "opening " << i;
    ASSERT_EQ(Application->ActiveForm(), Form1) << "opening " << i;
    ASSERT_EQ(E->ComponentCount(), Owned) << "the calculator of opening " << i << " is still alive";
    ASSERT_EQ(E->Text(), R.End == TEnd::Accept ? std::string(R.Shown) : Before) << "opening " << i;
  }
  const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
  const long Rss1 = ResidentKB(), Heap1 = HeapInUse();
  std::printf("soak: %ld openings in %.1f s; after %ld warm-up openings: resident %ld KB -> %ld KB "
              "(%+ld KB), heap in use %ld -> %ld bytes (%+ld)\n",
              Total, Seconds, Warm, Rss0, Rss1, Rss1 - Rss0, Heap0, Heap1, Heap1 - Heap0);
#ifdef ZC_ASAN
  // The form and its edits are still reachable; nothing unreachable may have been added since
  // the warm-up.
  const long Leak1 = LeakedBytes();
  std::printf("soak: unreachable bytes after the warm-up %ld, at the end %ld\n", Leak0, Leak1);
  EXPECT_EQ(Leak1, Leak0) << "memory leaks with the openings";
#else
  (void)Leak0;
  // Flat: less than one small allocation kept per ten openings, and no growth of the resident
  // size beyond allocator noise.
  EXPECT_LT(Heap1 - Heap0, 4096 + (Total - Warm) * 2) << "heap grows with the openings";
  EXPECT_LT(Rss1 - Rss0, 2048) << "resident size grows with the openings";
#endif
}

}  // namespace
