// The math editor's templates mean what their typed forms mean: each
// template tree's linear text, evaluated through casline's session, gives
// the answer of the typed equivalent (compared by meaning: their
// difference expands to 0, or, for lists and systems, the same answer).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/framework/editor_interface.h"
#include "backup/matheditor/nodes/math_binary_nodes.h"
#include "backup/matheditor/nodes/math_four_part_nodes.h"
#include "backup/matheditor/nodes/math_limit_node.h"
#include "backup/matheditor/nodes/math_grid_nodes.h"
#include "backup/matheditor/nodes/math_one_child_nodes.h"
#include "backup/matheditor/nodes/math_pair_node.h"
#include "backup/matheditor/nodes/math_text_node.h"
#include "tools/casline/casline_session.h"
#include "tools/casline/casline_text.h"

namespace {

// The handle owns the new node, so these calls nest freely inside a larger tree without any
// separate cleanup.
MathNodeHandle T(const char* text) { return MathNodeHandle(new MathTextNode(text, 0)); }

// Nodes write their text in the calculator's own encoding; converting it to display text gives a
// line that Answer can evaluate like a typed one.
std::string Linear(const MathNodeHandle& node) {
  CalcString text;
  node->ToLinearText(text);
  return casline::CalcTextToDisplay(text.Text());
}

class EditorMeaning : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.Start(casline::Options{}));
    MathEmptyNodeCreate();
  }
  void TearDown() override { MathEmptyNodeRelease(); }
  // The check is non-fatal: a line that fails to evaluate marks the test failed, yet its text is
  // still returned for the caller to compare. Two sides that fail alike therefore can't pass.
  std::string Answer(const std::string& line) {
    const casline::LineResult r = session.Evaluate(line);
    EXPECT_TRUE(r.ok) << line << ": " << casline::CalcTextToDisplay(r.calcText);
    return casline::CalcTextToDisplay(r.calcText);
  }
  // Shared by all the lines a test evaluates; each test gets a new fixture and so a new session.
  casline::Session session;
};

TEST_F(EditorMeaning, EachTemplateMeansItsTypedForm) {
  // Cells run row by row: 1,2,3,4 as 2 by 2 must read [[1,2],[3,4]].
  std::vector<MathNodeHandle> grid;
  for (const char* t : {"1", "2", "3", "4"}) grid.push_back(T(t));
  std::vector<MathNodeHandle> equations = {T("x+y=1"), T("x-y=0")};
  struct Row {
    MathNodeHandle tree;
    const char* typed;
    bool sameAnswer;  // compare answers instead of a difference
  };
  // Child order differs between templates: the sum and product take body, index, lower and upper
  // bound, while the integral takes its variable last. A power node holds only the exponent; its
  // base is the left half of the pair around it.
  const Row rows[] = {
      {MathNodeHandle(new MathFractionNode(T("1+x"), T("2"))), "(1+x)/2", false},
      {MathNodeHandle(new MathParenNode(T("a+b"))), "a+b", false},
      {MathNodeHandle(new MathAbsNode(T("-3"))), "3", false},
      {MathNodeHandle(new MathRootSignNode(T("4"))), "2", false},
      {MathNodeHandle(new MathPairNode(T("x"), MathNodeHandle(new MathPowerNode(T("2"))))), "x*x", false},
      {MathNodeHandle(new MathPairNode(T("\xEE\x02"), MathNodeHandle(new MathPowerNode(T("0"))))), "1", false},
      {MathNodeHandle(new MathNthRootNode(T("8"), T("3"))), "2", false},
      {MathNodeHandle(new MathDiffNode(T("x^2"), T("x"))), "2*x", false},
      {MathNodeHandle(new MathLogBaseNode(T("8"), T("2"))), "3", false},
      {MathNodeHandle(new MathFourPartNode(T("k"), T("k"), T("1"), T("n"))), "n*(n+1)/2", false},
      {MathNodeHandle(new MathProductNode(T("k"), T("k"), T("1"), T("4"))), "24", false},
      {MathNodeHandle(new MathIntegralNode(T("x^2"), T("0"), T("1"), T("x"))), "1/3", false},
      {MathNodeHandle(new MathLimitNode(T("1/x"), T("x"), T("0+"))), "lim(1/x,x,0,1)", true},
      {MathNodeHandle(new MathBracketNode(MathNodeHandle(MathMatrixNode::Make(grid, 2, 2)))), "[[1,2],[3,4]]", true},
      {MathNodeHandle(new MathSolveNode(MathNodeHandle(MathMatrixNode::Make(equations, 2, 1)), T("x,y"))),
       "{x=1/2,y=1/2}", true},
  };
  for (const Row& r : rows) {
    const std::string text = Linear(r.tree);
    // Names the linear text in any failure below, including one raised inside Answer.
    SCOPED_TRACE(text);
    if (r.sameAnswer) {
      EXPECT_EQ(Answer(text), Answer(r.typed));
    } else {
      // Both sides need their parentheses: without the second pair, (a+b)-a+b would leave 2*b
      // instead of 0. Expanding lets differently arranged but equal forms cancel.
      EXPECT_EQ(Answer("expand((" + text + ")-(" + r.typed + "))"), "0");
    }
  }
  // The table row only shows that both forms agree; this fixes the value itself, infinity for 1/x
  // approaching 0 from the right.
  EXPECT_EQ(Answer(Linear(MathNodeHandle(new MathLimitNode(T("1/x"), T("x"), T("0+"))))), "\xE2\x88\x9E");
}

}  // namespace
