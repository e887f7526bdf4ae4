// The derivative engine, its diff core and the derivative commands, at the
// level of trees: rules, held derivatives, the variable as a subtree,
// errors, and the normal line's refusals.

#include <string>

#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/calculus/diff/cas_derivative_commands.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/tests/algebra_values.h"

namespace {

using treetext::Text;
using treetext::Tree;

// Checks derivatives on trees written as text: each case is parsed, run under RunGuarded and
// compared either as printed text or by value. D and Means call CasDerivative directly, while Cmd
// drives a command handler the way an evaluated node reaches it. Errors come back in two forms,
// which the expectations keep apart: an error node prints as "err" with its number, and a raise
// prints as "raised" with its code. Trees are built and freed inside the guarded call, so only
// strings and flags leave it.
class Derivative : public EngineTest {
 protected:
  // The derivative of the evaluated tree by the variable, as text.
  // A raw tree is differentiated as built, for kinds whose handlers are
  // not there to evaluate them.
  static std::string D(const std::string& tree, const std::string& variable = "x", bool raw = false) {
    std::string shown;
    const CasErrorCode code = cas::RunGuarded([&] {
      CasNode* v = Tree(variable);
      CasNode* t = Tree(tree);
      // The differentiated tree is handed over to CasDerivative, so only the result and the
      // variable are freed below.
      CasNode* result = CasDerivative(raw ? t : CasEvaluate(t), v);
      shown = Text(result);
      CasFreeTree(result);
      CasFreeTree(v);
    });
    // A raise skips the assignment to shown, so the code is printed instead; that text matches no
    // tree and the failure names its cause.
    return code == kCasOk ? shown : "raised " + std::to_string(code);
  }
  // A handler on the evaluated operands of the node.
  static std::string Cmd(CasNode* (*handler)(CasNode*), const std::string& tree) {
    std::string shown;
    const CasErrorCode code = cas::RunGuarded([&] {
      CasNode* node = Tree(tree);
      // Only the operands are evaluated, not the node itself, so the handler under test is the one
      // that works on the node. The node goes in by address because the mapping may put another in
      // its place.
      CasMapOperands(&node, CasEvaluate);
      // An error that has already taken the node's place is the result; the handler expects its
      // own kind of node and is not called.
      CasNode* result = node->opcode == kOpError ? node : handler(node);
      shown = Text(result);
      CasFreeTree(result);
    });
    return code == kCasOk ? shown : "raised " + std::to_string(code);
  }
  // Whether the derivative means the same as the expected tree.
  static bool Means(const std::string& tree, const std::string& expected) {
    bool same = false;
    const CasErrorCode code = cas::RunGuarded([&] {
      CasNode* v = Tree("x");
      CasNode* result = CasDerivative(CasEvaluate(Tree(tree)), v);
      CasNode* want = CasEvaluate(Tree(expected));
      same = algebra_values::SameValues(result, want);
      CasFreeTree(result);
      CasFreeTree(want);
      CasFreeTree(v);
    });
    // A raise counts as a mismatch, which is why the caller prints D of the same tree beside a
    // failure.
    return code == kCasOk && same;
  }
};

TEST_F(Derivative, AtomsAndConstants) {
  const char* zeros[] = {"5", "-7/2", "r2.5", "pi", "e", "inf1", "\"s\"", "y", "(c 1 2)", "(#85)"};
  for (const char* atom : zeros) EXPECT_EQ(D(atom), "0") << atom;
  EXPECT_EQ(D("x"), "1");
  EXPECT_EQ(D("err16"), "err16");
}

// These results are compared by value because the rules may leave terms in another order or form.
// For x^x the power rule gives x^x ln x plus x^x * x * 1/x, and the second term is just x^x.
TEST_F(Derivative, SumProductPowerAndChainRulesMeanTheRightThing) {
  const struct {
    const char* tree;
    const char* expected;
  } rows[] = {
      {"(+ (^ x 3) (* 2 x) 7)", "(+ (* 3 (^ x 2)) 2)"},
      {"(* (^ x 2) (^ (+ x 1) 3))", "(+ (* 2 x (^ (+ x 1) 3)) (* 3 (^ x 2) (^ (+ x 1) 2)))"},
      {"(^ (+ x 1) -1)", "(* -1 (^ (+ x 1) -2))"},
      {"(^ x 1/2)", "(* 1/2 (^ x -1/2))"},
      {"(^ x x)", "(+ (* (^ x x) (ln x)) (^ x x))"},
      {"(^ 2 x)", "(* (^ 2 x) (ln 2))"},
      {"(ln (+ (^ x 2) 1))", "(* 2 x (^ (+ (^ x 2) 1) -1))"},
      {"(asin x)", "(^ (+ 1 (* -1 (^ x 2))) -1/2)"},
      {"(acos x)", "(* -1 (^ (+ 1 (* -1 (^ x 2))) -1/2))"},
      {"(atan (* 2 x))", "(* 2 (^ (+ 1 (* 4 (^ x 2))) -1))"},
      {"(#30 x)", "(^ (+ 1 (^ x 2)) -1/2)"},
      {"(#31 x)", "(* (^ (+ 1 x) -1/2) (^ (+ -1 x) -1/2))"},
      {"(#32 x)", "(^ (+ 1 (* -1 (^ x 2))) -1)"},
      {"(log x)", "(^ (* (ln 10) x) -1)"},
  };
  for (const auto& row : rows) EXPECT_TRUE(Means(row.tree, row.expected)) << row.tree << " gave " << D(row.tree);
}

TEST_F(Derivative, FunctionsKeepTheirShape) {
  EXPECT_EQ(D("(sin x)"), "(cos x)");
  EXPECT_EQ(D("(cos x)"), "(* -1 (sin x))");
  EXPECT_EQ(D("(sinh x)"), "(cosh x)");
  EXPECT_EQ(D("(cosh x)"), "(sinh x)");
  EXPECT_EQ(D("(^ e (* 2 x))"), "(* 2 (^ e (* 2 x)))");
  EXPECT_EQ(D("(* 3 x)"), "3");
  // The variable may be a subtree.
  EXPECT_EQ(D("(^ (sin x) 2)", "(sin x)"), "(* 2 (sin x))");
}

// A function without a rule stays as a diff node, and differentiating that by the same variable
// raises its order, 1 to 2 to 3. A fourth operand is the point: with x there the node is wrapped
// in a new diff, and with the number 2 there the value is constant, so 0. A with node that binds x
// no longer depends on x.
TEST_F(Derivative, HeldDerivativesAndTheirOrders) {
  EXPECT_EQ(D("(signum x)"), "(diff (signum x) x)");
  EXPECT_EQ(D("(signum y)"), "0");
  EXPECT_EQ(D("(arg x)"), "(diff (arg x) x)");
  EXPECT_EQ(D("(diff (signum x) x)"), "(diff (signum x) x 2)");
  EXPECT_EQ(D("(diff (signum x) x 2)"), "(diff (signum x) x 3)");
  EXPECT_EQ(D("(diff (signum x) x)", "y"), "0");
  EXPECT_EQ(D("(diff (signum y) y 1 x)"), "(diff (diff (signum y) y 1 x) x)");
  EXPECT_EQ(D("(diff (signum x) x 1 2)"), "0");
  EXPECT_EQ(D("(with (sin x) (= x 2))", "x", true), "0");
  EXPECT_EQ(D("(with (sin x) (= y 2))", "x", true), "(diff (with (sin x) (= y 2)) x)");
}

TEST_F(Derivative, AbsFollowsTheComplexSwitch) {
  EXPECT_EQ(D("(abs x)"), "(signum x)");
  EXPECT_EQ(D("(ln (abs x))"), "(^ x -1)");
  cas::ModeScope scope;
  // Holds to the end of the test, so the two expectations above run with the fixture's own
  // setting. The signum rule for abs is for real arguments only, yet ln(abs x) gives 1/x either
  // way.
  scope.ComplexAllowed(1);
  EXPECT_EQ(D("(abs x)"), "(diff (abs x) x)");
  EXPECT_EQ(D("(ln (abs x))"), "(^ x -1)");
}

// The trees go in raw so that CasDerivative still meets an integral node and not its evaluated
// value. By its own variable an indefinite integral gives back the integrand, and one with bounds
// is a constant.
TEST_F(Derivative, IntegralsByTheirOwnVariable) {
  EXPECT_EQ(D("(integral (sin x) x)", "x", true), "(sin x)");
  EXPECT_EQ(D("(integral (sin x) x 0 1)", "x", true), "0");
  // Under another variable the integral itself is evaluated again.
  EXPECT_EQ(D("(integral (* x t) t)", "x", true), "(* 1/2 (^ t 2))");
}

TEST_F(Derivative, PolynomialDerivativeTakesFunctionsAsConstants) {
  std::string shown;
  ASSERT_EQ(cas::RunGuarded([&] {
              CasNode* v = Tree("x");
              CasNode* d = CasPolyDerivative(CasEvaluate(Tree("(* (sin x) x)")), v);
              shown = Text(d);
              CasFreeTree(d);
              CasFreeTree(v);
            }),
            kCasOk);
  // The full derivative would add x cos x; here sin x counts as a coefficient of x.
  EXPECT_EQ(shown, "(sin x)");
}

TEST_F(Derivative, NullArgumentsAreInternalErrors) {
  EXPECT_EQ(cas::RunGuarded([] { CasDerivative(nullptr, nullptr); }), kCasErrInternal);
  // A node with too few operands raises instead of returning an error node: sin x brings no
  // variable, and the tanLine below no point.
  EXPECT_EQ(Cmd(CasDiffCore, "(sin x)"), "raised 156");
  EXPECT_EQ(Cmd(CasEvalTanLine, "(tanLine x x)"), "raised 156");
}

// The operands are the function, the variable, the order and the point: x^3 twice is 6x, which at
// 2 is 12. Order 0 returns the function and 101 stays held. For ln x at -1 the error comes
// although 1/x has a value there, since ln x itself has no real one.
TEST_F(Derivative, DiffCoreOrdersPointsAndRefusals) {
  const struct {
    const char* tree;
    const char* expected;
  } rows[] = {
      {"(diff (^ x 3) x 2 2)", "12"},
      {"(diff (^ x 2) x)", "(* 2 x)"},
      {"(diff (^ x 2) x 0)", "(^ x 2)"},
      {"(diff (^ x 2) x 101)", "(diff (^ x 2) x 101)"},
      {"(diff (^ x 2) x -1)", "err16"},
      {"(diff (^ x 2) x 1/2)", "err16"},
      {"(diff (^ x 2) x y)", "err16"},
      {"(diff (^ x 2) x 1 (+ x 1))", "err46"},
      {"(diff (ln x) x 1 -1)", "err17"},
      {"(diff (^ x 2) x 1 (= y 1))", "err43"},
      {"(diff (= x 1) x)", "err43"},
      {"(diff (mat (row x)) x)", "err43"},
      {"(diff (list x (^ x 2)) x)", "(list 1 (* 2 x))"},
  };
  for (const auto& row : rows) EXPECT_EQ(Cmd(CasEvalDiff, row.tree), row.expected) << row.tree;
}

TEST_F(Derivative, TangentAndNormalLines) {
  const struct {
    CasNode* (*handler)(CasNode*);
    const char* tree;
    const char* expected;
  } rows[] = {
      {CasEvalTanLine, "(tanLine (^ x 2) x 1)", "(+ -1 (* 2 x))"},
      {CasEvalNormal, "(normal (^ x 2) x 1)", "(+ 3/2 (* -1/2 x))"},
      {CasEvalTanLine, "(tanLine (= x 1) x 2)", "err43"},
      {CasEvalTanLine, "(tanLine (^ x 2) 2 1)", "err43"},
      {CasEvalTanLine, "(tanLine (^ x 2) x inf1)", "err201"},
      {CasEvalTanLine, "(tanLine (list x (^ x 2)) x 1)", "(list x (+ -1 (* 2 x)))"},
      {CasEvalNormal, "(normal (mat (row x)) x 1)", "err43"},
      // A horizontal tangent: no line -1/0.
      {CasEvalNormal, "(normal (^ x 2) x 0)", "err201"},
      {CasEvalNormal, "(normal (^ x 1/3) x 0)", "0"},
      {CasEvalArcLen, "(arcLen x x 0 x)", "err46"},
      {CasEvalArcLen, "(arcLen (mat (row x)) x 0 1)", "err43"},
  };
  for (const auto& row : rows) EXPECT_EQ(Cmd(row.handler, row.tree), row.expected) << row.tree;
}

TEST_F(Derivative, HeldOperandsLeaveTheLineUnevaluated) {
  const std::string shown = Cmd(CasEvalTanLine, "(tanLine (diff (signum x) x) x 1)");
  // Searching backwards from position 0 can match only at the start, so this asks whether the
  // result is still a tanLine node, whatever its operands look like.
  EXPECT_EQ(shown.rfind("(tanLine", 0), 0u) << shown;
}

}  // namespace
