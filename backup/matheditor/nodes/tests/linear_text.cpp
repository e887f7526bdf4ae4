// Linear text, selection wrapping, offset location and node indexes.
#include "backup/matheditor/nodes/math_binary_nodes.h"
#include "backup/matheditor/nodes/math_linear_text.h"
#include "backup/matheditor/nodes/math_node_search.h"
#include "backup/matheditor/nodes/math_one_child_nodes.h"
#include "backup/matheditor/nodes/math_pair_node.h"
#include "backup/matheditor/nodes/tests/node_fixture.h"

namespace {

using mathtest::Linear;
using mathtest::Text;
using LinearText = mathtest::NodeTest;

// Checks how a tree becomes linear text and how places in that text lead back to the tree. The
// first tests compare written forms, with and without a selection; the next goes the other way,
// from a text offset to a cursor. The writer's Retract is tried alone, and the last test numbers
// the nodes of a tree so that the same place can be found in its clone.
TEST_F(LinearText, EachTemplateWritesItsForm) {
  struct Row {
    MathNodeHandle node;
    const char* text;
  };
  // Written order can differ from constructor order: a logarithm of 8 to base 2 is built as (8, 2)
  // and written log(2,8). A derivative drops an empty second part together with its comma.
  const Row rows[] = {
      {MathNodeHandle(new MathFractionNode(Text("a+b"), Text("2"))), "((a+b)/(2))"},
      {MathNodeHandle(new MathParenNode(Text("a+b"))), "(a+b)"},
      {MathNodeHandle(new MathBraceNode(Text("x"))), "{x}"},
      {MathNodeHandle(new MathBracketNode(Text("x"))), "[x]"},
      {MathNodeHandle(new MathAbsNode(Text("x"))), "abs(x)"},
      {MathNodeHandle(new MathRootSignNode(Text("2"))), "\xEE\x50(2)"},
      {MathNodeHandle(new MathPairNode(Text("x"), MathNodeHandle(new MathPowerNode(Text("2"))))), "x^(2)"},
      {MathNodeHandle(new MathNthRootNode(Text("x"), Text("3"))), "(x)^(1/(3))"},
      {MathNodeHandle(new MathDiffNode(Text("x^2"), Text("x"))), "diff(x^2,x)"},
      {MathNodeHandle(new MathDiffNode(Text("x"), Text(""))), "diff(x)"},
      {MathNodeHandle(new MathDiffNode(Text(""), Text(""))), "diff()"},
      {MathNodeHandle(new MathLogBaseNode(Text("8"), Text("2"))), "log(2,8)"},
      {MathNodeHandle(), ""},
  };
  for (const Row& r : rows) EXPECT_EQ(Linear(r.node.NodeOrNull()), r.text);
}

TEST_F(LinearText, ASelectionIsWrappedInTheSmallestNode) {
  MathNodeHandle numerator = Text("a+b");
  MathNodeHandle fraction(new MathFractionNode(numerator, Text("2")));
  // Range positions belong to the node the range names: 1 to 3 in "a+b" is "+b". For the pair
  // further down they run across both texts, so 1 to 3 takes b from one and c from the other. An
  // empty range gets no wrapper.
  const MathRange plusB(numerator, 1, 3);
  EXPECT_EQ(Linear(fraction.Get(), &plusB), "((aselect(+b))/(2))");
  MathNodeHandle pair(new MathPairNode(Text("ab"), Text("cd")));
  const MathRange bc(pair, 1, 3);
  EXPECT_EQ(Linear(pair.Get(), &bc), "aselect(bc)d");
  MathNodeHandle abc = Text("abc");
  const MathRange all(abc, 0, 3), none(abc, 1, 1);
  EXPECT_EQ(Linear(abc.Get(), &all), "select(abc)");
  EXPECT_EQ(Linear(abc.Get(), &none), "abc");
}

TEST_F(LinearText, OffsetsMapBackToCursors) {
  MathNodeHandle numerator = Text("a+b");
  MathNodeHandle fraction(new MathFractionNode(numerator, Text("2")));
  // The text is ((a+b)/(2)), counted from 0: offset 5 is the parenthesis behind b, hence position
  // 3 in the numerator, and offset 3 is the plus sign, hence position 1. An offset past the end
  // gives the place behind the whole fraction.
  const MathCursor five = MathCursorAtTextOffset(fraction.Get(), 5, false);
  EXPECT_TRUE(five.Node().SameNode(numerator));
  EXPECT_EQ(five.Position(), 3);
  const MathCursor three = MathCursorAtTextOffset(fraction.Get(), 3, false);
  EXPECT_TRUE(three.Node().SameNode(numerator));
  EXPECT_EQ(three.Position(), 1);
  const MathCursor beyond = MathCursorAtTextOffset(fraction.Get(), 40, false);
  EXPECT_TRUE(beyond.Node().RefersTo(fraction.Get()));
  EXPECT_EQ(beyond.Position(), 1);
  // Counting bytes in a\xEE\x50b: the first byte of the two-byte character
  // gives its own position, the second the position after it.
  MathNodeHandle wide = Text("a\xEE\x50" "b");
  // The literal above is in two pieces because the letter b would otherwise be read as another
  // digit of the hex escape.
  EXPECT_EQ(MathCursorAtTextOffset(wide.Get(), 1, true).Position(), 1);
  EXPECT_EQ(MathCursorAtTextOffset(wide.Get(), 2, true).Position(), 2);
  EXPECT_EQ(MathCursorAtTextOffset(wide.Get(), 3, true).Position(), 2);
}

TEST_F(LinearText, RetractTakesBackTheLastCharacters) {
  MathTextWriter w;
  w.WriteAtom(MathCursor(), "x+");
  w.Retract("+");
  EXPECT_STREQ(w.Text().Text(), "x");
  // Only the length of the argument counts, not its letters: six characters are asked back while
  // one is left, and the text stops at empty.
  w.Retract("longer");
  EXPECT_STREQ(w.Text().Text(), "");
}

TEST_F(LinearText, IndexesAgreeBetweenATreeAndItsCopy) {
  MathNodeHandle first = Text("ab"), second = Text("cd");
  MathNodeHandle pair(new MathPairNode(first, second));
  EXPECT_EQ(MathIndexOf(pair.Get(), pair.Get()), 0);
  // The pair itself has index 0 and "ab" covers 1 and 2, one for each character, so "cd" begins at
  // 3. An index past the tree gives null, a node outside it -1.
  EXPECT_EQ(MathIndexOf(pair.Get(), first.Get()), 1);
  EXPECT_EQ(MathIndexOf(pair.Get(), second.Get()), 3);
  EXPECT_EQ(MathNodeAt(pair.Get(), 2), first.Get());
  EXPECT_EQ(MathNodeAt(pair.Get(), 40), nullptr);
  EXPECT_EQ(MathIndexOf(pair.Get(), MathEmptyNodeGet()), -1);
  MathNodeHandle copy(pair->Clone());
  MathNode* twin = MathCorresponding(pair.Get(), copy.Get(), second.Get());
  ASSERT_NE(twin, nullptr);
  // The node found must be the clone's own, with equal text but another address.
  EXPECT_NE(twin, second.Get());
  EXPECT_EQ(Linear(twin), "cd");
}

}  // namespace
