// The display form: canonical trees turned into the shapes people read,
// checked through the printed text (with the pre-count against it).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/algebra/kernel/print/cas_display.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/engine/cas_output_buffer.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/print/cas_print.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"

namespace {

using treetext::Text;
using treetext::Tree;

// These symbols print as two-byte codes led by 0xEE. They are separate strings, joined with +,
// because a hex escape takes in every hex digit that follows it: "\x10" written directly before
// the "b" of a product would become one longer escape.
const std::string kTimes = "\xEE\x10";
const std::string kI = "\xEE\x01";
const std::string kE = "\xEE\x02";
const std::string kInf = "\xEE\x05";
const std::string kLe = "\xEE\x12";

class DisplayForm : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    CasSetRealTextStandard(true);
  }
  // Both flags outlive a test: some tests set them directly, and CasDisplayVerbatim leaves the
  // assist flag on. They are cleared here rather than in the tests because TearDown also runs
  // after a failed ASSERT has left the body early.
  void TearDown() override {
    CasSetDisplayAssist(0);
    CasSetDisplayDone(0);
    EngineTest::TearDown();
  }

  // Takes over the tree and frees it, so the caller must not use it afterwards. The checks are
  // EXPECT because ASSERT works only in functions returning void. The text and its terminator have
  // to fit the 3072 bytes.
  std::string PrintFree(CasNode* tree) {
    char buffer[3072] = {};
    std::size_t counted = 0;
    // The length is counted first, on the same tree that is then printed, so the two walks are
    // compared on equal input.
    EXPECT_EQ(Raised([&] {
                counted = CasPrintLength(tree);
                CasPrintToBuffer(tree, buffer);
              }),
              kCasOk);
    // The count leaves out the terminator: for "x-y" it must be 3.
    EXPECT_EQ(counted, std::string(buffer).size());
    CasFreeTree(tree);
    return buffer;
  }

  // The display form of the tree, printed.
  std::string Shown(const std::string& text, int full = 1) {
    // With full at 0 the pass neither sorts nor moves signs outwards.
    CasNode* tree = Tree(text);
    // The pass may return a different root, so its result replaces the pointer. After a raise that
    // assignment has not happened and the old pointer may lead to nodes already replaced, so the
    // tree is neither printed nor freed.
    const CasErrorCode code = Raised([&] { tree = CasDisplayForm(tree, full); });
    EXPECT_EQ(code, kCasOk);
    if (code != kCasOk) return "<raised " + std::to_string(code) + ">";
    return PrintFree(tree);
  }
};

// The expected text is a std::string, not a char pointer, since many rows build it at run time
// from the symbol constants.
struct DisplayCase {
  const char* tree;
  std::string shown;
};

