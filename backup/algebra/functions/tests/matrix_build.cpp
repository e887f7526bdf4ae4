// Row operations and matrix building on the handlers themselves: operands
// as the dispatcher hands them over (a real index stays a real there), and
// the written-out rows of Assistant mode.

#include <gtest/gtest.h>

#include <string>

#include "backup/algebra/functions/matrix/cas_matrix_build.h"
#include "backup/algebra/functions/matrix/cas_row_ops.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/tests/shown_or_raised.h"

namespace {

using treetext::Text;
using treetext::Tree;

// Evaluates written row operations and matrix builders and compares the printed result or error
// with fixed text. Every check goes through Eval. The Assistant and complex flags outlive a single
// evaluation, so tests set them before calling Eval and TearDown clears them.
class MatrixBuild : public ShownOrRaisedTest {
 protected:
  // Runs even after a failed expectation. The Assistant test leaves its mode on and relies on
  // this, otherwise later tests would get written-out rows.
  void TearDown() override {
    CasSetAssistMode(0);
    CasDisableAssistMode();
    CasSetComplexAllowed(0);
    ShownOrRaisedTest::TearDown();
  }
  static std::string Eval(const std::string& text) {
    return Run([&] { return Text(CasEvaluate(Tree(text))); });
  }
};

TEST_F(MatrixBuild, HandlersOnEvaluatedOperands) {
  struct Row {
    const char* input;
    const char* output;
  } rows[] = {
      // a real is no integer index
      {"(swap (mat (row 1 2) (row 3 4)) r1 2)", "err16"},
      {"(mRow 2 (mat (row 1 2) (row 3 4)) r2)", "err16"},
      {"(swap (mat (row 1 2) (row 3 4)) (< x 1) 2)", "err43"},
      {"(mRowAdd (list 1) (mat (row 1 2) (row 3 4)) 1 2)", "err43"},
      {"(mRowAdd 1 (mat (row 1 2) (row 3 4)) 1 (mat (row 2)))", "err43"},
      {"(rowAdd (mat (row 1 (list 2)) (row 3 4)) 1 2)", "err43"},
      {"(rowAdd (mat (row a b) (row c d)) 1 2)", "(mat (mat a b) (mat (+ c a) (+ d b)))"},
      {"(swap (mat (row 1 2) (row 3 4)) 40000 1)", "raise 15"},
      // fill and subMat on integers of every size
      {"(fill x 2 r1.5)", "err16"},
      {"(fill x (list 1) (list 2))", "err45"},
      {"(fill x 0 3)", "err16"},
      {"(fill (< x 1) 2 2)", "err43"},
      {"(fill (< x 1) (mat (row 1)))", "err43"},
      {"(subMat (mat (row 1 2) (row 3 4)) r1)", "err16"},
      {"(subMat (mat (row 1 2) (row 3 4)) (list 1))", "err43"},
      {"(subMat (mat (row 1 2) (row 3 4)) 2 2 2 2)", "(mat (mat 4))"},
      {"(listToMat (list 1 2) (list 3 (list 4)))", "err43"},
      {"(listToMat (list 1 \"a\"))", "err43"},
      {"(augment (list 1 (list 2)) (list 3))", "err43"},
      {"(augment 1 2)", "err43"},
  };
  // The output is compared as it stands, so it must be spelled as the printer writes it: result
  // rows appear as (mat ...), although the inputs say (row ...).
  for (const Row& row : rows) EXPECT_EQ(Eval(row.input), row.output) << row.input;
}

TEST_F(MatrixBuild, NonRealArgumentsWhileComplexResultsAreOff) {
  CasSetComplexAllowed(0);
  EXPECT_EQ(Eval("(augment (list (c 1 2)) (list 3))"), "err17");
  EXPECT_EQ(Eval("(subMat (mat (row (c 1 2) 2)) 1)"), "err17");
  // The same augment that gave err17 now succeeds, which shows that the flag and not the operand's
  // shape caused the refusal.
  CasSetComplexAllowed(1);
  EXPECT_EQ(Eval("(augment (list (c 1 2)) (list 3))"), "(list (c 1 2) 3)");
}

// The first index names the source row and the second the row that changes: with factor 3, row 2
// becomes 3*1 + 3 and 3*2 + 4, left unsimplified, while row 1 stays 1 2.
TEST_F(MatrixBuild, AssistantWritesTheRowOperationOut) {
  CasEnableAssistMode();
  CasSetAssistMode(1);
  EXPECT_EQ(Eval("(mRow k (mat (row a b)) 1)"), "(mat (mat (* k a) (* k b)))");
  EXPECT_EQ(Eval("(mRowAdd 3 (mat (row 1 2) (row 3 4)) 1 2)"), "(mat (mat 1 2) (mat (+ (* 3 1) 3) (+ (* 3 2) 4)))");
  EXPECT_EQ(Eval("(rowAdd (mat (row 1 2) (row 3 4)) 1 2)"), "(mat (mat 1 2) (mat (+ 1 3) (+ 2 4)))");
}

}  // namespace
