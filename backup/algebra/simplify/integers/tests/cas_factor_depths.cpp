// Integer factorisation at its three depths, and the rest each one leaves.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/number_nodes.h"
#include "backup/algebra/simplify/integers/cas_integer_factor.h"

namespace {

using numtest::BigFromText;
using numtest::BigText;
using numtest::Show;

using FactorDepths = EngineTest;

std::string Pairs(CasNode* list) {
  std::string s;
  for (const CasNode* pair : numtest::Operands(list)) {
    auto parts = numtest::Operands(pair);
    if (pair->opcode != kOpList || parts.size() != 2) return "bad pair";
    s += (s.empty() ? "" : " ") + Show(parts[0]) + "^" + Show(parts[1]);
  }
  CasFreeTree(list);
  return s;
}

std::string Factor(const std::string& depth, const char* n) {
  std::string shown;
  const CasErrorCode code = cas::RunGuarded([&] {
    BigInt* rest = nullptr;
    if (depth == "small") {
      shown = Pairs(CasFactorSmallPrimes(BigFromText(n), &rest));
      shown += " rest " + BigText(rest);
    } else if (depth == "table") {
      shown = Pairs(CasFactorByTablePrimes(BigFromText(n), &rest));
      shown += " rest " + BigText(rest);
    } else if (depth == "bysmall") {
      shown = Pairs(CasFactorBySmallPrimes(BigFromText(n)));
    } else if (depth == "bytable") {
      shown = Pairs(CasFactorByPrimeTable(BigFromText(n)));
    } else {
      shown = Pairs(CasFactorInteger(BigFromText(n)));
    }
  });
  return code == kCasOk ? shown : "raise " + std::to_string(code);
}

TEST_F(FactorDepths, EachDepthSplitsWhatItReaches) {
  const struct {
    const char* depth;
    const char* n;
    const char* result;
  } rows[] = {
      {"full", "360", "2^3 3^2 5^1"},
      {"full", "2", "2^1"},
      {"full", "1", ""},
      {"full", "-84", "2^2 3^1 7^1"},
      {"full", "901740841", "30029^2"},
      {"full", "903182773", "30047^1 30059^1"},          // two primes above the table: the wheel
      {"full", "27137932780331", "30047^2 30059^1"},     // a square found by the wheel
      {"full", "5425321291613159", "30029^1 30047^1 6012893^1"},
      {"full", "1000000007", "1000000007^1"},            // prime: the wheel runs to its root
      {"bysmall", "67591", "67591^1"},                   // 257 * 263 stays whole
      {"small", "67591", " rest 67591"},
      {"small", "514", "2^1 rest 257"},                  // a prime above 251 is the rest
      {"small", "502", "2^1 251^1 rest 1"},
      {"small", "2", "2^1 rest 1"},
      {"small", "1", " rest 1"},
      {"bytable", "903182773", "903182773^1"},
      {"table", "903182773", " rest 903182773"},
      {"table", "60058", "2^1 30029^1 rest 1"},
      {"table", "27137932780331", " rest 27137932780331"},
      {"full", "0", "raise 156"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.depth) + " " + row.n);
    EXPECT_EQ(Factor(row.depth, row.n), row.result);
  }
}

// Past one word, a power of a prime up to the wheel's last candidate is
// read from the roots; the wheel stopped there gives the same one pair, and
// nothing else is such a power (a larger prime, a composite base, a power
// beside another factor, one more than a power). Powers from sympy.
TEST_F(FactorDepths, WidePowersOfSmallPrimesAgreeWithTheStoppedWheel) {
  constexpr std::uint64_t kLast = 1000000;
  const struct {
    const char* n;
    const char* power;
  } rows[] = {
      {"1180591620717411303424", "2^70"},
      {"18446744073709551616", "2^64"},
      {"24417677289607112661149", "30029^5"},
      {"24490947365139181495007", "30047^5"},
      {"999932001733980348083521", "999983^4"},
      {"265613988875874769338781322035779626829233452653394495974574961739092490901302182994384699044001", "3^200"},
      {"74048425953978279049373203172028137572592451456285707674554745042452505064034575651413993903909981375624"
       "07416581696206484365560598135721755639820017189178587115924203662187971112150131494818813520839299665267"
       "63131656192297760115988189548589471570082170054561483951266687229430437754092914118590822001",
       "997^100"},
      {"1000012000054000108000081", ""},  // 1000003^4: past the last candidate
      {"13367494538843734067838845976576", ""},  // 6^40
      {"1999898001733990174000000", ""},  // 2 * 10^6 * 999983^3
      {"999932001733980348083522", ""},  // 999983^4 + 1
      {"24510513382026952437863", ""},  // 30047^3 * 30059^2
      {"100000000000000000000", ""},  // 10^20
      {"618970019642690137449562111", ""},  // a prime
      {"383123885216472214589586755549637256619304505646776321", ""},  // its square
      {"999972000094001428002601", ""},  // (999983 * 999997)^2
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.n);
    std::string roots, wheel;
    const CasErrorCode code = cas::RunGuarded([&] {
      BigInt* n = BigFromText(row.n);
      CasNode* found = CasPowerOfSmallPrime(n, kLast);
      BigFree(n);
      roots = found == nullptr ? "" : Pairs(found);
      const std::string pairs = Pairs(CasFactorIntegerUpTo(BigFromText(row.n), kLast));
      const bool single = pairs.find(' ') == std::string::npos && pairs.substr(pairs.find('^') + 1) != "1";
      wheel = single ? pairs : "";
    });
    ASSERT_EQ(code, kCasOk);
    EXPECT_EQ(roots, row.power);
    EXPECT_EQ(wheel, row.power);
  }
}

TEST_F(FactorDepths, PrimeAtGivesZeroOutsideTheTable) {
  EXPECT_EQ(CasPrimeAt(-1), 0);
  EXPECT_EQ(CasPrimeAt(3248), 0);
  EXPECT_EQ(CasPrimeAt(3247), 30029);
  EXPECT_EQ(CasPrimeAt(53), 251);
}

}  // namespace
