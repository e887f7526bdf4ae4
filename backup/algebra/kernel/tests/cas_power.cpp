// Powers of numbers: the values of exact radicals, of (-1)^(p/q) and of
// decimal powers against the oracle vectors, the shapes the exact results
// take, the decimal-command rules, and the pool after failures.

#include "backup/algebra/kernel/numbers/cas_power.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/number_nodes.h"

namespace {

using numtest::Node;
using numtest::Show;

// Each test starts in complex mode with the base engine ready. TearDown switches the decimal
// command and approximate arithmetic off again, so a test may leave them on without changing the
// results of the next one.
class NumberPowers : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SetComplex(true);
  }
  void TearDown() override {
    CasSetDecimalCommand(0);
    CasClearApproxArith();
    SetComplex(true);
    EngineTest::TearDown();
  }
  // The mode setting and the separate flag that allows complex results change together here; a
  // test that set just one would run with the two in disagreement.
  static void SetComplex(bool on) {
    CasSetComplexMode(on ? 2 : 1);
    CasSetComplexAllowed(on);
  }

  // Turns both outcomes into one string: the text of the returned tree, or "raise N" when the work
  // raised. An error node that is merely returned shows as "err15", so the tables can tell it from
  // "raise 15". The tree is freed here, which lets callers compare the pool with its earlier
  // level.
  template <class Work>
  std::string Result(Work&& work) {
    std::string shown;
    const CasErrorCode code = Raised([&] {
      CasNode* result = work();
      shown = Show(result);
      CasFreeTree(result);
    });
    return code == kCasOk ? shown : "raise " + std::to_string(code);
  }

  // The operands are built inside the work, under the guard, and nobody frees them here:
  // CasNumberPower takes them over, on a raise too, as the pool checks confirm.
  std::string Power(const char* base, const char* exponent) {
    return Result([&] { return CasNumberPower(Node(base), Node(exponent)); });
  }
};

TEST_F(NumberPowers, ValuesMatchTheOracleVectors) {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR "/backup/algebra/kernel/tests/data/power_vectors.txt"));
  ASSERT_TRUE(in.good());
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    // Blank lines and lines starting with # do not count as rows.
    if (line.empty() || line[0] == '#') continue;
    SCOPED_TRACE(line);
    std::istringstream fields(line);
    std::string mode, base, exponent, eq;
    long double re = 0, im = 0, tolerance = 0;
    // A row holds the mode, base, exponent, an equals sign, the real and imaginary parts and the
    // tolerance. A missing last field leaves the tolerance at 0, which then demands an exact
    // match.
    fields >> mode >> base >> exponent >> eq >> re >> im >> tolerance;
    ASSERT_EQ(eq, "=");
    // Any mode other than "C" selects real mode, where odd roots of negative numbers can differ
    // from their complex values.
    SetComplex(mode == "C");
    const CasErrorCode code = Raised([&] {
      CasNode* result = CasNumberPower(Node(base.c_str()), Node(exponent.c_str()));
      // ASSERT_TRUE leaves just the lambda, not the test. The result then stays unfreed, so the
      // pool check below fails for the same row.
      ASSERT_TRUE(numtest::IsNumericTree(result)) << Show(result);
      const numtest::Complex value = numtest::Value(result);
      const numtest::Complex expected(re, im);
      // The tolerance is relative for large values and absolute for small ones: with 1e-12, an
      // expected size of 1000 allows an error of 1e-9, while a size of 0.001 still allows 1e-12.
      const long double scale = std::max<long double>(1, std::abs(expected));
      EXPECT_LE(std::abs(value - expected), tolerance * scale)
          << Show(result) << " = " << static_cast<double>(value.real()) << " + " << static_cast<double>(value.imag())
          << "i";
      CasFreeTree(result);
    });
    EXPECT_EQ(code, kCasOk);
    // Checked after every row, so a leak is reported with the line that caused it.
    EXPECT_EQ(cas::PoolBytesInUse(), 0u) << "the power left blocks behind";
    ++rows;
  }
  // Without a minimum, a vector file that lost its rows would pass with nothing tested.
  EXPECT_GT(rows, 100);
}

