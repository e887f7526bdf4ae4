// The answer-shaping helpers of dSolve and the command's state: the const
// counter and the complex-results switch around the call.

#include <string>

#include "backup/algebra/calculus/cas_const_counters.h"
#include "backup/algebra/calculus/dsolve/cas_cubic_roots.h"
#include "backup/algebra/calculus/dsolve/cas_dsolve.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_search.h"

namespace {

using treetext::Text;
using treetext::Tree;

// Compares the text of the trees that the dSolve helpers return with expected texts, and checks
// whole dSolve commands by the engine state they leave behind. A test builds its input with Tree,
// or with Ev when it must be evaluated first, and runs the call inside Shown, which hands back a
// plain string. The const counter and the complex switch outlive a single call, so tests that
// depend on them set them to a known value beforehand.
class DSolveHelpers : public EngineTest {
 protected:
  // The helper's result as tree text, or "raised N".
  template <class Work>
  static std::string Shown(Work&& work) {
    std::string shown;
    // The work runs guarded so that a raise becomes a code the test can compare. The text is kept
    // outside the lambda because the tree it is read from is freed inside.
    const CasErrorCode code = cas::RunGuarded([&] {
      CasNode* out = work();
      shown = Text(out);
      CasFreeTree(out);
    });
    // A raise reads "raised 156", while an error node returned as an ordinary result reads as its
    // own text, such as "err16". The expected strings keep these two kinds of failure apart.
    return code == kCasOk ? shown : "raised " + std::to_string(code);
  }
  static CasNode* Y() { return CasNewNameLeaf("y"); }
  static CasNode* Ev(const char* text) { return CasEvaluate(Tree(text)); }
};

TEST_F(DSolveHelpers, PresentedSolutionsKeepYOnTheLeft) {
  const struct {
    const char* difference;
    const char* expected;
  } rows[] = {
      // The logarithm on the left is undone; the constant's exponential is
      // folded afterwards (next test).
      {"(+ (ln y) (* -1 (const 1)) (* -1 x))", "(= y (^ e (+ (const 1) x)))"},
      // A left side that reads negative changes sign, and -const(1) becomes const(1).
      {"(+ (* -1 y) x (* -1 (const 1)))", "(= y (+ (const 1) x))"},
      // Numbers beside a constant are absorbed by it.
      {"(+ y -3 (* -1 (const 1)))", "(= y (const 1))"},
  };
  for (const auto& row : rows) {
    // Set again for each row, so that no row depends on what an earlier one did to the counter.
    CasSetConstCounter(1);
    EXPECT_EQ(Shown([&] {
                CasNode* y = Y();
                CasNode* out = CasDSolvePresentSolution(Ev(row.difference), y);
                CasFreeTree(y);
                return out;
              }),
              row.expected)
        << row.difference;
  }
}

TEST_F(DSolveHelpers, ExponentialsOfConstantsFoldIntoTheConstant) {
  CasSetConstCounter(1);
  // e^(x + const(1)) is e^const(1) · e^x, and the constant factor e^const(1) is itself written as
  // const(1).
  EXPECT_EQ(Shown([&] { return CasDSolveAbsorbExpConsts(Tree("(list (= y (^ e (+ x (const 1)))))"), 0); }),
            "(list (= y (* (const 1) (^ e x))))");
  // The last argument 3 is answered with an error node, not with a raise.
  EXPECT_EQ(Shown([&] { return CasDSolveAbsorbExpConsts(Tree("(list (= y x))"), 3); }), "err16");
}

TEST_F(DSolveHelpers, HeldIntegralsAndUnsolvedFormsAreNotRearranged) {
  EXPECT_EQ(Shown([&] {
              CasNode* y = Y();
              // The input comes from Tree, not Ev, so the integral reaches the helper unevaluated.
              // With y under the integral as well as outside it, the whole sum stays on the left
              // of "= 0".
              CasNode* out = CasDSolvePresentSolution(Tree("(+ y (integral (sin (* x y)) x))"), y);
              CasFreeTree(y);
              return out;
            }),
            Text(Tree("(= (+ y (integral (sin (* x y)) x)) 0)")));
  EXPECT_EQ(Shown([&] {
              CasNode* y = Y();
              // Only the term without a derivative crosses over: -x·y on the left becomes x·y on
              // the right. The sine stays because it holds the derivative. The expected side also
              // goes through Ev, so both texts have evaluated operand order.
              CasNode* out =
                  CasDSolveUnsolvedForms(Ev("(+ (#93 y) (* -1 x y) (* -1 (sin (* x (#93 y)))))"), y, 0);
              CasFreeTree(y);
              return out;
            }),
            Shown([&] { return Ev("(= (+ (#93 y) (* -1 (sin (* x (#93 y))))) (* x y))"); }));
}

TEST_F(DSolveHelpers, CoefficientListsInAMark) {
  EXPECT_EQ(Shown([&] {
              CasNode* y = Y();
              // 5x does not contain y, so it reads as 0·y + 5x: the pair (1, 0) for the first
              // power and (0, 5x) for the constant term.
              CasNode* out = CasDSolveCoefficientsIn(Ev("(* 5 x)"), y, 1);
              CasFreeTree(y);
              return out;
            }),
            "(list (list 1 0) (list 0 (* 5 x)))");
  EXPECT_EQ(Shown([&] {
              CasNode* y = Y();
              CasNode* out = CasDSolveCoefficientsIn(Ev("x"), y, 4);
              CasFreeTree(y);
              return out;
            }),
            "err16");
  EXPECT_EQ(Shown([&] { return CasSplitExpSums(Tree("(* (^ e (+ x (const 1))) y)")); }),
            "(* (^ e x) (^ e (const 1)) y)");
}

TEST_F(DSolveHelpers, DoubleRootOfACubicGoesLast) {
  // x^3 - x^2 = x^2·(x - 1): 0 is double.
  EXPECT_EQ(Shown([&] {
              CasNode* x = CasNewNameX();
              CasNode* out = CasCubicRoots(Tree("(list (= x 0) (= x 1))"), Ev("(+ (^ x 3) (* -1 (^ x 2)))"), x);
              CasFreeTree(x);
              return out;
            }),
            "(list (= x 1) (= x 0))");
  EXPECT_EQ(Shown([&] {
              CasNode* x = CasNewNameX();
              // A null result is replaced by the name "none" here, because Shown reads and frees
              // whatever tree it is given.
              CasNode* out = CasCubicRoots(Tree("(list)"), Ev("(^ x 3)"), x);
              CasFreeTree(x);
              return out == nullptr ? CasNewNameLeaf("none") : out;
            }),
            "none");
}

TEST_F(DSolveHelpers, CardanoCompletesAnAnswerWithoutExplicitRoots) {
  // x^3 - 2x - 5 has one real root near 2.0945515 and a complex pair; fed
  // as an unsolved answer, the roots come from the formula.
  std::string shown = Shown([&] {
    CasNode* x = CasNewNameX();
    CasNode* p = Ev("(+ (^ x 3) (* -2 x) -5)");
    CasNode* unsolved = CasNewNode(kOpList, 0);
    // p is copied into the equation because p itself is still passed to CasCubicRoots on the next
    // line.
    CasAppendOperand(unsolved, CasNewBinary(kOpEqual, CasCopyTree(p), CasNewZero()));
    CasNode* out = CasCubicRoots(unsolved, p, x);
    CasFreeTree(x);
    return out;
  });
  EXPECT_NE(shown.find("r2.094551481"), std::string::npos) << shown;
  // The cubic has no x^2 term, so its roots add up to 0 and each of the pair has the real part
  // -2.0945514815 / 2 = -1.0472757407. Searching for leading digits leaves the last ones open.
  EXPECT_NE(shown.find("(c r-1.047275740"), std::string::npos) << shown;
}

TEST_F(DSolveHelpers, CounterAdvancesByTheOrderOfASolvedEquationOnly) {
  // From 1, a third-order equation ends at 1 + 3 = 4, and a system of two first-order equations at
  // 1 + 2 = 3.
  const struct {
    const char* command;
    int counterAfter;
  } rows[] = {
      {"(dSolve (= (#93 y) y) x y)", 2},
      {"(dSolve (= (#94 y) (* -1 y)) x y)", 3},
      {"(dSolve (= (#95 y) 0) x y)", 4},
      {"(dSolve (= (#93 y) (sin (* x y))) x y)", 1},  // unsolved: the counter stays
      {"(dSolve (list (= (#93 y) z) (= (#93 z) (* -1 y))) x (list y z))", 3},
  };
  for (const auto& row : rows) {
    CasSetConstCounter(1);
    const std::string shown = Shown([&] { return CasEvaluate(Tree(row.command)); });
    EXPECT_EQ(CasGetConstCounter(), row.counterAfter) << row.command << " gave " << shown;
  }
  // Conditions on a system fix both constants and give their numbers back.
  CasSetConstCounter(1);
  const std::string fixed = Shown([&] {
    return CasEvaluate(Tree("(dSolve (list (= (#93 y) z) (= (#93 z) (* -1 y))) x (list y z) (= x 0) (= y 1) (= x 0) (= z 0))"));
  });
  // At x = 0 this gives y = 1 and z = 0, as the conditions ask, and the derivative of cos x is
  // -sin x, which is z.
  EXPECT_EQ(fixed, "(list (= y (cos x)) (= z (* -1 (sin x))))");
  EXPECT_EQ(CasGetConstCounter(), 1);
}

TEST_F(DSolveHelpers, ComplexSwitchComesBackOnEveryWayOut) {
  cas::ModeScope real;
  // The switch starts at 0, so a call that turned it on and left it on would show up as a nonzero
  // value below.
  real.ComplexMode(1).ComplexAllowed(0);
  const char* commands[] = {
      "(dSolve (= (+ (#94 y) (#93 y) y) 0) x y)",      // solved through complex roots
      "(dSolve (= (#93 y) y) x y (= x 0) (= (#93 y) 1))",  // an error node
      "(dSolve (= (^ x 2) 1) x y)",                     // no derivative mark
  };
  for (const char* command : commands) {
    // The text is ignored; Shown is used to free the result and to absorb a raise, so that the
    // switch is checked either way.
    Shown([&] { return CasEvaluate(Tree(command)); });
    EXPECT_EQ(CasComplexAllowed(), 0) << command;
  }
  // A node whose operand cells are missing raises 156 from inside the call.
  EXPECT_EQ(Shown([&] {
              CasNode* bad = CasNewNode(kOpDSolve, 3);
              bad->u.links.first = Tree("(= (#93 y) y)");
              bad->u.links.cells = nullptr;
              // The handler is called directly, so the malformed node reaches it without passing
              // through CasEvaluate.
              return CasEvalDSolve(bad);
            }),
            "raised 156");
  EXPECT_EQ(CasComplexAllowed(), 0);
}

}  // namespace
