// Stored decimal roots x = P + c*R^(1/2): a part of P^2 - c^2*R that the
// roundings of their 13-digit reals can account for is moved into R; a
// part that exact numbers or short decimals carry stays.

#include "backup/algebra/simplify/operators/cas_root_noise.h"

#include <cmath>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"

namespace {

using RootNoise = EngineTest;

// 1.000000000001*y - (y^2+1)^0.5: the y^2 parts of P^2 and R differ by
// what the 13-digit real's rounding can make; its small root at y = 10^8
// is -1/(2*10^8), where the roundings as they are give about 1E-4.
const char* const kCancelling = "(= x (+ (* r1.000000000001 y) (* -1 (^ (+ (^ y 2) 1) r0.5))))";

TEST_F(RootNoise, OnlyWhatTheRoundingsCanAccountForGoes) {
  struct Row {
    const char* input;
    bool changed;
  } rows[] = {
      {kCancelling, true},
      // The same with pi's digits: P = -1.570796326795*y, R = 9.869604401089*y^2+4.
      {"(= x (+ (* r-1.570796326795 y) (* r0.5 (^ (+ (* r9.869604401089 (^ y 2)) 4) r0.5))))", true},
      // Short decimals and integers are exact: the 1 that (y+10^8)^2-4 keeps
      // beside 0.25*(y+10^8)^2 is the small root, not noise.
      {"(= x (+ (* r0.5 y) r50000000 (* r-0.5 (^ (+ (^ (+ y r100000000) 2) -4) r0.5))))", false},
      // A difference well above the roundings' reach stays.
      {"(= x (+ (* r1.000000000001 y) (* -1 (^ (+ (* 1/2 (^ y 2)) 1) r0.5))))", false},
      // No root, two roots, or a root times a name: not this shape.
      {"(= x (* r1.000000000001 y))", false},
      {"(= x (+ (^ (+ (^ y 2) 1) r0.5) (^ (+ (^ y 2) 2) r0.5)))", false},
      {"(= x (+ (* r1.000000000001 (^ y 2)) (* -1 y (^ (+ (^ y 2) 1) r0.5))))", false},
      // In a list, one entry that has noise is enough.
      {"(list (= x (* r2.000000000001 y)) (= x (+ (* r1.000000000001 y) (^ (+ (^ y 2) 1) r0.5))))", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    bool changed = false;
    ASSERT_EQ(Raised([&] {
                CasNode* answer = treetext::Tree(row.input);
                CasNode* cleaned = CasRootsWithoutRoundingNoise(answer);
                changed = cleaned != nullptr;
                CasFreeTree(cleaned);
                CasFreeTree(answer);
              }),
              kCasOk);
    EXPECT_EQ(changed, row.changed);
  }
}

TEST_F(RootNoise, TheSmallRootOfACleanedAnswerKeepsItsDigits) {
  double value = 0;
  ASSERT_EQ(Raised([&] {
              CasNode* answer = treetext::Tree(kCancelling);
              CasNode* cleaned = CasRootsWithoutRoundingNoise(answer);
              ASSERT_NE(cleaned, nullptr);
              CasNode* root = CasCopyTree(cleaned->u.links.cells->operand);
              CasNode* y = treetext::Tree("y");
              CasNode* at = treetext::Tree("(^ 10 8)");
              CasSubstitute(&root, y, at, 1);
              CasNode* shown = CasApproximate(CasEvaluate(root));
              ASSERT_EQ(shown->opcode, kOpReal);
              value = BcdToDouble(shown->u.real);
              for (CasNode* t : {answer, cleaned, y, at, shown}) CasFreeTree(t);
            }),
            kCasOk);
  EXPECT_NEAR(value, -5e-9, 1e-20);
}

}  // namespace