TEST_F(NumberPowers, ExactResultsTakeTheirReducedShape) {
  // Shapes are in the prefix text of Show, with complex pairs as (re,im) and decimals marked r.
  // Square factors leave the root, so 12^(1/2) is 2 times 3^(1/2). The pair (3,4) has the exact
  // root (2,1) because (2+i)^2 = 3+4i, while (1,1) has none and stays a power. The root of -8 is
  // -2 in real mode. An error node in either operand is the result.
  const struct {
    bool complex;
    const char* base;
    const char* exponent;
    const char* shape;
  } rows[] = {
      {true, "2", "10", "1024"},
      {true, "2", "-3", "1/8"},
      {true, "2/3", "-2", "9/4"},
      {true, "0", "0", "1"},
      {true, "12", "1/2", "*(2,^(3,1/2))"},
      {true, "2", "-1/2", "*(1/2,^(2,1/2))"},
      {true, "8", "2/3", "4"},
      {true, "2", "1/3", "^(2,1/3)"},
      {true, "1", "5/7", "1"},
      {true, "2", "1/300", "^(2,1/300)"},
      {true, "-1", "1/2", "(0,1)"},
      {true, "-4", "1/2", "(0,2)"},
      {false, "-8", "1/3", "-2"},
      {false, "-8", "2/3", "4"},
      {true, "-1", "7/5", "*(-1,^(-1,2/5))"},
      {true, "4/9", "1/2", "2/3"},
      {true, "(3,4)", "1/2", "(2,1)"},
      {true, "(3,-4)", "1/2", "(2,-1)"},
      {true, "(1,1)", "1/2", "^((1,1),1/2)"},
      {true, "r-2", "3", "r-8"},
      {true, "r-2", "2", "r4"},
      {true, "err16", "1/2", "err16"},
      {true, "2", "err17", "err17"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.complex ? "Complex " : "Real ") + row.base + " ^ " + row.exponent);
    SetComplex(row.complex);
    EXPECT_EQ(Power(row.base, row.exponent), row.shape);
  }
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
}

TEST_F(NumberPowers, RadicalResultsAreConstants) {
  ASSERT_EQ(Raised([&] {
              CasNode* r = CasNumberPower(Node("12"), Node("1/2"));
              // The flag is checked on two different roots: the product 2*3^(1/2) here, and below
              // a power that stays unevaluated.
              EXPECT_TRUE(r->flags & kCasFlagConstant) << Show(r);
              CasFreeTree(r);
              r = CasNumberPower(Node("2"), Node("1/300"));
              EXPECT_TRUE(r->flags & kCasFlagConstant) << Show(r);
              CasFreeTree(r);
            }),
            kCasOk);
}

TEST_F(NumberPowers, OperandsOfTheWrongKindRaise156) {
  // Each function refuses a different operand: a name as base, a fraction as integer base, a whole
  // exponent for (-1)^(p/q), and an exact number where a decimal is required.
  EXPECT_EQ(Result([] { return CasNumberPower(CasNewNameX(), Node("2")); }), "raise 156");
  EXPECT_EQ(Result([] { return CasIntegerPow(Node("1/2"), Node("2")); }), "raise 156");
  EXPECT_EQ(Result([] { return CasMinusOnePower(Node("3")); }), "raise 156");
  EXPECT_EQ(Result([] { return CasNumericPower(Node("2"), Node("r1")); }), "raise 156");
  EXPECT_EQ(Result([] { return CasRealPowNodes(Node("r2"), Node("1/2")); }), "raise 156");
}

TEST_F(NumberPowers, HugeExactPowersRaiseOutsideADecimalCommandAndFreeTheirOperands) {
  // 10^700 is 15 in Standard mode; the decimal reals of this engine stop
  // near 1.8E308, so a decimal command cannot hold it either and reports the
  // overflow as an error node instead of raising.
  const std::uint32_t before = cas::PoolBytesInUse();
  // The first power has 701 digits. In the second the negative exponent swaps the fraction, so
  // 7^900 with its 761 digits becomes the numerator.
  EXPECT_EQ(Power("10", "700"), "raise 15");
  EXPECT_EQ(Power("3/7", "-900"), "raise 15");
  EXPECT_EQ(cas::PoolBytesInUse(), before);
  CasSetDecimalCommand(1);
  EXPECT_EQ(Power("10", "700"), "err15");
  // The expected text comes from the integer routines directly, so all 301 digits are compared and
  // a decimal approximation could not pass.
  EXPECT_EQ(Power("10", "300"), Result([] {
              return CasNewIntegerLeaf(BigPow(BigFromByte(10), BigFromShort(300)));
            })) << "an exact power that fits stays exact in a decimal command";
}

TEST_F(NumberPowers, FractionPowersThatOverflowTurnDecimalInADecimalCommand) {
  // ((2^200 + 1) / 2^200)^1000: the exact numerator needs far more than 254
  // bytes while the value is about 1.
  auto base = [] {
    // The denominator d is needed twice, so the numerator is built from a copy and d itself goes
    // into the fraction.
    BigInt* d = BigPow(BigFromByte(2), BigFromShort(200));
    BigInt* n = BigAddByte(BigCopy(d), 1);
    return CasMakeFraction(n, d);
  };
  EXPECT_EQ(Result([&] { return CasNumberPower(base(), Node("1000")); }), "raise 15");
  CasSetDecimalCommand(1);
  // The exact numerator would take about 200,000 bits, or 25,000 bytes. The value is 1 plus
  // roughly 6E-58, which rounds to 1 in decimal; the power -1000 differs from 1 just as little.
  EXPECT_EQ(Result([&] { return CasNumberPower(base(), Node("1000")); }), "r1");
  EXPECT_EQ(Result([&] { return CasNumberPower(base(), Node("-1000")); }), "r1");
}

