// The numeric bridge: polynomial roots through the work items of the
// memory store (gone after every return, errors included), the real-only
// reading, the general equation solver, and the operand checks.

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "backup/algebra/calculus/solve/cas_solve_numeric.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/tests/num_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"

namespace {

using treetext::Text;
using treetext::Tree;

class SolveNumeric : public numtest::NumTest {
 protected:
  void TearDown() override {
    for (const char* item : {kSolveCoefficientItem, kSolveRootItem, kSolveMultiplicityItem})
      EXPECT_FALSE(numtest::Exists(item)) << item << " was left behind";
    numtest::NumTest::TearDown();
  }
  // The roots of an evaluated polynomial in x; each root's real value when
  // the answer is a list, else the answer's text in *shown.
  std::vector<double> Roots(const std::string& poly, int degree, int realOnly, std::string* shown) {
    std::vector<double> values;
    const CasErrorCode code = cas::RunGuarded([&] {
      CasNode* x = Tree("x");
      CasNode* answer = CasNumericPolyRoots(CasEvaluate(Tree(poly)), x, degree, realOnly);
      *shown = Text(answer);
      if (answer->opcode == kOpList)
        for (const CasNode* e : cas::OperandsOf(answer)) {
          const CasNode* v = CasSecondOperand(e);
          values.push_back(v->opcode == kOpReal      ? std::strtod(Text(v).substr(1).c_str(), nullptr)
                           : v->opcode == kOpInteger ? std::strtod(Text(v).c_str(), nullptr)
                                                     : NAN);
        }
      CasFreeTree(answer);
      CasFreeTree(x);
    });
    if (code != kCasOk) *shown = "raised " + std::to_string(code);
    return values;
  }
  static std::string Node(const std::string& tree, CasNode* (*solver)(CasNode*)) {
    std::string shown;
    const CasErrorCode code = cas::RunGuarded([&] {
      CasNode* node = Tree(tree);
      CasMapOperands(&node, CasEvaluate);
      CasNode* answer = solver(node);
      shown = Text(answer);
      CasFreeTree(answer);
    });
    return code == kCasOk ? shown : "raised " + std::to_string(code);
  }
};

TEST_F(SolveNumeric, QuinticHasOneRealRootAndFiveComplexOnes) {
  std::string shown;
  {
    cas::ModeScope scope;
    scope.ComplexMode(1);
    const std::vector<double> real = Roots("(+ (^ x 5) (* -1 x) -1)", 5, 1, &shown);
    ASSERT_EQ(real.size(), 1u) << shown;
    EXPECT_NEAR(real[0], 1.1673039782614187, 1e-9);
  }
  cas::ModeScope scope;
  scope.ComplexMode(2);
  Roots("(+ (^ x 5) (* -1 x) -1)", 5, 0, &shown);
  int entries = 0;
  for (std::size_t at = shown.find("(= x"); at != std::string::npos; at = shown.find("(= x", at + 1)) ++entries;
  EXPECT_EQ(entries, 5) << shown;
}

TEST_F(SolveNumeric, RealOnlyReadingOfNonRealRootsIsEmpty) {
  std::string shown;
  EXPECT_TRUE(Roots("(+ (^ x 2) 1)", 2, 1, &shown).empty());
  EXPECT_EQ(shown, "(list)");
}

TEST_F(SolveNumeric, CoefficientWithANameIsCantSolveAndLeavesNoItem) {
  std::string shown;
  Roots("(+ (^ x 2) (* -1 a x))", 2, 1, &shown);
  EXPECT_EQ(shown, "err27");
}

TEST_F(SolveNumeric, DegreeOutsideOneToSixtyIsInternal) {
  std::string shown;
  Roots("x", 61, 1, &shown);
  EXPECT_EQ(shown, "raised 156");
  Roots("x", 0, 1, &shown);
  EXPECT_EQ(shown, "raised 156");
}

// Real roots of exact coefficients, each distinct one listed once even
// where two agree to ten digits, none missing past degree 30. Values from
// sympy's exact isolation and mpmath.polyroots at 50 digits
// (tools/oracles/exact_real_roots_volume_check.py).
TEST_F(SolveNumeric, EveryDistinctRealRootIsListedHoweverClose) {
  const struct {
    const char* poly;
    int degree;
    std::vector<double> roots;
  } rows[] = {
      // a pair 0.05 +- 9E-9 that the search took for one root
      {"(+ (^ x 10) (* -1200 (^ x 2)) (* 120 x) -3)", 10,
       {-2.4383805412455877, 0.049999990978910182, 0.050000009021106094, 2.4133738998394399}},
      // a pair 0.1 +- 7E-12, alike in ten digits
      {"(+ (^ x 20) (* -200 (^ x 2)) (* 40 x) -2)", 20,
       {-1.3529322050740555, 0.099999999992928932, 0.10000000000707107, 1.3306538376271726}},
      {"(+ (^ x 31) (* -1 x) -1)", 31, {1.0229885088662906}},
      // a root 3E-20 from 1/3 and one the search never reached
      {"(+ (^ x 40) (* -3 x) 1)", 40, {0.33333333333333333, 1.0181636933727918}},
      {"(+ (* 3/7 (^ x 2)) (* -1/2 x) -1/5)", 2, {-0.31496753188079104, 1.4816341985474577}},
  };
  cas::ModeScope scope;
  scope.ComplexMode(1);
  for (const auto& row : rows) {
    std::string shown;
    const std::vector<double> got = Roots(row.poly, row.degree, 1, &shown);
    ASSERT_EQ(got.size(), row.roots.size()) << row.poly << " gave " << shown;
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_NEAR(got[i], row.roots[i], 6e-13 * std::fabs(row.roots[i])) << row.poly << " root " << i << ": " << shown;
  }
}

TEST_F(SolveNumeric, NodeForms) {
  const std::string inf = " (inf -1) (inf 1))";
  const std::string poly31 = Node("(solve (+ (^ x 31) -2) x 1" + inf, CasSolveNumericNode);
  EXPECT_NE(poly31.find("(list (= x r1.02"), std::string::npos) << poly31;
  const std::string cosine = Node("(solve (+ (cos x) (* -1 x)) x 0" + inf, CasSolveNumeric);
  EXPECT_NE(cosine.find("(list (= x r7.39085133"), std::string::npos) << cosine;
  EXPECT_EQ(Node("(solve (+ x -1) x y" + inf, CasSolveNumeric), "err43");
  EXPECT_EQ(Node("(solve (+ x -1) x 0 y (inf 1))", CasSolveNumeric), "err43");
  EXPECT_EQ(Node("(solve (+ x 1) x)", CasSolveNumeric), "raised 156");
}

TEST_F(SolveNumeric, OtherUnknowns) {
  cas::RunGuarded([&] {
    CasNode* x = Tree("x");
    const struct {
      const char* e;
      int other;
    } rows[] = {{"(+ x 1)", 0}, {"(+ x y)", 1}, {"(* x (#98 1))", 1}, {"(sin x)", 0}};
    for (const auto& row : rows) {
      CasNode* e = Tree(row.e);
      EXPECT_EQ(CasHasOtherUnknowns(e, x), row.other) << row.e;
      CasFreeTree(e);
    }
    CasFreeTree(x);
  });
}

}  // namespace
