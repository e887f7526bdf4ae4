// Value comparison: exact for numbers, through approximations for other
// constants, and "not comparable" for everything symbolic or complex.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <string>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/approx/cas_value_bounds.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"

namespace {

using treetext::Tree;

class ValueCompare : public EngineTest {
 protected:
  static int Code(int (*compare)(const CasNode*, const CasNode*), const char* a, const char* b) {
    int code = -1;
    const CasErrorCode raised = Raised([&] { code = compare(Tree(a), Tree(b)); });
    return raised == kCasOk ? code : -static_cast<int>(raised);
  }
  // Two trees and the code a comparison gives for them.
  struct Row {
    const char* a;
    const char* b;
    int code;
  };
  template <std::size_t N>
  static void ExpectCodes(int (*compare)(const CasNode*, const CasNode*), const Row (&rows)[N]) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.a) + " vs " + row.b);
      EXPECT_EQ(Code(compare, row.a, row.b), row.code);
    }
  }

  struct BoundsFileRows {
    int all = 0;
    int narrow = 0;  // bounds within 1E-15 of the value's size
  };

  // Each row of a vector file ("tree | value") has bounds that hold the
  // oracle's value.
  BoundsFileRows CheckBoundsFile(const char* name) {
    BoundsFileRows rows;
    std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR "/backup/algebra/simplify/tests/data/") + name);
    EXPECT_TRUE(in.good()) << name;
    for (std::string line; std::getline(in, line);) {
      if (line.empty() || line[0] == '#') continue;
      SCOPED_TRACE(line);
      const std::size_t bar = line.find(" | ");
      EXPECT_NE(bar, std::string::npos);
      if (bar == std::string::npos) continue;
      const std::string tree = line.substr(0, bar);
      const long double value = std::strtold(line.c_str() + bar + 3, nullptr);
      CasBounds b{};
      bool bounded = false;
      EXPECT_EQ(Raised([&] { bounded = CasValueBounds(Tree(tree.c_str()), &b); }), kCasOk);
      EXPECT_TRUE(bounded);
      // The value read back carries its own rounding of one part in 2^64.
      const long double slack = std::fabs(value) * 0x1p-62L;
      EXPECT_LE(b.low, value + slack);
      EXPECT_GE(b.high, value - slack);
      if (b.high - b.low <= 1e-15L * std::fmax(1.0L, std::fabs(value))) ++rows.narrow;
      ++rows.all;
    }
    return rows;
  }
};

TEST_F(ValueCompare, TwoValues) {
  const Row rows[] = {
      {"x", "x", 0},
      {"x", "0", 3},
      {"2", "3", 2},
      {"1/3", "r0.3333", 1},
      {"pi", "22/7", 2},
      {"e", "r2.718", 1},
      {"i", "0", 3},
      {"(^ 2 1/2)", "r1.414", 1},
      {"(* 2 (^ 2 1/2))", "(^ 8 1/2)", 0},
      {"inf1", "(^ 10 100)", 1},
      {"inf-1", "inf1", 2},
      {"inf1", "inf1", 0},
      {"inf1", "inf0", 1},
      {"inf0", "5", 3},
      {"err16", "1", 3},
      {"(+ 3 (* -1 pi))", "0", 2},
  };
  ExpectCodes(CasCompareValues, rows);
}