TEST_F(NumberPowers, ApproximateArithmeticGoesDecimalAtOnceInADecimalCommand) {
  CasSetApproxArith();
  // This must run before the decimal command is set, since the two switches act only together.
  EXPECT_EQ(Power("2", "10"), "1024") << "the switch alone changes nothing";
  CasSetDecimalCommand(1);
  EXPECT_EQ(Power("2", "10"), "r1.024E3");
  EXPECT_EQ(Power("2", "-2"), "r2.5E-1");
  // The exact fraction to the power, rounded once: its quotient rounded to
  // 13 digits first made these 4.444444444445E-1 and 6.666666666666E-1.
  EXPECT_EQ(Power("2/3", "2"), "r4.444444444444E-1");
  EXPECT_EQ(Power("4/9", "1/2"), "r6.666666666667E-1");
  // The base is 1 + 9E-9, and the exponent multiplies its relative error by about 9E8. The
  // logarithm is near 8.137, so any digits lost in it would show in the 13 printed ones.
  EXPECT_EQ(Power("1000000009/1000000000", "904161643"), "r3.420201513447E3");
}

TEST_F(NumberPowers, NumericPowersOfZeroAndOfE) {
  EXPECT_EQ(Result([] { return CasNumericPower(Node("r0"), Node("(r1,r1)")); }), "r0");
  ASSERT_EQ(Raised([&] {
              // A base equal to e has the logarithm 1 exactly.
              CasNode* r = CasNumericPower(CasNewRealLeaf(CasRealE()), Node("(r1,r1)"));
              // The expected value is e^(1+i), about 1.4687 + 2.2874i, computed apart from the
              // engine.
              const numtest::Complex value = numtest::Value(r);
              const numtest::Complex expected = std::exp(numtest::Complex(1, 1));
              EXPECT_LE(std::abs(value - expected), 1e-11L) << Show(r);
              CasFreeTree(r);
            }),
            kCasOk);
}

// (-1)^(a+bi) is e^(-pi b) times (-1)^a: for a whole or half-integer a a
// real or an imaginary value, with no stray part from the sine or cosine of
// a rounded a pi beside it.
TEST_F(NumberPowers, MinusOneToAComplexPowerLeavesNoStrayPart) {
  const long double pi = 3.14159265358979323846L;
  // For 3/2 - 2i, the real part gives (-1)^(3/2) = -i and the imaginary part gives e^(2 pi), so
  // the result is purely imaginary at -e^(2 pi).
  const struct {
    const char* exponent;
    numtest::Complex expected;
  } rows[] = {
      {"(1,1)", {-std::exp(-pi), 0}},       {"(0,1)", {std::exp(-pi), 0}},
      {"(2,-1)", {std::exp(pi), 0}},        {"(-3,2)", {-std::exp(-2 * pi), 0}},
      {"(1/2,1)", {0, std::exp(-pi)}},      {"(3/2,-2)", {0, -std::exp(2 * pi)}},
      {"(-1/2,1/2)", {0, -std::exp(-pi / 2)}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.exponent);
    ASSERT_EQ(Raised([&] {
                CasNode* r = CasNumberPower(Node("-1"), Node(row.exponent));
                const numtest::Complex value = numtest::Value(r);
                EXPECT_LE(std::abs(value - row.expected), 1e-11L * std::abs(row.expected)) << Show(r);
                // The parts are compared with zero exactly, because a stray part of 1e-16 would
                // pass the tolerance above.
                EXPECT_EQ(value.real() == 0, row.expected.real() == 0) << Show(r);
                EXPECT_EQ(value.imag() == 0, row.expected.imag() == 0) << Show(r);
                CasFreeTree(r);
              }),
              kCasOk);
  }
  // Any other real part keeps both parts.
  ASSERT_EQ(Raised([&] {
              CasNode* r = CasNumberPower(Node("-1"), Node("(1/3,1)"));
              // With exponent 1/3 + i, i pi times the exponent is -pi + i pi/3, which is pi times
              // the pair (-1, 1/3).
              const numtest::Complex expected = std::exp(pi * numtest::Complex(-1, 1.0L / 3));
              const numtest::Complex value = numtest::Value(r);
              EXPECT_LE(std::abs(value - expected), 1e-11L) << Show(r);
              CasFreeTree(r);
            }),
            kCasOk);
}

TEST_F(NumberPowers, MinusOneToWholeTurnsKeepsTheRemainder) {
  // Whole units leave the exponent and only their parity matters: 7/5 is 1 + 2/5 and leaves a
  // factor -1, while 12/5 is 2 + 2/5 and leaves none. Likewise -1/2 is -1 + 1/2, which gives -1
  // times i.
  const struct {
    const char* exponent;
    const char* shape;
  } rows[] = {
      {"2/5", "^(-1,2/5)"},
      {"7/5", "*(-1,^(-1,2/5))"},
      {"12/5", "^(-1,2/5)"},
      {"1/2", "(0,1)"},
      {"3/2", "(0,-1)"},
      {"-1/2", "(0,-1)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.exponent);
    EXPECT_EQ(Result([&] { return CasMinusOnePower(Node(row.exponent)); }), row.shape);
  }
}

}  // namespace