TEST_F(DisplayForm, CanonicalTreesShowAsPeopleWriteThem) {
  // Two relations chain only if the upper side of one is the lower side of the other, after
  // turning > around: x>y and y>z give z<y<x, while x<1 and x<2 stay apart, as do three relations.
  // An infinity's complex factor is scaled to length 1: 3+4i has length 5, giving 3/5+4i/5, and
  // 1+i has length 2^(1/2), giving 2^(1/2)/2 for each part. A minus leaves an odd power or
  // function and vanishes in an even one.
  const std::vector<DisplayCase> cases = {
      // double inequalities
      {"(and (> x 2) (< x 5))", "2<x<5"},
      {"(and (< x 2) (< y 3))", "x<2 and y<3"},
      {"(and (< y z) (< x y))", "x<y<z"},
      {"(and (< x y) (< y z))", "x<y<z"},
      {"(and (> x y) (> y z))", "z<y<x"},
      {"(and (<= 1 x) (< x 3))", "1" + kLe + "x<3"},
      {"(and (< x 5) (> x 2))", "2<x<5"},
      {"(and (< a m) (> b m))", "a<m<b"},
      {"(and (< x 1) (< x 2))", "x<1 and x<2"},
      {"(and (< x 1) (= x 2))", "x<1 and x=2"},
      {"(and (< x y) (< y z) (< z w))", "x<y and y<z and z<w"},
      // complex pairs
      {"(c 0 -1)", "-" + kI},
      {"(c 3 0)", "3"},
      {"(c 0 0)", "0"},
      {"(c 0 1)", kI},
      {"(c 0 2)", "2" + kTimes + kI},
      {"(c 0 -2)", "-2" + kTimes + kI},
      {"(c 3 2)", "3+2" + kTimes + kI},
      {"(c 3 -2)", "3-2" + kTimes + kI},
      {"(c 3 1)", "3+" + kI},
      {"(c 1/2 -1/3)", "1/2-" + kI + "/3"},
      {"(list (c 1 1) (c 0 -1))", "{1+" + kI + ",-" + kI + "}"},
      {"inf0", "Undefined"},
      {"inf-1", "-" + kInf},
      {"(inf (c 0 1))", kInf + kTimes + kI},
      {"(inf (c 0 -1))", kInf + kTimes + "(-" + kI + ")"},
      {"(inf (c 3 4))", kInf + kTimes + "(3/5+4" + kTimes + kI + "/5)"},
      {"(inf (c 1 1))", kInf + kTimes + "(2^(1/2)/2+2^(1/2)" + kTimes + kI + "/2)"},
      // differences and quotients
      {"(+ x (* -1 y))", "x-y"},
      {"(+ x (* -3 y))", "x-3" + kTimes + "y"},
      {"(+ x -3)", "x-3"},
      {"(+ x -1/2)", "x-1/2"},
      {"(+ x r-2.5)", "x-2.5"},
      {"(* -1 x y)", "-x" + kTimes + "y"},
      {"-5", "-5"},
      {"(* 3 (^ x -1))", "3/x"},
      {"(* x (^ 2 -1))", "x/2"},
      {"(* 1/2 x)", "x/2"},
      {"(* 3/4 x)", "3" + kTimes + "x/4"},
      {"(* -1/2 x)", "-x/2"},
      {"(^ x -1)", "1/x"},
      {"(^ 2 -1)", "1/2"},
      {"(^ x -2)", "1/x^2"},
      {"(* a (^ b -1) (^ c -1))", "a/(b" + kTimes + "c)"},
      {"(* (^ x -1) (^ y 2))", "y^2/x"},
      {"(* -2 (^ x -1))", "-2/x"},
      {"(+ 1 (* -1 (^ x -1)))", "-1/x+1"},
      // display order and signs
      {"(+ 1 x)", "x+1"},
      {"(* x 2)", "2" + kTimes + "x"},
      {"(* y x a)", "a" + kTimes + "x" + kTimes + "y"},
      {"(- a b c)", "a-b-c"},
      {"(- a (+ b c))", "a-b-c"},
      {"(^ (* -1 x) 3)", "-x^3"},
      {"(^ (* -1 x) 2)", "x^2"},
      {"(^ (* -1 x) y)", "(-x)^y"},
      {"(sin (* -1 x))", "-sin(x)"},
      {"(tanh (* -2 x))", "-tanh(2" + kTimes + "x)"},
      {"(cos (* -1 x))", "cos(x)"},
      {"(abs (* -2 x))", "abs(2" + kTimes + "x)"},
      {"(ln (* -1 x))", "ln(-x)"},
      {"(* x (+ -1 (* -1 y)))", "-(y+1)" + kTimes + "x"},
      {"(* (c 0 2) x)", "2" + kTimes + "x" + kTimes + kI},
      {"(* (c 0 1) x)", "x" + kTimes + kI},
      {"(* (c 0 -1) x)", "-x" + kTimes + kI},
      {"(* 3 x)", "3" + kTimes + "x"},
      // e forms
      {"e", kE + "^1"},
      {"(^ e 1)", kE + "^1"},
      {"(^ e x)", kE + "^x"},
      {"(^ e -1)", kE + "^(-1)"},
      {"(* 2 e)", "2" + kTimes + kE + "^1"},
      // held forms
      {"(inert (+ x 1))", "x+1"},
      {"(fixed x)", "x"},
      {"(heavy (* -1 x))", "-x"},
      {"(protect x y)", "x"},
      {"(times 2 x)", "2" + kTimes + "x"},
  };
  for (const DisplayCase& c : cases) {
    SCOPED_TRACE(c.tree);
    EXPECT_EQ(Shown(c.tree), c.shown);
  }
  EXPECT_EQ(cas::PoolBytesInUse(), 0u) << "the passes free what they replace";
}

