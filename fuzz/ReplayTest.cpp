// Runs every fuzz target over its committed corpus (fuzz/corpus/<target>/) and over a few
// thousand inputs made by a seeded generator, so the invariants are checked in every build,
// with or without a fuzzer. ZC_FUZZ_RUNS sets the number of generated inputs per target,
// ZC_FUZZ_SEED their seed (1 unless set; printed, so a failure can be replayed).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "fuzz/Targets.h"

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

// Every key byte of the engine target (0..30), and a few codes it hands on unmapped.
std::string EngineKeys() {
  std::string K;
  for (int i = 0; i <= 30; ++i) K += char(i);
  return K + "\x80\xac\xc5\xe9";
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
