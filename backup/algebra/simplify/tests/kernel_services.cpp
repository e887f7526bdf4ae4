// What the kernel asks of the simplifier now: error merging and failure
// search, sign tests, numeric approximation, releasing holds, the atoms of
// a polynomial, multiplying out, and the negation, subtraction, division,
// root and complex-literal rewrites.

#include <gtest/gtest.h>

#include <string>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_collect_variables.h"
#include "backup/algebra/simplify/sets/cas_error_search.h"
#include "backup/algebra/simplify/sets/cas_operand_sets.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/cas_holds.h"
#include "backup/algebra/simplify/sets/cas_operand_sets.h"
#include "backup/algebra/simplify/relations/cas_sign_helpers.h"
#include "backup/algebra/simplify/cas_simplify_flags.h"

namespace {

using treetext::Text;
using treetext::Tree;

class KernelServices : public EngineTest {
 protected:
  // The work returns the text to compare. The text stays empty if the work raises, so the code
  // that Raised returns decides which of the two is shown.
  template <class Work>
  static std::string Run(Work&& work) {
    std::string shown;
    const CasErrorCode code = Raised([&] { shown = work(); });
    // This code stands for an error that brings its own message, so the number alone would not
    // identify it and the message is added to the text.
    if (code == kCasErrOwnText) return std::string("raise 200 ") + CasErrorMessage();
    return code == kCasOk ? shown : "raise " + std::to_string(code);
  }
};

// The first number is a search through lists, matrices and both sides of relations, which passes
// over codes such as 18, 106, 201 and 246. The second follows only first operands downward and
// reports whatever code it meets there: (list err18 err16) gives 16 and 18. Neither looks inside a
// function, so (sin err16) gives 0 0.
TEST_F(KernelServices, FailureSearchLooksThroughListsMatricesAndRelations) {
  struct Row {
    const char* tree;
    int realError;
    int firstCode;
  };
  const Row rows[] = {
      {"err16", 16, 16},
      {"(list 1 (list 2 err17))", 17, 0},
      {"(list err18 err16)", 16, 18},
      {"(mat (row 1 err9))", 9, 0},
      {"(mat (row err9 1))", 9, 9},
      {"(= x err15)", 15, 0},
      {"(= err246 x)", 0, 246},
      {"(sin err16)", 0, 0},
      {"(list err18 err106 err201)", 0, 18},
      {"x", 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tree);
    EXPECT_EQ(Run([&] {
                const CasNode* t = Tree(row.tree);
                return std::to_string(CasFindRealError(t)) + " " + std::to_string(CasFirstErrorCode(t));
              }),
              std::to_string(row.realError) + " " + std::to_string(row.firstCode));
  }
}

// A merged error node lists its codes in the order they arrived. Adding 16 to err18 and then
// merging err16 still gives err18,16.
TEST_F(KernelServices, MergingErrorNodesKeepsEachCodeOnce) {
  EXPECT_EQ(Run([] { return Text(CasSetUnion(Tree("err18"), Tree("err246"))); }), "err18,246");
  EXPECT_EQ(Run([] {
              CasNode* target = CasNewErrorNode(18);
              CasSetAddUnique(target, CasNewIntegerFromInt(16));
              return Text(CasSetUnion(target, Tree("err16")));
            }),
            "err18,16");
  // The two operands are not treated alike. An error node without codes may be the target and
  // takes over the codes of the other, but as the second operand it raises.
  EXPECT_EQ(Run([] { return Text(CasSetUnion(CasNewNode(kOpError, 0), Tree("err17"))); }), "err17");
  EXPECT_EQ(Run([] { return Text(CasSetUnion(Tree("err17"), CasNewNode(kOpError, 0))); }), "raise 156");
  EXPECT_EQ(Run([] { return Text(CasSetAddUnique(Tree("err17"), CasNewIntegerFromInt(17))); }), "err17");
  // Merging hands back what it took: nothing leaks.
  const std::uint32_t before = cas::PoolBytesInUse();
  EXPECT_EQ(Run([] {
              // The union takes over both trees, so only the merged one is freed afterwards. A
              // duplicate code or an emptied node kept by the union would show up as a higher byte
              // count below.
              CasNode* merged = CasSetUnion(Tree("err18"), Tree("err18"));
              const std::string shown = Text(merged);
              CasFreeTree(merged);
              return shown;
            }),
            "err18");
  EXPECT_EQ(cas::PoolBytesInUse(), before);
}

// A comparison gives 0 for equal, 1 for greater, 2 for less and 3 for unknown. For -3 that reads:
// looks negative, below 0, below 1, and absolute value above 1. Looking negative is a matter of
// form, so -2x does although its sign is unknown, and -1 - 2x does while -1 + x does not.
TEST_F(KernelServices, SignTests) {
  struct Row {
    const char* tree;
    const char* signs;  // looksNegative, vs 0, vs 1, |x| vs 1 (3 unknown)
  };
  const Row rows[] = {
      {"-3", "1 2 2 1"},
      {"0", "0 0 2 2"},
      {"1", "0 1 0 0"},
      {"1/2", "0 1 2 2"},
      {"r-0.5", "1 2 2 2"},
      {"(c 0 -1)", "1 3 3 3"},
      {"(c 2 -1)", "0 3 3 3"},
      {"(* -2 x)", "1 3 3 3"},
      {"(+ -1 (* -2 x))", "1 3 3 3"},
      {"(+ -1 x)", "0 3 3 3"},
      {"pi", "0 1 1 1"},
      {"(+ 3 (* -1 pi))", "1 2 2 2"},  // by its numeric value
      {"inf-1", "0 2 2 1"},
      {"x", "0 3 3 3"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tree);
    EXPECT_EQ(Run([&] {
                const CasNode* t = Tree(row.tree);
                return std::to_string(CasLooksNegative(t)) + " " + std::to_string(CasCompareWithZero(t)) + " " +
                       std::to_string(CasCompareWithOne(t)) + " " + std::to_string(CasCompareAbsWithOne(t));
              }),
              row.signs);
  }
}

// Exact numbers and constants are replaced wherever they stand and names are kept: 1/4 + 2 pi
// becomes 0.25 + 6.28318530718, while x + 1/2 stays a sum. Lists and the two parts of a complex
// number are converted one by one, and even the integer 1 becomes a decimal.
TEST_F(KernelServices, ApproximationTurnsNumbersAndConstantsIntoDecimals) {
  EXPECT_EQ(Run([] { return Text(CasApproximate(Tree("(+ 1/4 (* 2 pi))"))); }), "r6.53318530718");
  EXPECT_EQ(Run([] { return Text(CasApproximate(Tree("(+ x 1/2)"))); }), "(+ r5E-1 x)");
  EXPECT_EQ(Run([] { return Text(CasApproximate(Tree("(list 1/3 e)"))); }), "(list r3.333333333333E-1 r2.71828182845905)");
  EXPECT_EQ(Run([] { return Text(CasApproximate(Tree("(c 1/2 1)"))); }), "(c r5E-1 r1)");
}

TEST_F(KernelServices, HoldsAreReleasedAndMarked) {
  // Only one hold is removed at each place: the doubled hold around x keeps its inner one, while
  // the hold inside sin is also found. The released part is marked for reevaluation.
  EXPECT_EQ(Run([] {
              CasNode* tree = CasReleaseHolds(Tree("(+ (inert (inert x)) (sin (inert y)))"));
              const CasNode* released = tree->u.links.first;
              return Text(tree) + ((released->flags & kCasFlagReevaluate) ? " marked" : " unmarked");
            }),
            "(+ (Inert x) (sin y)) marked");
  // Only the first hold around the given operator is removed. The one around sin x does not match,
  // y is released, and z stays held although it would match too; the answer 1 says that something
  // was found.
  EXPECT_EQ(Run([] {
              CasNode* tree = Tree("(+ (inert (sin x)) (inert (#179 y)) (inert (#179 z)))");
              const int found = CasUnwrapInertOf(&tree, 179);
              return std::to_string(found) + " " + Text(tree);
            }),
            "1 (+ (Inert (sin x)) (apply y) (Inert (apply z)))");
  // The search does not go into a derivative, so the hold there stays and the answer is 0.
  EXPECT_EQ(Run([] {
              CasNode* tree = Tree("(diff (inert (#179 y)) x)");
              return std::to_string(CasUnwrapInertOf(&tree, 179)) + " " + Text(tree);
            }),
            "0 (diff (Inert (apply y)) x)");
  // Popping hands the first operand to the caller and must keep the stored count in step with the
  // links, here 3 down to 2. A node without operands raises.
  EXPECT_EQ(Run([] {
              CasNode* list = Tree("(list a b c)");
              CasNode* first = CasPopFirstOperand(list);
              return Text(first) + " " + Text(list) + " " + std::to_string(list->count);
            }),
            "a (list b c) 2");
  EXPECT_EQ(Run([] { return Text(CasPopFirstOperand(Tree("(#88)"))); }), "raise 156");
}

// A whole-number power counts as its base, so x^3 adds nothing after x, but z^(1/2) and sin w are
// atoms as a whole. The second y is dropped, and the constant pi is not a variable.
TEST_F(KernelServices, AtomsOfAPolynomialInOrderOfAppearance) {
  EXPECT_EQ(Run([] { return Text(CasCollectVariables(Tree("(+ (* 2 y x) (^ x 3) (^ z 1/2) (sin w) y pi)"))); }),
            "(list y x (^ z 1/2) (sin w))");
}

TEST_F(KernelServices, MultiplyingOut) {
  // The flag 0 asks for the expanded form in any case, and products inside a list are reached too.
  EXPECT_EQ(Run([] { return Text(CasMultiplyOutProducts(Tree("(* 2 (+ x 1))"), 0)); }), "(+ 2 (* 2 x))");
  EXPECT_EQ(Run([] { return Text(CasMultiplyOutProducts(Tree("(list (* 3 (+ x 1)))"), 0)); }), "(list (+ 3 (* 3 x)))");
  // With the flag set the shorter form is kept.
  EXPECT_EQ(Run([] { return Text(CasMultiplyOutProducts(Tree("(* (+ a b) (+ c d))"), 1)); }), "(* (+ a b) (+ c d))");
  EXPECT_EQ(Run([] { return Text(CasExpand(Tree("(^ (+ x 1) 2)"))); }), "(+ 1 (* 2 x) (^ x 2))");
}

// Subtraction becomes a sum with a factor -1, division by 2 a factor 1/2, and a root a power 1/2,
// with squares taken out: sqrt(8) is 2 times 2^(1/2). Dividing 1 by 0 gives an infinity node and
// raises nothing. A complex literal with a zero imaginary part, exact or decimal, collapses to its
// real part.
TEST_F(KernelServices, OperatorFormsAreRewritten) {
  struct Row {
    const char* tree;
    const char* expected;
  };
  const Row rows[] = {
      {"(neg x)", "(* -1 x)"},
      {"(- x 1)", "(+ -1 x)"},
      {"(/ x 2)", "(* 1/2 x)"},
      {"(/ 1 0)", "inf0"},
      {"(sqrt x)", "(^ x 1/2)"},
      {"(sqrt 8)", "(* 2 (^ 2 1/2))"},
      {"(c 5 0)", "5"},
      {"(c 5 r0)", "5"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tree);
    EXPECT_EQ(Run([&] { return Text(CasEvaluate(Tree(row.tree))); }), row.expected);
  }
  EXPECT_EQ(Run([] { return Text(CasDispatch(CasNewBinaryRaw(kOpSubtract, CasNewOne(), CasNewOne()))); }), "0");
  // Subtraction needs two operands; the negation of a single one is a separate operator, written
  // neg above.
  EXPECT_EQ(Run([] { return Text(CasDispatch(CasNewUnaryRaw(kOpSubtract, CasNewOne()))); }), "raise 156");
}

TEST_F(KernelServices, CommandSwitches) {
  CasSetFactorActive(1);
  CasSetExpandFlag();
  EXPECT_EQ(CasIsFactorActive(), 1);
  EXPECT_EQ(CasIsExpandInProgress(), 1);
  // Both switches stay set until they are cleared, so the test turns them off again and checks
  // that they really are off.
  CasSetFactorActive(0);
  CasClearExpandFlag();
  EXPECT_EQ(CasIsFactorActive(), 0);
  EXPECT_EQ(CasIsExpandInProgress(), 0);
}

}  // namespace
