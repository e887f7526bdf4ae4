// dSolve's answers checked by meaning: each answer is put back into its
// equation with the engine's own derivative, the constants given sample
// values, and the residual must vanish at several points. Implicit answers
// F(x, y) = 0 of first-order equations are checked through y' = -F_x/F_y
// with the constant taken from F = 0 at the point. (Answers with
// conditions are checked against outside oracles: tools/oracles/algebra/
// dsolve.txt.)

#include <cmath>
#include <string>
#include <vector>

#include "backup/algebra/calculus/cas_const_counters.h"
#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/calculus/dsolve/cas_dsolve.h"
#include "backup/algebra/calculus/dsolve/cas_dsolve_util.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/expand/cas_expand.h"

namespace {

using treetext::Text;
using treetext::Tree;

// Sample values of const(1) to const(3).
const char* const kConstants[] = {"2/3", "-5/4", "7/5"};

class DSolveAnswers : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    real_.ComplexMode(1);
  }

  // The value of a tree (copied) at x, y with the constants set; NaN when
  // it does not approximate to a real number.
  static double ValueAt(const CasNode* tree, double x, double y) {
    CasNode* t = CasCopyTree(tree);
    for (int k = 0; k < 3; ++k) {
      CasNode* c = CasNewConstNode(static_cast<std::int16_t>(k + 1));
      CasNode* v = Tree(kConstants[k]);
      CasReplaceSubtree(&t, c, v);
      CasFreeTree(c);
      CasFreeTree(v);
    }
    CasNode* names[2] = {CasNewNameLeaf("x"), CasNewNameLeaf("y")};
    const double values[2] = {x, y};
    for (int i = 0; i < 2; ++i) {
      BcdReal r{};
      BcdFromDouble(values[i], r);
      CasNode* leaf = CasNewRealLeaf(r);
      CasReplaceSubtree(&t, names[i], leaf);
      CasFreeTree(leaf);
      CasFreeTree(names[i]);
    }
    t = CasApproximate(CasEvaluate(t));
    const double result = t->opcode == kOpReal ? BcdToDouble(t->u.real) : CasIsZero(t) ? 0.0 : std::nan("");
    CasFreeTree(t);
    return result;
  }

  // The equation's difference with y and its marks replaced by f and its
  // derivatives.
  static CasNode* PutIn(const CasNode* d, const CasNode* f, const CasNode* x, const CasNode* y) {
    CasNode* t = CasCopyTree(d);
    CasNode* derivative = CasCopyTree(f);
    CasNode* derivatives[4] = {CasCopyTree(f), nullptr, nullptr, nullptr};
    for (int k = 1; k <= 3; ++k) {
      derivative = CasDerivative(derivative, x);
      derivatives[k] = CasCopyTree(derivative);
    }
    CasFreeTree(derivative);
    for (int k = 3; k >= 1; --k) {
      CasNode* mark = dsolve::Mark(k, y);
      CasReplaceSubtree(&t, mark, derivatives[k]);
      CasFreeTree(mark);
    }
    CasReplaceSubtree(&t, y, derivatives[0]);
    for (CasNode* dk : derivatives) CasFreeTree(dk);
    return CasEvaluate(t);
  }

  // "ok" or what went wrong, for the equation (difference) and its answer.
  static std::string Check(const CasNode* d, const CasNode* answer, const std::vector<double>& points) {
    CasNode* x = CasNewNameLeaf("x");
    CasNode* y = CasNewNameLeaf("y");
    std::string verdict = "ok";
    if (answer->opcode != kOpList || answer->count == 0) verdict = "no answer: " + Text(answer);
    for (const CasNode* e : cas::OperandsOf(answer)) {
      if (verdict != "ok") break;
      if (e->opcode != kOpEqual || CasTreeHasOpcode(e, kOpIntegral)) {
        verdict = "not a closed answer: " + Text(e);
        break;
      }
      const CasNode* left = e->u.links.first;
      const CasNode* right = CasSecondOperand(e);
      CasNode* residual = nullptr;
      if (CasTreesEqual(left, y) && !dsolve::Holds(right, y)) {
        residual = PutIn(d, right, x, y);
      } else {
        // Implicit: y' = -F_x/F_y, the constant from F = 0.
        CasNode* f = dsolve::Difference(CasCopyTree(e));
        CasNode* slope = dsolve::Neg(dsolve::Div(CasDerivative(CasCopyTree(f), x), CasDerivative(CasCopyTree(f), y)));
        CasNode* mark = dsolve::Mark(1, y);
        residual = CasCopyTree(d);
        CasReplaceSubtree(&residual, mark, slope);
        CasFreeTree(mark);
        CasFreeTree(slope);
        CasNode* c = CasNewConstNode(1);
        CasNode* solved = dsolve::SolveFor(f, c);
        if (solved->opcode == kOpList && solved->count >= 1 && solved->u.links.first->opcode == kOpEqual)
          residual = dsolve::Replaced(residual, c, CasSecondOperand(solved->u.links.first));
        CasFreeTree(solved);
        CasFreeTree(c);
        residual = CasEvaluate(residual);
      }
      for (double p : points) {
        const double r = ValueAt(residual, p, 0.3 + p / 7);
        if (!(std::fabs(r) < 1e-7)) {
          verdict = "residual " + std::to_string(r) + " at " + std::to_string(p) + " of " + Text(e);
          break;
        }
      }
      CasFreeTree(residual);
    }
    CasFreeTree(x);
    CasFreeTree(y);
    return verdict;
  }

  // dSolve(equation, x, y, conditions...) from const(1) on, its answer put
  // back into the equation at the points. An exact answer must hold no
  // decimal number.
  static void ExpectSolved(const char* equation, const std::vector<double>& points, bool exact = false,
                           const std::vector<const char*>& conditions = {}) {
    SCOPED_TRACE(equation);
    std::string verdict;
    const CasErrorCode code = cas::RunGuarded([&] {
      CasSetConstCounter(1);
      CasNode* eq = CasEvaluate(Tree(equation));
      CasNode* d = dsolve::Difference(CasCopyTree(eq));
      CasNode* node = CasNewNode(kOpDSolve, 0);
      CasAppendOperand(node, eq);
      CasAppendOperand(node, CasNewNameLeaf("x"));
      CasAppendOperand(node, CasNewNameLeaf("y"));
      for (const char* c : conditions) CasAppendOperand(node, CasEvaluate(Tree(c)));
      CasSetConstCounter(1);
      CasNode* answer = CasEvalDSolve(node);
      CasSetConstCounter(1);
      const bool rounded = CasTreeHasOpcode(answer, kOpReal) != 0;
      // Conditions away from 0 leave long exact constants: their values are
      // checked, not differentiated symbolically three times over.
      if (!conditions.empty()) answer = CasApproximate(answer);
      verdict = Check(d, answer, points);
      if (verdict == "ok" && exact && rounded) verdict = "not exact";
      if (verdict == "ok" && !conditions.empty()) verdict = CheckConditions(answer, conditions);
      CasFreeTree(answer);
      CasFreeTree(d);
    });
    EXPECT_EQ(code, kCasOk);
    EXPECT_EQ(verdict, "ok");
  }

  // The answer to a problem with conditions, given as pairs (= y b) (= x a)
  // with y or one of its marks: no constant left, and f^(n)(a) = b.
  static std::string CheckConditions(const CasNode* answer, const std::vector<const char*>& conditions) {
    if (CasTreeHasOpcode(answer, kOpConst)) return "constants left: " + Text(answer);
    const CasNode* e = answer->u.links.first;
    CasNode* x = CasNewNameLeaf("x");
    std::string verdict = "ok";
    for (std::size_t i = 0; i + 1 < conditions.size() && verdict == "ok"; i += 2) {
      CasNode* value = Tree(conditions[i]);
      CasNode* point = Tree(conditions[i + 1]);
      const CasNode* mark = value->u.links.first;
      const int primes = mark->opcode == kOpDerivative1 ? 1 : mark->opcode == kOpDerivative2 ? 2 : 0;
      CasNode* f = CasCopyTree(CasSecondOperand(e));
      for (int k = 0; k < primes; ++k) f = CasDerivative(f, x);
      const double got = ValueAt(f, ValueAt(CasSecondOperand(point), 0, 0), 0);
      const double want = ValueAt(CasSecondOperand(value), 0, 0);
      if (!(std::fabs(got - want) < 1e-7))
        verdict = std::string(conditions[i]) + " at " + conditions[i + 1] + " gives " + std::to_string(got);
      for (CasNode* t : {value, point, f}) CasFreeTree(t);
    }
    CasFreeTree(x);
    return verdict;
  }

  cas::ModeScope real_;
};

