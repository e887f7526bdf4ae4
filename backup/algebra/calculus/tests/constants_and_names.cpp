// Arbitrary constants and their counters, derivative marks, the polynomial
// test and the solvers' temporary names.

#include <string>

#include "backup/algebra/calculus/cas_const_counters.h"
#include "backup/algebra/calculus/constants/cas_integer_constants.h"
#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/tests/cas_symbols_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"

namespace {

using treetext::Text;
using treetext::Tree;

// Checks the numbered arbitrary constants const and constn, the derivative marks, the polynomial
// test and the temporary and free names against expected text or flags. Most tests build a tree
// inside Outcome, which turns the result, or the error it ended in, into a string to compare; the
// others run under cas::RunGuarded and carry plain values out through captured variables. The two
// constant counters are state kept outside the trees, so tests that need a particular number set
// the counter first.
class Constants : public symtest::SymbolTest {
 protected:
  static std::string Shown(CasNode* (*make)()) {
    return Outcome([&] { return make(); });
  }
};

// Accepted indices are whole numbers from 1 to 256. Zero, negatives, 257 and fractions, exact or
// real, give error 16, while a name in place of the number gives 43.
TEST_F(Constants, TypedConstantsAreCheckedForRange) {
  const struct {
    const char* tree;
    const char* expected;
  } rows[] = {
      {"(const 1)", "(const 1)"},         {"(constn 256)", "(constn 256)"}, {"(const 0)", "err16"},
      {"(const -3)", "err16"},            {"(const 257)", "err16"},         {"(constn r1.5)", "err16"},
      {"(constn 3/2)", "err16"},          {"(const x)", "err43"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(Outcome([&] { return CasEvalConst(Tree(row.tree)); }), row.expected) << row.tree;
}

// Past 256 the numbering starts again at 1: with the counter at 255, the plus-2 constant would be
// 257 and comes out as 257 - 256 = 1. Building constants leaves the const counter at 255.
TEST_F(Constants, CountersFoldPast256) {
  CasSetConstCounter(255);
  EXPECT_EQ(Shown(CasNewConstAtCounter), "(const 255)");
  EXPECT_EQ(Shown(CasNewConstAtCounterPlus1), "(const 256)");
  EXPECT_EQ(Shown(CasNewConstAtCounterPlus2), "(const 1)");
  EXPECT_EQ(CasGetConstCounter(), 255);
  // Folding applies only upwards: 300 becomes 44, but a negative index is an error.
  EXPECT_EQ(Outcome([] { return CasNewConstNode(-1); }), "err16");
  EXPECT_EQ(Outcome([] { return CasNewConstNode(300); }), "(const 44)");

  CasSetConstnCounter(257);
  EXPECT_EQ(Shown(CasNewConstnAtCounter), "(constn 1)");
  // The constn counter itself reads back folded, 1 rather than 257, not just the constant made
  // from it.
  EXPECT_EQ(CasGetConstnCounter(), 1);
  CasSetConstnCounter(300);
  EXPECT_EQ(Shown(CasNewConstnAtCounter), "(constn 44)");
  EXPECT_EQ(CasGetConstnCounter(), 44);
  CasSetConstnCounter(-1);
  EXPECT_EQ(Shown(CasNewConstnAtCounter), "raised 16");
}

TEST_F(Constants, BuiltConstantsAreFinal) {
  std::uint8_t constFlags = 0;
  std::uint8_t constnFlags = 0;
  // The flags are copied out before the nodes are freed, so the comparisons below touch no freed
  // memory. The constn counter gets a valid value first because a negative one raises 16.
  ASSERT_EQ(cas::RunGuarded([&] {
              CasSetConstnCounter(2);
              CasNode* c = CasNewConstAtCounter();
              CasNode* n = CasNewConstnAtCounter();
              constFlags = c->flags;
              constnFlags = n->flags;
              CasFreeTree(c);
              CasFreeTree(n);
            }),
            kCasOk);
  EXPECT_EQ(constFlags, kCasFlagFinal);
  EXPECT_EQ(constnFlags, kCasFlagFinal | kCasFlagConstant);
}

// Position decides, not the index: constn 2 sits in the first operand and wins over constn 1.
TEST_F(Constants, FindConstnTakesTheFirstInPrefixOrder) {
  EXPECT_EQ(Outcome([] {
              CasNode* tree = Tree("(+ (* 2 (constn 2)) (constn 1))");
              // The found node still belongs to the tree, so it is copied before the tree is
              // freed.
              CasNode* found = CasCopyTree(CasFindConstn(tree));
              CasFreeTree(tree);
              return found;
            }),
            "(constn 2)");
  EXPECT_EQ(Outcome([] {
              CasNode* tree = Tree("(+ x 1)");
              CasNode* found = CasFindConstn(tree);
              CasFreeTree(tree);
              return found == nullptr ? CasNewZero() : CasNewOne();
            }),
            "0");
}

// Ownership is checked from both sides: freeing three marks leaves y usable, and freeing y leaves
// a mark's argument intact.
TEST_F(Constants, DerivativeMarksCopyTheirArgument) {
  EXPECT_EQ(Outcome([] {
              CasNode* y = Tree("y");
              CasNode* mark = CasNewDerivMark1(y);
              CasNode* twice = CasNewDerivMark2(y);
              CasNode* thrice = CasNewDerivMark3(y);
              CasFreeTree(mark);
              CasFreeTree(twice);
              CasFreeTree(thrice);
              return y;  // still whole
            }),
            "y");
  EXPECT_EQ(Outcome([] {
              CasNode* y = Tree("y");
              CasNode* mark = CasNewDerivMark3(y);
              CasFreeTree(y);
              return mark;
            }),
            "(#95 y)");
}

TEST_F(Constants, PolynomialTest) {
  const struct {
    const char* tree;
    int expected;
  } rows[] = {
      {"(* 5 y)", 1},          {"(+ (* x y) (^ x 3))", 1}, {"(+ (^ x 2) (* 3 x))", 1},
      {"(^ e x)", 0},          {"(+ x (sin x))", 0},       {"(^ x 1/2)", 0},
      {"(^ x -1)", 0},         {"(sin x)", 0},             {"7", 1},
  };
  for (const auto& row : rows) {
    // Starts at -1, which matches neither expected answer, so a test that never ran cannot pass.
    int answer = -1;
    ASSERT_EQ(cas::RunGuarded([&] {
                CasNode* tree = CasEvaluate(Tree(row.tree));
                CasNode* x = Tree("x");
                answer = CasIsPolynomialIn(tree, x);
                CasFreeTree(tree);
                CasFreeTree(x);
              }),
              kCasOk);
    EXPECT_EQ(answer, row.expected) << row.tree;
  }
}

TEST_F(Constants, TemporaryNamesAreNeverLookedUp) {
  EXPECT_EQ(Outcome([] { return CasNewIndexedTempName(7); }), "__7");
  EXPECT_EQ(Outcome([] { return CasNewIndexedTempName(-3); }), "__-3");
  EXPECT_EQ(Outcome([] { return CasNewIndexedTempName(100); }), "__100");
  // A value stored under a temporary name does not reach the solvers.
  ASSERT_EQ(cas::RunGuarded([] {
              CasNode* name = CasNewIndexedTempName(3);
              EXPECT_EQ(CasStoreTreeVariable(Tree("5"), name), kCasOk);
              CasFreeTree(name);
            }),
            kCasOk);
  EXPECT_EQ(Outcome([] { return CasEvaluate(CasNewIndexedTempName(3)); }), "__3");
  int isTemp = -1;
  ASSERT_EQ(cas::RunGuarded([&] {
              CasNode* plain = Tree("x__1");
              CasNode* temp = CasNewIndexedTempName(12);
              // Packs both answers into one number, the temporary name in the tens: 10 means it
              // was recognised and x__1, with its underscores inside the name, was not.
              isTemp = CasIsIndexedTempName(temp) * 10 + CasIsIndexedTempName(plain);
              CasFreeTree(plain);
              CasFreeTree(temp);
            }),
            kCasOk);
  EXPECT_EQ(isTemp, 10);
}

// A holds a stored value and B occurs in the tree, so C is the first name left.
TEST_F(Constants, PickedFreeNamesSkipStoredValues) {
  Store("A", "2");
  EXPECT_EQ(Outcome([] {
              CasNode* tree = Tree("(+ B x)");
              CasNode* picked = CasPickFreeName(tree);
              CasFreeTree(tree);
              // The copy is taken before the picked name is released, since Outcome needs a tree
              // of its own.
              CasNode* copy = CasCopyTree(picked);
              CasReleaseFreeName(picked);
              return copy;
            }),
            "C");
}

}  // namespace
