// Statistics over lists: the argument rules, folds, frequency lists and
// the raw shapes of Assistant mode.

#include <gtest/gtest.h>

#include <string>

#include "backup/algebra/functions/lists/cas_list_stats.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/tests/shown_or_raised.h"

namespace {

using treetext::Text;
using treetext::Tree;

// Feeds written trees to the list statistics code and compares printed results, with failures
// appearing as text such as err43 so that they compare like any other result. The first two tests
// go through Eval, which parses, evaluates and prints inside the inherited Run. The Assistant mode
// test calls one handler directly on the parsed node, because there the unsimplified shape is what
// counts.
class ListStats : public ShownOrRaisedTest {
 protected:
  static std::string Eval(const std::string& text) {
    return Run([&] { return Text(CasEvaluate(Tree(text))); });
  }
};

// A second list gives frequencies: the mean of 1 and 2 with frequencies 3 and 1 is (1*3 + 2*1) /
// (3 + 1) = 5/4. A scalar beside a list is paired with each element, so max of (1 5) and 3 gives
// (3 5).
TEST_F(ListStats, ResultsAndFailures) {
  struct Row {
    const char* input;
    const char* output;
  } rows[] = {
      // max and min: folds, held nodes, pairing and the argument rules
      {"(max (list 3 x))", "(max 3 x)"},
      {"(min (list 4 2 7))", "2"},
      {"(max (list 5))", "5"},
      {"(max 7)", "7"},
      {"(max (list))", "err43"},
      {"(max (list) 3)", "err43"},
      {"(max (list 1 2) (list 1))", "err9"},
      {"(max (list 1 5) 3)", "(list 3 5)"},
      {"(min 3 (list 1 5))", "(list 1 3)"},
      {"(max (list 1 5) (list 4 2))", "(list 4 5)"},
      {"(max (mat (row 1 2)))", "err43"},
      {"(max (mat (row 1 2)) 3)", "err43"},
      {"(max (< x 1))", "err43"},
      {"(max (list 1 (list 2)))", "err43"},
      {"(max (list 1 (< x 2)))", "err43"},
      {"(max 2 5)", "5"},
      // mean, sum, prod
      {"(mean (list 1 2 3))", "2"},
      {"(mean (list 1 2) (list 3 1))", "5/4"},
      {"(mean (list 1 2) (list 3))", "err9"},
      {"(mean 3)", "err43"},
      {"(mean (list 1) (list 1) (list 1))", "err45"},
      {"(sum (list 1 2) (list 3 4))", "11"},
      {"(sum (list a b c))", "(+ a b c)"},
      {"(prod (list 2 3) (list 2 1))", "12"},
      {"(prod (list))", "err43"},
      // cuml, the difference list, percent
      {"(cuml (list 1 2 3))", "(list 1 3 6)"},
      {"(cuml (list))", "(list)"},
      {"(#110 (list 1 4 9))", "(list 3 5)"},
      {"(#110 (list 7))", "err9"},
      {"(percent (list 1 3))", "(list 25 75)"},
      {"(percent (list 0 0))", "(Undefined)"},
      {"(percent (list 1 -1))", "err16"},
      {"(percent (list 1 x))", "err16"},
      {"(percent (list 1 inf1))", "err16"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    // The expected text is evaluated too, so a row may write its answer in any form that evaluates
    // to the same tree, whatever order the terms of a sum come out in.
    EXPECT_EQ(Eval(row.input), Eval(row.output));
  }
}

TEST_F(ListStats, NonRealArgumentsInRealMode) {
  EXPECT_EQ(Eval("(max (list 1 i))"), "err17");
  EXPECT_EQ(Eval("(percent (list 1 i))"), "err17");
  // sum makes no such test.
  EXPECT_EQ(Eval("(sum (list 1 i))"), Eval("(+ 1 i)"));
}

// Sums nest to the left, one operation per element, and frequencies become exponents: values 2 and
// 3 with frequencies 2 and 1 give 2^2 * 3^1.
TEST_F(ListStats, AssistantModeKeepsTheWrittenShape) {
  struct Row {
    const char* input;
    const char* output;
  } rows[] = {
      {"(sum (list 1 2 3))", "(+ (+ 1 2) 3)"},
      {"(cuml (list 1 2 3))", "(list 1 (+ 1 2) (+ (+ 1 2) 3))"},
      {"(#110 (list 1 4))", "(list (#121 4 1))"},
      {"(mean (list 1 3))", "(#122 (+ 1 3) 2)"},
      {"(prod (list 2 3) (list 2 1))", "(* (^ 2 2) (^ 3 1))"},
      {"(percent (list 1 3))", "(* (list (#122 1 4) (#122 3 4)) 100)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    const std::string shown = Run([&] {
      CasEnableAssistMode();
      CasSetAssistMode(1);
      CasNode* node = Tree(row.input);
      // The handler itself, so that the dispatcher's own treatment of the
      // raw result does not hide its shape.
      CasNode* result = nullptr;
      switch (node->opcode) {
        case kOpSumList: result = CasEvalSumList(node); break;
        case kOpProdList: result = CasEvalProdList(node); break;
        case kOpCuml: result = CasEvalCuml(node); break;
        case kOpDeltaList: result = CasEvalDeltaList(node); break;
        case kOpMean: result = CasEvalMean(node); break;
        // Any opcode without a case lands in the percent handler, so a row for another function
        // needs its own case above.
        default: result = CasEvalPercentList(node); break;
      }
      CasSetAssistMode(0);
      CasDisableAssistMode();
      return Text(result);
    });
    // The expected tree is parsed and printed but not evaluated, since evaluation would fold (+ 1
    // 2) to 3 and lose the shape under test.
    EXPECT_EQ(shown, Text(Tree(row.output)));
  }
}

}  // namespace