TEST_F(DSolveAnswers, AnswersSatisfyTheirEquations) {
  const struct {
    const char* equation;  // left = right, in x and y
    std::vector<double> points;
  } rows[] = {
      // first order
      {"(= (#93 y) (* x y))", {0.5, 1.5}},
      {"(= (#93 y) (cos x))", {0.5, 2.0}},
      {"(= (#93 y) (^ e (+ x y)))", {0.2, 0.6}},
      {"(= (+ (#93 y) y) x)", {0.5, 1.5}},
      {"(= (#93 y) (+ y (^ y 2)))", {0.4, 1.1}},
      {"(= (#93 y) (* x (+ (^ y 2) y)))", {0.4, 1.1}},
      {"(= (+ (* 2 x y) (* (+ (^ x 2) 1) (#93 y))) 0)", {0.5, 1.5}},
      {"(= (#93 y) (/ (+ x y) x))", {0.5, 1.5}},
      {"(= (#93 y) (+ (/ y x) (tan (/ y x))))", {0.7, 1.3}},
      {"(= (#93 y) (/ (+ x y 1) (+ x (* -1 y) -3)))", {2.5, 3.5}},
      {"(= (#93 y) (/ (+ x (* 2 y) 1) (+ (* 2 x) (* 4 y) -1)))", {0.5, 1.5}},
      {"(= (#93 y) (/ (+ x y 1) (+ x y -1)))", {0.5, 1.5}},
      {"(= (* y (#93 y)) 1)", {0.5, 1.5}},
      {"(= (* (cos y) (#93 y)) (+ x (sin y)))", {0.3, 0.9}},                        // in the integral sin(y)
      // linear, integrating factor e^(∫P) = abs(u)^k: its sign is in the constant,
      // so the answers hold on both sides of u = 0
      {"(= (+ (* x (#93 y)) y) (^ x 2))", {-1.5, 0.5, 2.0}},
      {"(= (+ (#93 y) (/ y x)) 1)", {-1.5, 0.5, 2.0}},
      {"(= (+ (#93 y) (* -2 (/ y x))) (^ x 3))", {-1.5, 0.5, 2.0}},
      {"(= (+ (#93 y) (/ y (+ x 1))) 1)", {-2.5, 0.5, 2.0}},
      {"(= (+ (#93 y) (* y (tan x))) (cos x))", {-0.5, 0.5, 2.0}},
      {"(= (+ (* (^ x 2) (#93 y)) (* 2 x y)) 1)", {-1.5, 0.5, 2.0}},
      {"(= (+ (* y (^ e x)) (* 2 x) (* (+ (^ e x) (* 3 (^ y 2))) (#93 y))) 0)", {0.5, 1.5}},  // exact
      // second order
      {"(= (#94 y) (* -1 y))", {0.5, 2.0}},
      {"(= (#94 y) 0)", {0.5, 2.0}},
      {"(= (+ (* (^ x 2) (#94 y)) (* -2 x (#93 y)) (* 2 y)) 0)", {0.5, 2.0}},
      {"(= (+ (* (^ x 2) (#94 y)) (* x (#93 y)) y) 0)", {0.5, 2.0}},
      {"(= (+ (#94 y) (* -2 (#93 y)) y) 0)", {0.5, 2.0}},
      {"(= (+ (#94 y) (#93 y) y) 0)", {0.5, 2.0}},
      {"(= (+ (#94 y) y) (sin x))", {0.5, 2.0}},
      {"(= (+ (#94 y) (* 3 (#93 y)) (* 2 y)) (^ e x))", {0.5, 2.0}},
      // third order
      {"(= (#95 y) 0)", {0.5, 2.0}},
      {"(= (+ (#95 y) (* -1 (#93 y))) 0)", {0.5, 2.0}},
      {"(= (+ (#95 y) (* -3 (#94 y)) (* 3 (#93 y)) (* -1 y)) 0)", {0.5, 2.0}},
      {"(= (+ (#95 y) (* -1 (#94 y))) 0)", {0.5, 2.0}},
      {"(= (+ (#95 y) (#93 y)) 0)", {0.5, 2.0}},
      {"(= (+ (#95 y) (* -1 y)) (^ e x))", {0.5, 2.0}},
      {"(= (+ (* (^ x 3) (#95 y)) (* 3 (^ x 2) (#94 y)) (* x (#93 y))) 0)", {0.5, 2.0}},
      {"(= (+ (* (^ x 3) (#95 y)) (* 3 (^ x 2) (#94 y)) (* x (#93 y))) x)", {0.5, 2.0}},
      {"(= (#95 y) (^ e x))", {0.5, 2.0}},
  };
  for (const auto& row : rows) ExpectSolved(row.equation, row.points);
}

