// Polynomial work on canonical trees: coefficient lists in and out,
// division, gcds, holding non-polynomial parts, square-free factorisation
// and the polynomial derivative. Inputs are evaluated first, so they are
// canonical trees as the engine builds them.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "backup/algebra/calculus/diff/cas_poly_derivative.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_flatten.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_arith.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_poly_divide.h"
#include "backup/algebra/simplify/polynomial/cas_poly_gcd.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/polynomial/cas_degree.h"
#include "backup/algebra/simplify/polynomial/cas_heuristic_gcd.h"
#include "backup/algebra/simplify/polynomial/cas_square_free.h"
#include "backup/algebra/simplify/polynomial/tests/poly_fixture.h"

namespace {

using polytest::Outcome;
using treetext::Text;
using treetext::Tree;

using PolyTrees = EngineTest;

// The canonical tree of a prefix text.
CasNode* Canon(const char* text) { return CasEvaluate(Tree(text)); }

// Canonical texts compare as the engine prints them: each expected text is
// itself evaluated, so the order of terms is the engine's.
std::string Same(const char* text) {
  return Outcome([&] { return Text(Canon(text)); });
}

TEST_F(PolyTrees, BuildingListsFromCanonicalTrees) {
  const struct {
    const char* tree;
    const char* variable;
    const char* list;
  } rows[] = {
      {"(+ (* 3 (^ x 2)) x 5)", "x", "(list (list 2 3) (list 1 1) (list 0 5))"},
      {"x", "x", "(list (list 1 1))"},
      {"0", "x", "(list (list 0 0))"},
      {"y", "x", "(list (list 0 y))"},
      {"(* x (sin x))", "x", "(list (list 1 (sin x)))"},
      {"(+ (^ x n) x)", "x", "(list (list n 1) (list 1 1))"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.tree);
    EXPECT_EQ(Outcome([&] { return Text(CasBuildCoefficientList(Canon(row.tree), Tree(row.variable))); }),
              Outcome([&] { return Text(Canon(row.list)); }));
  }
}

// Raw sums in any order: like powers merge wherever they stand, a pair that
// cancels leaves no term, and the list comes out in descending order.
TEST_F(PolyTrees, BuildingListsFromRawSumsMergesLikePowers) {
  const struct {
    const char* tree;
    const char* list;
  } rows[] = {
      {"(+ x (* 2 (^ x 3)) (* -1 x) 5 (^ x 3))", "(list (list 3 3) (list 0 5))"},
      {"(+ 1 x (^ x 2) (* 4 x) (* -1 (^ x 2)) -1)", "(list (list 1 5))"},
      {"(+ 7 (^ x 4) 3 (* y x))", "(list (list 4 1) (list 1 y) (list 0 10))"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.tree);
    EXPECT_EQ(Outcome([&] { return Text(CasBuildCoefficientList(Tree(row.tree), Tree("x"))); }), row.list);
  }
}

// The result of work compared with the canonical form of an expected text.
#define EXPECT_CANON(work, expected) \
  EXPECT_EQ(Outcome([&] { return Text(work); }), Same(expected))

TEST_F(PolyTrees, LikeTermsMergeAndListsConvertBack) {
  EXPECT_CANON(CasBuildCoefficientList(Canon("(+ (* x y) x y)"), Tree("x")), "(list (list 1 (+ y 1)) (list 0 y))");
  EXPECT_CANON(CasFromCoefficientList(CasBuildCoefficientList(Canon("(+ (* 3 (^ x 2)) x 5)"), Tree("x")), Tree("x")),
               "(+ (* 3 (^ x 2)) x 5)");
  EXPECT_CANON(CasFromCoefficientList(Tree("(list)"), Tree("x")), "0");
  EXPECT_CANON(CasFromCoefficientListFactored(Tree("(list (list 1 6) (list 0 4))"), Tree("x")),
               "(* 2 (+ (* 3 x) 2))");
  EXPECT_CANON(CasFromCoefficientListFactored(Tree("(list (list 1 -6) (list 0 -4))"), Tree("x")),
               "(* 2 (+ (* -3 x) -2))");
  EXPECT_CANON(CasToCoefficientList(Canon("(^ (+ x 1) 2)"), Tree("x")), "(list (list 2 1) (list 1 2) (list 0 1))");
  // Unsorted: descending powers as the list has them.
  EXPECT_EQ(Outcome([] { return Text(CasFromCoefficientListUnsorted(Tree("(list (list 2 1) (list 0 1))"), Tree("x"))); }),
            "(+ (^ x 2) 1)");
}

TEST_F(PolyTrees, DivisionOfExpressions) {
  const struct {
    const char* a;
    const char* b;
    const char* quotient;
  } rows[] = {
      {"(+ (^ x 2) -1)", "(+ x -1)", "(+ x 1)"},
      {"(+ (* 6 x) 4)", "2", "(+ (* 3 x) 2)"},
      {"(+ (^ x 2) 1)", "(+ x -1)", "(+ x 1)"},
      {"(+ (* x y) y)", "y", "(+ x 1)"},
      {"(+ (* (^ x 2) y) (* 2 x (^ y 2)) (^ y 3))", "(+ x y)", "(+ (* x y) (^ y 2))"},
      {"(* 6 x)", "(* 2 x)", "3"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.a) + " / " + row.b);
    EXPECT_CANON(CasPolyDivide(Canon(row.a), Canon(row.b)), row.quotient);
  }
  EXPECT_EQ(Outcome([] {
              CasNode* r = nullptr;
              CasNode* m = nullptr;
              CasNode* q = CasPseudoDivideTrees(Canon("(^ x 2)"), Canon("(+ (* 2 x) 1)"), Tree("x"), &r, &m);
              return Text(q) + " r " + Text(r) + " m " + Text(m);
            }),
            Outcome([] { return Text(Canon("(+ (* 2 x) -1)")) + " r 1 m 4"; }));
  EXPECT_EQ(Outcome([] {
              CasNode* s = nullptr;
              CasNode* t = nullptr;
              CasNode* u = nullptr;
              CasNode* x = Tree("x");
              CasNode* g = CasExtendedGcdTrees(Canon("(+ x 1)"), Canon("(+ x -1)"), x, &s, &t, &u);
              return Text(g) + " s " + Text(s) + " t " + Text(t) + " u " + Text(u);
            }),
            "1 s 1 t -1 u 2");
  // A divisor of higher degree: quotient 0, the dividend as remainder.
  EXPECT_EQ(Outcome([] {
              CasNode* r = nullptr;
              CasNode* m = nullptr;
              CasNode* q = CasPseudoDivideTrees(Canon("(+ x 1)"), Canon("(^ x 2)"), Tree("x"), &r, &m);
              return Text(q) + " r " + Text(r) + " m " + Text(m);
            }),
            Outcome([] { return "0 r " + Text(Canon("(+ x 1)")) + " m 1"; }));
  EXPECT_EQ(Outcome([] {
              CasNode* r = nullptr;
              CasNode* m = nullptr;
              CasNode* q = CasPseudoDivideTrees(Tree("0"), Canon("(^ x 2)"), Tree("x"), &r, &m);
              return Text(q) + " r " + Text(r) + " m " + Text(m);
            }),
            "0 r 0 m 1");
  // A zero side: the other side is the gcd.
  EXPECT_EQ(Outcome([] {
              CasNode* s = nullptr;
              CasNode* t = nullptr;
              CasNode* u = nullptr;
              CasNode* x = Tree("x");
              CasNode* g = CasExtendedGcdTrees(Tree("0"), Canon("(+ x 2)"), x, &s, &t, &u);
              return Text(g) + " s " + Text(s) + " t " + Text(t) + " u " + Text(u);
            }),
            Outcome([] { return Text(Canon("(+ x 2)")) + " s 0 t 1 u 1"; }));
  // s*a + t*b = u*G on a pair with a common factor.
  EXPECT_EQ(Outcome([] {
              CasNode* s = nullptr;
              CasNode* t = nullptr;
              CasNode* u = nullptr;
              CasNode* x = Tree("x");
              CasNode* a = Canon("(+ (* 2 (^ x 3)) (* 2 (^ x 2)) (* -4 x) -4)");
              CasNode* b = Canon("(+ (* 4 (^ x 2)) (* 12 x) 8)");
              CasNode* g = CasExtendedGcdTrees(CasCopyTree(a), CasCopyTree(b), x, &s, &t, &u);
              CasNode* lhs = CasExpand(CasMakeSum(CasMakeProduct(s, a), CasMakeProduct(t, b)));
              CasNode* rhs = CasExpand(CasMakeProduct(u, CasCopyTree(g)));
              return Text(CasExpand(CasMakeDifference(lhs, rhs))) + " deg " +
                     std::to_string(CasDegree(g, Tree("x")));
            }),
            "0 deg 1");
}

