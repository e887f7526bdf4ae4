// The series engine: the polynomial case, infinite points, the sum and
// product rules, the rules for powers and functions, and what fails. The
// coefficients of many expansions are checked against SymPy in
// series_oracle.cpp; these cases look at the node itself.

#include <string>

#include "backup/algebra/calculus/series/cas_series.h"
#include "backup/algebra/calculus/series/cas_series_rules.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"

namespace {

using treetext::Text;
using treetext::Tree;

// One expansion's outcome copied into plain strings, so the expectations can run after the trees
// are freed. On failure or a raised error only terms is sure to be meaningful; the other fields
// may still hold their defaults.
struct Expansion {
  std::string terms;  // the term list, or "Failed"
  std::string bound;
  std::string point;
  std::string expression;
  std::string side;  // "" when the node has none
  int flag = 0;
};

// Fixture whose Expand builds a series node from text, runs CasSeriesExpand on it and prints the
// operands of the result.
class Series : public EngineTest {
 protected:
  // Expands the evaluated expression at the point to the order.
  static Expansion Expand(const std::string& expression, const std::string& point, int order,
                          const std::string& side = "", bool raw = false) {
    Expansion out;
    // The lambda writes into out by reference, so whatever was filled in before an error is raised
    // stays there; the check of code afterwards overwrites terms, so an error can't pass for a
    // term list.
    const CasErrorCode code = cas::RunGuarded([&] {
      cas::ModeScope scope;
      scope.ComplexAllowed(1);
      CasNode* x = Tree("x");
      CasNode* a = Tree(point);
      CasNode* s = side.empty() ? nullptr : Tree(side);
      CasNode* tree = Tree(expression);
      // With raw the tree goes in as written; otherwise CasEvaluate may rewrite it before the
      // series code sees it. The variable, point and side remain the caller's and are freed below,
      // while the expression belongs to the node from here on.
      CasNode* node = CasNewSeriesNode(x, a, raw ? tree : CasEvaluate(tree), s);
      CasNode* n = CasNewIntegerFromInt(order);
      std::uint8_t flag = 0;
      // The returned node replaces the one passed in; only the returned one may be read or freed.
      node = CasSeriesExpand(node, n, &flag);
      out.flag = flag;
      if (node->opcode == kOpFailed) {
        out.terms = "Failed";
      } else {
        // Operand order of an expanded node: bound, variable, point, term list, expression, and a
        // side only when there is a sixth operand, hence the test for count > 5.
        out.bound = Text(node->u.links.first);
        out.point = Text(CasThirdOperand(node));
        out.terms = Text(CasFourthOperand(node));
        out.expression = Text(CasFifthOperand(node));
        out.side = node->count > 5 ? Text(CasLastOperand(node)) : "";
      }
      CasFreeTree(node);
      CasFreeTree(n);
      CasFreeTree(x);
      CasFreeTree(a);
      CasFreeTree(s);
    });
    if (code != kCasOk) out.terms = "raised " + std::to_string(code);
    return out;
  }
};

// Exponents count powers of (x - point), highest first. At order 2 the x^3 term is cut from x^3 +
// x + 1; around 1, x^2 is (x-1)^2 + 2(x-1) + 1. Negative powers are listed like the others.
TEST_F(Series, PolynomialsAreExactUpToTheOrder) {
  const Expansion e = Expand("(+ (^ x 3) x 1)", "0", 2);
  EXPECT_EQ(e.terms, "(list (list 1 1) (list 0 1))");
  EXPECT_EQ(e.bound, "2");
  const Expansion shifted = Expand("(^ x 2)", "1", 5);
  EXPECT_EQ(shifted.terms, "(list (list 2 1) (list 1 2) (list 0 1))");
  const Expansion laurent = Expand("(+ (^ x -1) x)", "0", 3);
  EXPECT_EQ(laurent.terms, "(list (list 1 1) (list -1 1))");
}

// With x = 1/t, x^2 + x becomes t^-2 + t^-1, and the point becomes t = 0. Both infinities give the
// same terms; only the side tells them apart, -1 meaning that t comes to 0 from below.
TEST_F(Series, InfinitePointsBecomeZeroInTheReciprocal) {
  const Expansion plus = Expand("(+ (^ x 2) x)", "inf1", 0);
  EXPECT_EQ(plus.point, "0");
  EXPECT_EQ(plus.side, "");
  EXPECT_EQ(plus.terms, "(list (list -1 1) (list -2 1))");
  const Expansion minus = Expand("(+ (^ x 2) x)", "inf-1", 0);
  EXPECT_EQ(minus.point, "0");
  EXPECT_EQ(minus.side, "-1");
  EXPECT_EQ(minus.terms, plus.terms);
}

TEST_F(Series, PolynomialSeriesAtInfinityKeepsAscendingExponents) {
  std::string terms;
  ASSERT_EQ(cas::RunGuarded([&] {
              // A node not yet expanded has no bound: its operands are the variable, point, term
              // list and expression. CasSeriesOfPolynomial puts the bound in front, which is why
              // the list is read as the fourth operand afterwards.
              CasNode* const operands[] = {Tree("x"), Tree("inf1"), Tree("(list)"),
                                           CasEvaluate(Tree("(+ (^ x 2) (^ x -1))"))};
              CasNode* node = CasNewNodeOver(kOpTaylor, operands);
              CasNode* order = Tree("3");
              node = CasSeriesOfPolynomial(node, order);
              // x^2 is a pole in 1/x although the last term's exponent is positive.
              terms = Text(CasFourthOperand(node)) + " bound " + Text(node->u.links.first) + " pole " +
                      std::to_string(CasSeriesHasPole(node));
              CasFreeTree(node);
              CasFreeTree(order);
            }),
            kCasOk);
  EXPECT_EQ(terms, "(list (list -2 1) (list 1 1)) bound 3 pole 1");
}

// sin(x)^2 is x^2 - x^4/3 + ..., so dividing by x^2 gives 1 - x^2/3. The -1/3 comes from the x^4
// term, which would be lost if the sine factor were expanded only to order 2.
TEST_F(Series, APoleInOneFactorRaisesTheOtherFactorsOrder) {
  const Expansion e = Expand("(* (^ x -2) (^ (sin x) 2))", "0", 2);
  EXPECT_EQ(e.terms, "(list (list 2 -1/3) (list 0 1))");
}

// Alone at order 1, sin(3x) is replaced by its argument, in the expression operand too, and the
// flag stays 0. Inside a sum the flag is set and the terms add up: x + x = 2x.
TEST_F(Series, TheSumMetFlagDecidesTheSinShortcut) {
  const Expansion alone = Expand("(sin (* 3 x))", "0", 1);
  EXPECT_EQ(alone.terms, "(list (list 1 3))");
  EXPECT_EQ(alone.expression, "(* 3 x)");
  EXPECT_EQ(alone.flag, 0);
  const Expansion inSum = Expand("(+ x (sin x))", "0", 1);
  EXPECT_EQ(inSum.flag, 1);
  EXPECT_EQ(inSum.terms, "(list (list 1 2))");
}

TEST_F(Series, WhatCannotBeExpandedFails) {
  // None of these has a series in powers of x at 0. The product with 2 shows that a failing factor
  // fails the whole expression.
  const char* failing[] = {"(abs x)", "(* 2 (abs x))", "(ln x)", "(^ e (^ x -1))", "(ln (^ x 1/2))"};
  for (const char* expression : failing) EXPECT_EQ(Expand(expression, "0", 3).terms, "Failed") << expression;
  // The factorial's own handler is not needed to see that it has no series.
  EXPECT_EQ(Expand("(+ 1 (#33 x))", "0", 3, "", true).terms, "Failed");
}

// The bound here is 4, one above the order, whereas the polynomial case above reports the order
// itself. A constant such as ln 2 becomes a single term with exponent 0.
TEST_F(Series, LnOfOnePlusXAndBounds) {
  const Expansion e = Expand("(ln (+ 1 x))", "0", 3);
  EXPECT_EQ(e.terms, "(list (list 3 1/3) (list 2 -1/2) (list 1 1))");
  EXPECT_EQ(e.bound, "4");
  EXPECT_EQ(e.expression, "(ln (+ 1 x))");
  const Expansion constant = Expand("(ln 2)", "0", 3);
  EXPECT_EQ(constant.terms, "(list (list 0 (ln 2)))");
}

// 1 + x^2 + x^4/2: the odd powers are left out of the list, not stored with coefficient 0.
TEST_F(Series, ExponentialOfASquare) {
  EXPECT_EQ(Expand("(^ e (^ x 2))", "0", 4).terms, "(list (list 4 1/2) (list 2 1) (list 0 1))");
}

// sqrt(x + x^2) = x^(1/2) (1 + x/2 - x^2/8 + ...), which gives exponents 1/2, 3/2 and 5/2. The 5/2
// term is expected although it lies above the requested order 2.
TEST_F(Series, PuiseuxPowersAreNormalised) {
  EXPECT_EQ(Expand("(^ (+ x (^ x 2)) 1/2)", "0", 2).terms,
            "(list (list 5/2 -1/8) (list 3/2 1/2) (list 1/2 1))");
}

TEST_F(Series, PrincipalRootsFromBelowCarryTheirSign) {
  // sqrt(x^2) is |x|, which is -x for x < 0.
  EXPECT_EQ(Expand("(^ (^ x 2) 1/2)", "0", 2, "-1").terms, "(list (list 1 -1))");
  // sqrt(x) keeps its principal value on both sides.
  EXPECT_EQ(Expand("(^ x 1/2)", "0", 2, "-1").terms, "(list (list 1/2 1))");
}

// For x^3 + 2x the terms are 2/1! = 2 and 6/3! = 1. The second derivative 6x is 0 at the point but
// not identically, so the x^3 term must still be found; the fourth derivative is 0 everywhere. The
// bound is still 7, one above the order asked for.
TEST_F(Series, ExpansionByDerivativesStopsAtAZeroDerivative) {
  std::string terms;
  ASSERT_EQ(cas::RunGuarded([&] {
              CasNode* x = Tree("x");
              CasNode* a = Tree("0");
              CasNode* node = CasNewSeriesNode(x, a, CasEvaluate(Tree("(+ (^ x 3) (* 2 x))")), nullptr);
              node = CasSeriesByDerivatives(node, 6);
              terms = Text(CasFourthOperand(node)) + " bound " + Text(node->u.links.first);
              CasFreeTree(node);
              CasFreeTree(x);
              CasFreeTree(a);
            }),
            kCasOk);
  EXPECT_EQ(terms, "(list (list 3 1) (list 1 2)) bound 7");
}

TEST_F(Series, LaurentPolynomialTest) {
  const struct {
    const char* expression;
    const char* point;
    int expected;
  } rows[] = {
      {"(+ (^ x 2) (* 3 x) 1)", "0", 1}, {"(^ x -2)", "0", 1},          {"(^ (+ x -1) -2)", "1", 1},
      {"(^ (+ x 1) -1)", "0", 0},        {"(^ x 1/2)", "0", 0},         {"(sin x)", "0", 0},
      {"(* (sin y) (^ x 3))", "0", 1},   {"(^ (+ x 1) 2)", "inf1", 0},  {"(+ (^ x 2) (^ x -1))", "inf1", 1},
      {"(^ 2 x)", "0", 0},               {"(c 1 2)", "0", 1},
  };
  for (const auto& row : rows) {
    // Neither valid answer, so a call that never assigned it could not match a row.
    int answer = -1;
    ASSERT_EQ(cas::RunGuarded([&] {
                CasNode* e = Tree(row.expression);
                CasNode* x = Tree("x");
                CasNode* a = Tree(row.point);
                answer = CasIsLaurentPolynomialAt(e, x, a);
                for (CasNode* t : {e, x, a}) CasFreeTree(t);
              }),
              kCasOk);
    // The answer depends on the point: (x-1)^-2 passes at 1, while (x+1)^-1 fails at 0. At
    // infinity the unexpanded (x+1)^2 is refused, but a sum of plain powers passes. Factors
    // without x, such as sin y, count as constants.
    EXPECT_EQ(answer, row.expected) << row.expression << " at " << row.point;
  }
}

TEST_F(Series, TruncationPolesAndShifts) {
  std::string shown;
  ASSERT_EQ(cas::RunGuarded([&] {
              // Exponents 3, 1/2 and -1 make both predicates answer 1, the leading "11" of the
              // expected text.
              CasNode* const operands[] = {Tree("2"), Tree("x"), Tree("0"),
                                           Tree("(list (list 3 a) (list 1/2 b) (list -1 c))"), Tree("x")};
              CasNode* node = CasNewNodeOver(kOpTaylor, operands);
              shown += std::to_string(CasSeriesHasPole(node)) + std::to_string(CasSeriesHasFractionExponent(node));
              CasNode* order = Tree("1");
              node = CasSeriesTruncate(node, order);
              shown += " " + Text(CasFourthOperand(node));
              CasNode* shift = Tree("-1");
              // The shift is subtracted from each exponent: with -1, 1/2 becomes 3/2 and -1
              // becomes 0, so the pole is gone. The list is changed in place inside the node.
              CasShiftExponents(CasFourthOperand(node), shift);
              shown += " " + Text(CasFourthOperand(node)) + " " + std::to_string(CasSeriesHasPole(node));
              CasNode* other = Tree("(sin x)");
              shown += " " + std::to_string(CasSeriesHasPole(other));
              for (CasNode* t : {node, order, shift, other}) CasFreeTree(t);
            }),
            kCasOk);
  EXPECT_EQ(shown, "11 (list (list 1/2 b) (list -1 c)) (list (list 3/2 b) (list 0 c)) 0 0");
}

TEST_F(Series, MalformedNodesRaise) {
  EXPECT_EQ(cas::RunGuarded([] {
              // Five operands, as many as an expanded series has, but the wrong opcode: the node
              // must be rejected with an internal error, not read as a series.
              CasNode* node = Tree("(list 1 2 3 4 5)");
              CasNode* order = Tree("1");
              std::uint8_t flag = 0;
              CasFreeTree(CasSeriesExpand(node, order, &flag));
            }),
            kCasErrInternal);
}

}  // namespace
