// "apply" commands and the execution of one command tree: finding the
// applies, reducing nested ones, running them bottom-up, the Assistant's
// rewrite of the result, and the checks of CasExecuteCommand.

#include <gtest/gtest.h>

#include <string>

#include "backup/algebra/kernel/service/cas_command.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/parse/cas_parse.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/tests/command_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"

namespace {

using treetext::Text;
using treetext::Tree;

class CommandApplyTest : public commandtest::CommandTest {
 protected:
  void SetUp() override {
    commandtest::CommandTest::SetUp();
    CasSetComplexMode(2);
    CasSetComplexAllowed(1);
    CasSetParserVariant(kCasParseAlgebra);
  }

  // fn over the tree of text, the result in prefix form, or "raise N".
  template <class Fn>
  std::string Apply(const std::string& text, Fn&& fn) {
    std::string out;
    const CasErrorCode code = Raised([&] {
      CasNode* result = fn(Tree(text));
      out = Text(result);
      CasFreeTree(result);
    });
    if (code != kCasOk) return "raise " + std::to_string(code);
    return out;
  }
};

struct ApplyCase {
  const char* input;
  const char* expected;
};

TEST_F(CommandApplyTest, FindApplySkipsHeldFormsCallsAndAtoms) {
  const ApplyCase cases[] = {
      {"(+ x (apply 1))", "(apply 1)"},
      {"(+ (apply 1) (apply 2))", "(apply 1)"},          // the first in pre-order
      {"(apply (+ (apply 2) 1))", "(apply (+ (apply 2) 1))"},  // outer before inner
      {"(+ (inert (apply 1)) x)", "none"},                // held
      {"(call f (list (apply 1)))", "none"},              // call form
      {"(list (apply 3))", "(apply 3)"},                  // lists are entered
      {"(c 1 2)", "none"},
      {"x", "none"},
  };
  for (const ApplyCase& c : cases) {
    SCOPED_TRACE(c.input);
    std::string found;
    ASSERT_EQ(Raised([&] {
                CasNode* tree = Tree(c.input);
                CasNode** slot = CasFindApply(&tree);
                found = slot == nullptr ? "none" : Text(*slot);
                CasFreeTree(tree);
              }),
              kCasOk);
    EXPECT_EQ(found, c.expected);
  }
}

TEST_F(CommandApplyTest, PrepareAppliesRunsEachApplyOnItsPart) {
  const ApplyCase cases[] = {
      {"(+ x (apply (+ 1 2)))", "(+ x 3)"},
      {"(+ (apply (* 2 3)) (apply (* 2 3)))", "(+ 6 6)"},      // equal applies run alike
      {"(apply (+ (apply (* 2 3)) 1))", "7"},                   // nested: its argument
      {"(* y (apply (^ 2 10)))", "(* y 1024)"},
      {"(list (apply (+ 1 1)) x)", "(list 2 x)"},
  };
  for (const ApplyCase& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Apply(c.input, [](CasNode* t) { return CasPrepareApplies(t, nullptr); }), c.expected);
  }
}

// Protect runs before the applies below it, so its names are symbolic while
// they execute.
TEST_F(CommandApplyTest, ProtectIsHandledBeforeTheAppliesBelowIt) {
  EXPECT_EQ(Apply("(protect (+ x (apply (+ 1 1))) x)", [](CasNode* t) { return CasPrepareApplies(t, nullptr); }),
            "(+ x 2)");
  int count = 0;
  ASSERT_EQ(CasProtectedNameCount(), 1);
  EXPECT_STREQ(CasProtectedKeyAt(0, &count), "x");
  EXPECT_EQ(count, 1);
}

TEST_F(CommandApplyTest, ApplyArgumentErrors) {
  EXPECT_EQ(Apply("(apply)", [](CasNode* t) { return CasPrepareApplies(t, nullptr); }), "raise 45");
  EXPECT_EQ(Apply("(apply 1 2)", [](CasNode* t) { return CasExecuteApply(t); }), "raise 45");
  EXPECT_EQ(Apply("(apply)", [](CasNode* t) { return CasApplyArgument(t); }), "raise 45");
  EXPECT_EQ(Apply("(+ 1 2)", [](CasNode* t) { return CasApplyArgument(t); }), "raise 156");
}

