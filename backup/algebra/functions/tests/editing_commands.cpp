// Equation editing through the handlers where typed text cannot reach
// them, and the text and rewrite services of strToExp.

#include <string>

#include "backup/algebra/functions/editing/cas_abs_expand.h"
#include "backup/algebra/functions/editing/cas_and_connect.h"
#include "backup/algebra/functions/editing/cas_relation_sides.h"
#include "backup/algebra/functions/editing/cas_replace_arrange.h"
#include "backup/algebra/functions/editing/cas_str_to_exp.h"
#include "backup/algebra/functions/editing/cas_substitute_commands.h"
#include "backup/algebra/functions/tests/command_fixture.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"

namespace {

using treetext::Tree;

// Hands trees to the editing handlers and compares the outcome as text. Check runs one handler
// over rows of input and expected text, while Outcome runs a single lambda that returns a tree and
// yields its text, "null", or a text that begins with "raised". Most refusals come back as error
// nodes such as err43 and are compared like any other result. The last test watches the node pool
// instead, because the handlers consume the trees they are given.
class EditingCommands : public commandfixture::CommandFixture {};

// substitute has no typed name: the menus build its node.
TEST_F(EditingCommands, SubstituteAppliesItsEquationsInOrder) {
  // Each equation works on the result of the one before. In the second row x becomes y, giving y +
  // y, and then y becomes 2, giving 4; the reverse order would leave y + 2. The third row is
  // (a+1)*(a+2) + 1 = a^2 + 3a + 3. A const accepts 2 but not the name y, and a constn accepts 3
  // but not 1/2.
  Check(CasEvalSubstitute, {
                               {"(substitute (+ x y) (= x 1) (= y 2))", "3"},
                               {"(substitute (+ x y) (= x y) (= y 2))", "4"},
                               {"(substitute (+ (* x (+ x 1)) 1) (= x (+ a 1)))", "(+ 3 (* 3 a) (^ a 2))"},  // products in sums multiplied out
                               {"(substitute x 3)", "err43"},
                               {"(substitute x (= x 1) (< y 2))", "err43"},
                               {"(substitute (const 1) (= (const 1) 2))", "2"},
                               {"(substitute (const 1) (= (const 1) y))", "err43"},
                               {"(substitute (constn 1) (= (constn 1) 3))", "3"},
                               {"(substitute (constn 1) (= (constn 1) 1/2))", "err43"},
                               {"(substitute \"s\" (= x 1))", "err43"},
                               // A bound variable is not replaced.
                               {"(substitute (integral x x) (= x 2))", "(" "\xEE" "S x x)"},
                           });
}

TEST_F(EditingCommands, ReplaceFollowsChainsOfDefinitions) {
  Store("a", "b+1");
  Store("b", "2");
  // a leads to b+1 and b leads to 2, so a*c becomes 3*c only if replacing goes on from one
  // definition to the next.
  Check(CasEvalReplace, {
                            {"(replace (* a c))", "(* 3 c)"},
                            {"(replace (= a c))", "(= 3 c)"},
                            {"(replace (list a b))", "(list 3 2)"},
                            {"(replace \"s\")", "err2"},
                        });
}

TEST_F(EditingCommands, StrToExpCutsLongTextInsteadOfFailing) {
  // 3071 characters are read: "1+2" and spaces. What follows them is cut.
  const std::string text = "1+2" + std::string(kCasStrToExpMaxChars - 3, ' ') + "*9+x";
  // The three characters of "1+2" and the padding fill the limit exactly, so "*9+x" lies wholly
  // beyond it and the value is 1+2 = 3.
  EXPECT_EQ(Outcome([&] { return CasEvalStrToExp(CasNewUnaryRaw(kOpStrToExp, CasNewStringLeaf(text.c_str()))); }),
            "3");
  // Padding shorter by two leaves room for "*9" as the last two characters read, so 1+2*9 = 19.
  // Together the two cases fix the limit to the character.
  const std::string fits = "1+2" + std::string(kCasStrToExpMaxChars - 5, ' ') + "*9";
  EXPECT_EQ(Outcome([&] { return CasEvalStrToExp(CasNewUnaryRaw(kOpStrToExp, CasNewStringLeaf(fits.c_str()))); }),
            "19");
}

TEST_F(EditingCommands, StrToExpRefusals) {
  // Builds the strToExp node around a string leaf, so the text under test reaches the handler
  // unparsed.
  const auto run = [](const char* text) {
    return Outcome([&] { return CasEvalStrToExp(CasNewUnaryRaw(kOpStrToExp, CasNewStringLeaf(text))); });
  };
  EXPECT_EQ(run("1+2"), "3");
  // A strToExp inside the text is refused with its own code, err75, even as a factor of a product.
  // LU and QR with names to store into share err2 with incomplete text such as "1+".
  EXPECT_EQ(run("strToExp(\"1\")"), "err75");
  EXPECT_EQ(run("2*strToExp(\"1\")"), "err75");
  EXPECT_EQ(run("LU([[1]],l,u)"), "err2");
  EXPECT_EQ(run("QR([[1]],q,r)"), "err2");
  EXPECT_EQ(run("1+"), "err2");
  EXPECT_EQ(Outcome([] { return CasEvalStrToExp(Tree("(strToExp 5)")); }), "err43");
}

TEST_F(EditingCommands, DerivativeOfAnIntegralByItsOwnVariable) {
  const Row rows[] = {
      {"(diff (integral (^ x 2) x) x)", "(^ x 2)"},
      {"(diff (integral (^ x 2) x) x 1)", "(^ x 2)"},
      {"(+ 1 (diff (integral f x) x) (diff (integral g x) x))", "(+ 1 f (diff (" "\xEE" "S g x) x))"},  // the first only
      {"(diff (integral (^ x 2) x) x 2)", "null"},
      {"(diff (integral (^ x 2) x) y)", "null"},
      {"(diff (integral (^ x 2) x 0 1) x)", "null"},
      {"x", "null"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tree);
    EXPECT_EQ(Outcome([&] {
                CasNode* tree = Tree(row.tree);
                CasNode* rewritten = CasDiffOfIntegral(tree);
                // A null result means that no rewrite applied and the tree still belongs to the
                // caller, so it is freed here. After a rewrite the old pointer must not be used
                // again. Null comes back for a second derivative, for another variable, for an
                // integral with limits and for a tree without a derivative.
                if (rewritten == nullptr) CasFreeTree(tree);
                return rewritten;
              }),
              row.expected);
  }
}

// The editing handlers take their nodes apart: nothing may stay behind.
TEST_F(EditingCommands, HandlersLeaveNoNodesBehind) {
  const struct {
    CasNode* (*handler)(CasNode*);
    const char* tree;
  } rows[] = {
      {CasEvalAbsExpand, "(absExpand (= (abs (+ x -1)) 2))"},
      {CasEvalAbsExpand, "(absExpand (< (abs x) -1))"},
      {CasEvalAndConnect, "(andConnect (> x 1) (< x 3))"},
      {CasEvalAndConnect, "(andConnect (< a b) (< b a))"},
      {CasEvalAndConnect, "(andConnect (< a b) (< c d))"},
      {CasEvalEliminate, "(eliminate (list (= (+ x y) 3) (= x y)) x (= x (* 2 t)))"},
      {CasEvalInvert, "(invert (= y (+ (* 2 x) 1)) x y)"},
      {CasEvalRewrite, "(rewrite (list (= (+ x 1) 3) (< x 2)))"},
      {CasEvalGetLeft, "(getLeft (= a b))"},
      {CasEvalSubstitute, "(substitute (+ x y) (= x 1) (= y 2))"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.tree);
    const std::uint32_t before = cas::PoolBytesInUse();
    // The input is built inside the lambda, after the count was taken. The bytes can match again
    // only when the input, the intermediate nodes and the result are all gone.
    const std::string shown = Outcome([&] { return row.handler(Tree(row.tree)); });
    // rfind with position 0 finds only a prefix, so this rejects outcomes that begin with
    // "raised". The byte count then speaks for a handler that returned normally.
    EXPECT_NE(shown.rfind("raised", 0), 0u) << shown;
    EXPECT_EQ(cas::PoolBytesInUse(), before);
  }
}

}  // namespace
