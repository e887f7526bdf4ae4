// The Assistant-mode evaluator: the shape the user wrote is kept, names
// stay names, and relations inside sums, products and powers become one
// relation.

#include <cstring>

#include "backup/algebra/functions/assistant/cas_eval_no_simplify.h"
#include "backup/algebra/functions/assistant/cas_relations_in_terms.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/tests/cas_symbols_fixture.h"

namespace {

// Runs CasEvalNoSimplify on small expressions in Assistant mode and compares the results as text.
// SetUp turns the mode on above the symbol fixture and TearDown turns it off again. Most tests
// hand a table of rows to Check, which passes each row to Run; Run parses the tree, evaluates it
// and gets the text from Outcome. In the expected texts errN is an error node returned as the
// value, while "raised N" is an error that left the evaluator.
class AssistantEval : public symtest::SymbolTest {
 protected:
  void SetUp() override {
    SymbolTest::SetUp();
    CasEnableAssistMode();
    CasSetAssistMode(1);
    // Read back because the rows mean nothing outside Assistant mode; a failure here keeps the
    // test body from running.
    ASSERT_EQ(CasIsAssistMode(), 1);
  }
  void TearDown() override {
    // Undoes SetUp in reverse order, so the mode does not carry over into the next test.
    CasSetAssistMode(0);
    CasDisableAssistMode();
    SymbolTest::TearDown();
  }

  static std::string Run(const std::string& tree) {
    // The tree is parsed inside the callback, so an error raised by parsing is caught by Outcome
    // just like one raised by evaluation.
    return Outcome([&] { return CasEvalNoSimplify(treetext::Tree(tree)); });
  }

  struct Row {
    std::string tree;
    std::string expected;
  };
  static void Check(std::initializer_list<Row> rows) {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.tree);
      EXPECT_EQ(Run(row.tree), row.expected);
    }
  }
};

TEST_F(AssistantEval, ShapeAsWrittenAndNamesKeepTheirNames) {
  // With 2 stored in a, (+ a a) must still come back with the name. A nested sum is flattened, (+
  // 1 (+ 2 x)) to (+ 1 2 x), but its numbers are not added; sin 0 stays too, while abs of the
  // number -3 is worked out.
  Store("a", "2");
  Check({
      {"(+ (* 2 3) 4)", "(+ (* 2 3) 4)"},
      {"(+ x x)", "(+ x x)"},
      {"(+ a a)", "(+ a a)"},
      {"(+ 1 (+ 2 x))", "(+ 1 2 x)"},
      {"(sin 0)", "(sin 0)"},
      {"(abs -3)", "3"},
      {"(abs x)", "(abs x)"},
  });
}

TEST_F(AssistantEval, BasicFormsOfDivisionSubtractionRootsAndExp) {
  // Fractions are neither reduced nor refused: 6/4 stays 6/4 and 4/0 is no error. Negating a < b
  // negates both sides and gives opcode 72, where a positive multiple of the same relation gives
  // 71.
  Check({
      {"(/ 6 4)", "6/4"},
      {"(/ 4 0)", "4/0"},
      {"(/ x y)", "(* x (^ y -1))"},
      {"(- a b)", "(+ a (#120 b))"},
      {"(neg 3)", "-3"},
      {"(neg -7/2)", "7/2"},
      {"(neg x)", "(#120 x)"},
      {"(neg (< a b))", "(#72 (#120 a) (#120 b))"},
      {"(sqrt x)", "(^ x 1/2)"},
      {"(exp x)", "(^ e x)"},
      {"(log 10 x)", "(log x)"},
      {"(log e x)", "(ln x)"},
  });
}

TEST_F(AssistantEval, RelationsCombineSideBySide) {
  // Sides combine pairwise once the relations point the same way: c > d is read as d < c, so a < b
  // plus it gives a + d on the left and b + c on the right. A factor of 2 keeps the direction, -2
  // turns it round, 0 leaves an equation, and x of unknown sign is refused. Sums of != are refused
  // because unequal sides can add up to equal ones: 1 != 2 and 2 != 1 give 3 on both sides.
  Check({
      {"(+ (= a b) (= c d))", "(= (+ a c) (+ b d))"},
      {"(+ (= a b) c)", "(= (+ a c) (+ b c))"},
      {"(* (= a b) (= c d))", "(= (* a c) (* b d))"},
      {"(+ (< a b) (> c d))", "(#71 (+ a d) (+ b c))"},
      {"(+ (< a b) (<= c d))", "(#71 (+ a c) (+ b d))"},
      {"(+ (!= a b) (!= c d))", "err43"},
      {"(+ (!= a b) (< c d))", "err43"},
      {"(+ (= 1 2) x)", "err16"},
      {"(* 2 (< a b))", "(#71 (* 2 a) (* 2 b))"},
      {"(* -2 (< a b))", "(#72 (* -2 a) (* -2 b))"},
      {"(* 0 (< a b))", "(= (* 0 a) (* 0 b))"},
      {"(* x (< a b))", "err43"},
      {"(* (!= a b) 2)", "(#174 (* a 2) (* b 2))"},
      {"(* (!= a b) 0)", "(= (* a 0) (* b 0))"},
      {"(^ (= a b) 2)", "(= (^ a 2) (^ b 2))"},
      {"(^ (= a b) (= c d))", "(= (^ a c) (^ b d))"},
      {"(^ 2 (= a b))", "(= (^ 2 a) (^ 2 b))"},
      {"(^ x (< a b))", "err43"},
      {"(* 2 (< 1 x) (< 3 y))", "(#71 (* 2 1 3) (* 2 x y))"},
  });
}