TEST_F(PolyTrees, GcdsOfPolynomialsAndProducts) {
  const struct {
    const char* a;
    const char* b;
    const char* gcd;
  } rows[] = {
      {"(+ (^ x 2) -1)", "(+ (^ x 2) (* 2 x) 1)", "(+ x 1)"},
      {"(+ (* 2 x) 2)", "(+ (* 4 x) 4)", "(+ (* 2 x) 2)"},
      {"(+ (* -1 x) 1)", "(+ x -1)", "(+ x -1)"},
      {"(+ (* x y) y)", "(+ (^ x 2) -1)", "(+ x 1)"},
      // Several variables: the subresultant sequence in the main variable
      // with polynomial coefficients.
      {"(+ (^ x 3) (* (^ x 2) y) (* -1 x (^ y 2)) (* -1 (^ y 3)))", "(+ (^ x 2) (* 3 x y) (* 2 (^ y 2)))",
       "(+ x y)"},
      // y comes before x among the atoms, so y is the main variable: the gcd
      // is y^2 with the content x + 1 of the coefficients.
      {"(+ (* (^ x 2) (^ y 2)) (* -1 (^ y 2)))", "(+ (* x (^ y 3)) (* (^ y 3)))", "(* (+ x 1) (^ y 2))"},
      {"(+ (^ x 2) 1)", "(+ x 1)", "1"},
      {"(+ (* 6 x) 9)", "12", "3"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.a) + " , " + row.b);
    EXPECT_CANON(CasGcdExpanded(Canon(row.a), Canon(row.b)), row.gcd);
  }
  const struct {
    const char* a;
    const char* b;
    const char* gcd;
  } values[] = {
      {"(^ x 4)", "(^ x 6)", "(^ x 4)"},
      {"(* (^ x 2) y)", "(* x (^ y 3))", "(* x y)"},
      {"(^ 2 1/2)", "2", "1"},
      {"(* 2 (^ 2 1/2))", "(* 4 (^ 2 1/2))", "(* 2 (^ 2 1/2))"},
      {"(* 4 (^ (+ x 1) 3))", "(* 6 (^ (+ x 1) 2) x)", "(* 2 (^ (+ x 1) 2))"},
  };
  for (const auto& row : values) {
    SCOPED_TRACE(std::string(row.a) + " , " + row.b);
    EXPECT_CANON(CasGcdOfValues(Canon(row.a), Canon(row.b)), row.gcd);
  }
  EXPECT_EQ(Outcome([] {
              CasNode* a = Canon("(^ x 4)");
              CasNode* b = Canon("(^ x 6)");
              CasNode* g = CasGcdWithCofactors(&a, &b);
              return Text(g) + " " + Text(a) + " " + Text(b);
            }),
            Outcome([] { return Text(Canon("(^ x 4)")) + " 1 " + Text(Canon("(^ x 2)")); }));
  EXPECT_EQ(Outcome([] {
              CasNode* a = Canon("(+ (^ x 2) -1)");
              CasNode* b = Canon("(+ (* 2 x) 2)");
              CasNode* g = CasCancelCommonFactor(&a, &b);
              return Text(g) + " " + Text(a) + " " + Text(b);
            }),
            Outcome([] { return Text(Canon("(+ x 1)")) + " " + Text(Canon("(+ x -1)")) + " 2"; }));
  EXPECT_EQ(Outcome([] {
              CasNode* a = Tree("err17");
              CasNode* b = Canon("x");
              CasCancelCommonFactorPair(&a, &b);
              return Text(a) + " " + Text(b);
            }),
            "err17 1");
}

