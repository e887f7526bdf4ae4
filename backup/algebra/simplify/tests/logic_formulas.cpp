// The logic machinery: the truth decision of operands, the relation normal
// form, the interval tables of two relations on one side, and the and, or,
// not and xor operators with their rewriting rules.
//
// Relations holding names are decided by solving them for their first
// name.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_dispatch_table.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/functions/truth/cas_judge_relation.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/logic/cas_conditions.h"
#include "backup/algebra/simplify/logic/cas_formulas.h"
#include "backup/algebra/simplify/logic/cas_logic_operators.h"
#include "backup/algebra/simplify/logic/cas_relation_normal_form.h"
#include "backup/algebra/simplify/logic/cas_relation_pairs.h"
#include "backup/algebra/simplify/tests/shown_or_raised.h"

namespace {

using treetext::Tree;

// Tree text with the relation and logic operators written as symbols.
std::string FormulaText(const CasNode* tree) {
  std::string text = treetext::Text(tree);
  // Each key ends in a space, so that "(#71 " cannot match the start of a longer opcode number. An
  // operator missing from this table would show up as its number in the expected strings.
  const std::pair<const char*, const char*> names[] = {
      {"(#71 ", "(< "},   {"(#72 ", "(> "},  {"(#73 ", "(<= "}, {"(#74 ", "(>= "}, {"(#174 ", "(!= "},
      {"(#75 ", "(and "}, {"(#76 ", "(or "}, {"(#77 ", "(not "}, {"(#78 ", "(xor "},
  };
  // The search resumes at the place just replaced. That cannot loop, because no replacement
  // contains a # and so none can match a key again.
  for (const auto& [from, to] : names)
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
      text.replace(at, std::string(from).size(), to);
  return text;
}

class Logic : public ShownOrRaisedTest {
 protected:
  static std::string Eval(const char* tree) {
    return Run([&] { return FormulaText(CasEvaluate(Tree(tree))); });
  }
};

// The empty class only gives the cases that go through solving a suite name of their own, so they
// can be filtered separately.
class LogicSolving : public Logic {};

// A decided operand becomes err246 for true or err247 for false. A nonzero number is true and 0 is
// false, a name stays as it is, and a comparison that cannot be decided, such as one with a
// complex number, gives err201. In x = x + 1 the sides differ by the constant 1, so it is false
// without any solving.
TEST_F(Logic, TruthDecisions) {
  struct Row {
    const char* tree;
    const char* decided;
  } rows[] = {
      {"(< 1 2)", "err246"},
      {"(= 2 3)", "err247"},
      {"(!= 2 3)", "err246"},
      {"(<= 2 2)", "err246"},
      {"(> (^ 2 1/2) 1)", "err246"},
      {"(= x x)", "err246"},  // identical sides need no solving
      {"(!= x x)", "err247"},
      {"(= x (+ x 1))", "err247"},  // a constant difference
      {"3", "err246"},
      {"0", "err247"},
      {"pi", "err246"},
      {"x", "x"},  // no constant: left as it is
      {"(and a b)", "(and a b)"},
      {"err18", "err247"},
      {"err241", "err246"},
      {"err201", "err201"},
      {"err16", "err16"},
      {"\"s\"", "err43"},
      {"(= (const 1) (const 1))", "err246"},
      {"(< (const 1) (const 1))", "err247"},
      {"(= (const 1) 2)", "err201"},
      {"(< (c 1 1) 2)", "err201"},
      {"(c 0 1)", "err16"},
      {"(< x 1)", "(list (< x 1))"},  // one condition: the solver's answer
      {"(= (^ x 2) 1)", "(or (= x 1) (= x -1))"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tree);
    EXPECT_EQ(Run([&] { return FormulaText(CasJudgeCopyOf(Tree(row.tree))); }), row.decided);
  }
}

// Terms with names go to the left and the constant to the right: 2x + 3 < 7 becomes 2x < 4, and y
// cancels from x + y = y + 1. A negative left side is negated together with the operator, so -x >=
// 2 becomes x <= -2. Without names the left side is 0, as 3 < 5 turns into 0 < 2.
TEST_F(Logic, RelationNormalForm) {
  struct Row {
    const char* tree;
    const char* normal;
  } rows[] = {
      {"(< (+ (* 2 x) 3) 7)", "(< (* 2 x) 4)"},  // no coefficient divided out
      {"(< 5 x)", "(> x 5)"},
      {"(< 3 5)", "(< 0 2)"},
      {"(= (+ x y) (+ y 1))", "(= x 1)"},
      {"(>= (* -1 x) 2)", "(<= x -2)"},
      {"(!= (+ x 1) (* 2 x))", "(!= x 1)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tree);
    EXPECT_EQ(Run([&] { return FormulaText(CasNormalizeRelation(CasEvaluate(Tree(row.tree)))); }), row.normal);
  }
  // The middle term x of 1 < x < 3 belongs to both halves. A chain may be nested on the left or on
  // the right, and both shapes split in reading order.
  EXPECT_EQ(Run([] { return FormulaText(CasSplitInequalityChains(Tree("(< (< 1 x) 3)"))); }), "(and (< 1 x) (< x 3))");
  EXPECT_EQ(Run([] { return FormulaText(CasSplitInequalityChains(Tree("(> a (> b c))"))); }), "(and (> a b) (> b c))");
}

// Two relations agree when their differences and operators match, directly or both mirrored: x < 1
// is x - 1 < 0 and 1 > x is 1 - x > 0. Operands that are not relations give 0 even when they are
// identical.
TEST_F(Logic, SameCondition) {
  struct Row {
    const char* a;
    const char* b;
    int same;
  } rows[] = {
      {"(< x 1)", "(> 1 x)", 1},  // mirrored operators, opposite differences
      {"(< x 1)", "(< (+ x 1) 2)", 1},
      {"(< x 1)", "(<= x 1)", 0},
      {"(= x 2)", "(= 2 x)", 1},
      {"(= x 2)", "(!= x 2)", 0},
      {"(< x 1)", "(< y 1)", 0},
      {"x", "x", 0},  // relations only
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.a) + " " + row.b);
    EXPECT_EQ(Run([&] { return std::to_string(CasRelationsSameCondition(Tree(row.a), Tree(row.b))); }),
              std::to_string(row.same));
  }
}

