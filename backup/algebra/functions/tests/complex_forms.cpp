// Complex forms and expansion, re and im, and the realness tests.

#include <string>

#include "backup/algebra/functions/complex/cas_complex_forms.h"
#include "backup/algebra/functions/complex/cas_re_im.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/elementary/cas_arg.h"

namespace {

using treetext::Text;
using treetext::Tree;

class ComplexForms : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // This has to follow the base set-up, so that whatever angle mode is chosen there is
    // overridden.
    CasSetAngleMode(1);
  }
};

// Runs fn on the tree under a guard and shows the result (or the raised code).
template <class Fn>
std::string Apply(Fn fn, const std::string& tree) {
  std::string shown;
  const CasErrorCode code = cas::RunGuarded([&] {
    // fn takes over the tree it is given, so the result is the only thing left to free. If fn
    // raises, control leaves the lambda and both the text and the free are skipped.
    CasNode* result = fn(Tree(tree));
    shown = Text(result);
    CasFreeTree(result);
  });
  // "raised N" marks an error that cut the call short; an error node that fn returned normally
  // prints as "errN".
  return code == kCasOk ? shown : "raised " + std::to_string(code);
}

TEST_F(ComplexForms, FormsFromTwoParts) {
  const struct {
    const char* re;
    const char* im;
    const char* expected;
  } rows[] = {
      {"x", "0", "x"},                   // a zero imaginary part leaves the real part
      {"1/2", "3", "(c 1/2 3)"},         // two numbers make a literal
      {"x", "2", "(SymbolicComplex x 2)"},
      {"r1.5", "pi", "(c r1.5 r3.14159265358979)"},  // a real leaf makes the constant part approximate
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.re) + ", " + row.im);
    std::string shown;
    ASSERT_EQ(Raised([&] {
                // Both part trees pass to the form, and freeing z releases them with it.
                CasNode* z = CasMakeComplexForm(Tree(row.re), Tree(row.im));
                shown = Text(z);
                CasFreeTree(z);
              }),
              kCasOk);
    EXPECT_EQ(shown, row.expected);
  }
  EXPECT_EQ(Raised([] { CasMakeComplexForm(Tree("(c 1 2)"), Tree("x")); }), kCasErrInternal)
      << "a complex part is an inconsistency";
}

// Nodes are judged by their kind and at any depth: the one under sin is found as well, and (diff x
// x) counts although its derivative would be a plain 1, because nothing is evaluated first.
TEST_F(ComplexForms, NonAlgebraicFormsAreFound) {
  const struct {
    const char* tree;
    int expected;
  } rows[] = {
      {"(+ x 1)", 0}, {"(+ x (#33 y))", 1}, {"(sin (#181 x))", 1}, {"(* 2 (#99 x y))", 1}, {"x", 0},
      {"(diff x x)", 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.tree);
    // The start value -1 is neither of the two answers, so it cannot pass for one.
    int found = -1;
    ASSERT_EQ(Raised([&] {
                CasNode* t = Tree(row.tree);
                found = CasHasNonAlgebraicForm(t);
                CasFreeTree(t);
              }),
              kCasOk);
    EXPECT_EQ(found, row.expected);
  }
}

