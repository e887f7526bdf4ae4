// The half-angle substitution and the rewrite of even powers of cos and
// sin through tan. A rewritten integrand is checked by meaning: with
// t = tan(w/2) put back for x it must equal f / t'(x) at sample points.

#include <string>

#include "backup/algebra/calculus/integral/cas_integrate_subst.h"
#include "backup/algebra/calculus/tests/integrate_rule_check.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/simplify/canonical/cas_product.h"

namespace {

using integrate_check::ValueAt;
using treetext::Text;
using treetext::Tree;

// Runs two trigonometric rewrites on integrands written as text and judges the results by numbers
// more than by shape. In both fixtures a static helper parses the tree, calls the rewrite inside
// RunGuarded, builds a difference that must vanish, samples it, and hands back plain strings and
// flags, so the trees are built and freed within the guarded call. The tests compare text only
// where the form itself matters: the substitution chosen, a refused integrand, or powers that must
// stay.
class IntegrateHalfAngle : public EngineTest {
 protected:
  IntegrateHalfAngle() { mode_.ComplexMode(1).AngleMode(1); }

  struct Result {
    std::string substitution = "none";
    std::string integrand;
    bool meaningHolds = false;
  };

  // Runs the rewrite; when it succeeds, h(t(x)) * t'(x) - f(x) at points.
  static Result Try(const std::string& integrand) {
    Result out;
    EXPECT_EQ(cas::RunGuarded([&] {
                CasNode* x = CasNewNameLeaf("x");
                CasNode* f = CasEvaluate(Tree(integrand));
                CasNode* slot = CasCopyTree(f);
                // On success the rewritten integrand is in slot; a null result means refusal. The
                // rewrite gets a copy because f is still needed below as the integrand to compare
                // with.
                CasNode* t = CasTryHalfAngle(&slot, x);
                out.integrand = Text(slot);
                if (t != nullptr) {
                  out.substitution = Text(t);
                  CasNode* back = CasSubstituteFreeAndEval(CasCopyTree(slot), x, t);
                  // For 1/(2 + cos x) with t = tan(x/2), the new integrand is 2/(3 + t^2) and t'
                  // is (1 + t^2)/2. Their product (1 + t^2)/(3 + t^2) is the old integrand again,
                  // so gap is 0.
                  CasNode* gap = CasMakeDifference(CasMakeProduct(back, CasDerivative(CasCopyTree(t), x)),
                                                   CasCopyTree(f));
                  out.meaningHolds = true;
                  // The negated less-than makes a NaN count as a failure; a plain "greater or
                  // equal" test would let it pass.
                  for (const char* point : {"3/7", "-5/11", "6/5"})
                    if (!(std::fabs(ValueAt(gap, x, point)) < 1e-9)) out.meaningHolds = false;
                  CasFreeTree(gap);
                  CasFreeTree(t);
                }
                CasFreeTree(slot);
                CasFreeTree(f);
                CasFreeTree(x);
              }),
              kCasOk);
    return out;
  }
  cas::ModeScope mode_;
};

TEST_F(IntegrateHalfAngle, OneArgumentOfOneFamilyIsRewritten) {
  const struct {
    const char* integrand;
    // Built from half the shared argument: for 2x in the third row that is tan x.
    const char* substitution;
  } rows[] = {
      {"(^ (+ 2 (cos x)) -1)", "(tan (* 1/2 x))"},
      {"(/ (sin x) (+ 1 (cos x)))", "(tan (* 1/2 x))"},
      {"(^ (+ 3 (sin (* 2 x)) (cos (* 2 x))) -1)", "(tan x)"},
      {"(^ (+ 2 (cosh x)) -1)", "(tanh (* 1/2 x))"},
      {"(/ (sinh x) (+ 3 (cosh x)))", "(tanh (* 1/2 x))"},
  };
  for (const auto& row : rows) {
    const Result out = Try(row.integrand);
    EXPECT_EQ(out.substitution, row.substitution) << row.integrand;
    EXPECT_TRUE(out.meaningHolds) << row.integrand << " -> " << out.integrand;
    EXPECT_EQ(out.integrand.find("__"), std::string::npos) << "the new variable is written as x";
  }
}

TEST_F(IntegrateHalfAngle, MixedArgumentsFamiliesOrAStrayXAreRefused) {
  const char* rows[] = {
      "(* (sin x) (cos (* 2 x)))",      // two arguments
      "(+ (sin x) (cosh x))",           // two families
      "(* x (cos x))",                  // x outside the functions
      "(cos (^ x 2))",                  // dw/dx holds x
      "(+ (cos x) (tan (* 2 x)))",      // a tan that is not the candidate
      "(+ 1 (^ x 2))",                  // no candidate at all
  };
  for (const char* row : rows) {
    const Result out = Try(row);
    EXPECT_EQ(out.substitution, "none") << row;
  }
  // A refused integrand is left in its slot as it was.
  EXPECT_EQ(Try("(* x (cos x))").integrand, "(* x (cos x))");
}

class IntegrateCosPowers : public EngineTest {
 protected:
  // flag goes both ways: 0 on entry leaves positive even powers alone unless a negative one is
  // met, which sets it to 1, and 1 on entry forces the rewrite.
  static std::string Rewrite(const std::string& tree, int* flag, bool* same) {
    std::string shown;
    EXPECT_EQ(cas::RunGuarded([&] {
                cas::ModeScope mode(1, 1);
                CasNode* x = CasNewNameLeaf("x");
                CasNode* t = CasEvaluate(Tree(tree));
                CasNode* r = CasCosPowersToTan(CasCopyTree(t), x, flag);
                // Taken before the evaluation below, so the tests see the form that the rewrite
                // itself returned.
                shown = Text(r);
                CasNode* gap = CasMakeDifference(CasEvaluate(CasCopyTree(r)), CasCopyTree(t));
                *same = true;
                for (const char* point : {"3/7", "-5/11"})
                  if (!(std::fabs(ValueAt(gap, x, point)) < 1e-9)) *same = false;
                CasFreeTree(gap);
                CasFreeTree(r);
                CasFreeTree(t);
                CasFreeTree(x);
              }),
              kCasOk);
    return shown;
  }
};

TEST_F(IntegrateCosPowers, NegativeEvenPowersTurnTheirNeighboursToTanToo) {
  int flag = 0;
  bool same = false;
  // sin^2 / cos^4 equals tan^2 (1 + tan^2), so neither name needs to remain.
  const std::string both = Rewrite("(* (^ (sin x) 2) (^ (cos x) -4))", &flag, &same);
  EXPECT_EQ(flag, 1);
  EXPECT_TRUE(same) << both;
  EXPECT_EQ(both.find("cos"), std::string::npos) << both;
  EXPECT_EQ(both.find("sin"), std::string::npos) << both;

  // The call above left 1 here, which would force the positive powers below to tan as well.
  flag = 0;
  EXPECT_EQ(Rewrite("(* (^ (sin x) 2) (^ (cos x) 2))", &flag, &same), "(* (^ (sin x) 2) (^ (cos x) 2))")
      << "positive powers alone stay";
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(Rewrite("(^ (cos x) -3)", &flag, &same), "(^ (cos x) -3)") << "odd powers stay";
  EXPECT_EQ(flag, 0);

  flag = 1;
  const std::string forced = Rewrite("(^ (cos x) 2)", &flag, &same);
  EXPECT_TRUE(same) << forced;
  EXPECT_NE(forced.find("tan"), std::string::npos) << forced;
}

}  // namespace