// Merging needs equal exponents and a base known to be positive. With x=y=-1 the product of the
// two square roots is i*i=-1, but the root of x*y is 1, so two plain names must stay separate.
TEST_F(DisplayForm, EqualFractionalPowersMergeWhenOneBaseIsPositive) {
  const std::vector<DisplayCase> cases = {
      {"(* (^ 2 1/2) (^ 3 1/2))", "6^(1/2)"},
      {"(* (^ 2 1/3) x (^ 5 1/3))", "10^(1/3)" + kTimes + "x"},
      {"(* (^ 2 1/2) (^ 3 1/3))", "2^(1/2)" + kTimes + "3^(1/3)"},
      {"(* (^ x 1/2) (^ y 1/2))", "x^(1/2)" + kTimes + "y^(1/2)"},
  };
  for (const DisplayCase& c : cases) {
    SCOPED_TRACE(c.tree);
    EXPECT_EQ(Shown(c.tree), c.shown);
  }
}

TEST_F(DisplayForm, ArrangeOrderDividesAndSortsWhateverTheInputOrder) {
  auto arranged = [this](const char* text) {
    CasNode* tree = Tree(text);
    EXPECT_EQ(Raised([&] { tree = CasArrangeOrder(tree); }), kCasOk);
    return PrintFree(tree);
  };
  EXPECT_EQ(arranged("(* a (^ b -1))"), "a/b");
  // Each inverse divides what stands before it, so two of them give a/b/c here, whereas the full
  // display form collects them into a/(b*c).
  EXPECT_EQ(arranged("(* a (^ b -1) (^ c -1))"), "a/b/c");
  EXPECT_EQ(arranged("(* (^ b -1) a)"), "a" + kTimes + "b^(-1)") << "a leading inverse divides nothing";
  // The two orders of each pair are compared with each other and not with a fixed text, so these
  // rows check only that the input order has no influence.
  const std::vector<std::pair<const char*, const char*>> permutations = {
      {"(+ x 1)", "(+ 1 x)"},
      {"(* y x a)", "(* a y x)"},
      {"(+ (^ x 2) x 1)", "(+ 1 (^ x 2) x)"},
      {"(+ (neg x) y 3)", "(+ 3 y (neg x))"},
      {"(+ (* a (^ b -1)) c)", "(+ c (* a (^ b -1)))"},
  };
  for (const auto& [first, second] : permutations) {
    SCOPED_TRACE(first);
    EXPECT_EQ(arranged(first), arranged(second));
  }
  EXPECT_EQ(CasGetProductSortMode(), 0) << "the sort mode is restored";
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
}

// The subtraction is still written as a-b, but the 1 stays in front and the minus stays inside the
// sine; with the flag the same trees give x+1 and -sin(x).
TEST_F(DisplayForm, WithoutTheFullFlagNothingIsSortedOrSigned) {
  EXPECT_EQ(Shown("(+ 1 x)", 0), "1+x");
  EXPECT_EQ(Shown("(sin (* -1 x))", 0), "sin(-x)");
  EXPECT_EQ(Shown("(- a b)", 0), "a-b");
}

TEST_F(DisplayForm, AssistantFormKeepsNegatedUnitAndFractionFactors) {
  CasSetDisplayAssist(1);
  CasNode* tree = Tree("(c 0 -1)");
  ASSERT_EQ(Raised([&] { tree = CasDisplayComplexForms(tree); }), kCasOk);
  EXPECT_EQ(tree->opcode, kOpNegate) << "the negation of i, not -1*i";
  CasFreeTree(tree);
  // Without the assist flag the same trees print as x/2 and -x.
  EXPECT_EQ(Shown("(* 1/2 x)"), "1/2" + kTimes + "x");
  EXPECT_EQ(Shown("(* -1 x)"), "-1" + kTimes + "x") << "-1 stays a factor in the Assistant form";
}

TEST_F(DisplayForm, AssistantFormDividesThePreviousFactor) {
  CasSetDisplayAssist(1);
  // An inverse divides only the factor directly before it: in 3*x^-1*y that is the 3, and y
  // follows as a factor of its own. A leading inverse has nothing before it and gets the numerator
  // 1, so 1/x*3 is not turned into 3/x.
  const std::vector<DisplayCase> cases = {
      {"(* 3 (^ x -1) y)", "3/x" + kTimes + "y"},
      {"(* 3 (^ x -2))", "3/x^2"},
      {"(* a (^ b -1) (^ c -1))", "a/b/c"},
      {"(^ x -1)", "1/x"},
      {"(* (^ x -1) 3)", "1/x" + kTimes + "3"},
  };
  for (const DisplayCase& c : cases) {
    SCOPED_TRACE(c.tree);
    EXPECT_EQ(Shown(c.tree, 0), c.shown);
  }
}