// Third-order equations with a forcing whose characteristic cubic has no
// rational root: its roots are radicals with a conjugate pair, or decimals
// (with a pair, or three real ones).
TEST_F(DSolveAnswers, ForcedCubicsWithoutRationalRoots) {
  const struct {
    const char* equation;
    std::vector<double> points;
  } rows[] = {
      {"(= (+ (#95 y) (* -2 y)) x)", {0.5, 2.0}},                // roots 2^(1/3) and a pair
      {"(= (+ (#95 y) (* -2 y)) (sin x))", {0.5, 2.0}},          // the same against a sine
      {"(= (+ (#95 y) (#93 y) y) 1)", {0.5, 2.0}},               // a decimal root and a decimal pair
      {"(= (+ (#95 y) (#93 y) y) (^ e (* -1 x)))", {0.5, 2.0}},
      {"(= (+ (#95 y) (* -3 (#93 y)) y) x)", {0.5, 2.0}},        // three real decimal roots
      {"(= (+ (#95 y) (* -4 (#94 y)) (* 3 (#93 y)) (* -4 y)) (^ x 2))", {0.5, 1.5}},
  };
  for (const auto& row : rows) ExpectSolved(row.equation, row.points);
}

// In Decimal mode the same equations are solved as in Standard mode; an
// approximate command only approximates the finished answer.
TEST_F(DSolveAnswers, DecimalModeSolvesLikeStandard) {
  const struct {
    const char* equation;
    std::vector<double> points;
  } rows[] = {
      {"(= (+ (#94 y) (* 2 (#93 y)) (* 5 y)) x)", {0.5, 2.0}},
      {"(= (+ (#94 y) (* 2 (#93 y)) (* 5 y)) 1)", {0.5, 2.0}},
      {"(= (+ (#94 y) (* -1 (#93 y)) (* 4 y)) (sin (* 2 x)))", {0.5, 2.0}},
      {"(= (+ (#94 y) (* 3 (#93 y)) (* 2 y)) x)", {0.5, 2.0}},
      {"(= (+ (#94 y) (* 1/2 y)) (^ e x))", {0.5, 2.0}},
      {"(= (+ (#95 y) (* -2 y)) x)", {0.5, 2.0}},
      {"(= (+ (#95 y) (#94 y) (* 2 (#93 y)) (* 4 y)) (* x (cos (* 2 x))))", {0.5, 2.0}},
  };
  cas::ModeScope decimal;
  decimal.DecimalMode(1).DecimalCommand(1);
  for (const auto& row : rows) ExpectSolved(row.equation, row.points);
}

