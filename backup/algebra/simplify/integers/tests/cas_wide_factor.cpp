// Numbers past one word: the strong probable-prime test, and the complete
// factorisation of rests past 2^64 (which the wheel up to the square root
// once took hours over), against SymPy's factorint in
// tools/oracles/factor/integers.txt (tools/oracles/integer_factor_oracle.py).

#include "backup/algebra/simplify/integers/cas_wide_factor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/number_nodes.h"
#include "backup/algebra/simplify/integers/cas_integer_factor.h"
#include "testing/vector_sample.h"

namespace {

cas::big::Limbs WideLimbsOf(unsigned __int128 v) {
  cas::big::Limbs out;
  out.w[0] = static_cast<std::uint64_t>(v);
  out.w[1] = static_cast<std::uint64_t>(v >> 64);
  out.n = out.w[1] != 0 ? 2 : (out.w[0] != 0 ? 1 : 0);
  return out;
}

unsigned __int128 WideValue(std::uint64_t high, std::uint64_t low) {
  return (static_cast<unsigned __int128>(high) << 64) | low;
}

TEST(WidePrimes, StrongTestTellsPrimesFromPseudoprimes) {
  // 2^64 + 13 and 2^89 - 1 are prime; 2^64 + 1 = 274177 * 67280421310721.
  EXPECT_TRUE(cas::WideIsProbablePrime(WideLimbsOf(WideValue(1, 13))));
  EXPECT_TRUE(cas::WideIsProbablePrime(WideLimbsOf((static_cast<unsigned __int128>(1) << 89) - 1)));
  EXPECT_FALSE(cas::WideIsProbablePrime(WideLimbsOf(WideValue(1, 1))));
  // A strong pseudoprime to every prime base up to 37 (1287836182261 *
  // 2575672364521): base 41 gives it away.
  EXPECT_FALSE(cas::WideIsProbablePrime(WideLimbsOf(static_cast<unsigned __int128>(1287836182261u) * 2575672364521u)));
  // The square of a prime past one word.
  const unsigned __int128 p = 1000000000000000003u;
  EXPECT_FALSE(cas::WideIsProbablePrime(WideLimbsOf(p * p)));
}

using WideRests = EngineTest;

std::string WideFullFactors(const std::string& n) {
  std::string shown;
  const CasErrorCode code = cas::RunGuarded([&] {
    CasNode* list = CasFactorInteger(numtest::BigFromText(n.c_str()));
    for (const CasNode* pair : numtest::Operands(list)) {
      auto parts = numtest::Operands(pair);
      shown += (shown.empty() ? "" : " ") + numtest::Show(parts[0]) + "^" + numtest::Show(parts[1]);
    }
    CasFreeTree(list);
  });
  return code == kCasOk ? shown : "raise " + std::to_string(code);
}

TEST_F(WideRests, CompleteFactorisationMatchesFactorint) {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR "/tools/oracles/factor/integers.txt"));
  ASSERT_TRUE(in);
  testing_support::VectorSample sample;
  int checked = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#' || sample.Skips()) continue;
    const std::size_t bar = line.find(" | ");
    ASSERT_TRUE(line.rfind("ifac ", 0) == 0 && bar != std::string::npos) << line;
    const std::string n = line.substr(5, bar - 5);
    EXPECT_EQ(WideFullFactors(n), line.substr(bar + 3)) << n;
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
