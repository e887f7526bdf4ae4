// Numeric evaluation of a command's result: numbers and constants become
// decimals and the nodes above them are simplified again, while names,
// strings and error nodes stay, and the approximate-arithmetic switch is
// left as it was found.

#include <gtest/gtest.h>

#include <string>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/cas_approximate_result.h"

namespace {

using treetext::Text;
using treetext::Tree;

class ApproximateResult : public EngineTest {
 protected:
  std::string Approximated(const char* text) {
    std::string shown;
    const CasErrorCode code = Raised([&] {
      CasNode* result = CasApproximateResult(Tree(text));
      shown = Text(result);
      CasFreeTree(result);
    });
    return code == kCasOk ? shown : "raise " + std::to_string(code);
  }
};

TEST_F(ApproximateResult, NumbersBecomeDecimalsAndTheirParentsFold) {
  struct Row {
    const char* tree;
    const char* expected;
  };
  const Row rows[] = {
      {"1/4", "r2.5E-1"},
      {"7", "r7"},
      {"(+ 1/2 1/4)", "r7.5E-1"},
      {"(+ x 1/4)", "(+ r2.5E-1 x)"}  /* simplified again: numbers first */,
      {"(* 3 x)", "(* r3 x)"},
      {"(list 1/2 y \"s\")", "(list r5E-1 y \"s\")"},
      {"x", "x"},
      {"\"text\"", "\"text\""},
      {"err16", "err16"},
      {"(+ x y)", "(+ x y)"},  // nothing numeric: left as it is
      {"r1.5", "r1.5"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tree);
    EXPECT_EQ(Approximated(row.tree), row.expected);
  }
}

TEST_F(ApproximateResult, PiBecomesItsDecimalValue) {
  const std::string shown = Approximated("(* 2 pi)");
  EXPECT_EQ(shown, "r6.28318530718");
}

TEST_F(ApproximateResult, LeavesTheApproximateSwitchAsItFoundIt) {
  CasClearApproxArith();
  Approximated("(+ x 1/3)");
  EXPECT_EQ(CasIsApproxArith(), 0);
  CasSetApproxArith();
  Approximated("(+ x 1/3)");
  EXPECT_EQ(CasIsApproxArith(), 1);
  CasClearApproxArith();
  // Also when the walk is cut short by a raise.
  EXPECT_EQ(Approximated("(solve 1/2 x)").rfind("raise", 0), 0u);
  EXPECT_EQ(CasIsApproxArith(), 0);
}

}  // namespace
