// The numeric bridge: polynomial roots through the work items of the
// memory store (gone after every return, errors included), the real-only
// reading, the general equation solver, and the operand checks.

#include <cmath>
#include <cstdlib>
#include <string>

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
          values.push_back(v->opcode == kOpReal ? std::strtod(Text(v).substr(1).c_str(), nullptr) : NAN);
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

TEST_F(SolveNumeric, DegreeOutsideOneToThirtyIsInternal) {
  std::string shown;
  Roots("x", 31, 1, &shown);
  EXPECT_EQ(shown, "raised 156");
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