// SymPy's gcds of polynomials in x and y: the same polynomial up to sign
// once multiplied out (the gcd runs in the main variable with polynomial
// coefficients: contents and the subresultant sequence).
// The rows "<tag> A | B | G" of the gcd vectors: the gcd the way given
// (null when it gives up) against SymPy's G, up to sign.
void ExpectGcdRows(const std::string& tag, int least, CasNode* (*gcd)(CasNode* a, CasNode* b)) {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR "/backup/algebra/simplify/polynomial/tests/data/poly_gcd_vectors.txt"));
  ASSERT_TRUE(in.good());
  int rows = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(tag + " ", 0) != 0) continue;
    ++rows;
    SCOPED_TRACE(line);
    const std::size_t start = tag.size() + 1;
    const std::size_t bar1 = line.find('|'), bar2 = line.find('|', bar1 + 1);
    const std::string a = line.substr(start, bar1 - start), b = line.substr(bar1 + 1, bar2 - bar1 - 1);
    const std::string g = line.substr(bar2 + 1);
    std::string ours, expected, negated;
    // Multiplied out, nested sums spliced and the sum made canonical again.
    const auto flat = [](CasNode* t) {
      t = CasExpand(t);
      return t->opcode == kOpSum ? CasSimplifySum(CasFlattenSums(t)) : t;
    };
    ASSERT_EQ(cas::RunGuarded([&] {
                CasNode* found = gcd(Canon(a.c_str()), Canon(b.c_str()));
                ours = found == nullptr ? "none" : Text(flat(found));
                expected = Text(flat(Canon(g.c_str())));
                negated = Text(flat(CasMultiplyExpand(Canon(g.c_str()), CasNewMinusOne())));
              }),
              kCasOk);
    EXPECT_TRUE(ours == expected || ours == negated) << ours << " against " << expected;
  }
  EXPECT_GE(rows, least);
}