TEST_F(CommandApplyTest, RelationByteReportsRelationsAndLogic) {
  struct Row {
    const char* input;
    int relation;
  } rows[] = {
      {"(= x (apply (+ 1 1)))", 1},
      {"(and (= x 1) (apply (+ y 2)))", 1},
      {"(+ x (apply 1))", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    std::uint8_t relation = 9;
    ASSERT_EQ(Raised([&] { CasFreeTree(CasPrepareApplies(Tree(row.input), &relation)); }), kCasOk);
    EXPECT_EQ(relation, row.relation);
  }
}

TEST_F(CommandApplyTest, AssistRewriteShowsWrittenForms) {
  const ApplyCase cases[] = {
      {"(sqrt x)", "(^ x 1/2)"},
      // #120 negation, #122 division, #125 display group
      {"(- a b)", "(+ a (#120 b))"},
      {"(+ a (= x 1))", "(+ a (#125 (= x 1)))"},
      {"(+ (and a b) c (!= x y))", "(+ (#125 (#75 a b)) c (#125 (#174 x y)))"},
      {"(+ (sqrt x) (- a b))", "(+ (^ x 1/2) (+ a (#120 b)))"},  // bottom-up
      {"(frac 3 -4)", "(#122 3 -4)"},
      {"(frac 3 4)", "3/4"},
      {"(* a (sqrt (- b c)))", "(* a (^ (+ b (#120 c)) 1/2))"},
  };
  for (const ApplyCase& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Apply(c.input, CasRewriteForAssistTree), c.expected);
  }
}

TEST_F(CommandApplyTest, ExecuteCommandChecks) {
  // LU or QR below the top: 2, before anything is evaluated.
  EXPECT_EQ(Apply("(* 2 (LU m l u))", CasExecuteCommand), "raise 2");
  EXPECT_EQ(Apply("(+ (QR m q r) 1)", CasExecuteCommand), "raise 2");
  // A nested list element in the result: 43.
  EXPECT_EQ(Apply("(list 1 (list 2))", CasExecuteCommand), "raise 43");
  // Real mode: a non-real result becomes error node 17.
  CasSetComplexAllowed(0);
  EXPECT_EQ(Apply("(^ -1 1/2)", CasExecuteCommand), "err17");
  CasSetComplexAllowed(1);
  EXPECT_EQ(Apply("(+ 1 (* 2 3))", CasExecuteCommand), "7");
}

TEST_F(CommandApplyTest, ExecuteCommandInDecimalModeApproximatesAndKeepsTheSetting) {
  CasSetDecimalMode(1);
  const std::string result = Apply("(+ 1/3 x)", CasExecuteCommand);
  EXPECT_EQ(result.find("1/3"), std::string::npos) << result;
  EXPECT_NE(result.find("x"), std::string::npos) << result;
  EXPECT_EQ(CasGetDecimalMode(), 1);
  EXPECT_EQ(CasDecimalCommand(), 1);
}

// The decision is made before the handler runs, so it shows even while
// toFrac, approx and eigVl have no handler yet.
TEST_F(CommandApplyTest, ExecuteCommandDecidesExactOrApproximate) {
  struct Row {
    const char* tree;
    int decimalMode;
    int decimalCommand;
  } rows[] = {
      {"(toFrac r0.5)", 1, 0},   // exact even in Decimal mode
      {"(+ 1 (approx x))", 0, 1},
      {"(eigVl m)", 0, 1},
      {"(+ x 1)", 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tree);
    CasSetDecimalMode(row.decimalMode);
    CasSetDecimalCommand(1 - row.decimalCommand);
    Apply(row.tree, CasExecuteCommand);
    EXPECT_EQ(CasDecimalCommand(), row.decimalCommand);
  }
}

TEST_F(CommandApplyTest, ExecuteCommandCollectShowsWithoutTheFullPass) {
  CasSetFullDisplay(0);
  Apply("(+ 1 2)", CasExecuteCommand);
  EXPECT_EQ(CasFullDisplay(), 1);
  CasSetFullDisplay(0);
  Apply("(collect x)", CasExecuteCommand);
  EXPECT_EQ(CasFullDisplay(), 0);
}

// A recursion deeper than the stack budget ends in 157, never a crash.
TEST_F(CommandApplyTest, ExecuteCommandTooDeepGives157) {
  engine.stackBudgetBytes = 8 * 1024;
  std::string text = "x";
  for (int k = 0; k < 300; ++k) text = "(+ 1 (* 2 " + text + "))";
  EXPECT_EQ(Apply(text, CasExecuteCommand), "raise 157");
  engine.stackBudgetBytes = kCasStackBudgetBytes;
  EXPECT_EQ(Apply("(+ 1 1)", CasExecuteCommand), "2");
}

TEST_F(CommandApplyTest, AssistantExecutesTheDerivativeOfAnIntegralAsItsIntegrand) {
  CasEnableAssistMode();
  CasSetAssistMode(1);
  EXPECT_EQ(Apply("(diff (integral (^ x 2) x) x)", CasExecuteCommand), "(^ x 2)");
  CasSetAssistMode(0);
  CasDisableAssistMode();
}

}  // namespace