// Sine and cosine forcings take undetermined coefficients A·cos + B·sin:
// exact against the radical roots of x^3 - 2 and x^3 - 3 (where variation
// of parameters ran out of memory, or fell back to decimals), beside
// decimal roots, rational roots, a forcing mixed with x, and resonance
// (y''' + y' = cos x: i is a root, variation of parameters still solves it).
TEST_F(DSolveAnswers, WaveForcingsAreSolvedExactly) {
  const struct {
    const char* equation;
    bool exact;
  } rows[] = {
      {"(= (+ (#95 y) (* -2 y)) (cos x))", true},
      {"(= (+ (#95 y) (* -2 y)) (cos (* 2 x)))", true},
      {"(= (+ (#95 y) (* -3 y)) (+ (* 3 (cos (* 3 x))) (sin (* 3 x))))", true},
      {"(= (+ (#95 y) (* -2 y)) (+ (sin (* 1/2 x)) x))", true},
      {"(= (+ (#95 y) (#93 y) y) (cos x))", false},  // decimal roots: the basis is approximate
      {"(= (+ (#95 y) (* 2 (#94 y)) (* -1 y)) (sin (* 2 x)))", true},
      {"(= (+ (#95 y) (* -1 y)) (cos x))", true},
      {"(= (+ (#95 y) (#93 y)) (cos x))", true},
  };
  for (const auto& row : rows) ExpectSolved(row.equation, {0.5, 2.0}, row.exact);
}

