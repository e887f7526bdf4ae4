// Decimal leaves to exact rationals: the value of the decimal is kept
// exactly, in lowest terms.

#include "backup/algebra/simplify/operators/cas_operators.h"

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"

namespace {

using RealsToRationals = EngineTest;

TEST_F(RealsToRationals, DecimalsBecomeTheirExactValues) {
  struct Row {
    std::string input;
    std::string expected;
  } rows[] = {
      {"r0.5", "1/2"},
      {"r-0.125", "-1/8"},
      {"r2.5", "5/2"},
      {"r1200", "1200"},
      {"r-7", "-7"},
      {"r0", "0"},
      {"r0.1", "1/10"},
      {"r3.14159265358979", "314159265358979/100000000000000"},
      {"r1E20", "100000000000000000000"},
      {"r1.5E-20", "3/200000000000000000000"},
      {"(+ x r0.25 (list r0.2 \"s\") pi)", "(+ x 1/4 (list 1/5 \"s\") pi)"},
      // Beyond the big integers' range the decimal stays, rather than fail.
      {"r1E-900", "real"},
      {"r1E900", "real"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    std::string text;
    ASSERT_EQ(Raised([&] {
                CasNode* tree = CasRealsToRationals(treetext::Tree(row.input));
                text = tree->opcode == kOpReal ? "real" : treetext::Text(tree);
                CasFreeTree(tree);
              }),
              kCasOk);
    EXPECT_EQ(text, row.expected);
  }
}

TEST_F(RealsToRationals, ValuesThatAreNotFiniteStay) {
  BcdReal values[4];
  BcdMakePlusInfinity(values[0]);
  BcdMakeMinusInfinity(values[1]);
  BcdMakeUndefined(values[2]);
  BcdMakeTrue(values[3]);
  for (const BcdReal& value : values) {
    CasNode* tree = nullptr;
    ASSERT_EQ(Raised([&] { tree = CasRealsToRationals(CasNewRealLeaf(value)); }), kCasOk);
    ASSERT_EQ(tree->opcode, kOpReal);
    EXPECT_EQ(BcdKindOf(tree->u.real), BcdKindOf(value));
    CasFreeTree(tree);
  }
}

}  // namespace