// In the results (SymbolicComplex a b) stands for a + b i. The trees are given to the expansion
// unevaluated, so it has to do the arithmetic itself: (1 + i)^2 = 1 + 2i - 1 = 2i is the literal
// (c 0 2).
TEST_F(ComplexForms, ExpansionSplitsSumsProductsAndPowers) {
  CasSetComplexAllowed(1);
  // A bare name is taken as real here even with the complex switch on, so x alone becomes the real
  // part. CasRealPartTree, in PartsOfTrees, answers (re x) under the same switch.
  EXPECT_EQ(Apply(CasComplexExpandTree, "(+ x (c 0 1))"), "(SymbolicComplex x 1)");
  EXPECT_EQ(Apply(CasComplexExpandTree, "(* 2 (c 3 4))"), "(c 6 8)");
  EXPECT_EQ(Apply(CasComplexExpandTree, "(^ (c 1 1) 2)"), "(c 0 2)");
  EXPECT_EQ(Apply(CasComplexExpandTree, "(^ (c 0 1) 0)"), "1");
  // 1/(1 + i) = (1 - i)/2
  EXPECT_EQ(Apply(CasComplexExpandTree, "(^ (c 1 1) -1)"), "(SymbolicComplex 1/2 -1/2)");
  EXPECT_EQ(Apply(CasComplexExpandTree, "(abs (c 0 5))"), "5");
  // The modulus comes out exact, sqrt(9 + 16) = 5.
  EXPECT_EQ(Apply(CasComplexExpandTree, "(abs (c 3 4))"), "5");
  // The expected angle is evaluated so that it has the same canonical form as the result.
  EXPECT_EQ(Apply(CasComplexExpandTree, "(arg (c 0 -3))"), Apply(CasEvaluate, "(* -1/2 pi)"));
  EXPECT_EQ(Apply(CasComplexExpandTree, "(arg -3)"), "pi");
  // Zero has no direction, so its argument is an undefined node, not 0.
  EXPECT_EQ(Apply(CasComplexExpandTree, "(arg 0)"), "err201");
  EXPECT_EQ(Apply(CasComplexExpandTree, "(re (c 3 4))"), "3");
  EXPECT_EQ(Apply(CasComplexExpandTree, "(im (c 3 4))"), "4");
  // An infinity in a product multiplies the summed form back.
  EXPECT_EQ(Apply(CasComplexExpandTree, "(inf (c 1 1))"), "(SymbolicComplex inf1 inf1)");
}

// On an axis the signs of the two parts settle the angle: (0, 3) points straight up and gives
// pi/2, (-3, 0) gives pi. The origin and an unsigned infinite part have no definite direction and
// give err201.
TEST_F(ComplexForms, ArgOfPartsDecidesTheQuadrantWithoutAnArctangent) {
  const struct {
    const char* x;
    const char* y;
    const char* expected;
  } rows[] = {
      {"0", "3", "(* 1/2 pi)"}, {"0", "-3", "(* -1/2 pi)"}, {"-3", "0", "pi"}, {"3", "0", "0"},
      {"0", "0", "err201"},     {"inf0", "1", "err201"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.x) + ", " + row.y);
    std::string shown;
    ASSERT_EQ(Raised([&] {
                CasNode* a = CasComplexArgOfParts(Tree(row.x), Tree(row.y));
                shown = Text(a);
                CasFreeTree(a);
              }),
              kCasOk);
    std::string expected;
    ASSERT_EQ(Raised([&] {
                // Only the expected side is evaluated; the function itself must already return the
                // canonical form.
                CasNode* e = CasEvaluate(Tree(row.expected));
                expected = Text(e);
                CasFreeTree(e);
              }),
              kCasOk);
    EXPECT_EQ(shown, expected);
  }
}

TEST_F(ComplexForms, CExpandLeavesWhatEvaluationLeftInPlace) {
  CasSetComplexAllowed(1);
  // An expand node that evaluation could not finish stays as it is, and the
  // rest of the tree is still expanded.
  EXPECT_EQ(Apply(CasEvalCExpand, "(cExpand (+ (expand x) (c 0 1)))"), "(+ (expand x) (c 0 1))");
  // #33 is one of the forms CasHasNonAlgebraicForm reports, and a sum holding it comes back
  // unchanged.
  EXPECT_EQ(Apply(CasEvalCExpand, "(cExpand (+ x (#33 y)))"), "(+ x (#33 y))");
  // An error operand is passed on as it is, a relation is refused with err43, and a node that is
  // not cExpand raises 156.
  EXPECT_EQ(Apply(CasEvalCExpand, "(cExpand err16)"), "err16");
  EXPECT_EQ(Apply(CasEvalCExpand, "(cExpand (< a b))"), "err43");
  EXPECT_EQ(Apply(CasEvalCExpand, "(sin x)"), "raised 156");
}