// Two relations with the same left side are treated as parts of the number line. An empty overlap
// gives err247 and a union that covers the whole line gives err246: x > 1 or x < 3 leaves no
// number out. When the bounds cannot be compared, as with a and 1, both relations are kept side by
// side.
TEST_F(Logic, IntervalTables) {
  struct Row {
    const char* a;
    const char* b;
    const char* conjunction;
    const char* disjunction;
  } rows[] = {
      {"(> x 1)", "(> x 3)", "(> x 3)", "(> x 1)"},
      {"(< x 1)", "(> x 3)", "err247", "(or (< x 1) (> x 3))"},
      {"(> x 1)", "(< x 3)", "(and (> x 1) (< x 3))", "err246"},
      {"(<= x 2)", "(>= x 2)", "(= x 2)", "err246"},
      {"(< x 2)", "(> x 2)", "err247", "(!= x 2)"},
      {"(= x 2)", "(!= x 2)", "err247", "err246"},
      {"(= x 2)", "(< x 2)", "err247", "(<= x 2)"},
      {"(= x 2)", "(< x 3)", "(= x 2)", "(< x 3)"},
      {"(= x 2)", "(= x 3)", "err247", "(or (= x 2) (= x 3))"},
      {"(!= x 2)", "(<= x 2)", "(< x 2)", "err246"},
      {"(!= x 2)", "(> x 3)", "(> x 3)", "(!= x 2)"},
      {"(!= x 2)", "(!= x 3)", "(and (!= x 2) (!= x 3))", "err246"},
      {"(< x 3)", "(= x 5)", "err247", "(or (< x 3) (= x 5))"},
      {"(> x 3)", "(= x 5)", "(= x 5)", "(> x 3)"},
      {"(< x a)", "(< x 1)", "(and (< x a) (< x 1))", "(or (< x a) (< x 1))"},  // not comparable
      // x - y > 0 against y - x > 1: the second is mirrored to x - y < -1.
      {"(> (+ x (* -1 y)) 0)", "(> (+ y (* -1 x)) 1)", "err247", "(or (> (+ x (* -1 y)) 0) (< (+ x (* -1 y)) -1))"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.a) + " " + row.b);
    // The trees are built anew for each call, so whatever the conjunction does to its operands
    // cannot reach the disjunction.
    EXPECT_EQ(Run([&] { return FormulaText(CasAndRelationPair(Tree(row.a), Tree(row.b))); }), row.conjunction);
    EXPECT_EQ(Run([&] { return FormulaText(CasOrRelationPair(Tree(row.a), Tree(row.b))); }), row.disjunction);
  }
}