// Constants closer than the 13-digit approximation can resolve (its noise
// reaches 1E-12): ordered from guaranteed bounds, equal only when shown
// exactly equal, otherwise not comparable. Differences from mpmath.
TEST_F(ValueCompare, CloseConstantsAreOrderedOnlyWhenCertain) {
  const Row rows[] = {
      {"pi", "r3.1415926535897", 1},                              // +9.3E-14
      {"r3.1415926535898", "pi", 1},                              // +6.7E-15
      {"pi", "314159265358979/100000000000000", 1},               // +3.2E-15
      {"pi", "31415926535897932/10000000000000000", 1},           // +3.8E-17
      {"e", "2718281828459045/1000000000000000", 1},              // +2.4E-16
      {"(^ 2 1/2)", "1414213562373095/1000000000000000", 1},      // +4.9E-17
      {"(^ 2 1/2)", "1414213562373/1000000000000", 1},            // +9.5E-14
      {"(ln 5)", "1609437912434/1000000000000", 1},               // +1.0E-13
      {"(^ e 1/2)", "16487212707/10000000000", 1},                // +1.3E-12
      {"(^ 2 1/3)", "125992104989487/100000000000000", 1},        // +3.2E-15
      {"(* -1 (^ 2 1/3))", "-125992104989487/100000000000000", 2},
      // Zero in disguise: shown equal exactly.
      {"(+ (^ 5 1/2) (^ 7 1/2))", "(^ (+ 12 (* 2 (^ 35 1/2))) 1/2)", 0},
      {"(+ (^ 7 1/2) (^ 3 1/2) (* -1 (^ (+ 10 (* 2 (^ 21 1/2))) 1/2)))", "0", 0},
      {"(* (^ 10 1/2) (^ 3 1/3))", "(^ 9000 1/6)", 0},
      // Past what the long doubles resolve: the digits order them.
      {"(+ 1 (* 1/100000000000000000000000000 (^ 2 1/2)))", "1", 1},
      {"(+ (ln 2) -6931471805599453094172321/10000000000000000000000000)", "0", 1},  // +2.1E-26
      // Past what the digits resolve (10^-120), and not equal: not comparable.
      {"(+ 1 (* 1/10000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000 (^ 2 1/2)))", "1", 3},
  };
  ExpectCodes(CasCompareValues, rows);
  // The sign tests of abs, signum and arg take the same road.
  EXPECT_EQ(Code(CasCompareByDifference, "(+ pi -314159265358979/100000000000000)", "0"), 1);
  EXPECT_EQ(Code(CasCompareAbsTrees, "(+ pi -314159265358979/100000000000000)", "(+ 314159265358979/100000000000000 (* -1 pi))"), 0);
  EXPECT_EQ(Code(CasCompareAbsTrees, "(+ pi -314159265358979/100000000000000)", "1/1000000000000000"), 1);
}

// Random constants (tools/oracles/constant_sign_oracle.py, SymPy to 25
// digits): the bounds hold the value and are narrow enough to order
// constants that differ in the 15th digit, past the 13 of the
// approximation.
TEST_F(ValueCompare, BoundsHoldTheOracleValue) {
  const BoundsFileRows rows = CheckBoundsFile("value_bounds_vectors.txt");
  EXPECT_EQ(rows.all, 300);
  EXPECT_EQ(rows.narrow, rows.all);
}

// sin, cos, tan and arctan of constants (tools/oracles/trig_bounds_oracle.py,
// SymPy to 25 digits): the bounds hold the value, also just off a turning
// point or a zero, and where the argument is known narrowly they are narrow
// enough to give a Decimal answer all its 13 digits. tan had none, so a
// cancelling tangent put in by | kept digits its 13-digit steps lost.
TEST_F(ValueCompare, TrigonometricBoundsHoldTheOracleValue) {
  CasSetAngleMode(1);
  const BoundsFileRows rows = CheckBoundsFile("trig_bounds_vectors.txt");
  EXPECT_EQ(rows.all, 355);
  // Only arguments on which the function turns, or that the bounds hold
  // only widely, fall back to the approximation's margin.
  EXPECT_GE(rows.narrow, 330);
}

// sin and cos of rationals at and beside their turning points
// (tools/oracles/trig_bounds_oracle.py): the slope may turn inside the
// argument's own interval, and the bounds still hold the value to 1E-15
// (the tops of a sum of waves are compared by them).
TEST_F(ValueCompare, TrigonometricBoundsAtTurningPointsAreNarrow) {
  CasSetAngleMode(1);
  const BoundsFileRows rows = CheckBoundsFile("trig_turning_bounds_vectors.txt");
  EXPECT_EQ(rows.all, 126);
  EXPECT_EQ(rows.narrow, rows.all);
}