TEST_F(DisplayForm, VerbatimPipelineWritesRootsAndParentheses) {
  // Grouping and order stay as given: a-(b+c) keeps its parentheses, where the full display form
  // writes a-b-c. A first power of e is shown as e alone, not as e^1.
  const std::vector<DisplayCase> cases = {
      {"(^ x 1/2)", "(x)^(1/2)"},
      {"(^ (+ x 1) (/ 1 2))", "(x+1)^(1/2)"},
      {"(- a b)", "a-b"},
      {"(- a (+ b c))", "a-(b+c)"},
      {"(* (+ a b) c)", "(a+b)" + kTimes + "c"},
      {"(^ e 1)", kE},
      {"(or a (or b c))", "a or (b or c)"},
      {"(and (or a b) c)", "(a or b) and c"},
      {"(#33 (+ n 1))", "(n+1)!"},
      {"(protect (+ x 1) x)", "x+1"},
      {"(+ x -2)", "x-2"},
      {"(* (c 0 3) x)", "3" + kTimes + "x" + kTimes + kI},
  };
  for (const DisplayCase& c : cases) {
    SCOPED_TRACE(c.tree);
    CasNode* tree = Tree(c.tree);
    ASSERT_EQ(Raised([&] { tree = CasDisplayVerbatim(tree); }), kCasOk);
    EXPECT_EQ(PrintFree(tree), c.shown);
    // The pass leaves the assist flag on for whatever runs next; TearDown clears it.
    EXPECT_EQ(CasDisplayAssist(), 1);
  }
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);

  // The parentheses are nodes of their own, not left to the printer.
  CasNode* tree = Tree("(* (+ a b) (neg c) -3)");
  ASSERT_EQ(Raised([&] { tree = CasDisplayVerbatim(tree); }), kCasOk);
  // Text gives the tree in prefix form, so group nodes (#125) can be told from parentheses the
  // printer adds by itself. The number -3 is split into a negation (#120) of 3 and then grouped
  // like the negated name.
  EXPECT_EQ(Text(tree), "(* (#125 (+ a b)) (#125 (#120 c)) (#125 (#120 3)))");
  CasFreeTree(tree);
}

// The verbatim reading writes every typed minus sign as a factor -1, in
// the Assistant mode as well, and the evaluator writes negations the same
// way: the verbatim pass shows them as the printer does (a-b, x=-y,
// x*(-y), --x), with no factor 1 or -1 left behind, in either mode.
TEST_F(DisplayForm, VerbatimPipelineShowsCanonicalNegationsWithoutAUnitFactor) {
  // Each -1 becomes one minus sign and a negative number gives its own, so -1*-2*x reads --2*x.
  // Behind another factor the signs need parentheses, as in x*(--y). A factor 1 goes when its
  // product is a term of a sum (x+1*y gives x+y), but a product standing alone keeps it. Terms are
  // not sorted: 1-x^2 keeps its 1 in front.
  const std::vector<DisplayCase> cases = {
      {"(+ a (* -1 b))", "a-b"},
      {"(+ (* -1 (sin x)) c)", "-sin(x)+c"},
      {"(= x (* -1 y))", "x=-y"},
      {"(list 1 -2 (+ x (* -1 y)))", "{1,-2,x-y}"},
      {"(+ 1 (* -1 (^ x 2)))", "1-x^2"},
      {"(+ a (* -1 2 b))", "a-2" + kTimes + "b"},
      {"(+ a (* -3 b))", "a-3" + kTimes + "b"},
      {"(* -1 b)", "-b"},
      // x-(-y): the subtrahend's leading -1 negated.
      {"(+ x (* 1 y))", "x+y"},
      {"(* 1 x)", "1" + kTimes + "x"},
      // -(-x), -(-2x) and x*(-y) as read: the products flattened.
      {"(* -1 -1 x)", "--x"},
      {"(* -1 -2 x)", "--2" + kTimes + "x"},
      {"(* x -1 y)", "x" + kTimes + "(-y)"},
      {"(* x -1 -1 y)", "x" + kTimes + "(--y)"},
      {"(* -2 -1 y)", "-2" + kTimes + "(-y)"},
      {"(* x -1)", "x" + kTimes + "(-1)"},
      // -x/(-2): the numerator's -1 comes out of the fraction.
      {"(* -1/-2 x)", "(-x)/(-2)"},
      {"(* x (^ y -1))", "x/y"},
  };
  CasEnableAssistMode();
  // Read after enabling and put back before disabling, so the mode is only touched while it is
  // enabled. Both modes share one table because the text must not depend on the mode.
  const int assistBefore = CasIsAssistMode();
  for (const int assist : {0, 1}) {
    CasSetAssistMode(assist);
    for (const DisplayCase& c : cases) {
      SCOPED_TRACE(std::string(c.tree) + (assist != 0 ? " assistant" : " algebra"));
      CasNode* tree = Tree(c.tree);
      ASSERT_EQ(Raised([&] { tree = CasDisplayVerbatim(tree); }), kCasOk);
      EXPECT_EQ(PrintFree(tree), c.shown);
    }
  }
  CasSetAssistMode(assistBefore);
  CasDisableAssistMode();
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
}

