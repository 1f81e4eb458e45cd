/*
 * Runs HandleProgramOptions on made-up command lines and checks its status, its standard output
 * and its error output together. The tests reach it through Options, which captures both streams
 * around a single call and returns the three results as one TRun. An empty status means the
 * program goes on; otherwise it is 0 for help or version and 2 for a refusal.
 */
#include "platform/program/ProgramOptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace zc;

namespace {

const TProgramInfo kInfo{"Prog", "2.3.4", "Does things"};

struct TRun {
  std::optional<int> Status;
  std::string Out, Err;
};

// Args holds only the words after the program name, which is put in front as argv[0]. No null
// pointer follows the last word, so the callee must go by the count. Both captures are ended here,
// because gtest allows one capture per stream at a time.
TRun Options(std::vector<const char*> Args) {
  Args.insert(Args.begin(), "Prog");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  TRun R;
  R.Status = HandleProgramOptions(int(Args.size()), Args.data(), kInfo);
  R.Out = testing::internal::GetCapturedStdout();
  R.Err = testing::internal::GetCapturedStderr();
  return R;
}

TEST(ProgramOptions, NothingGivenGoesOnQuietly) {
  const TRun R = Options({});
  EXPECT_EQ(R.Status, std::nullopt);
  EXPECT_EQ(R.Out + R.Err, "");
}

TEST(ProgramOptions, HelpAndVersionEndWithStatusZeroOnStdout) {
  for (const char* Help : {"--help", "-h"}) {
    const TRun R = Options({Help});
    EXPECT_EQ(R.Status, 0) << Help;
    EXPECT_THAT(R.Out, testing::StartsWith("Usage: Prog [OPTION]\nDoes things.\n")) << Help;
    EXPECT_THAT(R.Out, testing::HasSubstr("ZC_BACKEND")) << Help;
    EXPECT_EQ(R.Err, "") << Help;
  }
  const TRun V = Options({"--version"});
  EXPECT_EQ(V.Status, 0);
  EXPECT_EQ(V.Out, "Prog 2.3.4\n");
  EXPECT_EQ(V.Err, "");
}

// Every refusal: status 2, nothing on stdout, the word given and a pointer to --help on stderr.
// The first word decides, as getopt's first error does.
TEST(ProgramOptions, AnythingElseIsRefusedWithStatusTwo) {
  // Matching is exact and case-sensitive. A lone "-" and an empty word count as arguments, not as
  // options.
  struct TCase {
    std::vector<const char*> Args;
    const char* Line;
  } Cases[] = {
      {{"--frob"}, "Prog: unknown option '--frob'\n"},
      {{"-x"}, "Prog: unknown option '-x'\n"},
      {{"--version=1"}, "Prog: unknown option '--version=1'\n"},
      {{"--HELP"}, "Prog: unknown option '--HELP'\n"},
      {{"file.txt"}, "Prog: unexpected argument 'file.txt' (the program takes no arguments)\n"},
      {{"-"}, "Prog: unexpected argument '-' (the program takes no arguments)\n"},
      {{""}, "Prog: unexpected argument '' (the program takes no arguments)\n"},
      {{"--frob", "--help"}, "Prog: unknown option '--frob'\n"},
  };
  for (const TCase& C : Cases) {
    const TRun R = Options(C.Args);
    EXPECT_EQ(R.Status, 2) << C.Line;
    EXPECT_EQ(R.Out, "") << C.Line;
    EXPECT_EQ(R.Err, std::string(C.Line) + "Try 'Prog --help' for more information.\n");
  }
}

TEST(ProgramOptions, TheFirstOfHelpAndVersionWins) {
  EXPECT_EQ(Options({"--version", "--help"}).Out, "Prog 2.3.4\n");
  // Words after --help are not looked at, whereas --frob before --help is refused.
  const TRun R = Options({"--help", "--bogus"});
  EXPECT_EQ(R.Status, 0);
  EXPECT_EQ(R.Err, "");
}

}  // namespace
