// The pieces of definite integration: oddness, the divergence read at the
// poles (over the ordered bounds), and the singular points a range is cut
// at, periodic families enumerated. Whole definite integrals, printed, are
// in the case files (cases/integral.txt).

#include <string>

#include "backup/algebra/calculus/integral/cas_definite_integral.h"
#include "backup/algebra/calculus/integral/cas_integral.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"

namespace {

using treetext::Text;
using treetext::Tree;

class DefiniteIntegral : public EngineTest {};

TEST_F(DefiniteIntegral, OddnessThroughSumsProductsPowersAndOddFunctions) {
  const struct {
    const char* tree;
    int odd;
  } rows[] = {
      {"x", 1},
      {"(+ (^ x 3) (sin x))", 1},
      {"(* 3 (^ x 3))", 1},
      {"(* x (^ x 2))", 0},               // an even factor beside an odd one
      {"(* (sin x) (tan x))", 0},         // two odd factors make an even product
      {"(* 5 (sinh (* 2 x)))", 1},
      {"(^ x -1)", 0},                    // negative exponents are not accepted
      {"(+ x 1)", 0},
      {"(cos x)", 0},
      {"(* y (tanh x))", 1},
  };
  for (const auto& row : rows) {
    int got = -1;
    ASSERT_EQ(cas::RunGuarded([&] {
                CasNode* x = CasNewNameLeaf("x");
                CasNode* t = Tree(row.tree);
                got = CasIsOddIn(t, x);
                CasFreeTree(t);
                CasFreeTree(x);
              }),
              kCasOk)
        << row.tree;
    EXPECT_EQ(got, row.odd) << row.tree;
  }
}

TEST_F(DefiniteIntegral, DivergenceAtPolesIsReadOverTheOrderedBounds) {
  const struct {
    const char* node;
    int sign;
  } rows[] = {
      {"(integral (^ x -2) x -1 1)", 1},     // even pole inside, positive coefficient
      {"(integral (* -1 (^ x -2)) x -1 1)", -1},
      {"(integral (^ x -1) x 0 1)", 1},      // odd pole at the lower bound
      {"(integral (^ x -1) x -1 0)", -1},    // odd pole at the upper bound
      {"(integral (^ x -1) x -1 1)", 0},     // odd pole inside: no uniform sign
      {"(integral (^ x -1) x 1 0)", -1},     // exchanged bounds negate
      {"(integral (^ x -2) x 1 -1)", -1},
      {"(integral (^ x -2) x 1 2)", 0},      // pole outside the range
      {"(integral (^ (+ x -1) -2) x 0 a)", 0},  // a bound that is no number
      {"(integral (sin x) x 0 1)", 0},       // no denominator
      // a pole at a bound, another of odd order inside: no one sign
      {"(integral (^ (* (+ x 3) x) -1) x -3 15)", 0},
      {"(integral (^ (* (+ x 3) x) -1) x 15 -3)", 0},
      {"(integral (^ (* (+ x 3) x) -1) x -3 -1)", -1},
      {"(integral (^ (* (+ x 3) (^ x 2)) -1) x -3 15)", 1},  // the inside pole even
  };
  for (const auto& row : rows) {
    int got = 99;
    ASSERT_EQ(cas::RunGuarded([&] {
                CasNode* node = Tree(row.node);
                // The integrand evaluated, as the command hands it on.
                node->u.links.first = CasEvaluate(node->u.links.first);
                got = CasPoleDivergenceSign(node);
                CasFreeTree(node);
              }),
              kCasOk)
        << row.node;
    EXPECT_EQ(got, row.sign) << row.node;
  }
}

// An integral counts as real for certain only where no piece of it can turn
// complex inside the range: Complex mode then works it as Real mode does.
TEST_F(DefiniteIntegral, RealForCertainOnlyWhereNoPieceCanTurnComplex) {
  const struct {
    const char* node;
    int real;
  } rows[] = {
      {"(integral (^ (+ (^ (+ (cos x) 1/2) 2) (^ 10 -12)) -1) x 0 1)", 1},  // a peak
      {"(integral (* (^ e x) (sin x)) x 0 pi)", 1},
      {"(integral (* (exp x) (sin x) (abs x)) x -1 (+ pi 1/10))", 1},
      {"(integral (tan x) x 0 1)", 0},            // sec and tan poles
      {"(integral (^ (cos x) -1) x 0 1/2)", 0},
      {"(integral (^ (+ (cos x) -1/3) -2) x -1 0)", 1},
      {"(integral (^ 2 x) x r0.5 (* 2 pi))", 1},  // a positive number's power
      {"(integral (^ x -3) x inf-1 inf1)", 0},    // infinite bounds
      {"(integral (* (sinh x) (cosh x) (tanh x)) x 0 1)", 1},
      {"(integral (sqrt x) x 0 1)", 0},           // roots, logs, inverse trig
      {"(integral (^ x 1/3) x -1 1)", 0},
      {"(integral (ln x) x 1 2)", 0},
      {"(integral (asin x) x 0 1)", 0},
      {"(integral (^ -2 x) x 0 1)", 0},           // a negative base
      {"(integral (^ x x) x 1 2)", 0},
      {"(integral (* y x) x 0 1)", 0},            // a name that may hold anything
      {"(integral (* i x) x 0 1)", 0},
      {"(integral x x 0 (c 1 1))", 0},            // a complex bound
      {"(integral x x 0 a)", 0},
      {"(integral x x 0 (sqrt 2))", 0},
      {"(integral x x)", 0},                      // no bounds
  };
  for (const auto& row : rows) {
    int got = -1;
    ASSERT_EQ(cas::RunGuarded([&] {
                cas::ModeScope complex;
                complex.ComplexMode(2).ComplexAllowed(1);
                CasNode* node = Tree(row.node);
                node->u.links.first = CasEvaluate(node->u.links.first);
                got = CasDefiniteIntegralIsReal(node);
                CasFreeTree(node);
              }),
              kCasOk)
        << row.node;
    EXPECT_EQ(got, row.real) << row.node;
  }
}

// Rational integrands read exactly: the poles in the closed range with
// their orders after the common factors cancel, the sign beside each from
// the exact sign of the rest of f there, an infinite end that falls off no
// faster than 1/x; Unread for other integrands and for a bound known only
// within an interval that holds a pole.
TEST_F(DefiniteIntegral, RationalIntegrandsHaveTheirPolesReadExactly) {
  const struct {
    const char* node;
    CasExactPoles want;
  } rows[] = {
      // a simple pole at a root of t^3 - 3t + 1 (0.347) under 10^6
      {"(integral (+ 1000000 (^ (+ (^ x 3) (* -3 x) 1) -1)) x 0 1)", CasExactPoles::Undefined},
      {"(integral (+ 1000000 (^ (+ (^ x 3) (* -3 x) 1) -2)) x 1 0)", CasExactPoles::MinusInfinity},
      {"(integral (+ 1000000 (^ (+ (^ x 3) (* -3 x) 1) -1)) x 0 3/10)", CasExactPoles::None},
      // the common factor x - 1 leaves a double pole; 10^-11 beside it a triple one
      {"(integral (* (+ x -1) (^ (+ x -1) -3)) x 0 2)", CasExactPoles::PlusInfinity},
      {"(integral (* (+ x -1 -1/100000000000) (^ (+ x -1) -3)) x 0 2)", CasExactPoles::Undefined},
      // poles at the bounds, read from inside: f < 0 above 1, > 0 below 0
      {"(integral (^ (* x (+ x -1)) -1) x 1 3)", CasExactPoles::PlusInfinity},
      {"(integral (^ (* x (+ x -1)) -1) x -2 0)", CasExactPoles::PlusInfinity},
      {"(integral (^ (* x (+ x -1)) -1) x 0 1)", CasExactPoles::MinusInfinity},
      {"(integral (^ (* x (+ x -1)) -1) x 1 0)", CasExactPoles::PlusInfinity},
      // a bound between two poles 10^-12 apart
      {"(integral (^ (* (+ x -1) (+ x -1 -1/1000000000000)) -1) x r1.0000000000005 2)", CasExactPoles::Undefined},
      // an infinite end of the other sign than the pole
      {"(integral (+ -1 (^ x -2)) x -1 inf1)", CasExactPoles::Undefined},
      {"(integral (+ 1 (^ x -2)) x -1 inf1)", CasExactPoles::PlusInfinity},
      // no real pole: a spike
      {"(integral (^ (+ (^ (+ x -1) 2) 1/100000000000000000000) -1) x 0 2)", CasExactPoles::None},
      // the pole -sqrt(7) at a bound known within an interval; one past it
      {"(integral (^ (+ (^ x 2) -7) -1) x -5 (* -1 (^ 7 1/2)))", CasExactPoles::Unread},
      {"(integral (^ (+ (^ x 2) -8) -1) x -5 (* -1 (^ 7 1/2)))", CasExactPoles::Undefined},
      {"(integral (+ (sin x) (^ x -1)) x -1 1)", CasExactPoles::Unread},
  };
  for (const auto& row : rows) {
    CasExactPoles got = CasExactPoles::Unread;
    ASSERT_EQ(cas::RunGuarded([&] {
                CasNode* node = Tree(row.node);
                node->u.links.first = CasEvaluate(node->u.links.first);
                got = CasRationalPoleDivergence(node);
                CasFreeTree(node);
              }),
              kCasOk)
        << row.node;
    EXPECT_EQ(static_cast<int>(got), static_cast<int>(row.want)) << row.node;
  }
}

// Zeros of a denominator the solver gives no exact value for (the root of
// x - cos(x) near 0.739, of x^5 - x - 1 near 1.167) are found on a grid
// over the range; the integrand's growth beside each decides.
TEST_F(DefiniteIntegral, DenominatorZerosFoundOnAGridAreJudgedByTheGrowthBeside) {
  const struct {
    const char* node;
    int sign;
  } rows[] = {
      {"(integral (^ (+ x (* -1 (cos x))) -1) x 0 1)", 2},  // odd pole inside: signs differ
      {"(integral (^ (+ (^ x 5) (* -1 x) -1) -1) x 0 2)", 2},
      {"(integral (^ (+ x (* -1 (cos x))) -2) x -2 2)", 1},  // even pole inside
      {"(integral (* -3 (^ (+ x (* -1 (cos x))) -2)) x -2 2)", -1},
      {"(integral (^ (+ x (* -1 (cos x))) -2) x 2 -2)", -1},  // exchanged bounds negate
      {"(integral (^ (+ (^ x 5) (* -1 x) -1) -1) x 0 (inf 1))", 2},  // an infinite bound
      {"(integral (tan (^ x 2)) x 1 2)", 2},  // a cosine under a tangent
      {"(integral (^ (+ (^ x 5) (* -1 x) -1) -1) x 0 1)", 0},  // the zero outside
      // no pole where the denominator vanishes: removable, integrable
      {"(integral (* (sin (+ x (* -1 (cos x)))) (^ (+ x (* -1 (cos x))) -1)) x 0 1)", 0},
      {"(integral (^ (abs (+ x (* -1 (cos x)))) (/ -1 2)) x 0 1)", 0},
      {"(integral (^ (+ (^ x 2) (^ 10 -12)) -1) x -1 1)", 0},  // a least value, not a zero
      // e^x - 1 - x + 10^-14 reads -1E-13 at its bottom to 13 digits: no zero
      {"(integral (^ (+ (^ e x) -1 (* -1 x) (^ 10 -14)) -1) x (/ -37 50) (/ 11 10))", 0},
      // two double poles 2.8E-5 apart; f is positive between them only,
      // where its numerator changes sign
      {"(integral (* (+ (^ x 2) (* -3 (^ 10 -10))) (^ (+ (^ e x) -1 (* -1 x) (* -1 (^ 10 -10))) -2)) x (/ -3 5) "
       "(/ 39 50))",
       -1},
      // 0.3333333333333 is a zero of x - 1/3 in 13 digits; the solver's
      // exact zero lies outside the range.
      {"(integral (^ (+ x (/ -1 3)) -1) x 0 r0.3333333333333)", 0},
  };
  for (const auto& row : rows) {
    int got = 99;
    ASSERT_EQ(cas::RunGuarded([&] {
                CasNode* node = Tree(row.node);
                node->u.links.first = CasEvaluate(node->u.links.first);
                got = CasScannedPoleDivergence(node);
                CasFreeTree(node);
              }),
              kCasOk)
        << row.node;
    EXPECT_EQ(got, row.sign) << row.node;
  }
}

// Over even powers only f keeps its sign across every pole, that of its
// other factors; an odd power, a tangent or a pole in another factor may
// change it.
TEST_F(DefiniteIntegral, PolesKeepTheirSignOnlyOverEvenPowers) {
  const struct {
    const char* f;
    const char* part;  // the factors giving the sign, or "none"
  } rows[] = {
      {"(* (+ (^ x 2) (* -1 (^ 10 -14))) (^ (+ (* (/ 1 2) (^ x 2)) (* -1 (^ 10 -14))) -2))",
       "(+ (^ x 2) (* -1 (^ 10 -14)))"},
      {"(* (cos x) (^ (+ (cosh x) -1 (* -1 (^ 10 -10))) -2))", "(cos x)"},
      {"(* (^ e (* -1 x)) (^ (+ (^ e (* -1 x)) -1 x) -2))", "(^ e (* -1 x))"},  // a pole-free quotient
      {"(* 3 (^ x -4))", "3"},
      {"(^ (+ (cosh x) -1 (* -1 (^ 10 -10))) -1)", "none"},
      {"(^ (+ (cosh x) -1 (* -1 (^ 10 -10))) -3)", "none"},
      {"(* (tan x) (^ x -2))", "none"},
      {"(* (^ (+ x -1) -1) (^ x -2))", "none"},
      {"(+ (^ x 2) 1)", "none"},  // no pole at all
  };
  for (const auto& row : rows) {
    std::string got;
    ASSERT_EQ(cas::RunGuarded([&] {
                CasNode* f = CasEvaluate(Tree(row.f));
                CasNode* x = CasNewNameLeaf("x");
                CasNode* part = CasSignBesideEvenPoles(f, x);
                got = part == nullptr ? "none" : Text(part);
                CasNode* want = std::string(row.part) == "none" ? nullptr : CasEvaluate(Tree(row.part));
                if (want != nullptr && part != nullptr) {
                  part = CasEvaluate(part);
                  if (CasTreesEqual(part, want) != 0) got = row.part;
                }
                CasFreeTree(want);
                CasFreeTree(part);
                CasFreeTree(x);
                CasFreeTree(f);
              }),
              kCasOk)
        << row.f;
    EXPECT_EQ(got, row.part) << row.f;
  }
}

TEST_F(DefiniteIntegral, SingularPointsAreSortedAndPeriodicFamiliesEnumerated) {
  const struct {
    const char* node;
    const char* antiderivative;
    const char* points;  // approximated, or "none"
  } rows[] = {
      {"(integral (tan x) x 0 3)", "(* -1 (ln (abs (cos x))))", "(list r1.570796326795)"},
      {"(integral (tan x) x -5 5)", "(* -1 (ln (abs (cos x))))",
       "(list r-4.712388980385 r-1.570796326795 r1.570796326795 r4.712388980385)"},
      {"(integral (^ (* (+ x -2) (+ x 1)) -1) x -3 3)", "0", "(list r-1 r2)"},
      {"(integral (^ (* (+ x -2) (+ x 1)) -1) x 3 -3)", "0", "(list r-1 r2)"},
      {"(integral (^ (+ x -5) -1) x 0 3)", "0", "none"},
      {"(integral (tan x) x 2 4)", "(* -1 (ln (abs (cos x))))", "none"},
  };
  for (const auto& row : rows) {
    std::string got;
    ASSERT_EQ(cas::RunGuarded([&] {
                CasNode* node = Tree(row.node);
                node->u.links.first = CasEvaluate(node->u.links.first);
                CasNode* F = CasEvaluate(Tree(row.antiderivative));
                CasNode* points = CasSingularPoints(node, F);
                got = points == nullptr ? "none" : Text(CasApproximate(points));
                CasFreeTree(F);
                CasFreeTree(node);
              }),
              kCasOk)
        << row.node;
    EXPECT_EQ(got, row.points) << row.node;
  }
}

}  // namespace
