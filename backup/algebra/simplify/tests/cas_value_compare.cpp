// Value comparison: exact for numbers, through approximations for other
// constants, and "not comparable" for everything symbolic or complex.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"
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
      // Values that agree to 14 digits without being equal cannot be told
      // apart.
      {"(+ 1 (* 1/100000000000000000 (^ 2 1/2)))", "1", 3},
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