// A neutral truth value drops out, and a single operand left over is returned without its
// operator: (and (#212) y) is y. Numbers count by being zero or not, so 3 xor 5 is false because
// both are true. Strings and matrices give err43.
TEST_F(Logic, TruthValuesAndConstants) {
  struct Row {
    const char* tree;
    const char* result;
  } rows[] = {
      {"(and err246 err247)", "err247"},
      {"(or err246 err247)", "err246"},
      {"(and (#212) y)", "y"},
      {"(or (#211) y)", "y"},
      {"(xor (< 1 2) (< 2 1))", "err246"},
      {"(xor 3 5)", "err247"},
      {"(and 2 0)", "err247"},
      {"(or 2 0)", "err246"},
      {"(not (< 1 2))", "err247"},
      {"(not err247)", "err246"},
      {"(not err201)", "err201"},  // Undefined, neither true nor false
      {"(and (= 1 1) (< 2 3))", "err246"},
      {"(and err16 y)", "err16"},  // a real error is the result
      {"(and \"s\" y)", "err43"},
      {"(or (mat (row 1)) y)", "err43"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tree);
    EXPECT_EQ(Eval(row.tree), row.result);
  }
}

// The rules treat a name and its negation as literals of one kind. For (or (xor a b) (not a)), a
// false makes it true and a true leaves not b, hence (or (not a) (not b)). For (xor (or a b) a), a
// true gives false and a false gives b, hence b and not a.
TEST_F(Logic, Literals) {
  struct Row {
    const char* tree;
    const char* result;
  } rows[] = {
      {"(and a (not a))", "err247"},
      {"(or a (not a))", "err246"},
      {"(xor a (not a))", "err246"},
      {"(xor a a)", "err247"},
      {"(xor a err246)", "(not a)"},
      {"(xor a err247)", "a"},
      {"(and (or a b) a)", "a"},
      {"(or (and a b) a)", "a"},
      {"(and (or a b) (not a))", "(and (not a) b)"},
      {"(and (xor a b) a)", "(and a (not b))"},
      {"(xor (and a b) a)", "(and (not b) a)"},
      {"(xor (xor a b) (xor a c))", "(xor b c)"},
      {"(xor (not a) b)", "(xor b (not a))"},
      {"(not (not a))", "a"},
      {"(not (and a b))", "(or (not a) (not b))"},
      {"(and a (and b a))", "(and a b)"},
      {"(and (or a b) (xor a b))", "(xor a b)"},
      {"(or (and a b) (xor a b))", "(or a b)"},
      {"(or (xor a b) a)", "(or a b)"},
      {"(or (xor a b) (not a))", "(or (not a) (not b))"},
      {"(or (and a b) (not a))", "(or (not a) b)"},
      {"(xor (and a b) (or a b))", "(xor a b)"},
      {"(xor (and a b) (or (not a) (not b)))", "err246"},
      {"(xor (or a b) a)", "(and b (not a))"},
      {"(and (xor a b) (xor a (not b)))", "err247"},  // complementary xor terms
      {"(or (xor a b) (xor a (not b)))", "err246"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tree);
    // The texts are compared literally, so the order of operands counts as well. An equivalent
    // formula written in another order fails here.
    EXPECT_EQ(Eval(row.tree), row.result);
  }
}

// Relations turn into their opposites and an or becomes an and of negations. An xor needs only one
// operand negated, since not (a xor b) equals (not a) xor b; if an operand already carries a not,
// that one is removed instead. A real error such as err16 stays what it is.
TEST_F(Logic, NegationPushedInward) {
  struct Row {
    const char* tree;
    const char* negated;
  } rows[] = {
      {"(= a b)", "(!= a b)"},       {"(!= a b)", "(= a b)"},    {"(< a b)", "(>= a b)"},
      {"(> a b)", "(<= a b)"},       {"(<= a b)", "(> a b)"},    {"(>= a b)", "(< a b)"},
      {"(or a b)", "(and (not a) (not b))"},
      {"(xor a b)", "(xor (not a) b)"},
      {"(xor a (#77 b))", "(xor a b)"},
      {"(#212)", "err247"},            {"err247", "err246"},       {"err16", "err16"},
      {"(< (< 1 x) 3)", "(or (>= 1 x) (>= x 3))"},  // a chain is split first
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tree);
    EXPECT_EQ(Run([&] { return FormulaText(CasNegateFormula(Tree(row.tree))); }), row.negated);
  }
}

