// Factor lists by trial division over the prime table, and the numeric
// logarithm and exponential of number nodes.

#include "backup/algebra/simplify/integers/cas_integer_factor.h"

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/number_nodes.h"
#include "backup/algebra/simplify/elementary/cas_ln_exp.h"

namespace {

using numtest::Node;
using numtest::Show;

using IntegerFactors = EngineTest;

// Shows a factor list as text, so 360 gives "2^3 3^2 5^1". Each operand of the outer list must
// itself be a list of two, the factor and then its exponent. The pairs keep the list's own order,
// so comparing the text also checks the order, and an empty list gives an empty string, as for 1.
std::string Factors(const std::string& n) {
  CasNode* list = CasFactorByPrimeTable(numtest::BigFromText(n));
  EXPECT_EQ(list->opcode, kOpList);
  std::string s;
  for (const CasNode* pair : numtest::Operands(list)) {
    auto parts = numtest::Operands(pair);
    EXPECT_EQ(pair->opcode, kOpList);
    EXPECT_EQ(parts.size(), 2u);
    s += (s.empty() ? "" : " ") + Show(parts[0]) + "^" + Show(parts[1]);
  }
  // The text holds its own copy by now; the caller's check for an empty pool relies on this
  // release.
  CasFreeTree(list);
  return s;
}

TEST_F(IntegerFactors, PrimeTable) {
  EXPECT_EQ(CasPrimeAt(0), 2);
  // Indices 53 and 54 straddle 256: 251 is the largest prime that fits in one byte.
  EXPECT_EQ(CasPrimeAt(53), 251);
  EXPECT_EQ(CasPrimeAt(54), 257);
  // The last valid index; on either side of the table the answer is 0.
  EXPECT_EQ(CasPrimeAt(3247), 30029);
  EXPECT_EQ(CasPrimeAt(-1), 0);
  EXPECT_EQ(CasPrimeAt(3248), 0);
}

// The sign is dropped, so -12 gives the factors of 12. What is left after the table's primes are
// divided out becomes one last entry with exponent 1, even when it is composite: 3 * (2^64 + 1)
// gives 3^1 and then 2^64 + 1 whole.
TEST_F(IntegerFactors, FactorListsInAscendingOrder) {
  const struct {
    const char* n;
    const char* factors;
  } rows[] = {
      {"1", ""},
      {"2", "2^1"},
      {"360", "2^3 3^2 5^1"},
      {"-12", "2^2 3^1"},
      {"30029", "30029^1"},
      {"901740841", "30029^2"},                  // 30029^2, from the table
      {"903182773", "903182773^1"},              // 30047 * 30059: both above the table, left whole
      {"67591", "257^1 263^1"},                  // 257 * 263
      {"1099511627776", "2^40"},
      {"815730721", "13^8"},
      // 2^64 + 1 = 274177 * 67280421310721: both factors lie above the table.
      {"18446744073709551617", "18446744073709551617^1"},
      {"55340232221128654851", "3^1 18446744073709551617^1"},
      {"340282366920938463463374607431768211457", "340282366920938463463374607431768211457^1"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.n);
    std::string factors;
    ASSERT_EQ(Raised([&] { factors = Factors(row.n); }), kCasOk);
    EXPECT_EQ(factors, row.factors);
    EXPECT_EQ(cas::PoolBytesInUse(), 0u);
  }
  // Zero and a null number raise instead of giving a list.
  EXPECT_EQ(Raised([] { CasFactorByPrimeTable(BigFromByte(0)); }), kCasErrInternal);
  EXPECT_EQ(Raised([] { CasFactorByPrimeTable(nullptr); }), kCasErrInternal);
}

TEST_F(IntegerFactors, NumericLogarithmAndExponential) {
  const struct {
    const char* x;
    bool complexAllowed;
    const char* expected;
  } rows[] = {
      {"r0", false, "inf-1"},
      {"r1", false, "r0"},
      {"r-1", false, "err17"},
      {"err16", false, "err16"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.x);
    // With complex results off, the logarithm of -1 comes back as an error node and is not raised,
    // hence kCasOk below.
    CasSetComplexAllowed(row.complexAllowed);
    std::string shown;
    ASSERT_EQ(Raised([&] {
                CasNode* l = CasLnOfRealNumber(Node(row.x));
                shown = Show(l);
                CasFreeTree(l);
              }),
              kCasOk);
    EXPECT_EQ(shown, row.expected);
  }
  ASSERT_EQ(Raised([&] {
              CasNode* e = CasLnOfRealNumber(CasNewRealLeaf(CasRealE()));
              // The expected text is the integer 1, not the real r1 that rounding would leave.
              EXPECT_EQ(Show(e), "1") << "the logarithm of e is exactly 1";
              CasFreeTree(e);
              // The same -1 now has the logarithm i*pi.
              CasSetComplexAllowed(1);
              CasNode* l = CasLnOfRealNumber(Node("r-1"));
              EXPECT_LE(std::abs(numtest::Value(l) - numtest::Complex(0, 3.14159265358979323846L)), 1e-11L) << Show(l);
              CasFreeTree(l);
              CasNode* z = CasComplexExpNumber(Node("(r0,r1)"));
              EXPECT_LE(std::abs(numtest::Value(z) - std::exp(numtest::Complex(0, 1))), 1e-11L) << Show(z);
              CasFreeTree(z);
              CasNode* x = CasComplexExpNumber(Node("r1"));
              EXPECT_LE(std::abs(numtest::Value(x) - std::exp(numtest::Complex(1, 0))), 1e-11L) << Show(x);
              CasFreeTree(x);
            }),
            kCasOk);
  CasSetComplexAllowed(0);
  // Both functions take real or complex number nodes here; an exact integer or fraction raises.
  EXPECT_EQ(Raised([] { CasLnOfRealNumber(Node("2")); }), kCasErrInternal);
  EXPECT_EQ(Raised([] { CasComplexExpNumber(Node("1/2")); }), kCasErrInternal);
}

}  // namespace
