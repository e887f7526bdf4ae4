// Primes and prime factors of one-word numbers, and the full factorisation
// that hands its one-word rests to them: the same pairs the wheel's trial
// division gives, in the same order.

#include "backup/algebra/simplify/integers/cas_word_factor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/number_nodes.h"
#include "backup/algebra/simplify/integers/cas_integer_factor.h"

namespace {

bool TrialIsPrime(std::uint64_t n) {
  if (n < 2) return false;
  for (std::uint64_t d = 2; d * d <= n; ++d)
    if (n % d == 0) return false;
  return true;
}

TEST(WordPrimes, AgreeWithTrialDivision) {
  for (std::uint64_t n = 0; n < 30000; ++n) ASSERT_EQ(cas::WordIsPrime(n), TrialIsPrime(n)) << n;
  for (const std::uint64_t top : {std::uint64_t{1} << 31, std::uint64_t{1} << 32, std::uint64_t{1} << 36})
    for (std::uint64_t n = top - 300; n < top + 300; ++n) ASSERT_EQ(cas::WordIsPrime(n), TrialIsPrime(n)) << n;
  // Strong pseudoprimes to the first bases, and primes near the word's end.
  for (const std::uint64_t n : {std::uint64_t{2047}, std::uint64_t{3215031751}, std::uint64_t{341550071728321}})
    EXPECT_FALSE(cas::WordIsPrime(n)) << n;
  EXPECT_FALSE(cas::WordIsPrime(3825123056546413051u));  // 149491 * 747451 * 34233211
  EXPECT_TRUE(cas::WordIsPrime(18446744073709551557u));  // the largest 64-bit prime
  EXPECT_FALSE(cas::WordIsPrime(18446744073709551615u));
}

TEST(WordPrimes, FactorsAscendWithTheirMultiplicity) {
  using Factors = std::vector<std::uint64_t>;
  EXPECT_EQ(cas::WordPrimeFactors(2), Factors({2}));
  EXPECT_EQ(cas::WordPrimeFactors(360), Factors({2, 2, 2, 3, 3, 5}));
  EXPECT_EQ(cas::WordPrimeFactors(998244359987710471u), Factors({998244353, 1000000007}));
  EXPECT_EQ(cas::WordPrimeFactors(1000000014000000049u), Factors({1000000007, 1000000007}));
  EXPECT_EQ(cas::WordPrimeFactors(18446744073709551615u), Factors({3, 5, 17, 257, 641, 65537, 6700417}));
  EXPECT_EQ(cas::WordPrimeFactors(4294967291u * std::uint64_t{4294967279u}), Factors({4294967279u, 4294967291u}));
}

using WordRests = EngineTest;

std::string FullFactors(const char* n) {
  std::string shown;
  const CasErrorCode code = cas::RunGuarded([&] {
    CasNode* list = CasFactorInteger(numtest::BigFromText(n));
    for (const CasNode* pair : numtest::Operands(list)) {
      auto parts = numtest::Operands(pair);
      shown += (shown.empty() ? "" : " ") + numtest::Show(parts[0]) + "^" + numtest::Show(parts[1]);
    }
    CasFreeTree(list);
  });
  return code == kCasOk ? shown : "raise " + std::to_string(code);
}

TEST_F(WordRests, FullFactorisationGivesTheWheelsPairs) {
  const struct {
    const char* n;
    const char* factors;
  } rows[] = {
      {"998244359987710471", "998244353^1 1000000007^1"},
      {"1000000014000000049", "1000000007^2"},
      {"27127099103712692396761", "30047^3 1000000007^1"},
      {"30060082126975841", "30059^1 1000003^1 1000033^1"},
      {"1000039000207000297", "1000003^2 1000033^1"},
      {"72057594037927931", "72057594037927931^1"},  // prime just below 2^56
      {"18446744073709551557", "18446744073709551557^1"},  // the largest 64-bit prime
      {"2163817491364937839999", "30029^1 72057594037927931^1"},
      // Past one word: the wheel finds 30047 first, then the rest fits.
      {"29994248284550736522137", "30047^1 998244353^1 1000000007^1"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.n);
    EXPECT_EQ(FullFactors(row.n), row.factors);
  }
}

}  // namespace