// Lists pair up by position, and a plain operand joins each element. A list of one element is not
// stretched to fit a longer one, so lengths 2 and 1 give err9.
TEST_F(Logic, ListsAreThreaded) {
  EXPECT_EQ(Eval("(and (list a b) c)"), "(list (and a c) (and b c))");
  EXPECT_EQ(Eval("(and (list a b) (list c d))"), "(list (and a c) (and b d))");
  EXPECT_EQ(Eval("(or (list a b) (list c))"), "err9");
  EXPECT_EQ(Eval("(not (list a err246))"), "(list (not a) err247)");
}

// The same combinations are checked here through full evaluation. Exactly one of x > 1 and x > 3
// holds where x > 1 and x <= 3. With 0 < x < 5, the group x < 1 or x > 3 splits into 0 < x < 1 and
// 3 < x < 5, and in each part the bound that adds nothing is dropped.
TEST_F(LogicSolving, RelationsOnOneSide) {
  struct Row {
    const char* tree;
    const char* result;
  } rows[] = {
      {"(and (> x 1) (> x 3))", "(> x 3)"},
      {"(and (> x 1) (< x 0))", "err247"},
      {"(and (<= x 2) (>= x 2))", "(= x 2)"},
      {"(or (> x 1) (< x 3))", "err246"},
      {"(or (< x 2) (> x 2))", "(!= x 2)"},
      {"(or (= x 2) (< x 2))", "(<= x 2)"},
      {"(and (> x a) (> x 1))", "(and (< (+ a (* -1 x)) 0) (> x 1))"},  // two left sides
      {"(not (< x 3))", "(>= x 3)"},
      {"(not (= x 1))", "(!= x 1)"},
      {"(and (< 5 x) (< x 7))", "(and (> x 5) (< x 7))"},
      {"(xor (> x 1) (> x 3))", "(and (> x 1) (<= x 3))"},
      {"(and (> x 0) (or (< x 1) (> x 3)))", "(or (> x 3) (and (> x 0) (< x 1)))"},
      // the or-group and the relations are distributed over one another
      {"(and (or (< x 1) (> x 3)) (and (> x 0) (< x 5)))",
       "(or (and (< x 5) (> x 3)) (and (> x 0) (< x 1)))"},
      {"(or (and (< 1 x) (< x 3)) y)", "(or (and (> x 1) (< x 3)) y)"},
      {"(and (or x y) (> z 1))", "(and (> z 1) (or x y))"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tree);
    EXPECT_EQ(Eval(row.tree), row.result);
  }
}

// Conditions decided by themselves drop out: x = x is true and vanishes from an and, y != y is
// false and vanishes from an or. Chains are split before combining, so 1 < x < 3 and x > 2 loses
// the weaker x > 1.
TEST_F(Logic, SolverConditions) {
  struct Row {
    const char* a;
    const char* b;
    bool isAnd;
    // The flag in each row picks the and or the or function, so a row checks only one of them.
    const char* result;
  } rows[] = {
      {"(= x x)", "(> y 0)", true, "(> y 0)"},
      {"(< (< 1 x) 3)", "(> x 2)", true, "(and (< x 3) (> x 2))"},
      {"(< x 1)", "(>= x 1)", false, "err246"},
      {"(< 3 x)", "(= x 5)", false, "(> x 3)"},
      {"(!= y y)", "(> x 0)", false, "(> x 0)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.a) + " " + row.b);
    EXPECT_EQ(Run([&] {
                return FormulaText(row.isAnd ? CasAndConditions(Tree(row.a), Tree(row.b))
                                      : CasOrConditions(Tree(row.a), Tree(row.b)));
              }),
              row.result);
  }
  // Orienting mirrors the operator along with the sides, so 3 < x becomes x > 3 and keeps its
  // meaning. In a chain each part is oriented by itself.
  EXPECT_EQ(Run([] { return FormulaText(CasOrientRelation(Tree("(< 3 x)"))); }), "(> x 3)");
  EXPECT_EQ(Run([] { return FormulaText(CasOrientRelation(Tree("(< (< 1 x) 3)"))); }), "(and (> x 1) (< x 3))");
  // Names on both sides can be swapped as well: a < b comes out as b > a, and it is placed after b
  // < c although it came first in the chain.
  EXPECT_EQ(Run([] { return FormulaText(CasOrientRelation(Tree("(< a (< b c))"))); }), "(and (< b c) (> b a))");
}

}  // namespace