// The two calls leave the handler in different ways, first by a normal return and then by a raise
// from deep inside the expansion. A reset placed after the expansion would be skipped in the
// second case, so the restoring must be tied to leaving the scope.
TEST_F(ComplexForms, CExpandPutsTheComplexSwitchBackOnEveryExit) {
  CasSetComplexAllowed(0);
  EXPECT_EQ(Apply(CasEvalCExpand, "(cExpand (+ x (c 0 1)))"), "(+ x (c 0 1))");
  EXPECT_EQ(CasComplexAllowed(), 0);
  // A part that is itself complex raises 156 inside the expansion.
  EXPECT_EQ(Apply(CasEvalCExpand, "(cExpand (+ (SymbolicComplex (c 1 2) x) 1))"), "raised 156");
  EXPECT_EQ(CasComplexAllowed(), 0) << "the switch stays as the user's mode set it";
}

TEST_F(ComplexForms, ModeScopeRestoresWhatItChanged) {
  CasSetAngleMode(1);
  CasSetComplexMode(1);
  CasSetComplexAllowed(0);
  EXPECT_EQ(Raised([] {
              cas::ModeScope scope;
              // The setters can be chained, and each mode they change is put back when `scope` is
              // destroyed.
              scope.AngleMode(0).ComplexMode(2).ComplexAllowed(1);
              EXPECT_EQ(CasGetAngleMode(), 0);
              EXPECT_EQ(CasGetComplexMode(), 2);
              EXPECT_EQ(CasComplexAllowed(), 1);
              // The raise leaves the block while the scope is alive. Getting kCasErrBreak outside
              // shows that the scope lets the error pass, and the three checks below show that it
              // still restored the modes.
              CasRaiseError(kCasErrBreak);
            }),
            kCasErrBreak);
  EXPECT_EQ(CasGetAngleMode(), 1);
  EXPECT_EQ(CasGetComplexMode(), 1);
  EXPECT_EQ(CasComplexAllowed(), 0);
  {
    // The constructor takes the angle mode first and the complex mode second. The inner scope ends
    // at its own closing brace, before the checks, so it must put back the outer 0 and 2 and not
    // the 1 and 1 in force before both.
    cas::ModeScope outer(0, 2);
    { cas::ModeScope inner(1, 1); }
    EXPECT_EQ(CasGetAngleMode(), 0) << "an inner scope restores the outer one's value";
    EXPECT_EQ(CasGetComplexMode(), 2);
  }
  EXPECT_EQ(CasGetAngleMode(), 1);
  EXPECT_EQ(CasGetComplexMode(), 1);
}

// With the switch off a name is real, so re x is x and im x is 0. With it on the same calls must
// leave (re x) and (im x) open, since x may have an imaginary part.
TEST_F(ComplexForms, PartsOfTrees) {
  CasSetComplexAllowed(0);
  EXPECT_EQ(Apply(CasRealPartTree, "x"), "x");
  EXPECT_EQ(Apply(CasImagPartTree, "x"), "0");
  EXPECT_EQ(Apply(CasRealPartTree, "(c 3 4)"), "3");
  EXPECT_EQ(Apply(CasImagPartTree, "(c 3 4)"), "4");
  EXPECT_EQ(Apply(CasRealPartTree, "(< a b)"), "err43");
  // Lists are refused at this level; the handler CasEvalRe is the one that maps over them, as
  // ReAndImHandlers shows.
  EXPECT_EQ(Apply(CasImagPartTree, "(list 1 2)"), "err43");
  EXPECT_EQ(Apply(CasImagPartTree, "(#174 a b)"), "(= 0 0)");
  EXPECT_EQ(Apply(CasRealPartTree, "(abs x)"), "(abs x)");
  EXPECT_EQ(Apply(CasImagPartTree, "(arg x)"), "0");
  CasSetComplexAllowed(1);
  EXPECT_EQ(Apply(CasRealPartTree, "x"), "(re x)");
  EXPECT_EQ(Apply(CasImagPartTree, "x"), "(im x)");
  EXPECT_EQ(Apply(CasRealPart, "(c 3 4)"), "3");
  EXPECT_EQ(Apply(CasImaginaryPart, "(c 3 4)"), "4");
  // CasImaginaryPart gives 0 for a name even with the switch on, unlike CasImagPartTree two checks
  // earlier, so the two are not interchangeable.
  EXPECT_EQ(Apply(CasImaginaryPart, "x"), "0");
}

