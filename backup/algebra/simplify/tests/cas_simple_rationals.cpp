// Decimal leaves read back as the simplest fractions whose 13-digit values
// they are; what no small fraction rounds to keeps its exact decimal value.

#include "backup/algebra/simplify/operators/cas_simple_rationals.h"

#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"

namespace {

using SimpleRationals = EngineTest;

TEST_F(SimpleRationals, DecimalsBecomeTheFractionsTheyRoundFrom) {
  struct Row {
    std::string input;
    std::string expected;
  } rows[] = {
      // 13-digit roundings of 1/6, -5/18, 55/6 and 1/7.
      {"r0.1666666666667", "1/6"},
      {"r-0.2777777777778", "-5/18"},
      {"r9.166666666667", "55/6"},
      {"r0.1428571428571", "1/7"},
      {"r0.5", "1/2"},
      {"r-3", "-3"},
      // One digit off 1/6: no small fraction rounds to it.
      {"r0.1666666666666", "833333333333/5000000000000"},
      // Too large or too small for a simple numerator or denominator.
      {"r1.65E13", "16500000000000"},
      {"r1.5E-20", "3/200000000000000000000"},
      {"(+ (* r-0.1666666666667 y) (^ (+ 360 (* 9 (^ y 2))) r0.5) pi)",
       "(+ (* -1/6 y) (^ (+ 360 (* 9 (^ y 2))) 1/2) pi)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    std::string text;
    ASSERT_EQ(Raised([&] {
                CasNode* tree = CasRealsToSimpleRationals(treetext::Tree(row.input));
                text = treetext::Text(tree);
                CasFreeTree(tree);
              }),
              kCasOk);
    EXPECT_EQ(text, row.expected);
  }
}

}  // namespace