TEST_F(AssistantEval, FunctionsOfRelationsAndLogic) {
  // ln is one-to-one, so unequal arguments have unequal logarithms and the relation passes
  // through; sin takes equal values at different arguments, so there it is refused.
  Check({
      {"(sin (!= a b))", "err43"},
      {"(ln (!= a b))", "(#174 (ln a) (ln b))"},
      {"(ln (< a b))", "err43"},
      {"(and a b)", "(#75 a b)"},
      {"(and (list a b) c)", "(list (#75 a c) (#75 b c))"},
  });
}

TEST_F(AssistantEval, ListsAreThreadedAndMatrixShapesChecked) {
  // Lists combine element by element and must have equal lengths. Plain factors are gathered ahead
  // of the element, so 2 and 3 both precede x. The 1 × 2 matrix cannot be squared.
  Check({
      {"(+ (list 1 2) (list 3 4))", "(list (+ 1 3) (+ 2 4))"},
      {"(+ (list 1 2) (list 1 2 3))", "raised 9"},
      {"(+ (list) 1)", "raised 43"},
      {"(* 2 (list x y) 3)", "(list (* 2 3 x) (* 2 3 y))"},
      {"(+ (mat (row 1 2)) (mat (row 3)))", "raised 9"},
      {"(^ (mat (row 1 2)) 2)", "raised 9"},
      {"(+ (mat (row 1)) (< a b))", "err43"},
  });
}

TEST_F(AssistantEval, ExpandMultipliesOutWithoutCollecting) {
  // A two-term square gets the coefficient 2, but the three-term square is written as nine
  // products, with a*b and b*a kept apart. The power 300 is left unexpanded.
  Check({
      {"(expand (^ (+ a b) 2))", "(+ (^ a 2) (* 2 a b) (^ b 2))"},
      {"(expand (* (+ a b) (+ c d)))", "(+ (* a c) (* a d) (* b c) (* b d))"},
      {"(expand (^ (+ a b c) 2))",
       "(+ (* a a) (* a b) (* a c) (* b a) (* b b) (* b c) (* c a) (* c b) (* c c))"},
      {"(expand (^ (* a b) 3))", "(* (^ a 3) (^ b 3))"},
      {"(expand (^ (+ a b) 300))", "(^ (+ a b) 300)"},
  });
}

TEST_F(AssistantEval, AlgebraModeIsRestoredOnEveryExit) {
  // A raised error inside the algebra-mode evaluation leaves the mode as
  // it was.
  const CasErrorCode code = cas::RunGuarded([] {
    // The scope lives inside the guarded callback, so the error below leaves through it; the check
    // after RunGuarded shows that mode 1 is back.
    cas::ModeScope scope;
    scope.AssistMode(0);
    EXPECT_EQ(CasIsAssistMode(), 0);
    CasRaiseError(kCasErrDomain);
  });
  EXPECT_EQ(code, kCasErrDomain);
  EXPECT_EQ(CasIsAssistMode(), 1);
  EXPECT_EQ(Outcome([] {
              CasNode* x = treetext::Tree("(+ 1 1)");
              CasNode* value = CasEvalInAlgebraMode(x);
              // CasEvalInAlgebraMode leaves its argument to the caller, so x is freed here. The
              // value 2 shows that algebra mode was in force, as Assistant mode keeps sums
              // unadded.
              CasFreeTree(x);
              return value;
            }),
            "2");
  EXPECT_EQ(CasIsAssistMode(), 1);
}

TEST_F(AssistantEval, CallsAreLeftAndProgramsRefused) {
  Function("f", "x", "x^2");
  std::vector<std::uint8_t> item(32, 0);
  const std::uint32_t words[3] = {8, 0, 1};
  std::memcpy(item.data(), words, sizeof words);
  // The text starts after the three words, at byte 12. Its length of 9 is given outright because
  // the zero byte after x would end a C string.
  std::memcpy(item.data() + 12, "x\0Disp x\xFF", 9);
  ASSERT_EQ(McsWriteItem("main", "prog", 71, static_cast<std::uint32_t>(item.size()), item.data()), 0);
  EXPECT_EQ(Run("(call prog (list 3))"), "err42");
}

}  // namespace