TEST_F(ComplexForms, ReAndImHandlers) {
  CasSetComplexAllowed(0);
  // Equations side by side; in Real mode "<>" too, im of it as an equation.
  EXPECT_EQ(Apply(CasEvalRe, "(re (= x (c 0 1)))"), "(= x 0)");
  // Each side is taken separately: x is real and has imaginary part 0, i has imaginary part 1,
  // hence 0 = 1. An equation that cannot hold is returned as it stands, not as an error.
  EXPECT_EQ(Apply(CasEvalIm, "(im (= x (c 0 1)))"), "(= 0 1)");
  EXPECT_EQ(Apply(CasEvalIm, "(im (#174 a b))"), "(= 0 0)");
  EXPECT_EQ(Apply(CasEvalRe, "(re (< a b))"), "err43");
  EXPECT_EQ(Apply(CasEvalRe, "(re (list (c 1 2) 3))"), "(list 1 3)");
  EXPECT_EQ(Apply(CasEvalRe, "(re \"s\")"), "err2");
  EXPECT_EQ(Apply(CasEvalIm, "(im err16)"), "err16");
  // re(x (1 + 2i)) in Real mode is x, im of it 2 x.
  EXPECT_EQ(Apply(CasEvalRe, "(re (* x (c 1 2)))"), "x");
  EXPECT_EQ(Apply(CasEvalIm, "(im (* x (c 1 2)))"), Apply(CasEvaluate, "(* 2 x)"));
  EXPECT_EQ(Apply(CasEvalRe, "(sin x)"), "raised 156");
  CasSetComplexAllowed(1);
  EXPECT_EQ(Apply(CasEvalRe, "(re (< a b))"), "err43");
  // Conjugation changes the sign of the imaginary part and keeps the real one. Under the switch z
  // may be complex, so im z and re z remain as symbols.
  EXPECT_EQ(Apply(CasEvalIm, "(im (conjg z))"), Apply(CasEvaluate, "(* -1 (im z))"));
  EXPECT_EQ(Apply(CasEvalRe, "(re (conjg z))"), "(re z)");
}

// Despite the name CasMayBeNonReal, kCasRealYes means that the tree is real and kCasRealNo that it
// is not; kCasRealUnknown leaves it open. Names make the difference between the columns: x and 2^x
// are real in Real mode and undecided once names may be complex.
TEST_F(ComplexForms, RealnessTests) {
  const struct {
    const char* tree;
    int realMode;
    int complexMode;
  } rows[] = {
      {"(ln -2)", kCasRealUnknown, kCasRealUnknown},  // a negative constant argument is not decided
      {"(^ -1/2 1/3)", kCasRealNo, kCasRealNo},
      {"(^ -8 1/3)", kCasRealYes, kCasRealYes},      // an integer base counts as real
      {"(^ 2 x)", kCasRealYes, kCasRealUnknown},
      {"x", kCasRealYes, kCasRealUnknown},
      {"(c 1 2)", kCasRealNo, kCasRealNo},
      {"(c 1 0)", kCasRealYes, kCasRealYes},
      {"(+ 1 (sin x))", kCasRealYes, kCasRealUnknown},
      {"(* x (c 0 1))", kCasRealNo, kCasRealNo},
      {"(asin 2)", kCasRealUnknown, kCasRealUnknown},
      {"inf0", kCasRealUnknown, kCasRealUnknown},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.tree);
    for (int complex : {0, 1}) {
      // The switch is set before the question is asked, since the answer depends on it.
      CasSetComplexAllowed(complex);
      int found = -1;
      ASSERT_EQ(Raised([&] {
                  CasNode* t = Tree(row.tree);
                  found = CasMayBeNonReal(t);
                  CasFreeTree(t);
                }),
                kCasOk);
      EXPECT_EQ(found, complex ? row.complexMode : row.realMode) << "complex " << complex;
    }
  }
  CasSetComplexAllowed(0);
  int atoms[4] = {};
  ASSERT_EQ(Raised([&] {
              CasNode* sum = Tree("(+ 1 x pi)");
              CasNode* power = Tree("(^ 2 1/2)");
              // The sum passes although it is not a single leaf: its terms 1, x and pi are each
              // number-like while names count as real.
              atoms[0] = CasIsNumberLikeAtom(sum);
              atoms[1] = CasIsAbsSplittable(power);
              atoms[2] = CasIsSimpleNumericTree(power);
              CasNode* log = Tree("(ln (+ 1 x))");
              // The three answers above are taken with the switch off, so this line has to stay
              // below them.
              CasSetComplexAllowed(1);  // a name may be complex, so not a plain number
              atoms[3] = CasIsCheapToExpand(log);
              CasFreeTree(sum);
              CasFreeTree(power);
              CasFreeTree(log);
            }),
            kCasOk);
  EXPECT_EQ(atoms[0], 1);
  EXPECT_EQ(atoms[1], 1);
  EXPECT_EQ(atoms[2], 1);
  EXPECT_EQ(atoms[3], 0) << "ln of a sum with a complex name is not cheap";
}