TEST_F(PolyTrees, GcdsInTwoVariablesAgreeWithSymPy) { ExpectGcdRows("gcd2", 20, CasGcdExpanded); }

// The gcd by evaluation in three names: it must settle these small pairs
// (null would send the square-free step back to a remainder sequence that
// swells past the pool) and agree with SymPy's gcd up to sign.
TEST_F(PolyTrees, GcdsInThreeNamesByEvaluationAgreeWithSymPy) {
  ExpectGcdRows("gcd3", 19, [](CasNode* a, CasNode* b) {
    a = CasExpand(a);
    b = CasExpand(b);
    CasNode* x = Canon("x");
    CasNode* g = CasHeuristicGcd(a, b, x);
    CasFreeTree(a);
    CasFreeTree(b);
    CasFreeTree(x);
    return g;
  });
}

TEST_F(PolyTrees, HoldingNonPolynomialParts) {
  EXPECT_CANON(CasHoldNonPolynomialParts(Canon("(+ (^ 2 (* 3 x)) 1)")), "(+ (^ (inert (^ 2 x)) 3) 1)");
  EXPECT_CANON(CasHoldNonPolynomialParts(Canon("(^ e (* -2 x))")), "(^ (inert (^ e (* -1 x))) 2)");
  EXPECT_CANON(CasHoldNonPolynomialParts(Canon("(* r2.5 x)")), "(* (inert r2.5) x)");
  EXPECT_CANON(CasHoldNonPolynomialParts(Canon("(+ (^ x -1) (^ y 1/2))")), "(+ (inert (^ x -1)) (inert (^ y 1/2)))");
  // A rational constant in the exponent comes out, so that 5*5^t (which
  // evaluates to 5^(t+1)) holds the same atom as 5^t; the integer content
  // of the other terms becomes the power.
  EXPECT_CANON(CasHoldNonPolynomialParts(Canon("(^ 5 (+ t 1))")), "(* 5 (inert (^ 5 t)))");
  EXPECT_CANON(CasHoldNonPolynomialParts(Canon("(* 3 (^ 5 (+ t 1)))")), "(* 15 (inert (^ 5 t)))");
  EXPECT_CANON(CasHoldNonPolynomialParts(Canon("(^ 2 (+ (* 2 x) 4))")), "(* 16 (^ (inert (^ 2 x)) 2))");
  EXPECT_CANON(CasHoldNonPolynomialParts(Canon("(^ 2 (+ x -1))")), "(* 1/2 (inert (^ 2 x)))");
  EXPECT_CANON(CasHoldNonPolynomialParts(Canon("(^ e (+ (* 2 x) 1))")), "(* e (^ (inert (^ e x)) 2))");
  EXPECT_CANON(CasHoldNonPolynomialParts(Canon("(^ 2 (+ (* 2 x) (* 2 y)))")), "(^ (inert (^ 2 (+ y x))) 2)");
  // 2^5000 would overflow: the power is held whole.
  EXPECT_CANON(CasHoldNonPolynomialParts(Canon("(^ 2 (+ x 5000))")), "(inert (^ 2 (+ 5000 x)))");
  EXPECT_CANON(CasHoldIntegerPowerBases(Canon("(+ (^ x -1) (^ y 1/2))")), "(+ (^ x -1) (inert (^ y 1/2)))");
  EXPECT_CANON(CasHoldNumbers(Canon("(* r2.5 (^ x 2))")), "(* (inert r2.5) (^ x 2))");
  EXPECT_CANON(CasReleaseHoldsAndEval(CasHoldNonPolynomialParts(Canon("(+ (^ 2 (* 3 x)) 1)"))),
               "(+ (^ 2 (* 3 x)) 1)");
  // (held 2^x)^3 + 1 is a cubic in the held atom.
  EXPECT_EQ(Outcome([] {
              CasNode* held = CasHoldNonPolynomialParts(Canon("(+ (^ 2 (* 3 x)) 1)"));
              CasNode* atoms = CasCollectVariables(held);
              return Text(atoms);
            }),
            Outcome([] { return Text(Canon("(list (inert (^ 2 x)))")); }));
}