// Waves times polynomials and exponentials, and products and powers of
// sines and cosines (collected into single waves), take undetermined
// coefficients too: exact, with or without resonance, and with conditions
// (variation of parameters left decimal noise beside e^(-x)*cos(x) and ran
// out of memory on x*cos(2x) and cos(x)^2 against the roots of x^3 - 2).
TEST_F(DSolveAnswers, ProductWavesAreSolvedExactly) {
  const struct {
    const char* equation;
    bool exact;
  } rows[] = {
      {"(= (+ (#95 y) (* -2 y)) (* (^ e (* -1 x)) (cos x)))", true},
      {"(= (+ (#95 y) (* -2 y)) (* 3 (^ e (* 1/2 x)) (sin (* 2 x))))", true},
      {"(= (+ (#95 y) (#94 y) (* 2 (#93 y)) (* 4 y)) (* x (cos (* 2 x))))", false},  // decimal roots
      {"(= (+ (#95 y) (* -2 y)) (^ (cos x) 2))", true},
      {"(= (+ (#95 y) (* -2 y)) (* (sin x) (cos x)))", true},
      {"(= (+ (#95 y) (* -2 y)) (+ (^ (sin (* 2 x)) 2) x))", true},
      {"(= (+ (#95 y) (* -1 (#94 y)) (#93 y) (* -1 y)) (* x (^ e x) (sin x)))", true},
      {"(= (+ (#94 y) (* 4 y)) (* x (sin (* 2 x))))", true},                       // resonant, times x
      {"(= (+ (#95 y) (* -1 (#94 y)) (#93 y) (* -1 y)) (* x (cos x)))", true},      // resonant third order
      {"(= (+ (#94 y) (* 2 (#93 y)) (* 2 y)) (* (^ e (* -1 x)) (cos x)))", true},  // resonant: -1 +- i
  };
  for (const auto& row : rows) ExpectSolved(row.equation, {0.5, 2.0}, row.exact);
  const struct {
    const char* equation;
    std::vector<const char*> conditions;
  } conditioned[] = {
      {"(= (+ (#95 y) (#94 y) (* 2 (#93 y)) (* 4 y)) (* x (cos (* 2 x))))",
       {"(= y 1)", "(= x 0)", "(= (#93 y) 0)", "(= x 0)", "(= (#94 y) -1)", "(= x 0)"}},
      {"(= (+ (#95 y) (* -2 y)) (* (sin x) (cos x)))",
       {"(= y 0)", "(= x 1)", "(= (#93 y) 1)", "(= x 1)", "(= (#94 y) 0)", "(= x 1)"}},
  };
  for (const auto& row : conditioned) ExpectSolved(row.equation, {0.5, 2.0}, false, row.conditions);
}