TEST_F(DisplayForm, KeepShapeAndDoneLeaveProductsWhole) {
  CasNode* tree = Tree("(* 3 (^ x -1))");
  // The flag is set on the product node itself, which then stays a product of 3 and 1/x instead of
  // becoming 3/x.
  tree->flags |= kCasFlagKeepShape;
  ASSERT_EQ(Raised([&] { tree = CasDisplayForm(tree, 1); }), kCasOk);
  EXPECT_EQ(PrintFree(tree), "3" + kTimes + "1/x");
  // The global done flag has the same effect on a new tree whose nodes carry no keep-shape flag.
  CasSetDisplayDone(1);
  EXPECT_EQ(Shown("(* 3 (^ x -1))"), "3" + kTimes + "1/x");
}

TEST_F(DisplayForm, OperandAccessorsCheckTheirIndex) {
  CasNode* tree = Tree("(+ a b c)");
  EXPECT_EQ(Text(CasOperandAt(tree, 2)), "c");
  // Valid indexes run from 0 to count-1, so with three operands 3 is the first one refused.
  EXPECT_EQ(Raised([&] { CasOperandAt(tree, 3); }), kCasErrInternal);
  EXPECT_EQ(Raised([&] { CasOperandAt(tree, -1); }), kCasErrInternal);
  // Setting an operand does not free the one it replaces, so the old node is fetched first and
  // freed by the caller; otherwise the pool check at the end would find it.
  CasNode* old = CasOperandAt(tree, 1);
  CasSetOperandAt(tree, 1, CasNewNameLeaf("z"));
  CasFreeTree(old);
  EXPECT_EQ(Text(tree), "(+ a z c)");
  EXPECT_EQ(Raised([&] { CasSetOperandAt(tree, 3, nullptr); }), kCasErrInternal);
  // The cell passed is the one before the cell to delete: cells->next holds z, and c is what goes.
  // The first operand has no cell before it, hence the separate CasDeleteFirstOperand.
  CasDeleteOperandCell(tree, tree->u.links.cells->next);
  EXPECT_EQ(Text(tree), "(+ a z)");
  EXPECT_EQ(tree->count, 2);
  CasDeleteFirstOperand(tree);
  EXPECT_EQ(Text(tree), "(+ z)");
  // Removing the last operand leaves a valid node with count 0, which still has to be freed.
  CasDeleteFirstOperand(tree);
  EXPECT_EQ(tree->count, 0);
  CasNode* leaf = CasNewNameLeaf("q");
  // A leaf is refused and survives the raise, so it is freed as a tree afterwards.
  EXPECT_EQ(Raised([&] { CasFreeNodeShell(leaf); }), kCasErrInternal);
  CasFreeTree(leaf);
  CasFreeTree(tree);

  CasNode* pair = Tree("(+ a b)");
  // Both operands are picked up before the shell is freed, because the links to them go with it;
  // from then on the caller owns them.
  CasNode* a = CasOperandAt(pair, 0);
  CasNode* b = CasOperandAt(pair, 1);
  CasFreeNodeShell(pair);
  EXPECT_EQ(Text(a) + Text(b), "ab") << "the shell goes, the operands stay";
  CasFreeTree(a);
  CasFreeTree(b);
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
}

TEST_F(DisplayForm, ByteGcd) {
  struct Row {
    std::uint8_t a, b, gcd;
  };
  // Zero is neutral, so 7 and 0 give 7, and two zeros give 0 without a division by zero. 255 is
  // the largest value a byte holds.
  for (const Row& r : {Row{12, 18, 6}, Row{7, 0, 7}, Row{0, 9, 9}, Row{255, 15, 15}, Row{17, 5, 1}, Row{0, 0, 0}}) {
    SCOPED_TRACE(std::to_string(r.a) + "," + std::to_string(r.b));
    EXPECT_EQ(CasByteGcd(r.a, r.b), r.gcd);
  }
}

}  // namespace
