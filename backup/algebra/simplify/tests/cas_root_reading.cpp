// A stored root read back with a coefficient taken for a fraction it only
// rounds to leaves a part of P^2 - Q^2 R that the solve's exact answer
// cancels; a reading that is right, or a genuine small part, leaves none.

#include "backup/algebra/simplify/operators/cas_root_reading.h"

#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"

namespace {

using RootReading = EngineTest;

TEST_F(RootReading, TellsAMisreadCoefficientFromExactOnes) {
  struct Row {
    const char* answer;
    bool noise;
  } rows[] = {
      // -y/6 - sqrt(9y^2 + 360)/18, as 9x^2 + 3yx - 10 = 0 solves it.
      {"(= x (+ (* -1/6 y) (* -1/18 (^ (+ 360 (* 9 (^ y 2))) 1/2))))", false},
      // The same with -1/6 one unit off in its 13th digit.
      {"(= x (+ (* -1666666666667/10000000000000 y) (* -1/18 (^ (+ 360 (* 9 (^ y 2))) 1/2))))", true},
      // A coefficient read as a root: y/sqrt(2) + sqrt(y^2/2 + 4), and the
      // radicand's y^2 coefficient a unit off in its 13th digit.
      {"(= x (+ (* (^ 2 -1/2) y) (^ (+ 4 (* 1/2 (^ y 2))) 1/2)))", false},
      {"(= x (+ (* (^ 2 -1/2) y) (^ (+ 4 (* 5000000000001/10000000000000 (^ y 2))) 1/2)))", true},
      // The constant term: -b/(2a) + sqrt(b^2 - 4acy)/(2a) with b^2 rounded.
      {"(= x (+ 3/2 (* 1/2 (^ (+ 9000000000001/1000000000000 (* -4 y)) 1/2))))", true},
      {"(= x (+ 3/2 (* 1/2 (^ (+ 9 (* -4 y)) 1/2))))", false},
      // x^2 + (y + 1234567/3)x + 1: P^2 - Q^2 R is 1, a genuine part only
      // 2.4E-11 of Q^2 R's constant term.
      {"(= x (+ (* -1/2 (+ y 1234567/3)) (* 1/2 (^ (+ (^ (+ y 1234567/3) 2) -4) 1/2))))", false},
      // In a list, one noisy entry is enough.
      {"(list (= x (+ (* -1/6 y) (* -1/18 (^ (+ 360 (* 9 (^ y 2))) 1/2)))) "
       "(= x (+ (* -1666666666667/10000000000000 y) (* 1/18 (^ (+ 360 (* 9 (^ y 2))) 1/2)))))",
       true},
      // Not judged: two names, no root of a name, a cube in the radicand.
      {"(= x (+ (* -1666666666667/10000000000000 y) (* -1/18 (^ (+ 360 (* 9 (^ z 2))) 1/2))))", false},
      {"(= x (+ (* -1666666666667/10000000000000 y) (^ 2 1/2)))", false},
      {"(= x (+ (* -1666666666667/10000000000000 y) (^ (+ 1 (^ y 3)) 1/2)))", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.answer);
    bool noise = !row.noise;
    ASSERT_EQ(Raised([&] {
                CasNode* tree = treetext::Tree(row.answer);
                noise = CasRootReadingLeavesNoise(tree);
                CasFreeTree(tree);
              }),
              kCasOk);
    EXPECT_EQ(noise, row.noise);
  }
}

}  // namespace