// Euler equations whose indicial roots are a conjugate pair a +- b*i, with
// a forcing: the particular solution is found over the real basis
// x^a*cos(b*ln x), x^a*sin(b*ln x) (in Real mode the complex roots' terms
// gave Non-Real Result).
TEST_F(DSolveAnswers, EulerPairsWithForcing) {
  const char* const rows[] = {
      "(= (+ (* (^ x 2) (#94 y)) (* x (#93 y)) y) (sin (ln x)))",
      "(= (+ (* (^ x 2) (#94 y)) (* x (#93 y)) y) (^ (ln x) 2))",
      "(= (+ (* (^ x 2) (#94 y)) (* 3 x (#93 y)) (* 5 y)) (ln x))",
      "(= (+ (* (^ x 2) (#94 y)) (* -1 x (#93 y)) (* 2 y)) (* x (ln x)))",
      "(= (+ (* (^ x 2) (#94 y)) (* x (#93 y)) (* 4 y)) (cos (* 2 (ln x))))",  // resonant in t = ln x
      "(= (+ (* (^ x 2) (#94 y)) (* x (#93 y)) y) (* (ln x) (sin (ln x))))",     // t*sin(t), resonant
  };
  for (const char* row : rows) ExpectSolved(row, {0.5, 2.0}, true);
}

// Euler equations whose indicial roots are real, double or distinct, with
// sines, cosines and powers of ln(x) in the forcing: those terms are solved
// in t = ln x from the indicial polynomial (variation of parameters in x
// passed through non-real forms, Non-Real Result in Real mode, or left
// integrals against irrational powers), the rest of the forcing as before.
TEST_F(DSolveAnswers, EulerRealRootsWithForcingInLn) {
  const char* const rows[] = {
      "(= (+ (* (^ x 2) (#94 y)) (* -1 x (#93 y)) y) (sin (ln x)))",                     // double root 1
      "(= (+ (* (^ x 2) (#94 y)) (* -1 x (#93 y)) y) (+ (cos (ln x)) (ln x)))",          // and a rest
      "(= (+ (* (^ x 2) (#94 y)) (* x (#93 y))) (sin (* 2 (ln x))))",                    // double root 0
      "(= (+ (* (^ x 2) (#94 y)) (* -3 x (#93 y)) (* 4 y)) (* (ln x) (cos (ln x))))",    // double root 2
      "(= (+ (* (^ x 2) (#94 y)) (* -2 y)) (cos (ln x)))",                               // roots 2, -1
      "(= (+ (* (^ x 2) (#94 y)) (* -2 x (#93 y)) (* 2 y)) (* x (sin (ln x))))",         // roots 1, 2
      "(= (+ (* (^ x 2) (#94 y)) (* -1 x (#93 y)) (* -1 y)) (sin (* 3 (ln x))))",        // roots 1 +- sqrt 2
      "(= (+ (* (^ x 2) (#94 y)) (* -1 y)) (^ (ln x) 2))",                               // roots (1 +- sqrt 5)/2
  };
  for (const char* row : rows) ExpectSolved(row, {0.5, 2.0}, true);
  ExpectSolved("(= (+ (* (^ x 2) (#94 y)) (* -1 x (#93 y)) y) (sin (ln x)))", {1.5, 3.0}, false,
               {"(= y 1)", "(= x 2)", "(= (#93 y) 0)", "(= x 2)"});
}

