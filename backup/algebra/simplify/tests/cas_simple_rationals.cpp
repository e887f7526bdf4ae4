// Decimal leaves read back as the simplest fractions (or square roots of
// them), times a power of ten, whose 13-digit values they are; what none
// rounds to keeps its exact decimal value and is counted.

#include "backup/algebra/simplify/operators/cas_simple_rationals.h"

#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"

namespace {

using SimpleRationals = EngineTest;

TEST_F(SimpleRationals, DecimalsBecomeTheFractionsTheyRoundFrom) {
  struct Row {
    std::string input;
    std::string expected;
    int unread;
  } rows[] = {
      // 13-digit roundings of 1/6, -5/18, 55/6 and 1/7.
      {"r0.1666666666667", "1/6", 0},
      {"r-0.2777777777778", "-5/18", 0},
      {"r9.166666666667", "55/6", 0},
      {"r0.1428571428571", "1/7", 0},
      {"r0.5", "1/2", 0},
      {"r-3", "-3", 0},
      // The digits of 1/24 apart from the exponent: the two coefficients of
      // -y/24 + sqrt(10^24 y^2 + c)/(24*10^12) come back alike.
      {"r4.166666666667E-14", "1/24000000000000", 0},
      {"r1.65E13", "16500000000000", 0},
      // Nine digits or fewer: the value itself, whatever fraction is near.
      {"r4986289", "4986289", 0},
      {"r-0.0051194", "-25597/5000000", 0},
      {"r1.5E-20", "3/200000000000000000000", 0},
      // Square roots of simple fractions: sqrt(1/2), -sqrt(3)*10^5.
      {"r0.7071067811865", "(* 1/2 (^ 2 1/2))", 0},
      {"r-173205.0807569", "(* -100000 (^ 3 1/2))", 0},
      // One digit off 1/6, pi's digits, and digits that need a denominator
      // beyond 10^5 (1/100003): none rounds from a small fraction.
      {"r0.1666666666666", "833333333333/5000000000000", 1},
      {"r3.14159265359", "314159265359/100000000000", 1},
      {"r9.999700008999E-6", "9999700008999/1000000000000000000", 1},
      {"(+ (* r-0.1666666666667 y) (^ (+ 360 (* 9 (^ y 2))) r0.5) pi)",
       "(+ (* -1/6 y) (^ (+ 360 (* 9 (^ y 2))) 1/2) pi)", 0},
      {"(+ (* r0.2454545454546 y) (* r8.181818181819E-14 x))",
       "(+ (* 1227272727273/5000000000000 y) (* 8181818181819/100000000000000000000000000 x))", 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    std::string text;
    int unread = -1;
    ASSERT_EQ(Raised([&] {
                CasNode* tree = CasRealsToSimpleRationals(treetext::Tree(row.input), &unread);
                text = treetext::Text(tree);
                CasFreeTree(tree);
              }),
              kCasOk);
    EXPECT_EQ(text, row.expected);
    EXPECT_EQ(unread, row.unread);
  }
}

}  // namespace
