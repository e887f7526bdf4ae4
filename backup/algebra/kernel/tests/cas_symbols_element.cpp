// "element" of lists, matrices and and/or/xor chains, and the walk over the
// leaves of such chains.

#include "backup/algebra/kernel/tests/cas_symbols_fixture.h"

namespace {

using symtest::SymbolTest;
using Element = SymbolTest;

// The element node built from prefix text and handed to its handler as the
// evaluator would (operands as written).
std::string Select(const std::string& tree) {
  // The handler is called directly, so nothing has evaluated the operands beforehand. An error it
  // hands back shows as "errN", while one it raises shows as "raised N".
  return SymbolTest::Outcome([&] { return CasEvalElement(treetext::Tree(tree), 0); });
}

// Positions count from 1, and a list takes one of them while a matrix takes a row and then a
// column: 2 1 picks 3 from rows 1 2 and 3 4, and 1 2 picks 2. A wrong number of positions gives
// err45, a position outside the container or not a whole number err16, and a list as position or a
// first operand that is no container err43.
TEST_F(Element, ListsMatricesAndTheirErrors) {
  struct Row {
    std::string tree;
    std::string expected;
  } rows[] = {
      {"(element (list 5 6 7) 2)", "6"},
      {"(element (list 5 6 7) 3)", "7"},
      {"(element (list 5 6 7) 4)", "err16"},
      {"(element (list 5 6 7) 0)", "err16"},
      {"(element (list 5 6 7) -1)", "err16"},
      {"(element (list 5 6 7) 100000)", "err16"},
      {"(element (list 5 6 7) a)", "err16"},
      {"(element (list 5 6 7) (list 1))", "err43"},
      {"(element (list 5 6 7) 2 1)", "err45"},
      {"(element (mat (row 1 2) (row 3 4)) 1)", "err45"},
      {"(element (mat (row 1 2) (row 3 4)) 2 1)", "3"},
      {"(element (mat (row 1 2) (row 3 4)) 1 2)", "2"},
      {"(element (mat (row 1 2) (row 3 4)) 3 1)", "err16"},
      {"(element (mat (row 1 2) (row 3 4)) 1 3)", "err16"},
      {"(element (mat (row 1 2) (row 3 4)) 0 1)", "err16"},
      {"(element (mat (row 1 2) (row 3 4)) 1 0)", "err16"},
      {"(element (mat (row 1 2) (row 3 4)) 1 -1)", "err16"},  // never a huge column
      {"(element (mat (row 1 2) (row 3 4)) 1 r1.5)", "err16"},
      {"(element (mat (row 1 2) (row 3 4)) (list 1) 1)", "err43"},
      {"(element 5 1)", "err43"},
      {"(element \"abc\" 1)", "err43"},
      {"(element (or (= x 1) (= x 2)) 1 1)", "err45"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tree);
    EXPECT_EQ(Select(row.tree), row.expected);
  }
}

// Nesting does not matter, because the leaves are numbered in reading order across mixed
// operators: (and (xor a (or b c)) d) has the leaves a, b, c, d, so 3 gives c and 4 gives d. A
// "not" is no chain and counts as one leaf together with its operand.
TEST_F(Element, AndOrXorChainsCountTheirLeavesFromTheLeft) {
  struct Row {
    std::string tree;
    std::string expected;
  } rows[] = {
      {"(element (or (or (= x 1) (= x 2)) (= x 3)) 3)", "(= x 3)"},
      {"(element (or (= x 1) (or (= x 2) (= x 3))) 3)", "(= x 3)"},
      {"(element (or (= x 1) (or (= x 2) (= x 3))) 2)", "(= x 2)"},
      {"(element (or (= x 1) (= x 2)) 3)", "err16"},
      {"(element (and (xor a (or b c)) d) 3)", "c"},
      {"(element (and (xor a (or b c)) d) 4)", "d"},
      {"(element (and (not a) b) 1)", "(not a)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tree);
    EXPECT_EQ(Select(row.tree), row.expected);
  }
}

TEST_F(Element, PositionsBeyondTheWalksLimitRaiseMemory) {
  EXPECT_EQ(Outcome([] {
              CasNode* chain = treetext::Tree("(or a b)");
              // The chain has two leaves, yet 40000 is raised as code 4 instead of giving the
              // err16 that position 3 gives through the handler. The raise skips the two lines
              // below, so the chain is reclaimed by the pool reset in Outcome.
              CasNode* picked = CasLogicOperandAt(chain, 40000);
              CasFreeTree(chain);
              return picked;
            }),
            "raised 4");
}

TEST_F(Element, NamedContainersAndTheAnswer) {
  Store("v", "{5,6,7}");
  // The parser protects a name container; the handler unprotects it.
  CasProtectKey("v");
  EXPECT_EQ(Select("(element v 2)"), "6");
  EXPECT_EQ(CasIsKeyProtected("v"), 0);
  EXPECT_EQ(Select("(element w 1)"), "err43") << "an undefined name is no container";
  ASSERT_EQ(CasStoreAnswerText("{8,9}"), 0);
  EXPECT_EQ(Select("(element ans 2)"), "9");
}

TEST_F(Element, EvaluatedThroughTheDispatcher) {
  Store("v", "{5,6,7}");
  // The position is an expression here and must become 2 before an element can be picked.
  EXPECT_EQ(Outcome([] { return CasEvaluate(treetext::Tree("(element v (+ 1 1))")); }), "6");
  // The failed selection is an operand of the sum, and its error becomes the result of the whole
  // sum.
  EXPECT_EQ(Outcome([] { return CasEvaluate(treetext::Tree("(+ 1 (element (list 5 6 7) 4))")); }), "err16");
}

}  // namespace
