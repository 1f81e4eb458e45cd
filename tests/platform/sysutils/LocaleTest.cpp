#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/sysutils/SysUtils.h"
#include "tests/support/SeparatorGuard.h"

using namespace zc;

namespace {

// Sets an environment variable for one test and restores it afterwards.
class TEnvGuard {
public:
  TEnvGuard(const char* Name, const std::string& Value) : FName(Name) {
    if (const char* old = std::getenv(Name)) FOld = old;
    setenv(Name, Value.c_str(), 1);
  }
  ~TEnvGuard() {
    if (FOld)
      setenv(FName, FOld->c_str(), 1);
    else
      unsetenv(FName);
  }

private:
  const char* FName;
  std::optional<std::string> FOld;
};

std::string ProcessLocale() {
  const char* name = std::setlocale(LC_ALL, nullptr);
  return name ? name : "";
}

// Compiles one locale from the system's locale sources into a folder of its own, or returns an
// empty path where the sources or localedef are missing.
std::filesystem::path CompileLocale(const std::string& Name) {
  char pattern[] = "/tmp/zc-locale-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return {};
  const std::filesystem::path dir = pattern;
  const std::string command = "localedef -i " + Name + " -f UTF-8 " + (dir / (Name + ".UTF-8")).string() +
                              " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) {
    std::filesystem::remove_all(dir);
    return {};
  }
  return dir;
}

// Reads the separators with LC_ALL naming a locale compiled for the test.
void ExpectSeparatorsOf(const std::string& Name, char Decimal, char Thousand) {
  const std::filesystem::path dir = CompileLocale(Name);
  if (dir.empty()) GTEST_SKIP() << "cannot compile the " << Name << " locale here (localedef or its sources missing)";
  TSeparatorGuard sep;
  {
    TEnvGuard path("LOCPATH", dir.string());
    TEnvGuard all("LC_ALL", Name + ".UTF-8");
    const std::string before = ProcessLocale();
    InitLocaleSeparators();  // no leak report for glibc's copy of LOCPATH
    EXPECT_EQ(ProcessLocale(), before);
  }
  std::filesystem::remove_all(dir);
  EXPECT_EQ(DecimalSeparator, Decimal);
  EXPECT_EQ(ThousandSeparator, Thousand);
  // The C library's own conversions still use '.', so the number texts work on.
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.1f", 1.5);
  EXPECT_STREQ(buf, "1.5");
  EXPECT_EQ(StrToFloat(std::string("1") + Decimal + "5"), 1.5L);
}

}  // namespace

TEST(LocaleSeparators, TheCLocaleGivesTheDefaults) {
  TSeparatorGuard sep(',', '.');
  TEnvGuard all("LC_ALL", "C");
  const std::string before = ProcessLocale();
  InitLocaleSeparators();
  EXPECT_EQ(DecimalSeparator, '.');
  EXPECT_EQ(ThousandSeparator, ',');
  EXPECT_EQ(ProcessLocale(), before);
}

TEST(LocaleSeparators, AnUnknownLocaleLeavesTheDefaults) {
  TSeparatorGuard sep(',', '.');
  TEnvGuard all("LC_ALL", "xx_NOWHERE.UTF-8");
  InitLocaleSeparators();
  EXPECT_EQ(DecimalSeparator, '.');
  EXPECT_EQ(ThousandSeparator, ',');
}

TEST(LocaleSeparators, GermanUsesACommaAndGroupsWithAPoint) { ExpectSeparatorsOf("de_DE", ',', '.'); }

// French groups digits with U+202F, which becomes the 8-bit no-break space.
TEST(LocaleSeparators, FrenchGroupsWithANoBreakSpace) { ExpectSeparatorsOf("fr_FR", ',', '\xA0'); }
