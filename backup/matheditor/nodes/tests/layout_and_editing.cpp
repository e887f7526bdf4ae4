// Layout figures in the kit's font (digits 6 wide) and node editing.
#include <algorithm>
#include <vector>

#include "backup/matheditor/nodes/math_binary_nodes.h"
#include "backup/matheditor/nodes/math_grid_nodes.h"
#include "backup/matheditor/nodes/math_measure.h"
#include "backup/matheditor/nodes/math_one_child_nodes.h"
#include "backup/matheditor/nodes/math_pair_node.h"
#include "backup/matheditor/nodes/tests/node_fixture.h"
#include "backup/widgets/text_mixin.h"

namespace {

using mathtest::Linear;
using mathtest::Text;
using NodeLayout = mathtest::NodeTest;

// Checks pixel figures of laid-out nodes and the results of editing them. LayOut measures the tree
// first and then places it at the origin; positions such as Top and Left are compared after both
// steps, while sizes need only Layout. Expected figures are mostly derived from the measured
// children or from the font. The editing tests hand an out handle to each operation and go on with
// the node found there, since an edit may answer with the same node, a new one or a surviving
// child.
void LayOut(MathNode* root) {
  root->Layout(nullptr);
  root->MoveTo(MathPoint{0, 0});
}

TEST_F(NodeLayout, AFractionCentresItsNarrowerPart) {
  MathNodeHandle one = Text("1"), twelve = Text("12");
  // The fixed figures below hold only if a digit is 6 wide, so the test stops here with another
  // font.
  ASSERT_EQ(MathMeasureText("1", -1, nullptr).x, 6);
  MathNodeHandle fraction(new MathFractionNode(one, twelve));
  LayOut(fraction.Get());
  // The measured box is 14 wide; a template adds 2 on its right.
  EXPECT_EQ(fraction->Width(), 14 + 2);
  // The numerator is 6 wide and the denominator 12, so centring shifts the numerator by (12 - 6) /
  // 2 = 3.
  EXPECT_EQ(one->Left() - twelve->Left(), 3);
  EXPECT_EQ(twelve->Top(), one->Height() + 2);
  // Moving right into it enters the wider part, the denominator, at 0.
  MathCursor c(fraction, 0);
  EXPECT_EQ(fraction->MoveCursor(c, 3, true), 0);
  EXPECT_TRUE(c.Node().SameNode(twelve));
  EXPECT_EQ(c.Position(), 0);
}

TEST_F(NodeLayout, APowerHangsFromItsBaseOrShowsAPlaceholder) {
  MathNodeHandle base = Text("x");
  // The raw pointer is kept for the calls to Margins and BaseAscent; the handle made from it owns
  // the node.
  auto* power = new MathPowerNode(Text("2"));
  MathNodeHandle powerHandle(power);
  MathNodeHandle row(new MathPairNode(base, powerHandle));
  LayOut(row.Get());
  const int a = base->Ascent();
  int l = 0, r = 0, t = 0, b = 0;
  // Inside the pair the power takes its ascent from the node on its left, and its exponent is
  // raised by that ascent less 6. With no base it reserves 6 on the left and uses fixed figures
  // instead. The same four variables are filled again for the second node.
  power->Margins(l, r, t, b);
  EXPECT_EQ(power->BaseAscent(), a);
  EXPECT_EQ(l, 0);
  EXPECT_EQ(b, a - 6);
  EXPECT_EQ(power->Descent(), 0);
  MathNodeHandle alone(new MathPowerNode(Text("2")));
  LayOut(alone.Get());
  auto* p = static_cast<MathPowerNode*>(alone.Get());
  p->Margins(l, r, t, b);
  EXPECT_EQ(l, 6);
  EXPECT_EQ(b, 3);
  EXPECT_EQ(p->Descent(), 1);
}

TEST_F(NodeLayout, AParenAroundAnEmptyChildIsAsLargeAsD) {
  MathNodeHandle paren(new MathParenNode(Text("")));
  LayOut(paren.Get());
  const MathPoint d = MathMeasureChar(-1, nullptr);
  // The empty child still counts as wide as "d"; the form adds 8 around it, and the last 2 is the
  // template's right margin.
  EXPECT_EQ(paren->Width(), d.x + 8 + 2);
  EXPECT_EQ(paren->Height(), d.y + 1);
}

TEST_F(NodeLayout, RootsSystemsAndRowsFollowTheirFigures) {
  // A taller index lowers the radicand by half the difference.
  MathNodeHandle radicand = Text("x");
  MathNodeHandle index(new MathFractionNode(Text("1"), Text("2")));
  MathNodeHandle root(new MathNthRootNode(radicand, index));
  LayOut(root.Get());
  const int a = radicand->Height() + 5, b = index->Height() + 8;
  // The shift below applies when the index side is the taller one, so the test first makes sure of
  // that case. With a = 15 and b = 25, for example, the radicand would start at 3 + 5 = 8.
  ASSERT_GT(b, a);
  EXPECT_EQ(radicand->Top() - root->Top(), 3 + (b - a) / 2);
  EXPECT_EQ(root->Height(), b);
  // A system whose variables are 10 high: d = max(10 - 6, 2).
  std::vector<MathNodeHandle> equations = {Text("x=1")};
  MathNodeHandle grid(MathMatrixNode::Make(equations, 1, 1));
  MathNodeHandle variables = Text("x");
  MathNodeHandle system(new MathSolveNode(grid, variables));
  LayOut(system.Get());
  // The floor of 2 matters for low variables: a height of 7 would give 1 and is raised to 2. The
  // system's descent grows by the same d, which keeps the grid's own baseline in place.
  const int d = std::max(variables->Height() - 6, 2);
  EXPECT_EQ(system->Height(), grid->Height() + d + 2);
  EXPECT_EQ(system->Descent(), d + grid->Descent());
  // A row aligns a short text with a taller fraction on one line.
  MathNodeHandle t = Text("a");
  MathNodeHandle f(new MathFractionNode(Text("1"), Text("2")));
  MathNodeHandle row(new MathPairNode(t, f));
  LayOut(row.Get());
  // The row's top is set by the larger ascent, here the fraction's, so the text moves down by the
  // difference and both baselines meet. The height then adds the larger descent.
  EXPECT_EQ(t->Top() - row->Top(), f->Ascent() - t->Ascent());
  EXPECT_EQ(row->Height(), f->Ascent() + std::max(t->Descent(), f->Descent()));
}

using NodeEditing = mathtest::NodeTest;

TEST_F(NodeEditing, TextsSplitAroundAnInsertedTemplate) {
  MathNodeHandle ab = Text("ab");
  MathNodeHandle fraction(new MathFractionNode(Text("1"), Text("2")));
  MathCursor caret(ab, 1);
  MathNodeHandle out;
  // A template cannot live inside a text node, so the text is split and the result is a new node.
  // The caret moves to that node at 2: one position for "a" and one for the whole fraction.
  ab->InsertNodeAt(out, fraction, 1, caret);
  EXPECT_EQ(Linear(out.Get()), "a((1)/(2))b");
  EXPECT_TRUE(caret.Node().SameNode(out));
  EXPECT_EQ(caret.Position(), 2);
  MathNodeHandle twelve = Text("12"), ab2 = Text("ab");
  MathCursor at(ab2, 2);
  MathNodeHandle merged;
  ab2->InsertNodeAt(merged, twelve, 2, at);
  // Text inserted into text is merged in place, so the receiver itself comes back and no pair is
  // made.
  EXPECT_EQ(merged.Get(), ab2.Get());
  EXPECT_EQ(Linear(merged.Get()), "ab12");
}

TEST_F(NodeEditing, TextNodeEdgesKindsAndFonts) {
  MathNodeHandle abc = Text("abc");
  MathNodeHandle out;
  abc->DeleteSpan(out, MathRange::MakeSpan(1, 2));
  EXPECT_EQ(Linear(out.Get()), "ac");
  EXPECT_EQ(out->Length(), 2);
  MathNodeHandle ab = Text("ab");
  MathCursor c(ab, 1);
  MathNodeHandle joined;
  ab->InsertTextAt(joined, CalcString("xy"), 1, c);
  EXPECT_EQ(Linear(joined.Get()), "axyb");
  // The caret ends behind the inserted text: 1 + 2 = 3.
  EXPECT_EQ(c.Position(), 3);
  MathCursor end(ab, ab->Length());
  // A move to the right at the end answers 1 and leaves the cursor where it was, which lets the
  // caller carry on outside the node.
  EXPECT_EQ(ab->MoveCursor(end, 3, false), 1);
  EXPECT_EQ(end.Position(), ab->Length());
  // A two-byte character is one position; the caret after it measures both bytes.
  MathNodeHandle wide = Text("\xEE\x50x");
  EXPECT_EQ(wide->Length(), 2);
  wide->Layout(nullptr);
  EXPECT_EQ(wide->CaretLine(1).top.x - wide->Left(), MathMeasureText("\xEE\x50", -1, nullptr).x);
  // Kind 2 has no width and answers -1; kind 0 is as wide as "d".
  auto* hidden = new MathTextNode("", 2);
  MathNodeHandle hiddenHandle(hidden);
  hidden->Layout(nullptr);
  EXPECT_EQ(hidden->Width(), 0);
  EXPECT_EQ(hidden->NearestPosition(MathPoint{0, 0}), -1);
  MathNodeHandle box = Text("");
  box->Layout(nullptr);
  EXPECT_EQ(box->Width(), MathMeasureChar(-1, nullptr).x);
  // A copy of a range takes font entry 0; a clone keeps the font.
  auto* bold = new MathTextNode("xy", 1);
  MathNodeHandle boldHandle(bold);
  bold->SetFont(GuiGetFont(1));
  // The clone is taken after SetFont, otherwise it could not show that the font is kept. The
  // copied range also drops kind 1 of its source and comes out as kind 0.
  MathNodeHandle part, clone(bold->Clone());
  bold->CopyRange(MathRange::MakeSpan(0, 1), part);
  EXPECT_FALSE(static_cast<MathTextNode*>(part.Get())->UsesFont1());
  EXPECT_TRUE(static_cast<MathTextNode*>(clone.Get())->UsesFont1());
  EXPECT_EQ(static_cast<MathTextNode*>(part.Get())->Kind(), 0);
}

TEST_F(NodeEditing, TypingIntoTheSharedEmptyNodeLeavesItEmpty) {
  MathNodeHandle none;
  MathCursor c(MathNodeHandle(MathEmptyNodeGet()), 0);
  MathNodeHandle out;
  // The handle was never assigned and the cursor sits in the shared empty node. That node stands
  // for empty places in general, so typing must answer with a fresh node; changing the shared one
  // would make the text appear elsewhere too.
  none->InsertTextAt(out, CalcString("x"), 0, c);
  EXPECT_EQ(Linear(out.Get()), "x");
  EXPECT_NE(out.Get(), MathEmptyNodeGet());
  EXPECT_EQ(MathEmptyNodeGet()->Length(), 0);
}

TEST_F(NodeEditing, AnEmptyPartDissolvesTheFraction) {
  struct Row {
    int direction;
    int position;
  };
  for (const Row row : {Row{2, 1}, Row{3, 0}}) {
    MathNodeHandle top = Text(""), x = Text("x");
    MathNodeHandle fraction(new MathFractionNode(top, x));
    MathCursor c(top, 0);
    MathNodeHandle out;
    // The code starts at 2, which is neither expected answer, so a call that fails to set it is
    // noticed.
    int code = 2;
    fraction->LocateNode(out, top, row.direction, c, code);
    EXPECT_EQ(code, 0);
    // The other part replaces the whole fraction. Direction 2 leaves the caret behind x at 1,
    // direction 3 before it at 0.
    EXPECT_EQ(out.Get(), x.Get());
    EXPECT_EQ(c.Position(), row.position);
  }
  MathNodeHandle a = Text(""), b = Text("");
  MathNodeHandle both(new MathFractionNode(a, b));
  MathCursor c(a, 0);
  MathNodeHandle out;
  int code = 2;
  both->LocateNode(out, a, 2, c, code);
  // With both parts empty there is nothing to keep, so the answer is 1 and the fraction itself
  // comes back.
  EXPECT_EQ(code, 1);
  EXPECT_EQ(out.Get(), both.Get());
}

TEST_F(NodeEditing, PairsCopyAndDeleteSpans) {
  MathNodeHandle ab = Text("ab"), cd = Text("cd");
  MathNodeHandle pair(new MathPairNode(ab, cd));
  struct Row {
    int s, e;
    const char* copy;
    const char* afterDelete;
  };
  const Row rows[] = {{0, 4, "abcd", ""}, {1, 3, "bc", "ad"}, {2, 4, "cd", "ab"}};
  for (const Row& r : rows) {
    MathNodeHandle copy;
    pair->CopyRange(MathRange::MakeSpan(r.s, r.e), copy);
    EXPECT_EQ(Linear(copy.Get()), r.copy);
  }
  MathNodeHandle same;
  pair->CopyRange(MathRange::MakeSpan(0, 4), same);
  // Copying the full span hands back the pair itself, not a duplicate, so the result shares its
  // node with the source.
  EXPECT_EQ(same.Get(), pair.Get());
  // Positions run through both texts, with the seam at 2. The span 1 to 3 crosses it and is no
  // text range; 2 to 3 lies within "cd".
  EXPECT_FALSE(pair->IsTextRange(1, 3));
  EXPECT_TRUE(pair->IsTextRange(2, 3));
  MathNodeHandle deleted;
  pair->DeleteSpan(deleted, MathRange::MakeSpan(1, 3));
  EXPECT_EQ(Linear(deleted.Get()), "ad");
}

}  // namespace
