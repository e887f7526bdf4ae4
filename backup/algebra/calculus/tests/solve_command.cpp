// The solve core's fallback flag and the monotonicity test of the
// inequality solver; the command's answers are in the case file solve.txt.

#include <string>

#include "backup/algebra/calculus/solve/cas_solve_command.h"
#include "backup/algebra/calculus/solve/cas_solve_inequality.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/tests/num_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"

namespace {

using treetext::Text;
using treetext::Tree;

class SolveCommand : public numtest::NumTest {
 protected:
  static std::string Core(const std::string& tree, int* flag) {
    std::string shown;
    const CasErrorCode code = cas::RunGuarded([&] {
      CasNode* node = Tree(tree);
      CasMapOperands(&node, CasEvaluate);
      CasNode* answer = CasSolveCore(node, flag);
      shown = Text(answer);
      CasFreeTree(answer);
    });
    return code == kCasOk ? shown : "raised " + std::to_string(code);
  }
};

TEST_F(SolveCommand, FallbackOnlyWhenAllowedAndTheFlagTellsWhatStayedUnsolved) {
  const std::string equation = "(solve (= (cos x) x) x)";
  int flag = 0;
  EXPECT_EQ(Core(equation, &flag), "(list (= (+ (* -1 x) (cos x)) 0))");
  EXPECT_EQ(flag, 0);
  flag = 1;
  EXPECT_NE(Core(equation, &flag).find("r7.39085133"), std::string::npos);
  EXPECT_EQ(flag, 0);
  flag = 1;
  EXPECT_EQ(Core("(solve (= (+ (cos x) y) x) x)", &flag), "(list (= (+ y (* -1 x) (cos x)) 0))");
  EXPECT_EQ(flag, 1);
  flag = 1;
  EXPECT_EQ(Core("(solve (list (= (* x y) 1) (= (+ x y) 2)) (list x y))", &flag),
            "(list (= (* y x) 1) (= (+ y x) 2))");
  EXPECT_EQ(flag, 1);
}

// x + e^x = -1000: the search stops at -1000, where the terms cancel in 13
// digits but not in the typed equation; the equation stays unsolved rather
// than answered "No Solution". x·e^x = 1000: the first Newton step from 0
// overflows, and the search comes back to the root (mpmath: 5.24960285240).
TEST_F(SolveCommand, FallbackNeverDropsAnEquationItMet) {
  int flag = 1;
  const std::string cancelled = Core("(solve (= (+ x (^ e x)) -1000) x)", &flag);
  EXPECT_EQ(cancelled.rfind("(list (=", 0), 0u) << cancelled;
  EXPECT_EQ(flag, 1);
  flag = 1;
  EXPECT_NE(Core("(solve (= (* x (^ e x)) 1000) x)", &flag).find("r5.24960285240"), std::string::npos);
  EXPECT_EQ(flag, 0);
}

// x - cos(x) = c: the search from 0 meets a flat spot of 1 + sin(x), and
// its Newton step lands past the range of the trigonometric functions. That
// point is unusable, and the search comes back from it instead of ending the
// solve with Domain. Roots: mpmath findroot at 30 digits.
TEST_F(SolveCommand, FallbackStepsBackFromPastTheTrigonometricRange) {
  const struct {
    const char* c;
    const char* root;
  } rows[] = {{"1000000", "r1.000000871042E6"}, {"2000000", "r2.000000968158E6"}, {"-1000000", "r-9.999994134994E5"}};
  for (const auto& row : rows) {
    int flag = 1;
    const std::string out = Core(std::string("(solve (= (+ x (* -1 (cos x))) ") + row.c + ") x)", &flag);
    EXPECT_EQ(out, std::string("(list (= x ") + row.root + "))") << row.c;
  }
}

// x^25 - 50x^2 + 20x - 2 has three real roots, two of them 5E-10 apart
// near 0.2. A search that settles only some of them must not stand for the
// answer; with exact coefficients the real roots are decided exactly, and
// all three are listed (mpmath.polyroots at 50 digits).
TEST_F(SolveCommand, PolynomialIsNeverAnsweredByOneRootOfMany) {
  int flag = 1;
  const std::string out = Core("(solve (= (+ (^ x 25) (* -50 (^ x 2)) (* 20 x) -2) 0) x)", &flag);
  std::size_t entries = 0;
  for (std::size_t at = out.find("(= x "); at != std::string::npos; at = out.find("(= x ", at + 1)) ++entries;
  EXPECT_EQ(entries, 3u) << out;
  for (const char* root : {"r1.999999997409E-1", "r2.000000002591E-1", "r1.166173623534"})
    EXPECT_NE(out.find(root), std::string::npos) << root << " missing from " << out;
  EXPECT_EQ(flag, 0);
}

TEST_F(SolveCommand, OperandCountsAndShapes) {
  int flag = 1;
  EXPECT_EQ(Core("(solve x x 1 2)", &flag), "err2");
  EXPECT_EQ(Core("(solve (mat (row x)) x)", &flag), "err2");
  EXPECT_EQ(Core("(solve (+ x -1) (+ x 1))", &flag), "err43");
  EXPECT_EQ(Core("(solve (list (!= x 1) (= y 2)) (list x y))", &flag), "err43");
  EXPECT_EQ(Core("(solve (= x (inf 1)) x)", &flag), "err18");
  EXPECT_EQ(Core("(solve (+ x -1) x (c 0 1) (inf -1) (inf 1))", &flag), "err16");
}

TEST_F(SolveCommand, Monotonicity) {
  cas::RunGuarded([&] {
    CasNode* x = Tree("x");
    const struct {
      const char* atom;
      int monotone;
    } rows[] = {{"x", 1},          {"(* 3 x)", 1},         {"(* -2 x)", 1},  {"(+ x (^ x 3))", 1},
                {"(ln x)", 1},     {"(^ 2 x)", 1},         {"(^ 1/2 x)", 1}, {"(^ x 2)", 0},
                {"(sin x)", 0},    {"(abs x)", 0},         {"(+ x (* -1 (^ x 3)))", 0}};
    for (const auto& row : rows) {
      CasNode* atom = CasEvaluate(Tree(row.atom));
      EXPECT_EQ(CasIsMonotoneIn(atom, x), row.monotone) << row.atom;
      CasFreeTree(atom);
    }
    CasFreeTree(x);
  });
}

}  // namespace
