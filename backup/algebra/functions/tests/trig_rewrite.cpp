// The trigonometric rewriting workers as other parts of the engine call
// them: without the marks of the commands (integration hands over complex
// exponents of its own), and the handlers' node checks. The commands'
// results are checked by value in tools/oracles/algebra/trig_rewrite and by
// printed form in the case files.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "backup/algebra/functions/trig/cas_trig_rewrite.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/number_nodes.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"

namespace {

using treetext::Text;
using treetext::Tree;
using Complex = std::complex<long double>;

using Worker = CasNode* (*)(CasNode*);

class TrigRewrite : public EngineTest {
 protected:
  // The value of a tree at x = 2/7.
  static Complex ValueAtPoint(const CasNode* tree) {
    CasNode* copy = CasCopyTree(tree);
    CasNode* x = CasNewNameLeaf("x");
    CasNode* point = Tree("2/7");
    CasReplaceSubtree(&copy, x, point);
    CasFreeTree(x);
    CasFreeTree(point);
    return numtest::Value(CasApproximate(CasEvaluate(copy)));
  }
};

struct WorkerCase {
  const char* name;
  Worker worker;
  const char* tree;
  Complex expected;  // the input's value at x = 2/7
};

const long double kX = 2.0L / 7.0L;

// Powers of e whose exponent has a complex factor with a real part: the
// commands never let such a literal into an exponent, other callers do.
TEST_F(TrigRewrite, WorkersKeepTheValueOfComplexExponentsTheyDoNotSplit) {
  const WorkerCase cases[] = {
      {"expand tree", CasTrigExpandTree, "(* (^ e (* (c 1 2) x)) (sin x))",
       std::exp((Complex(1, 2)) * kX) * std::sin(Complex(kX))},
      {"expand tree", CasTrigExpandTree, "(sin (* (c 1 2) x))", std::sin(Complex(1, 2) * kX)},
      {"expand", CasTrigExpand, "(* (^ e (* (c 1 2) x)) (sin (* 2 x)))",
       std::exp((Complex(1, 2)) * kX) * std::sin(Complex(2 * kX))},
      {"exp to trig", CasExpToTrig, "(^ e (* (c 1 2) x))", std::exp(Complex(1, 2) * kX)},
      {"exp to trig", CasExpToTrig, "(^ e (+ x (* (c 0 3) x)))", std::exp(Complex(1, 3) * kX)},
      {"collect", CasTrigCollect, "(* (^ e (* (c 1 2) x)) (sin x) (cos x))",
       std::exp((Complex(1, 2)) * kX) * std::sin(Complex(kX)) * std::cos(Complex(kX))},
      {"trig to exp", CasTrigToExp, "(* (^ e (* (c 1 2) x)) (tan x))",
       std::exp((Complex(1, 2)) * kX) * std::tan(Complex(kX))},
  };
  for (const WorkerCase& c : cases) {
    Complex value(std::nanl(""), 0);
    std::string shown;
    const CasErrorCode code = Raised([&] {
      cas::ModeScope scope;
      scope.ComplexMode(2).ComplexAllowed(1);
      CasNode* result = c.worker(CasEvaluate(Tree(c.tree)));
      shown = Text(result);
      value = ValueAtPoint(result);
    });
    ASSERT_EQ(code, kCasOk) << c.name << " " << c.tree;
    EXPECT_NEAR(value.real(), c.expected.real(), 1e-9) << c.name << " " << c.tree << " gave " << shown;
    EXPECT_NEAR(value.imag(), c.expected.imag(), 1e-9) << c.name << " " << c.tree << " gave " << shown;
  }
}

TEST_F(TrigRewrite, HandlersRefuseMalformedNodes) {
  const Worker handlers[] = {CasEvalTExpand, CasEvalTCollect, CasEvalExpToTrig, CasEvalTrigToExp};
  for (Worker handler : handlers) {
    EXPECT_EQ(Raised([&] { handler(Tree("(sin x)")); }), kCasErrInternal);
    EXPECT_EQ(Raised([&] { handler(Tree("(tExpand x y)")); }), kCasErrInternal);
  }
}

}  // namespace