TEST_F(PolyTrees, SquareFreeFactorisation) {
  const struct {
    const char* tree;
    const char* factored;
  } rows[] = {
      {"(+ (^ x 2) (* 2 x) 1)", "(^ (+ x 1) 2)"},
      {"(+ (^ x 3) (* -3 (^ x 2)) (* 3 x) -1)", "(^ (+ x -1) 3)"},
      {"(+ (^ x 2) -1)", "(+ (^ x 2) -1)"},
      {"(+ (^ x 5) (* 4 (^ x 4)) (* (^ x 3)) (* -10 (^ x 2)) (* -4 x) 8)", "(* (^ (+ x -1) 2) (^ (+ x 2) 3))"},
      {"(+ (^ x 3) (* 2 (^ x 2)) x)", "(* x (^ (+ x 1) 2))"},
      {"(+ (* 2 (^ x 2)) (* 4 x) 2)", "(* 2 (^ (+ x 1) 2))"},
      {"(+ (* r0.5 (^ x 2)) x)", "(+ (* r0.5 (^ x 2)) x)"},
      // y has the least degree: its content x^2 + 2x + 1 is taken out, not
      // factored.
      {"(+ (* (^ x 2) y) (* 2 x y) y)", "(* y (+ (^ x 2) (* 2 x) 1))"},
      {"(+ (* x (^ y 2)) (* 2 x y) x)", "(* x (+ (^ y 2) (* 2 y) 1))"},
      {"(+ (* 3 (^ x 4)) (* 6 (^ x 3)) (* 3 (^ x 2)))", "(* 3 (^ (+ (^ x 2) x) 2))"},  // x(x+1) is the square-free part
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.tree);
    EXPECT_CANON(CasFactorRationalSquareFree(Canon(row.tree)), row.factored);
  }
  // Both variables have degree 1: the first of the atom set (y, then x)
  // is taken, so the content is 2x + 2 and the primitive part y; a
  // polynomial in x alone gives its integer content.
  EXPECT_EQ(Outcome([] {
              CasNode* content = nullptr;
              CasNode* primitive = CasExtractContent(Canon("(+ (* 2 x y) (* 2 y))"), &content, 1);
              return Text(content) + " " + Text(primitive);
            }),
            Outcome([] { return Text(Canon("(+ (* 2 x) 2)")) + " y"; }));
  EXPECT_EQ(Outcome([] {
              CasNode* content = nullptr;
              CasNode* primitive = CasExtractContent(Canon("(+ (* 6 (^ x 2)) 4)"), &content, 0);
              return Text(content) + " " + Text(primitive);
            }),
            Outcome([] { return "2 " + Text(Canon("(+ (* 3 (^ x 2)) 2)")); }));
  const struct {
    const char* tree;
    int squareFree;
  } tests[] = {
      {"(+ (^ x 2) (* -2 x) 1)", 0}, {"(+ (^ x 2) -1)", 1}, {"(+ (* 4 (^ x 2)) 4)", 0}, {"(+ (* 2 (^ x 2)) 2)", 1},
      {"x", 1},
  };
  for (const auto& row : tests) {
    SCOPED_TRACE(row.tree);
    EXPECT_EQ(Outcome([&] { return std::to_string(CasIsSquareFreeIn(Canon(row.tree), Tree("x"))); }),
              std::to_string(row.squareFree));
  }
  EXPECT_EQ(Outcome([] { return std::to_string(CasIntegerIsSquareFree(Tree("12"))); }), "0");
  EXPECT_EQ(Outcome([] { return std::to_string(CasIntegerIsSquareFree(Tree("30"))); }), "1");
  EXPECT_EQ(Outcome([] { return std::to_string(CasIntegerIsSquareFree(Tree("66049"))); }), "1");  // 257^2, unseen
}

