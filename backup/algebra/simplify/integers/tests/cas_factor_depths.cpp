// Integer factorisation at its three depths, and the rest each one leaves.

#include <gtest/gtest.h>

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

TEST_F(FactorDepths, PrimeAtGivesZeroOutsideTheTable) {
  EXPECT_EQ(CasPrimeAt(-1), 0);
  EXPECT_EQ(CasPrimeAt(3248), 0);
  EXPECT_EQ(CasPrimeAt(3247), 30029);
  EXPECT_EQ(CasPrimeAt(53), 251);
}

}  // namespace
