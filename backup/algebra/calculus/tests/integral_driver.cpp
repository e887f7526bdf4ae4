// The integration driver and its kernels: the one-pass nesting bound, the
// power rule's split of monomials from the rest, the sum dispatch keeping
// f = F' + R, the ranking of kernels and the shape tests the driver picks
// its retries by.

#include <string>

#include "backup/algebra/calculus/cas_calculus_start.h"
#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/calculus/integral/cas_integrate_driver.h"
#include "backup/algebra/calculus/integral/cas_integrate_kernels.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/expand/cas_expand.h"

namespace {

using treetext::Text;
using treetext::Tree;

class IntegrateDriver : public EngineTest {
 protected:
  // "answer | remainder" of one pass at the given nesting depth.
  static std::string OnePassAt(const std::string& integrand, int depth) {
    std::string shown;
    const CasErrorCode code = cas::RunGuarded([&] {
      CasNode* x = CasNewNameLeaf("x");
      cas::TheCalculusState().onePassNesting = depth;
      CasNode* R = nullptr;
      CasNode* F = CasIntegrateOnePass(CasEvaluate(Tree(integrand)), x, &R);
      shown = Text(F) + " | " + Text(R) + " | depth " + std::to_string(cas::TheCalculusState().onePassNesting);
      CasFreeTree(F);
      CasFreeTree(R);
      CasFreeTree(x);
    });
    return code == kCasOk ? shown : "raised " + std::to_string(code);
  }
};

TEST_F(IntegrateDriver, AFifthNestedPassDoesNothingAndLeavesTheCounterAsItWas) {
  EXPECT_EQ(OnePassAt("(^ x 2)", 3), "(* 1/3 (^ x 3)) | 0 | depth 3");
  EXPECT_EQ(OnePassAt("(^ x 2)", 4), "0 | (^ x 2) | depth 4");
  EXPECT_EQ(OnePassAt("0", 0), "0 | 0 | depth 0");
}

TEST_F(IntegrateDriver, PowerRuleTakesMonomialsAndHandsOnTheRest) {
  cas::ModeScope real;
  real.ComplexMode(1);
  std::string shown;
  ASSERT_EQ(cas::RunGuarded([&] {
              CasNode* others = nullptr;
              CasNode* F = CasIntegratePowerTerms(CasExpand(Tree("(+ (* 3 (^ x 2)) (^ x -1) (* x (sin x)))")),
                                                  CasNewNameLeaf("x"), &others);
              shown = Text(F) + " | " + Text(others);
              CasFreeTree(F);
              CasFreeTree(others);
            }),
            kCasOk);
  EXPECT_EQ(shown, "(+ (^ x 3) (ln (abs x))) | (list (list 1 (sin x)))");
}

TEST_F(IntegrateDriver, EveryPassKeepsTheIntegrandAsDerivativePlusRemainder) {
  // What a pass leaves must be exactly what it did not integrate.
  const char* rows[] = {
      "(+ (^ x 2) (^ e (^ x 2)))",
      "(+ (* x (^ e x)) (sin (^ x 2)) (^ x -1))",
      "(+ (^ (+ (^ x 2) 1) -1) (^ e (^ x 3)))",
      "(* (ln x) (sin (^ x 2)))",
  };
  for (const char* row : rows) {
    std::string verdict;
    ASSERT_EQ(cas::RunGuarded([&] {
                CasNode* x = CasNewNameLeaf("x");
                CasNode* f = CasEvaluate(Tree(row));
                CasNode* R = nullptr;
                CasResetOnePassNesting();
                CasNode* F = CasIntegrateDriver(CasCopyTree(f), x, 48, &R);
                CasNode* gap = CasExpand(CasMakeDifference(CasMakeSum(CasDerivative(F, x), R), f));
                verdict = Text(gap);
                CasFreeTree(gap);
                CasFreeTree(x);
              }),
              kCasOk)
        << row;
    EXPECT_EQ(verdict, "0") << row;
  }
}

TEST_F(IntegrateDriver, KernelsRankByKindArgumentAndDegree) {
  const struct {
    const char* p;
    const char* q;
    int expected;
  } rows[] = {
      {"(^ e x)", "x", 1},                          // a function of x ranks above x
      {"(ln x)", "(sin x)", -1},                    // same argument: ln ranks lowest
      {"(sin x)", "(ln x)", 1},
      {"(sin x)", "(cos x)", 1},                    // same argument, neither ln
      {"(sin x)", "(sin x)", 0},
      {"(#34 y x)", "(^ e x)", 1},                 // a derivative above everything else
      {"(ln (ln x))", "(ln x)", 1},                 // nested: the argument's kernel decides
      {"(^ x 1/2)", "(sin x)", 1},                  // a root of x above a function
      {"(^ e (^ x 2))", "(^ e x)", 1},              // x in both exponents: the degree decides
      {"(^ e x)", "(^ e (^ x 2))", -1},
  };
  for (const auto& row : rows) {
    int got = 99;
    ASSERT_EQ(cas::RunGuarded([&] {
                CasNode* x = CasNewNameLeaf("x");
                // As built: an evaluated derivative of a name would be 0.
                CasNode* p = Tree(row.p);
                CasNode* q = Tree(row.q);
                got = CasCompareKernels(p, q, x);
                CasFreeTree(p);
                CasFreeTree(q);
                CasFreeTree(x);
              }),
              kCasOk)
        << row.p << " vs " << row.q;
    EXPECT_EQ(got, row.expected) << row.p << " vs " << row.q;
  }
}

TEST_F(IntegrateDriver, LeadingKernelAndKernelCollection) {
  const struct {
    const char* tree;
    const char* leading;
    int limit;
    const char* kernels;  // "refused" when more than the limit are needed
  } rows[] = {
      {"(* (^ x 2) (^ e x))", "(^ e x)", 1, "(list (^ e x))"},
      {"(+ x (* 3 (ln x)))", "(ln x)", 1, "(list (ln x))"},
      {"(* (ln x) (sin x))", "(sin x)", 1, "refused"},
      {"(* (ln x) (sin x))", "(sin x)", 2, "(list (sin x) (ln x))"},
      {"(* (^ (sin x) 3) y)", "(sin x)", 1, "(list (sin x))"},
      {"(* 2 y)", "none", 1, "(list)"},
  };
  for (const auto& row : rows) {
    std::string leading, kernels;
    ASSERT_EQ(cas::RunGuarded([&] {
                CasNode* x = CasNewNameLeaf("x");
                CasNode* t = CasEvaluate(Tree(row.tree));
                const CasNode* k = CasLeadingKernel(t, x);
                leading = k == nullptr ? "none" : Text(k);
                CasNode* list = CasNewNode(kOpList, 0);
                kernels = CasCollectKernels(t, x, row.limit, &list) != 0 ? Text(list) : "refused";
                CasFreeTree(list);
                CasFreeTree(t);
                CasFreeTree(x);
              }),
              kCasOk)
        << row.tree;
    EXPECT_EQ(leading, row.leading) << row.tree;
    EXPECT_EQ(kernels, row.kernels) << row.tree;
  }
}

TEST_F(IntegrateDriver, ShapeTestsChooseTheRetries) {
  const struct {
    const char* tree;
    int trigOrRoot;
    int logExp;
  } rows[] = {
      {"(* (^ e x) (sin x))", 1, 1},
      {"(* (^ e x) (cosh x))", 1, 2},
      {"(* (ln x) (^ x 1/2))", 1, 0},
      {"(^ (+ x 1) -3)", 0, 0},
      {"(* (^ e x) (sin x) i)", 1, 0},          // a complex number blocks the exponential form
      {"(* (^ x x) (sin x))", 1, 0},            // x in base and exponent is no exponential
      {"(sin y)", 0, 0},
  };
  for (const auto& row : rows) {
    int trig = -1, kind = -1;
    ASSERT_EQ(cas::RunGuarded([&] {
                CasNode* x = CasNewNameLeaf("x");
                CasNode* t = CasEvaluate(Tree(row.tree));
                trig = CasHasTrigOrRootOf(t, x);
                kind = CasClassifyLogExp(t, x);
                CasFreeTree(t);
                CasFreeTree(x);
              }),
              kCasOk)
        << row.tree;
    EXPECT_EQ(trig, row.trigOrRoot) << row.tree;
    EXPECT_EQ(kind, row.logExp) << row.tree;
  }
}

}  // namespace
