// The expression cursor: select, cursor, move and insert, which the
// parser refuses to read from typed text and so are driven here through
// their handlers, and the two rewrites move works on.

#include <string>

#include "backup/algebra/functions/editing/cas_expression_cursor.h"
#include "backup/algebra/functions/editing/cas_insert.h"
#include "backup/algebra/functions/tests/command_fixture.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"

namespace {

using treetext::Tree;

// Runs the cursor handlers, and the two rewrites beneath move, over rows of input trees and
// expected text. A select node marks the operand to move, and the second argument of move gives
// the direction: 1 and -1 shift it right or left within its sum, 2 and -2 carry it to the right or
// left side of a relation. Results are left as written, such as 5 - 3, so the rows show the form
// of each step and not just its value. A derived fixture repeats some cases in assist mode, where
// the expected forms differ.
class ExpressionCursor : public commandfixture::CommandFixture {};

// Runs the same handlers with assist mode on. The mode is switched on after the base fixture is
// set up and off before that is torn down, so it does not reach the tests of the plain fixture.
class ExpressionCursorAssist : public ExpressionCursor {
 protected:
  void SetUp() override {
    ExpressionCursor::SetUp();
    CasEnableAssistMode();
    CasSetAssistMode(1);
    // Stops here if the mode did not take effect, since the rows below would otherwise be compared
    // with results from the wrong mode.
    ASSERT_EQ(CasIsAssistMode(), 1);
  }
  void TearDown() override {
    CasSetAssistMode(0);
    CasDisableAssistMode();
    ExpressionCursor::TearDown();
  }
};

TEST_F(ExpressionCursor, SelectAndCursorHandBackWhatTheyHold) {
  // select gives back its one argument without the mark, and a second argument is err45. cursor
  // keeps the select node in what it returns, and an empty cursor gives 0.
  Check(CasEvalSelect, {{"(select x)", "x"}, {"(select (+ x 1))", "(+ x 1)"}, {"(select x y)", "err45"}});
  Check(CasEvalCursor, {{"(cursor (select x))", "(select x)"}, {"(cursor)", "0"}});
}

TEST_F(ExpressionCursor, NegationAsWritten) {
  // The sign goes into a number only when that number comes first in the product: 2*x becomes
  // -2*x, but x*2 is wrapped in a neg as a whole. A leading -1 is dropped, and a product left with
  // a single factor becomes that factor.
  Check(CasNegateAsWritten, {
                                {"(neg x)", "x"},
                                {"3", "-3"},
                                {"(frac 3 4)", "-3/4"},
                                {"(frac -3 4)", "3/4"},
                                {"(frac 3 -4)", "3/4"},  // the negative denominator loses its sign
                                {"(* -1 x y)", "(* x y)"},
                                {"(* -1 x)", "x"},
                                {"(* 2 x)", "(* -2 x)"},
                                {"(* x 2)", "(neg (* x 2))"},
                                {"(+ x 1)", "(neg (+ x 1))"},
                            });
}

TEST_F(ExpressionCursor, NormalisedToSumsProductsAndPowers) {
  // Division becomes a power with the exponent negated: b^2 turns into b^-2, while b^-1 turns into
  // b^1 and is written as plain b. Sums and products that arise inside others are merged into
  // them. A complex number splits into its real part plus a multiple of (c 0 1), leaving out a
  // real part of 0 and a factor of 1.
  Check(CasNormaliseForMove, {
                                 {"(- a b)", "(+ a (neg b))"},
                                 {"(- a 3)", "(+ a -3)"},
                                 {"(/ a b)", "(* a (^ b -1))"},
                                 {"(/ a (^ b -1))", "(* a b)"},
                                 {"(/ a (^ b 2))", "(* a (^ b -2))"},
                                 {"(#123 x)", "(^ x -1)"},
                                 {"(c 2 3)", "(+ 2 (* 3 (c 0 1)))"},
                                 {"(c 0 3)", "(* 3 (c 0 1))"},
                                 {"(c 2 1)", "(+ 2 (c 0 1))"},
                                 {"(+ a (- b c))", "(+ a b (neg c))"},
                                 {"(* a (/ b c))", "(* a b (^ c -1))"},
                                 {"(diff (- x 1) x)", "(diff (- x 1) x)"},  // bound forms are not entered
                             });
}

TEST_F(ExpressionCursor, MovesWithinSumsAndAcrossRelations) {
  // A term that crosses the relation is subtracted on the other side, so x + 3 = 5 becomes x = 5 -
  // 3, and a factor divides there, so 2*x = 6 becomes x = 6/2. When the marked part is the whole
  // side, it is treated as a term and leaves 0 behind: x = 5 becomes 0 = 5 - x.
  Check(CasEvalMove, {
                         {"(move (= (+ x (select 3)) 5) 2)", "(= x (- 5 3))"},
                         {"(move (= (+ x (select 3)) 5) -1)", "(= (+ 3 x) 5)"},
                         {"(move (+ (select x) y z) 1)", "(+ y z x)"},
                         {"(move (= 5 (+ x (select 3))) -2)", "(= (- 5 3) x)"},
                         {"(move (= (* 2 (select x)) 6) 2)", "(= 2 (/ 6 x))"},
                         {"(move (= (* (select 2) x) 6) 2)", "(= x (/ 6 2))"},
                         {"(move (= (select x) 5) 2)", "(= 0 (- 5 x))"},
                         {"(move (= 5 (select x)) -2)", "(= (- 5 x) 0)"},
                         // The other direction moves nothing and drops the mark.
                         {"(move (= (select x) 5) -2)", "(= x 5)"},
                         {"(move (= (+ x (select 3)) 5) -2)", "(= (+ x 3) 5)"},
                         // Factors with exponent -1 multiply the other side; -1*[x] folds into [-x].
                         {"(move (= (* x (^ (select y) -1)) 5) 2)", "(= x (* 5 y))"},
                         {"(move (= (/ x (select 2)) 5) 2)", "(= x (* 5 2))"},
                         {"(move (= (+ x (* -1 (select 3))) 5) 2)", "(= x (- 5 -3))"},
                         // A move deep inside a list keeps the rest.
                         {"(move (list 1 (= (+ x (select 3)) 5)) 2)", "(list 1 (= x (- 5 3)))"},
                     });
}

TEST_F(ExpressionCursor, InequalitiesTurnRoundOnlyForNegativeFactors) {
  // Dividing by -2 turns < into >, whereas moving the term -2 only subtracts it and keeps <=. For
  // the factor a the direction cannot be settled, so the relation stays as it was and just loses
  // its mark. A relation that is itself marked is err43.
  Check(CasEvalMove, {
                         {"(move (< (* (select -2) x) 6) 2)", "(> x (/ 6 -2))"},
                         {"(move (< (* (select 2) x) 6) 2)", "(< x (/ 6 2))"},
                         {"(move (< (* (select a) x) 6) 2)", "(< (* a x) 6)"},  // sign unknown: nothing moves
                         {"(move (<= (+ x (select -2)) 6) 2)", "(<= x (- 6 -2))"},
                         {"(move (< (select (< a b)) 6) 2)", "err43"},
                     });
}

TEST_F(ExpressionCursor, MarksAndDirectionsThatDoNotFit) {
  // There must be one mark, it must hold a single operand, and it must sit inside something it can
  // move in; otherwise the result is err43. A number that is not one of the directions gives
  // err16, a direction that is no number err43, and a missing one err45. 40000 is raised as an
  // error instead of being returned as a node.
  Check(CasEvalMove, {
                         {"(move (+ (select x) (select y)) 1)", "err43"},
                         {"(move (+ x y) 1)", "err43"},
                         {"(move (select x) 1)", "err43"},
                         {"(move (+ (select (list 1)) y) 1)", "err43"},
                         {"(move (+ (select x y) z) 1)", "err43"},
                         {"(move (+ (select x) y) 3)", "err16"},
                         {"(move (+ (select x) y) 0)", "err16"},
                         {"(move (+ (select x) y) 1/2)", "err16"},
                         {"(move (+ (select x) y) (list 1))", "err43"},
                         {"(move (+ (select x) y))", "err45"},
                         {"(move (+ (select x) y) 40000)", "raised 156"},
                         // Nested marks: the innermost one counts.
                         {"(move (+ (select (select x)) y) 1)", "(+ y x)"},
                         {"(move (+ (select (select (select x))) y) -1)", "(+ x y)"},
                         // A mark inside a bound form is not seen.
                         {"(move (+ (diff (select x) x) y) 1)", "err43"},
                     });
}

TEST_F(ExpressionCursorAssist, SubtractionsFoldIntoTheMark) {
  // x - [3] is read as x + [-3], so the term that crosses is -3 and the right side becomes 5 - -3.
  // Taking a negated x across is written as an addition, 5 + x.
  Check(CasEvalMove, {
                         {"(move (< (- x (select 3)) 5) 2)", "(< x (- 5 -3))"},
                         {"(move (= (neg (select x)) 5) 2)", "(= 0 (+ 5 (select x)))"},
                         {"(move (= 5 (neg (select x))) -2)", "(= (+ 5 (select x)) 0)"},
                         {"(move (= (+ y (neg (select x))) 5) 2)", "(= y (+ 5 x))"},
                     });
}

TEST_F(ExpressionCursor, InsertSimplifiesInAlgebraMode) {
  // The second argument picks the operation and the third is the operand: 1 subtracts, so (x + 1)
  // - 1 gives x, and 2 multiplies. On a relation both sides are changed, and a negative factor
  // turns it round: x < 3 times -2 gives -2x > -6. An operation outside the accepted range, or one
  // that is not a number, is err16.
  Check(CasEvalInsert, {
                           {"(insert (+ x 1) 1 1)", "x"},
                           {"(insert x 2 3)", "(* 3 x)"},
                           {"(insert (= x 2) 2 3)", "(= (* 3 x) 6)"},
                           {"(insert (< x 3) 2 -2)", "(> (* -2 x) -6)"},
                           {"(insert (< x 3) 2 y)", "(< x 3)"},  // no operator for a factor of unknown sign
                           {"(insert x 5 1)", "err16"},
                           {"(insert x -1 1)", "err16"},
                           {"(insert x y 1)", "err16"},
                           {"(insert (list 1) 0 1)", "err43"},
                           {"(insert \"s\" 0 1)", "err43"},
                           {"(insert (and a b) 0 1)", "err43"},
                           {"(insert x 0 (< a b))", "err43"},
                           {"(insert x 0)", "err45"},
                       });
}

TEST_F(ExpressionCursorAssist, InsertWritesTheStepOut) {
  // The same steps as in algebra mode, but the products stay written out: x = 2 times 3 shows x*3
  // = 2*3 instead of 3x = 6. Operation 3 divides, which appears as a factor 2^-1 on x and as the
  // fraction 3/2 on the number. The relation still turns round for -2.
  Check(CasEvalInsert, {
                           {"(insert (= x 2) 2 3)", "(= (* x 3) (* 2 3))"},
                           {"(insert (< x 3) 2 -2)", "(> (* x -2) (* 3 -2))"},
                           {"(insert (< x 3) 3 2)", "(< (* x (^ 2 -1)) 3/2)"},
                       });
  // The mode switched off for the operator decision is back on.
  EXPECT_EQ(CasIsAssistMode(), 1);
}

// Moving takes trees apart and builds new ones: nothing may stay behind,
// on the paths that move, fold, refuse or only drop the mark.
TEST_F(ExpressionCursor, MovesLeaveNoNodesBehind) {
  const char* trees[] = {
      "(move (= (+ x (select 3)) 5) 2)",       "(move (< (* (select -2) x) 6) 2)",
      "(move (= (+ x (* -1 (select 3))) 5) 2)", "(move (= (/ x (select 2)) 5) 2)",
      "(move (+ (select (select (select x))) y) 1)", "(move (+ (select x) (select y)) 1)",
      "(move (< (* (select a) x) 6) 2)",        "(insert (< x 3) 2 -2)",
  };
  for (const char* tree : trees) {
    SCOPED_TRACE(tree);
    // Taken before the tree is built, so the input counts as well and has to be released along
    // with everything made from it.
    const std::uint32_t before = cas::PoolBytesInUse();
    const std::string shown = Outcome([&] {
      CasNode* node = Tree(tree);
      // The list mixes both commands, so the node's own opcode picks the handler.
      return node->opcode == kOpMove ? CasEvalMove(node) : CasEvalInsert(node);
    });
    // An error node such as err43, expected for the row with two marks, passes this check; only a
    // raise is ruled out, so the refusing paths have their bytes counted too.
    EXPECT_NE(shown.rfind("raised", 0), 0u) << shown;
    EXPECT_EQ(cas::PoolBytesInUse(), before);
  }
}

}  // namespace
