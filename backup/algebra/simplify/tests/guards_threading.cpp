// Argument guards and threading: what each guard answers for each kind of
// argument, in its documented order, and how threading keeps order,
// lengths and errors. The one-argument function in these cases is the
// postfix percent (x/100), a real handler that threads like any other.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/tests/shown_or_raised.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"
#include "backup/algebra/simplify/guards/cas_threading.h"

namespace {

using treetext::Text;
using treetext::Tree;

using Guard = int (*)(CasNode**);

// Most checks work on text: a case runs inside Run, which returns the shown tree or "raise N" when
// the engine raises, so an expected string can tell an error node that is returned (err43) from an
// error that is raised (raise 156).
class Guards : public ShownOrRaisedTest {
 protected:
  // "answer: result" of a guard on a tree.
  static std::string Guarded(Guard guard, const char* tree) {
    // The guard takes the address of the node because it may put another tree in its place. Answer
    // 1 means the guard has settled the result and node now holds it; 0 means the caller goes on
    // with the call. The text is therefore taken after the guard has run.
    return Run([&] {
      CasNode* node = Tree(tree);
      const int answer = guard(&node);
      return std::to_string(answer) + ": " + Text(node);
    });
  }
  static std::string Eval(const char* tree) {
    return Run([&] { return Text(CasEvaluate(Tree(tree))); });
  }
};

// The codes 246 and 247 count as truth values just like the nodes #212 and #211, at any depth.
// Error 18 does not count, nor does a string or a plain name spelled TRUE.
TEST_F(Guards, TruthValuesAreFoundAnywhere) {
  struct Row {
    const char* tree;
    int has;
  } rows[] = {
      {"(#212)", 1},        {"(#211)", 1},         {"(+ 1 (* 2 (#212)))", 1}, {"err246", 1},
      {"(list 1 err247)", 1}, {"err18", 0},        {"x", 0},                {"\"TRUE\"", 0},      {"TRUE", 0},
      {"(+ 1 2)", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tree);
    EXPECT_EQ(Run([&] { return std::to_string(CasHasTruthValue(Tree(row.tree))); }), std::to_string(row.has));
  }
  EXPECT_EQ(CasHasTruthValue(nullptr), 0);
}

// The arithmetic guard's one-walk test against its definition, walked
// here separately: logic anywhere outside calls, or a truth value anywhere
// (calls entered). Generated trees mix calls, logic, TRUE and FALSE with
// and without operands, truth-carrying and other error nodes, and inner
// nodes without operands.
bool LogicOutsideCalls(const CasNode* tree) {
  if (tree == nullptr) return false;
  // This range test relies on the logic opcodes being consecutive, with kOpAnd first and kOpXor
  // last. An opcode placed between them would count as logic here.
  if (tree->opcode >= kOpAnd && tree->opcode <= kOpXor) return true;
  // Leaves must be turned away before u.links is read below, since they have no operands to
  // follow. Stopping at a call is what makes logic inside its arguments invisible to this half of
  // the definition; the truth value half still enters calls.
  if (CasIsLeaf(tree) || tree->opcode == kOpCall) return false;
  // The first operand sits in links.first and the others in the chain of cells, so both have to be
  // visited. Walking the cells alone would miss the logic in (+ (and a b) 1).
  if (LogicOutsideCalls(tree->u.links.first)) return true;
  for (const CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    if (LogicOutsideCalls(cell->operand)) return true;
  return false;
}

// Each level is a leaf about one time in three, otherwise a head with one to three operands. Depth
// 0 always gives a leaf, which ends the recursion: a start depth of 4 nests at most four generated
// heads and holds at most 3*3*3*3 = 81 leaves.
std::string GeneratedGuardTree(std::mt19937& random, int depth) {
  static const char* const kLeaves[] = {"x", "1", "pi", "err246", "err247", "err18", "(#212)", "(#211)", "(+)", "\"s\""};
  static const char* const kHeads[] = {"+", "*", "^", "list", "call", "and", "or", "not", "#212", "#211", "sin", "="};
  if (depth == 0 || random() % 3 == 0) return kLeaves[random() % std::size(kLeaves)];
  std::string text = std::string("(") + kHeads[random() % std::size(kHeads)];
  for (unsigned n = 1 + random() % 3; n > 0; --n) text += " " + GeneratedGuardTree(random, depth - 1);
  return text + ")";
}

TEST_F(Guards, LogicOrTruthTestMatchesItsDefinition) {
  // The fixed seed gives the same 4000 trees on each run, so a failing round can be repeated. The
  // generator takes plain remainders of mt19937 output, which the C++ standard fixes, while the
  // results of library distributions may differ between implementations.
  std::mt19937 random(370);
  int found = 0;
  for (int round = 0; round < 4000; ++round) {
    const std::string text = GeneratedGuardTree(random, 4);
    SCOPED_TRACE(text);
    // The reset has to come before Tree builds the round's nodes. No node may be kept from one
    // round to the next, which is why only text and the count leave the lambda.
    CasResetPool();  // a fresh pool for each tree
    const std::string answer = Run([&] {
      CasNode* tree = Tree(text);
      // The expected answer joins the separate walk with CasHasTruthValue, so (call (and a b))
      // gives false while (call (#212)) gives true. Both answers are plain bools, which lets the
      // tree be freed before they are compared.
      const bool expected = LogicOutsideCalls(tree) || CasHasTruthValue(tree) != 0;
      const bool got = CasHasLogicOrTruthValue(tree);
      CasFreeTree(tree);
      found += got ? 1 : 0;
      return std::string(got == expected ? "same" : "differs");
    });
    // An assertion stops at the first differing tree, which the trace prints, instead of reporting
    // up to 4000 failures.
    ASSERT_EQ(answer, "same") << "round " << round;
  }
  // These bounds are a tenth and nine tenths of the 4000 rounds. They make sure that both answers
  // came up more than 400 times; without them a generator drifting to one side would let a test
  // that always gives the same answer pass.
  EXPECT_GT(found, 400);
  EXPECT_LT(found, 3600);
  EXPECT_FALSE(CasHasLogicOrTruthValue(nullptr));
}

// A string gives err43, logic or a truth value gives err2, and an error operand replaces the whole
// sum. Of two errors the first one wins: err16 before err17.
TEST_F(Guards, ArithmeticGuard) {
  struct Row {
    const char* tree;
    const char* expected;
  } rows[] = {
      {"(+ 1 \"a\")", "1: err43"},
      {"(+ 1 (and a b))", "1: err2"},
      {"(+ 1 (* 2 (#212)))", "1: err2"},
      {"(+ \"a\" (#212))", "1: err43"},  // the string test comes first
      {"(+ 1 err18)", "1: err18"},
      {"(+ err16 err17)", "1: err16"},
      {"(+ 1 x)", "0: (+ 1 x)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tree);
    EXPECT_EQ(Guarded(CasCheckOperands, row.tree), row.expected);
  }
  // The strict forms refuse No Solution and Identity instead of passing them.
  EXPECT_EQ(Guarded(CasCheckOperandsStrict, "(+ 1 err18)"), "1: err43");
  EXPECT_EQ(Guarded(CasCheckOperandsStrict, "(+ 1 err241)"), "1: err43");
  EXPECT_EQ(Guarded(CasCheckOperandsStrict, "(+ 1 err16)"), "1: err16");
  // The strict collapse turns err241 into err43 just as the strict operand check does, but it has
  // no string test, so the sum with "a" on the next line passes with answer 0.
  EXPECT_EQ(Guarded(CasCollapseErrorsStrict, "(+ 1 err241)"), "1: err43");
  EXPECT_EQ(Guarded(CasCollapseErrorsStrict, "(+ 1 \"a\")"), "0: (+ 1 \"a\")");
  // Answer 1 does not imply a new tree. Here it tells the caller to stop and leave the sum as it
  // stands, with the derivative inside it not worked out.
  EXPECT_EQ(Guarded(CasFreezeIfOperandInert, "(+ 1 (diff x x))"), "1: (+ 1 (diff x x))");
  EXPECT_EQ(Guarded(CasFreezeIfOperandInert, "(+ 1 x)"), "0: (+ 1 x)");
}

// The guards differ mainly in how they treat relations. The plain one lets x < 1 through with
// answer 0, Eq threads over = but refuses < and != with err43, EqNe adds !=, Rel threads over <,
// and NoRel refuses even =. Where a guard threads, the result is already evaluated: (list 100 200)
// becomes (list 1 2).
TEST_F(Guards, OneArgumentGuardsInTheirOrder) {
  struct Row {
    Guard guard;
    const char* tree;
    const char* expected;
  } rows[] = {
      {CasCheckUnaryArg, "(#198 \"a\")", "1: err2"},
      {CasCheckUnaryArg, "(#198 (#212))", "1: err2"},
      {CasCheckUnaryArg, "(#198 err246)", "1: err2"},  // truth before the error test
      {CasCheckUnaryArg, "(#198 err16)", "1: err16"},
      {CasCheckUnaryArg, "(#198 (and a b))", "1: err2"},
      {CasCheckUnaryArg, "(#198 (list 100 200))", "1: (list 1 2)"},
      {CasCheckUnaryArg, "(#198 (mat (row 100 300)))", "1: (mat (mat 1 3))"},
      {CasCheckUnaryArg, "(#198 x)", "0: (#198 x)"},
      {CasCheckUnaryArg, "(#198 (< x 1))", "0: (#198 (#71 x 1))"},
      {CasCheckUnaryArgEq, "(#198 (= x 100))", "1: (= (* 1/100 x) 1)"},
      {CasCheckUnaryArgEq, "(#198 (< x 1))", "1: err43"},
      {CasCheckUnaryArgEq, "(#198 (!= x 1))", "1: err43"},
      {CasCheckUnaryArgEq, "(#198 err18)", "1: err18"},
      {CasCheckUnaryArgEqNe, "(#198 (!= x 100))", "1: (#174 (* 1/100 x) 1)"},
      {CasCheckUnaryArgEqNe, "(#198 (>= x 100))", "1: err43"},
      {CasCheckUnaryArgNoRel, "(#198 (= x 1))", "1: err43"},
      {CasCheckUnaryArgNoRel, "(#198 err18)", "1: err18"},
      {CasCheckUnaryArgRel, "(#198 (< x 100))", "1: (#71 (* 1/100 x) 1)"},
      {CasCheckUnaryArgSide, "(#198 (not a))", "1: err43"},
      {CasCheckUnaryArgSide, "(#198 (and a b))", "0: (#198 (#75 a b))"},
      {CasCheckUnaryArgSide, "(#198 (#212))", "1: err43"},
      {CasCheckUnaryArgSide, "(#198 \"a\")", "1: err2"},
      {CasCheckExpandArg, "(#198 (= x 100))", "1: (= (* 1/100 x) 1)"},
      {CasCheckExpandArg, "(#198 (< x 100))", "1: (#71 (* 1/100 x) 1)"},
      {CasCheckExpandArg, "(#198 (#212))", "0: (#198 (TRUE))"},  // no truth test for expand
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tree);
    // A string argument gives err2 here, where the operand guard of a sum gives err43. The side
    // guard splits the two cases: err2 for a string, but err43 for a truth value.
    EXPECT_EQ(Guarded(row.guard, row.tree), row.expected);
  }
}

// When the argument is a call of the given inverse, the guard answers 1 with the inner argument as
// it stands. The string inside the sum comes back untouched instead of turning into an error.
TEST_F(Guards, InverseFunctionUnwrapsFirst) {
  EXPECT_EQ(Run([] {
              CasNode* node = Tree("(sin (asin (+ y \"s\")))");
              const int answer = CasCheckUnaryArgInverse(&node, kOpAsin);
              return std::to_string(answer) + ": " + Text(node);
            }),
            "1: (+ y \"s\")");
  EXPECT_EQ(Run([] {
              CasNode* node = Tree("(sinh (#30 y))");
              const int answer = CasCheckUnaryArgInverseEqNe(&node, kOpAsinh);
              return std::to_string(answer) + ": " + Text(node);
            }),
            "1: y");
  // The argument is acos while the guard was told to look for kOpAsin, so nothing is unwrapped and
  // the ordinary tests let y through with answer 0.
  EXPECT_EQ(Run([] {
              CasNode* node = Tree("(#198 (acos y))");
              const int answer = CasCheckUnaryArgInverse(&node, kOpAsin);
              return std::to_string(answer) + ": " + Text(node);
            }),
            "0: (#198 (acos y))");
}

// The guard sets the constant flag for pi and clears it for x. The other bits must survive, so
// both cases compare the whole flag word.
TEST_F(Guards, ConstantFlagFollowsTheArgument) {
  EXPECT_EQ(Run([] {
              CasNode* node = Tree("(#198 pi)");
              node->flags = kCasFlagReevaluate;
              CasCheckUnaryArg(&node);
              return std::to_string(node->flags);
            }),
            std::to_string(kCasFlagReevaluate | kCasFlagConstant));
  EXPECT_EQ(Run([] {
              CasNode* node = Tree("(#198 x)");
              // The constant bit is set beforehand, although x is not constant, to show that the
              // guard removes a stale bit and does not merely add a missing one.
              node->flags = kCasFlagConstant | kCasFlagKeepShape;
              CasCheckUnaryArg(&node);
              return std::to_string(node->flags);
            }),
            std::to_string(kCasFlagKeepShape));
}

// CasCheckBinaryArgs refuses an equation or err18 with err43. CasCheckBinaryOperands threads
// lists: 2 to the powers 1, 2, 3 gives 2, 4, 8. With one equation the other operand goes to both
// sides; two equations pair left with left and right with right, giving a^2 = b^3.
TEST_F(Guards, TwoOperandGuards) {
  struct Row {
    Guard guard;
    const char* tree;
    const char* expected;
  } rows[] = {
      {CasCheckBinaryArgs, "(gcd (= x 1) 2)", "1: err43"},
      {CasCheckBinaryArgs, "(gcd 2 err18)", "1: err43"},
      {CasCheckBinaryArgs, "(gcd x 2)", "0: (gcd x 2)"},
      {CasCheckBinaryOperands, "(gcd x \"a\")", "1: err2"},
      {CasCheckBinaryOperands, "(gcd x (#211))", "1: err2"},
      {CasCheckBinaryOperands, "(gcd x err9)", "1: err9"},
      {CasCheckBinaryOperands, "(^ (list 1 2) 2)", "1: (list 1 4)"},
      {CasCheckBinaryOperands, "(^ 2 (list 1 2 3))", "1: (list 2 4 8)"},
      {CasCheckBinaryArgsEq, "(^ (= a b) 2)", "1: (= (^ a 2) (^ b 2))"},
      {CasCheckBinaryArgsEq, "(^ (= a b) (= 2 3))", "1: (= (^ a 2) (^ b 3))"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tree);
    EXPECT_EQ(Guarded(row.guard, row.tree), row.expected);
  }
  // A third operand is a mistake of the caller and not of the data, so the guard raises instead of
  // returning an error node.
  EXPECT_EQ(Guarded(CasCheckBinaryOperands, "(gcd 1 2 3)"), "raise 156");
}

// Lists of unequal length give err9, an empty list gives err43, and an error inside a list becomes
// the whole result. Scalars join each position: x + {1,2} + 7 + {3,4} has the constants 1+7+3 = 11
// and 2+7+4 = 13.
TEST_F(Guards, ThreadingOverListsAndEquations) {
  struct Row {
    const char* tree;
    const char* expected;
  } rows[] = {
      {"(+ (list 1 2 3) (list 1 2))", "err9"},
      {"(+ (list) 1)", "err43"},
      {"(+ (list) (list))", "err43"},
      {"(+ (list 1 2) x)", "(list (+ 1 x) (+ 2 x))"},
      {"(+ x (list 1 2) 7 (list 3 4))", "(list (+ 11 x) (+ 13 x))"},
      {"(+ (= a 1) 2)", "(= (+ 2 a) 3)"},
      {"(+ (= a 1) (= 2 b))", "(= (+ 2 a) (+ 1 b))"},
      {"(* (= a b) 2)", "(= (* 2 a) (* 2 b))"},
      {"(+ (list 1 2) (list 3 4))", "(list 4 6)"},
      {"(^ (list 1 2) 2)", "(list 1 4)"},
      {"(- (list 5 7) (list 1 2))", "(list 4 5)"},
      {"(+ (list (list 1 2) 3) 1)", "(list (list 2 3) 4)"},
      {"(+ (list 1 err16) 1)", "err16"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tree);
    EXPECT_EQ(Eval(row.tree), row.expected);
  }
}

TEST_F(Guards, PairwiseThreadingKeepsTheOperandOrder) {
  // x^{1,2} and {1,2}^x differ: the list stays on its own side.
  EXPECT_EQ(Run([] { return Text(CasThreadPairwise(Tree("(^ x (list 2 3))"), kOpList)); }), "(list (^ x 2) (^ x 3))");
  EXPECT_EQ(Run([] { return Text(CasThreadPairwise(Tree("(^ (list 2 3) x)"), kOpList)); }), "(list (^ 2 x) (^ 3 x))");
  // Pairwise threading requires exactly two operands and at least one of the given kind. This case
  // has no list and the next has three operands; both raise.
  EXPECT_EQ(Run([] { return Text(CasThreadPairwise(Tree("(^ x y)"), kOpList)); }), "raise 156");
  EXPECT_EQ(Run([] { return Text(CasThreadPairwise(Tree("(+ (list 1) 2 3)"), kOpList)); }), "raise 156");
  EXPECT_EQ(Run([] { return Text(CasThreadOverOperands(Tree("(#198 (list))"))); }), "err43");
  EXPECT_EQ(Run([] { return Text(CasThreadOverOperands(Tree("(#198 x y)"))); }), "raise 156");
  // The sum is built directly because it must have no operands at all. N-ary threading answers
  // err16 for it and does not raise.
  EXPECT_EQ(Run([] { return Text(CasThreadNary(CasNewNode(kOpSum, 0), kOpList)); }), "err16");
}

TEST_F(Guards, ThreadingACommandOfSeveralArguments) {
  // Positions of all lists are taken together; scalars are copied.
  EXPECT_EQ(Run([] { return Text(CasThreadOverLists(Tree("(+ (list 1 2) 10 (list 100 200))"), kOpList)); }),
            "(list 111 212)");
  EXPECT_EQ(Run([] { return Text(CasThreadOverLists(Tree("(+ (list 1 2) 10 (list 100 200 300))"), kOpList)); }),
            "err9");
  // One empty list is enough for err43, even beside scalars that could have been copied.
  EXPECT_EQ(Run([] { return Text(CasThreadOverLists(Tree("(+ 1 10 (list))"), kOpList)); }), "err43");
  // With no list to thread over, the node comes back unevaluated, not as 111. CasThreadPairwise
  // raises in the same situation.
  EXPECT_EQ(Run([] { return Text(CasThreadOverLists(Tree("(+ 1 10 100)"), kOpList)); }), "(+ 1 10 100)");
}

// Each element goes through the function by itself: 100, 200 and 300 become 1, 2 and 3, and x
// becomes 1/100 times x. The rows of the result are matrix nodes, so they print as mat whatever
// head the input rows had.
TEST_F(Guards, MatricesAreMappedElementByElement) {
  EXPECT_EQ(Run([] { return Text(CasMapOverMatrix(Tree("(#198 (mat (row 100 200) (row 300 x)))"))); }),
            "(mat (mat 1 2) (mat 3 (* 1/100 x)))");
  EXPECT_EQ(Run([] { return Text(CasMapOverMatrix(Tree("(#198 (mat))"))); }), "err43");
  EXPECT_EQ(Run([] { return Text(CasMatrixRebuild(Tree("(mat (row 1 2) (row 3 4))"), kOpMatrix)); }),
            "(mat (mat 1 2) (mat 3 4))");
  // A tree that is not a matrix passes through the rebuild unchanged, so a caller need not test
  // for one first.
  EXPECT_EQ(Run([] { return Text(CasMatrixRebuild(Tree("(list 1 2)"), kOpMatrix)); }), "(list 1 2)");
}

}  // namespace