std::string TrimText(std::string v) {
  while (!v.empty() && v.front() == ' ') v.erase(v.begin());
  while (!v.empty() && v.back() == ' ') v.pop_back();
  return v;
}

// The multiplicities of the factors of a square-free form, as
// "multiplicity:degree" counts; the numeric factor is left out.
std::map<std::string, int> FactorShape(const CasNode* tree) {
  std::map<std::string, int> shape;
  std::vector<const CasNode*> factors;
  if (tree->opcode == kOpProduct)
    for (const CasNode* f : numtest::Operands(tree)) factors.push_back(f);
  else
    factors.push_back(tree);
  CasNode* x = CasNewNameX();
  for (const CasNode* f : factors) {
    if (f->opcode == kOpInteger || f->opcode == kOpFraction) continue;
    int multiplicity = 1;
    const CasNode* base = f;
    if (f->opcode == kOpPower && f->u.links.cells->operand->opcode == kOpInteger) {
      multiplicity = std::stoi(numtest::Show(f->u.links.cells->operand));
      base = f->u.links.first;
    }
    ++shape[std::to_string(multiplicity) + ":" + std::to_string(CasDegree(base, x))];
  }
  CasFreeTree(x);
  return shape;
}

// SymPy's square-free decompositions (tools/oracles/poly_gcd_oracle.py):
// the same polynomial when multiplied out, and factors of the same
// multiplicities and degrees.
TEST_F(PolyTrees, SquareFreeFormsAgreeWithSymPy) {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR "/backup/algebra/simplify/polynomial/tests/data/poly_gcd_vectors.txt"));
  ASSERT_TRUE(in.good());
  int rows = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("sqf ", 0) != 0) continue;
    ++rows;
    SCOPED_TRACE(line);
    const std::size_t bar1 = line.find('|'), bar2 = line.find('|', bar1 + 1);
    const std::string dense = TrimText(line.substr(4, bar1 - 4));
    std::map<std::string, int> expected;
    std::istringstream parts(line.substr(bar2 + 1));
    for (std::string part; std::getline(parts, part, ';');) {
      const std::size_t colon = part.find(':');
      std::istringstream coefficients(part.substr(colon + 1));
      int count = -1;
      for (std::string c; coefficients >> c;) ++count;
      ++expected[TrimText(part.substr(0, colon)) + ":" + std::to_string(count)];
    }
    std::map<std::string, int> shape;
    std::string expanded, original;
    ASSERT_EQ(cas::RunGuarded([&] {
                CasNode* f = CasFromCoefficientList(polytest::DenseList(dense), CasNewNameX());
                original = Text(f);
                CasNode* form = CasSquareFreeFactorPolynomial(f);
                shape = FactorShape(form);
                expanded = Text(CasExpand(form));
              }),
              kCasOk);
    EXPECT_EQ(expanded, original);
    EXPECT_EQ(shape, expected);
  }
  EXPECT_GE(rows, 20);
}

TEST_F(PolyTrees, PolynomialDerivative) {
  const struct {
    const char* tree;
    const char* derivative;
  } rows[] = {
      {"(* (sin x) x)", "(sin x)"},
      {"(^ x 3)", "(* 3 (^ x 2))"},
      {"(+ (* (^ x 2) y) y)", "(* 2 x y)"},
      {"(list x (^ x 2))", "(list 1 (* 2 x))"},
      {"5", "0"},
      {"y", "0"},
      {"(^ (+ x 1) 3)", "(* 3 (^ (+ x 1) 2))"},
      {"(* 3 x)", "3"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.tree);
    EXPECT_CANON(CasPolyDerivative(Canon(row.tree), Tree("x")), row.derivative);
  }
  EXPECT_CANON(CasPolyNthDerivative(Canon("(^ x 3)"), Tree("x"), 2), "(* 6 x)");
  EXPECT_CANON(CasPolyNthDerivative(Canon("(^ x 3)"), Tree("x"), 0), "(^ x 3)");
  EXPECT_CANON(CasPolyDerivative(Canon("(^ (sin x) 2)"), Tree("(sin x)")), "(* 2 (sin x))");
}

}  // namespace