// What the bounds cannot follow gives none: names, non-real values, a
// logarithm or an even root of a value that may be 0 or less.
TEST_F(ValueCompare, NoBoundsWithoutACertainRealValue) {
  const char* trees[] = {"x", "i", "(+ pi x)", "inf1", "(ln (+ (* (^ 2 1/2) (^ 2 1/2)) -2))",
                         "(^ (+ (* (^ 3 1/2) (^ 3 1/2)) -3) 1/2)", "(^ -2 1/2)", "(/ 1 (+ (* (^ 2 1/2) (^ 2 1/2)) -2))"};
  for (const char* tree : trees) {
    SCOPED_TRACE(tree);
    CasBounds b{};
    bool bounded = true;
    ASSERT_EQ(Raised([&] { bounded = CasValueBounds(Tree(tree), &b); }), kCasOk);
    EXPECT_FALSE(bounded);
  }
}

TEST_F(ValueCompare, Wrappers) {
  int codes[5] = {};
  ASSERT_EQ(Raised([&] {
              codes[0] = CasCompareWithZero(Tree("-1/2"));
              codes[1] = CasCompareWithOne(Tree("pi"));
              codes[2] = CasCompareAbsWithOne(Tree("r-0.5"));
              codes[3] = CasIsNonNegative(Tree("0"));
              codes[4] = CasIsNonNegative(Tree("x"));
            }),
            kCasOk);
  EXPECT_EQ(codes[0], 2);
  EXPECT_EQ(codes[1], 1);
  EXPECT_EQ(codes[2], 2);
  EXPECT_EQ(codes[3], 1);
  EXPECT_EQ(codes[4], 0);
  EXPECT_EQ(Code(CasCompareAbsTrees, "-3", "2"), 1);
  EXPECT_EQ(Code(CasCompareAbsTrees, "-2", "2"), 0);
  EXPECT_EQ(Code(CasCompareAbsTrees, "(c 3 4)", "2"), 3);
}

TEST_F(ValueCompare, ApproximateComparisonNeverSaysEqualByTolerance) {
  int codes[4] = {};
  ASSERT_EQ(Raised([&] {
              codes[0] = CasCompareApprox(Tree("1"), Tree("r1.0000001"), 0);
              codes[1] = CasCompareApprox(Tree("-2"), Tree("2"), 1);
              codes[2] = CasCompareApprox(Tree("pi"), Tree("3"), 0);
              codes[3] = CasCompareApprox(Tree("x"), Tree("3"), 0);
            }),
            kCasOk);
  EXPECT_EQ(codes[0], 3);
  EXPECT_EQ(codes[1], 0);
  EXPECT_EQ(codes[2], 1);
  EXPECT_EQ(codes[3], 3);
}

TEST_F(ValueCompare, ByDifference) {
  const Row rows[] = {
      {"(+ x 1)", "x", 1},
      {"(^ 8 1/2)", "(* 2 (^ 2 1/2))", 0},
      {"inf1", "5", 1},
      {"x", "y", 3},
      {"pi", "3", 1},
      {"(^ 2 1/2)", "(^ 3 1/2)", 2},
      // Values that agree to 14 digits without being equal are told apart
      // by their bounds, and past those by their digits as far as 10^-120;
      // past that they cannot be.
      {"(+ 1 (* 1/100000000000000000 (^ 2 1/2)))", "1", 1},
      {"(+ 1 (* 1/100000000000000000000000000 (^ 2 1/2)))", "1", 1},
      {"(+ 1 (* 1/10000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000 (^ 2 1/2)))", "1", 3},
      // True equations and inequalities between radicals are not refuted.
      {"(+ (^ 5 1/2) (^ 7 1/2))", "(^ (+ 12 (* 2 (^ 35 1/2))) 1/2)", 0},
      {"(+ (^ 3 1/2) (^ 5 1/2))", "(^ (+ 8 (* 2 (^ 15 1/2))) 1/2)", 0},
      {"(* (^ 10 1/2) (^ 3 1/3))", "(^ 9000 1/6)", 0},
      {"pi", "r3.1415926535897", 1},
      {"(+ pi -31415926535897/10000000000000)", "0", 1},
      // Numbers need no approximation: they are decided however close they
      // are, and equal ones are equal (a point where a graph meets its
      // relation).
      {"r0", "0", 0},
      {"r0", "r0", 0},
      {"r-1E-20", "0", 2},
      {"r1E-20", "r0", 1},
      {"r0.5", "1/2", 0},
      {"r1E-15", "r-1E-15", 1},
  };
  ExpectCodes(CasCompareByDifference, rows);
}

}  // namespace
