// Runs every fuzz target over its committed corpus (fuzz/corpus/<target>/) and over a few
// thousand inputs made by a seeded generator, so the invariants are checked in every build,
// with or without a fuzzer. ZC_FUZZ_RUNS sets the number of generated inputs per target,
// ZC_FUZZ_SEED their seed (1 unless set; printed, so a failure can be replayed).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "fuzz/NumberModel.h"
#include "fuzz/Targets.h"

using namespace zc;

namespace {

using TTarget = void (*)(const uint8_t*, size_t);

struct TTargetInfo {
  const char* Name;
  TTarget Fn;
  // Bytes the generator prefers, so generated inputs reach past the first checks.
  std::string Alphabet;
  size_t MaxLen;
};

void PrintTo(const TTargetInfo& T, std::ostream* os) { *os << T.Name; }

std::vector<std::string> CorpusOf(const std::string& Name) {
  std::vector<std::string> Out;
  const std::filesystem::path Dir = std::filesystem::path(ZC_CORPUS_DIR) / Name;
  if (!std::filesystem::is_directory(Dir)) return Out;
  for (const auto& E : std::filesystem::directory_iterator(Dir)) {
    if (!E.is_regular_file()) continue;
    std::ifstream F(E.path(), std::ios::binary);
    Out.emplace_back(std::istreambuf_iterator<char>(F), std::istreambuf_iterator<char>());
  }
  return Out;
}

long EnvNumber(const char* Name, long Default) {
  const char* V = std::getenv(Name);
  return V && *V ? std::strtol(V, nullptr, 0) : Default;
}

std::string Hex(const std::string& S) {
  static const char D[] = "0123456789abcdef";
  std::string Out;
  for (unsigned char c : S) {
    Out += D[c >> 4];
    Out += D[c & 15];
  }
  return Out;
}

// One input: true when the target kept its invariants (a failure is reported with the input).
bool RunOne(const TTargetInfo& T, const std::string& In, const std::string& Where) {
  try {
    T.Fn(reinterpret_cast<const uint8_t*>(In.data()), In.size());
    return true;
  } catch (const TInvariantFailure& F) {
    ADD_FAILURE() << T.Name << " " << Where << " (input hex " << Hex(In) << "): " << F.what();
    return false;
  }
}

class FuzzReplay : public ::testing::TestWithParam<TTargetInfo> {};

TEST_P(FuzzReplay, CorpusAndGeneratedInputsKeepTheInvariants) {
  const TTargetInfo& T = GetParam();
  const auto Corpus = CorpusOf(T.Name);
  for (size_t i = 0; i < Corpus.size(); ++i)
    if (!RunOne(T, Corpus[i], "corpus file " + std::to_string(i))) return;

  const unsigned long Seed = EnvNumber("ZC_FUZZ_SEED", 1);
  const long Runs = EnvNumber("ZC_FUZZ_RUNS", 3000);
  std::printf("%s: %zu corpus inputs, %ld generated with ZC_FUZZ_SEED=%lu\n", T.Name,
              Corpus.size(), Runs, Seed);
  std::mt19937_64 Rng(Seed);
  const std::string& Alphabet = T.Alphabet;
  for (long r = 0; r < Runs; ++r) {
    // Half the inputs mutate a corpus entry, half are new; bytes mostly from the alphabet.
    std::string In;
    if (!Corpus.empty() && Rng() % 2) In = Corpus[Rng() % Corpus.size()];
    const size_t Edits = 1 + Rng() % 8;
    for (size_t e = 0; e < Edits && In.size() < T.MaxLen; ++e) {
      const char C = Rng() % 4 ? Alphabet[Rng() % Alphabet.size()] : char(Rng());
      const size_t Pos = In.empty() ? 0 : Rng() % (In.size() + 1);
      switch (Rng() % 3) {
        case 0: In.insert(Pos, 1 + Rng() % 4, C); break;
        case 1: if (Pos < In.size()) { In[Pos] = C; break; } [[fallthrough]];
        default: In.insert(In.begin() + Pos, C); break;
      }
    }
    if (!RunOne(T, In, "generated run " + std::to_string(r) + " of seed " + std::to_string(Seed)))
      return;
  }
}

// Every key byte of the engine target (0..30), a few digit runs, and a few codes it hands on
// unmapped.
std::string EngineKeys() {
  std::string K;
  for (int i = 0; i <= 30; ++i) K += char(i);
  return K + "\x7c\x7d\x7e\x80\xac\xc5\xe9";
}

std::vector<TTargetInfo> Targets() {
  std::vector<TTargetInfo> V = {
      {"strtofloat", FuzzStrToFloat, "\x01 +-0123456789.,eE9", 64},
      {"formatfloat", FuzzFormatFloat, "0#.,;Ee+-\"'0 x\x01\x02\x3f\x40\xff", 48},
      {"calcengine", FuzzCalcEngine, EngineKeys(), 96},
  };
#ifdef ZC_FUZZ_EDIT
  V.push_back({"edit_read", FuzzEditRead, "0123456789.,-()e \n\x01\x02#;E+\"'", 64});
  V.push_back({"edit_keys", FuzzEditKeys, "0123456789.,-\x08\x0d\x01\x02\x03\x04 a", 96});
#endif
  return V;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(Targets()),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace

// The models themselves, where a wrong model would let wrong results through: the exact digits
// against the C library's print, the rounding judge at ties and at both ends of the range, and
// the rules' own examples.
namespace {

long double FromBits(uint64_t Mant, uint16_t SignExp) {
  if (SignExp & 0x7FFF) Mant |= uint64_t(1) << 63;
  else Mant &= ~(uint64_t(1) << 63);
  unsigned char B[sizeof(long double)] = {};
  std::memcpy(B, &Mant, 8);
  std::memcpy(B + 8, &SignExp, 2);
  long double V;
  std::memcpy(&V, B, sizeof V);
  return V;
}

}  // namespace

TEST(NumberModels, ExactDigitsAgreeWithTheLibraryPrint) {
  using L = std::numeric_limits<long double>;
  std::vector<long double> Values = {L::max(), L::min(), L::denorm_min(), 2 * L::denorm_min(),
                                     1, 0.1L, 1e18L, 1e19L, 1e19L - 1, 18446744073709551615.0L,
                                     9223372036854775808.0L, 1e21L, 1e22L, 5e-324L, 1e-4950L};
  std::mt19937_64 Rng(7);
  for (int i = 0; i < 20000; ++i) Values.push_back(FromBits(Rng(), uint16_t(Rng() & 0x7FFE)));
  for (int i = 0; i < 2000; ++i) Values.push_back(std::ldexp((long double)Rng(), int(Rng() % 200) - 100));
  for (long double V : Values) {
    V = std::fabs(V);
    if (V == 0 || !std::isfinite(V)) continue;
    char Buf[80];
    std::snprintf(Buf, sizeof Buf, "%.45Le", V);
    std::string Digits = std::string(1, Buf[0]) + std::string(Buf + 2, 45);
    // The print rounds at its 46th digit: its first 19 are the truncated ones unless a carry
    // ran up into them.
    if (Digits.substr(19).find_first_not_of('9') == std::string::npos) continue;
    const TLeadingDigits D = ExactLeadingDigits(V);
    ASSERT_EQ(std::to_string(D.Digits), Digits.substr(0, 19)) << Buf;
    ASSERT_EQ(D.Exponent, std::atoi(std::strchr(Buf, 'e') + 1) + 1) << Buf;
  }
}

TEST(NumberModels, TheRoundingJudgeDecidesTiesRangeEndsAndSigns) {
  using L = std::numeric_limits<long double>;
  const long double Two64 = 18446744073709551616.0L;
  struct TCase {
    const char* Text;
    long double Value;
    TConversion Want;
  } Cases[] = {
      {"0.5", 0.5L, TConversion::Correct},
      {"0.5", std::nextafter(0.5L, 1.0L), TConversion::Wrong},
      {"0,5", 0.5L, TConversion::Outside},
      {"1e", 1, TConversion::Outside},
      // 2^64 + 1 lies halfway between 2^64 and 2^64 + 2: the even one wins.
      {"18446744073709551617", Two64, TConversion::Correct},
      {"18446744073709551617", Two64 + 2, TConversion::Wrong},
      {"18446744073709551619", Two64 + 4, TConversion::Correct},
      {"18446744073709551618.5", Two64 + 2, TConversion::Correct},
      {"1.18973149535723176502e4932", L::max(), TConversion::Correct},
      {"1.18973149535723176509e4932", L::max(), TConversion::Overflow},
      {"1e5000", 0, TConversion::Overflow},
      {"3.6451995318824746025e-4951", L::denorm_min(), TConversion::Correct},
      {"3.6451995318824746025e-4951", 0, TConversion::Wrong},
      {"1e-4952", 0, TConversion::Correct},
      {"-1e-5000", -0.0L, TConversion::Correct},
      {"-1e-5000", 0.0L, TConversion::Wrong},
      {" -0.e-99999999999 ", -0.0L, TConversion::Correct},
      {"-2", 2, TConversion::Wrong},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(int(JudgeStrToFloat(C.Text, '.', C.Value)), int(C.Want)) << C.Text;
  // Texts of every length and scale, read by the C library: correct, and a neighbour is not.
  std::mt19937_64 Rng(3);
  for (int i = 0; i < 3000; ++i) {
    std::string T = std::to_string(Rng() >> (Rng() % 64));
    T.insert(Rng() % (T.size() + 1), ".");
    T += "e" + std::to_string(int(Rng() % 9900) - 4950);
    const long double V = std::strtold(T.c_str(), nullptr);
    if (!std::isfinite(V)) continue;
    ASSERT_EQ(int(JudgeStrToFloat(T, '.', V)), int(TConversion::Correct)) << T;
    const long double N = std::nextafter(V, Rng() % 2 ? 0.0L : HUGE_VALL);
    if (std::isfinite(N) && N != V) {
      ASSERT_EQ(int(JudgeStrToFloat(T, '.', N)), int(TConversion::Wrong)) << T;
    }
  }
}

TEST(NumberModels, FloatToStrAndMaskModelsGiveTheRulesExamples) {
  const std::pair<long double, const char*> General[] = {
      {15, "15"}, {-2, "-2"}, {0.5L, "0.5"}, {1.0 / 3, "0.333333333333333"},
      {1.0 / 15, "0.0666666666666667"}, {1e-4L, "0.0001"}, {1e-5L, "1E-5"}, {1.5e-7L, "1.5E-7"},
      {1e15L - 1, "999999999999999"}, {1e15L, "1E15"}, {9007199254740992.0L, "9.00719925474099E15"},
  };
  for (const auto& [V, Text] : General) EXPECT_EQ(ModelFloatToStr(V, '.'), Text);
  EXPECT_EQ(ModelFloatToStr(-0.5L, ','), "-0,5");

  struct TCase {
    const char* Mask;
    long double Value;
    const char* Text;
  } Cases[] = {
      {"0.00;(0.00)", -1.5L, "(1.50)"},
      {"0.00;(0.00)", -0.0L, "0.00"},
      {"0.00", std::strtold("1.005", nullptr), "1.01"},  // 18 digits first, then the last shown
      {"0.00", 0.125L, "0.13"},
      {"0", 123456789012345678901234.0L, "1.23456789012346E23"},
      {"#,##0.00", 1234567.891L, "1 234 567.89"},
      {"0,000", 5, "0 005"},
      {"000-00-0000", 123456789, "123-45-6789"},
      {"#.##", 0.5L, ".5"},
      {"0.#0", 1.5L, "1.50"},
      {"0.0.0", 1.25L, "1.25"},
      {"0.00E+00.0#,", 12345, "1.23E+04"},
      {"0E+000000", 5, "5E+0000"},
      {"0.00;(0.00)", 1e20L, "1E20"},
      {"0.00;(0.00)", -1e20L, "-1E20"},
      {"0", 999999999999999999.5L, "1E18"},
      {"0.00E+00", 1e20L, "1.00E+20"},
      {"0.00E+00", 9.995L, "1.00E+01"},
      {"00.0E+00", 12345, "12.3E+03"},
      {".00E-00", 0.012345L, ".12E-01"},
      {"0.00;(0.00);'zero'", 0, "zero"},
      {"\"a;b\"0;(0)", -5, "(5)"},
      {";", -2.5L, "-2.5"},
      {"0;0;0;extra", 7, "7"},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(ModelFormatFloat(C.Mask, C.Value, '.', ' '), C.Text) << C.Mask;
}

TEST(NumberModels, TheFilterRuleGivesTheTypingTable) {
  struct TCase {
    const char* Text;
    int32_t Start, Length;
    char Key;
    bool Admitted;
  } Cases[] = {
      {"", 0, 0, '-', true},      {"12", 2, 0, '-', false},   {"12", 0, 0, '-', true},
      {"12", 0, 2, '-', true},    {"-12", 0, 0, '5', false},  {"-12", 3, 0, '5', true},
      {"-12", 0, 1, '5', true},   {"-12", 0, 3, '-', false},  {"-12", 0, 0, '.', false},
      {"1.5", 3, 0, '.', false},  {"1.5", 3, 0, ',', true},   {"1.50", 0, 4, '.', false},
      {"1.50", 0, 4, '7', true},  {"12", 2, 0, 'a', false},   {"12", 2, 0, '+', false},
      {"-12", 0, 0, 8, false},    {"-12", 1, 0, 8, true},     {"12", 2, 0, 13, false},
      {"1-2", 3, 0, '5', false},  {"1-2", 1, 1, '5', true},   {"1-2", 0, 0, 8, false},
      {"1-2", 3, 0, 8, true},
      {"12", 1, 0, 22, false},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(FilterAdmits(C.Text, C.Start, C.Length, C.Key), C.Admitted)
        << "'" << C.Text << "' " << C.Start << "+" << C.Length << " key " << int(C.Key);
}