// Third-order Euler equations with ln(x) in the forcing, whose cubic has
// irrational roots: in t = ln x the forcing is a polynomial, solved from
// the cubic's coefficients (taken from the rounded roots, the particular
// solution ran out of memory).
TEST_F(DSolveAnswers, EulerCubicsWithLogForcing) {
  const char* const rows[] = {
      "(= (+ (* (^ x 3) (#95 y)) (* 3 y)) (ln x))",
      "(= (+ (* (^ x 3) (#95 y)) (* 3 y)) (^ (ln x) 2))",
      "(= (+ (* (^ x 3) (#95 y)) (* -1 (^ x 2) (#94 y)) (* 2 x (#93 y)) (* 4 y)) (* x (ln x)))",
  };
  for (const char* row : rows) ExpectSolved(row, {0.5, 2.0});
}

// Conditions away from x = 0 fix all constants at once from the linear
// system they give (one at a time, the nested values outgrew the pool);
// a system too large exactly is solved approximately.
TEST_F(DSolveAnswers, ConditionsAwayFromZero) {
  const struct {
    const char* equation;
    std::vector<const char*> conditions;
  } rows[] = {
      {"(= (+ (#95 y) (* -4 y)) 0)", {"(= y 1)", "(= x 1)", "(= (#93 y) 0)", "(= x 1)", "(= (#94 y) 0)", "(= x 1)"}},
      {"(= (+ (#95 y) (* -2 y)) x)", {"(= y 1)", "(= x 1)", "(= (#93 y) 0)", "(= x 1)", "(= (#94 y) 0)", "(= x 1)"}},
      {"(= (+ (#95 y) (* -2 y)) (cos x))",
       {"(= y 0)", "(= x 2)", "(= (#93 y) 1)", "(= x 2)", "(= (#94 y) -1)", "(= x 2)"}},
  };
  for (const auto& row : rows) ExpectSolved(row.equation, {0.5, 2.0}, false, row.conditions);
}

// x·y' + y = x^2: the answer y = x^2/3 + const(1)/x, put back into the
// equation with this engine's derivative, leaves exactly 0 (no integral
// of x·abs(x) is left standing).
TEST_F(DSolveAnswers, LinearAnswerLeavesNoResidual) {
  std::string answerText;
  std::string residualText;
  const CasErrorCode code = cas::RunGuarded([&] {
    CasSetConstCounter(1);
    CasNode* eq = CasEvaluate(Tree("(= (+ (* x (#93 y)) y) (^ x 2))"));
    CasNode* d = dsolve::Difference(CasCopyTree(eq));
    CasNode* node = CasNewNode(kOpDSolve, 0);
    CasAppendOperand(node, eq);
    CasAppendOperand(node, CasNewNameLeaf("x"));
    CasAppendOperand(node, CasNewNameLeaf("y"));
    CasSetConstCounter(1);
    CasNode* answer = CasEvalDSolve(node);
    answerText = Text(answer);
    if (answer->opcode == kOpList && answer->count == 1 && answer->u.links.first->opcode == kOpEqual) {
      CasNode* x = CasNewNameLeaf("x");
      CasNode* y = CasNewNameLeaf("y");
      CasNode* residual = CasExpand(PutIn(d, CasSecondOperand(answer->u.links.first), x, y));
      residualText = Text(residual);
      CasFreeTree(residual);
      CasFreeTree(x);
      CasFreeTree(y);
    }
    CasFreeTree(answer);
    CasFreeTree(d);
  });
  ASSERT_EQ(code, kCasOk);
  EXPECT_EQ(answerText, "(list (= y (+ (* (const 1) (^ x -1)) (* 1/3 (^ x 2)))))");
  EXPECT_EQ(residualText, "0") << answerText;
}

}  // namespace
