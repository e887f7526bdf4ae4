// The linear solver over expressions: unique, free, inconsistent, short
// and non-linear systems, symbolic coefficients (a contradiction that
// holds a name is left unsolved), and the linearity test.

#include <string>

#include "backup/algebra/calculus/solve/cas_linear_system.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/tests/algebra_values.h"

namespace {

using treetext::Text;
using treetext::Tree;

// Solves small systems given as text and checks both the returned code and the answer. The
// expressions are taken as equal to 0 and are evaluated first, while the list of unknowns goes in
// as parsed. Solve turns the outcome into text, and Means reads that text back and compares it by
// value with the expected list, so a right answer may be arranged in another way. The linearity
// tests call the two predicates directly.
class LinearSystem : public EngineTest {
 protected:
  // The answer and the code for evaluated expressions.
  static std::string Solve(const std::string& expressions, const std::string& unknowns, int* code) {
    std::string shown;
    const CasErrorCode raised = cas::RunGuarded([&] {
      CasNode* result = CasSolveLinearSystem(CasEvaluate(Tree(expressions)), Tree(unknowns), code);
      shown = Text(result);
      CasFreeTree(result);
    });
    return raised == kCasOk ? shown : "raised " + std::to_string(raised);
  }
  static bool Means(const std::string& got, const std::string& want) {
    bool same = false;
    cas::RunGuarded([&] {
      CasNode* a = Tree(got);
      CasNode* b = CasEvaluate(Tree(want));
      same = a->count == b->count;
      // The test of same in the loop condition stops at the first mismatch, and because the counts
      // were compared before, b has an operand for each index used.
      for (std::size_t i = 0; same && i < cas::OperandsOf(a).size(); ++i) {
        const CasNode* ea = cas::OperandsOf(a)[i];
        const CasNode* eb = cas::OperandsOf(b)[i];
        // Entries that are not equations occur when the solver hands back its input, as for a
        // system with too few equations, and these are compared as text.
        if (ea->opcode != kOpEqual || eb->opcode != kOpEqual) {
          same = Text(ea) == Text(eb);
          continue;
        }
        // The unknown on the left must match exactly and in order, while the right side may differ
        // in form as long as its values agree.
        same = Text(cas::OperandsOf(ea)[0]) == Text(cas::OperandsOf(eb)[0]) &&
               algebra_values::SameValues(cas::OperandsOf(ea)[1], cas::OperandsOf(eb)[1]);
      }
      CasFreeTree(a);
      CasFreeTree(b);
    });
    return same;
  }
};

// The second system shows code 5: its second equation is twice the first, so y stays free and is
// listed as y = y. Code 4 needs a contradiction between plain numbers. In a x + a y = 1 with x + y
// = 1, what remains is 0 = 1 - a, which could hold for a = 1, so the answer is code 1 with an
// empty list.
TEST_F(LinearSystem, AnswersByCode) {
  const struct {
    const char* expressions;
    const char* unknowns;
    int code;
    const char* answer;
  } rows[] = {
      {"(list (+ x y -3) (+ x (* -1 y) -1))", "(list x y)", 0, "(list (= x 2) (= y 1))"},
      {"(list (+ x y -1) (+ (* 2 x) (* 2 y) -2))", "(list x y)", 5, "(list (= x (+ 1 (* -1 y))) (= y y))"},
      {"(list (+ x y -1) (+ x y -2))", "(list x y)", 4, "(list)"},
      {"(list (+ x y -1))", "(list x y)", 3, "(list (+ x y -1))"},
      {"(list (+ (^ x 2) -1))", "(list x)", 2, "(list)"},
      {"(list (+ x -1) (+ y -2) (+ x y))", "(list x y)", 1, "(list)"},
      // 0 = b with a name in b is no family for every value of the name.
      {"(list (+ (* a x) y -1) (+ (* a x) y -2))", "(list x y)", 1, "(list)"},
      {"(list (+ (* a x) (* a y) -1) (+ x y -1))", "(list x y)", 1, "(list)"},
      {"(list (+ y (* -2 z) -4) (+ y z 3) (+ (* a y) (* 5 z) 1))", "(list x y z)", 1, "(list)"},
      {"(list (+ x y (* -1 a)) (+ (* 2 x) (* 2 y) (* -2 a)))", "(list x y)", 5, "(list (= x (+ a (* -1 y))) (= y y))"},
      {"(list (+ (* a x) (* -1 b)))", "(list x)", 0, "(list (= x (* b (^ a -1))))"},
      {"(list (+ x (* 2 y) (* 3 z) -14) (+ (* 2 x) y z -7) (+ (* 3 x) (* -1 y) z -4))", "(list x y z)", 0,
       "(list (= x 1) (= y 2) (= z 3))"},
      {"(list (+ (* a x) y -1) (+ x (* b y) -2))", "(list x y)", 0,
       "(list (= x (* (+ b -2) (^ (+ (* a b) -1) -1))) (= y (* (+ (* 2 a) -1) (^ (+ (* a b) -1) -1))))"},
      {"(list (+ y -2) (+ x y -3))", "(list x y)", 0, "(list (= x 1) (= y 2))"},
      {"(list (+ x y z (* -1 a)) (+ x (* -1 y) (* -1 b)) (+ y (* -1 z) (* -1 c)))", "(list x y z)", 0,
       "(list (= x (* 1/3 (+ a (* 2 b) c))) (= y (* 1/3 (+ a (* -1 b) c))) (= z (* 1/3 (+ a (* -1 b) (* -2 c)))))"},
  };
  for (const auto& row : rows) {
    // Not one of the expected codes, so a solver that never sets it is noticed.
    int code = -1;
    const std::string got = Solve(row.expressions, row.unknowns, &code);
    EXPECT_EQ(code, row.code) << row.expressions;
    EXPECT_TRUE(Means(got, row.answer)) << row.expressions << " gave " << got;
  }
}

TEST_F(LinearSystem, LinearityTest) {
  cas::RunGuarded([&] {
    CasNode* xy = Tree("(list x y)");
    const struct {
      const char* e;
      // Only x and y count as unknowns, so a x + b y is linear, and so is the constant 5, which
      // holds neither.
      int linear;
    } rows[] = {{"(+ x y 1)", 1}, {"(+ (* a x) (* b y))", 1}, {"(* x y)", 0}, {"(+ (^ x 2) y)", 0}, {"(sin x)", 0}, {"5", 1}};
    for (const auto& row : rows) {
      CasNode* e = CasEvaluate(Tree(row.e));
      EXPECT_EQ(CasIsLinearIn(e, xy), row.linear) << row.e;
      CasFreeTree(e);
    }
    CasNode* list = CasEvaluate(Tree("(list (+ x y) (+ x -1))"));
    EXPECT_EQ(CasIsLinearSystem(list, xy), 1);
    // The expressions are the same linear ones as before; the answer turns to 0 because sin y is
    // not a plain name.
    CasNode* notNames = Tree("(list x (sin y))");
    EXPECT_EQ(CasIsLinearSystem(list, notNames), 0);
    CasFreeTree(notNames);
    CasFreeTree(list);
    CasFreeTree(xy);
  });
}

TEST_F(LinearSystem, NonListsAreInternalErrors) {
  int code = 0;
  // A sum in place of the list raises an error, so Solve returns the raised code as text and no
  // answer tree.
  EXPECT_EQ(Solve("(+ x 1)", "(list x)", &code), "raised 156");
}

}  // namespace