// The part-takers split a product into its first operand and the rest; a
// number times a name gives the name without the division. Against the
// division itself, node for node (flags included), in every arithmetic mode.
TEST_F(ComplexForms, ProductAfterFirstFactorMatchesTheDivision) {
  const char* const numbers[] = {"(c 0 1)",  "(c 0 -1)", "(c 2 3)", "(c 1/2 -5/7)", "2",   "-3", "7/9",
                                 "-1/12",    "123456789012345678901234567890",      "r1.5", "(c r0.5 2)", "-1"};
  const char* const others[] = {"x", "a", "(sin x)", "(* x y)", "(^ x 2)", "(+ x 1)"};
  // Counts the exact cases where a bare name remains, the ones in which the division can be left
  // out.
  int shortcut = 0;
  int compared = 0;
  for (int approx = 0; approx < 2; ++approx) {
    for (int complex = 0; complex < 2; ++complex) {
      for (int decimal = 0; decimal < 2; ++decimal) {
        for (const char* number : numbers) {
          for (const char* other : others) {
            bool same = false;
            bool product = false;
            const CasErrorCode code = cas::RunGuarded([&] {
              cas::ModeScope scope;
              scope.ComplexAllowed(complex);
              // The approximate and decimal settings are not held by `scope`, so they are reset by
              // hand at the end of the lambda.
              if (approx != 0) CasSetApproxArith();
              CasSetDecimalCommand(decimal);
              CasNode* t = CasEvaluate(Tree(std::string("(* ") + number + " " + other + ")"));
              // Evaluation may turn the written product into something else; such cases have no
              // first factor to split off and are passed over.
              product = t->opcode == kOpProduct && t->count >= 2;
              if (product) {
                const CasNode* first = t->u.links.first;
                // `first` points into t, so it is copied, and t itself is copied for both calls.
                // That keeps t whole until it is freed below.
                CasNode* divided = CasMakeQuotient(CasCopyTree(t), CasCopyTree(first));
                CasNode* rest = CasProductAfterFirstFactor(CasCopyTree(t));
                same = CasTreesIdentical(divided, rest) != 0;
                if (approx == 0 && decimal == 0 && rest->opcode == kOpName) ++shortcut;
                CasFreeTree(divided);
                CasFreeTree(rest);
              }
              CasFreeTree(t);
              CasSetDecimalCommand(0);
              CasClearApproxArith();
            });
            ASSERT_EQ(code, kCasOk) << number << " " << other;
            if (!product) continue;
            ++compared;
            EXPECT_TRUE(same) << number << " · " << other << " approx " << approx << " complex " << complex
                              << " decimal " << decimal;
          }
        }
      }
    }
  }
  // Twelve numbers times the two bare names under two complex settings make 48 combinations, so
  // more than 30 must reach the shortcut. The 576 combinations in all must give more than 200
  // products. Without these bounds, skipped cases could leave the test nearly empty.
  EXPECT_GT(shortcut, 30);
  EXPECT_GT(compared, 200);
}

}  // namespace
