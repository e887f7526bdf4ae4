// The sum and product signs below their command lines (which the case file
// cases/sums.txt checks): closed forms against partial sums added up one
// term at a time, Gosper's antidifference and its check, the polynomial
// antidifference and interpolation, the taylor methods, and temporary
// names that a stored variable must not reach.

#include <string>
#include <vector>

#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/calculus/sums/cas_critical_values.h"
#include "backup/algebra/calculus/sums/cas_index_step_digits.h"
#include "backup/algebra/calculus/sums/cas_sequence.h"
#include "backup/algebra/calculus/sums/cas_sum_sign.h"
#include "backup/algebra/calculus/sums/cas_taylor.h"
#include "backup/algebra/functions/trig/cas_tan_to_sin_cos.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/tests/cas_symbols_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/polynomial/cas_square_free.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

namespace {

using treetext::Text;
using treetext::Tree;

class Sums : public symtest::SymbolTest {
 protected:
  // The pole test's verdict on the term in k over the evaluated bounds;
  // -1 when it raised.
  using PoleTest = int (*)(const CasNode*, const CasNode*, const CasNode*, const CasNode*);
  static int PoleVerdict(PoleTest test, const char* term, const char* lo, const char* hi) {
    int answer = -1;
    const CasErrorCode code = cas::RunGuarded([&] {
      CasNode* t = Tree(term);
      CasNode* k = Tree("k");
      CasNode* low = CasEvaluate(Tree(lo));
      CasNode* high = CasEvaluate(Tree(hi));
      answer = test(t, k, low, high);
      CasFreeTree(t);
      CasFreeTree(k);
      CasFreeTree(low);
      CasFreeTree(high);
    });
    return code == kCasOk ? answer : -1;
  }

  // The closed form of the sum of term over k from lo to n, with n then
  // set to last, minus the terms from lo to last added one by one: the
  // normal form of the difference ("0" when they agree).
  static std::string ClosedMinusPartial(const std::string& term, int lo, int last) {
    return Outcome([&] {
      CasNode* closed = CasEvaluate(
          Tree("(sumsign " + term + " k " + std::to_string(lo) + " n)"));
      if (closed->opcode == kOpSumSign) return closed;
      CasNode* n = Tree("n");
      CasNode* value = CasNewIntegerFromInt(last);
      closed = CasSubstituteFreeAndEval(closed, n, value);
      CasFreeTree(value);
      CasFreeTree(n);
      CasNode* partial = CasNewZero();
      CasNode* t = CasEvaluate(Tree(term));
      CasNode* k = Tree("k");
      for (int i = lo; i <= last; ++i) {
        CasNode* at = CasNewIntegerFromInt(i);
        partial = CasMakeSum(partial, CasSubstituteFreeAndEval(CasCopyTree(t), k, at));
        CasFreeTree(at);
      }
      CasFreeTree(t);
      CasFreeTree(k);
      return CasNormalForm(CasMakeDifference(CasEvaluate(closed), partial));
    });
  }

  // z(k) - z(k-1) - t(k) at k = 5, 9 and 13, in normal form, joined
  // ("0 0 0" when z is an antidifference); "Failed" when the algorithm
  // gave up.
  static std::string GosperCheck(const std::string& term) {
    std::string shown;
    for (int at : {5, 9, 13}) {
      const std::string gap = Outcome([&] {
        CasNode* k = Tree("k");
        int out = 0;
        CasNode* z = CasGosperAntidifference(CasEvaluate(Tree(term)), k, &out);
        if (out != 0) {
          CasFreeTree(k);
          return z;
        }
        CasNode* here = CasNewIntegerFromInt(at);
        CasNode* before = CasNewIntegerFromInt(at - 1);
        CasNode* atHere = CasSubstituteFreeAndEval(CasCopyTree(z), k, here);
        CasNode* atBefore = CasSubstituteFreeAndEval(z, k, before);
        CasNode* step = CasMakeDifference(atHere, atBefore);
        CasNode* t = CasSubstituteFreeAndEval(CasEvaluate(Tree(term)), k, here);
        CasFreeTree(here);
        CasFreeTree(before);
        CasFreeTree(k);
        return CasNormalForm(CasMakeDifference(step, t));
      });
      if (gap == "(Failed)") return "Failed";
      shown += (shown.empty() ? "" : " ") + gap;
    }
    return shown;
  }
};

// Closed forms with a symbolic upper bound equal the partial sums at whole
// numbers beyond the explicit range; polynomial parts of degree 3 and 4
// beside a power make sparse equation polynomials in Gosper's method.
TEST_F(Sums, ClosedFormsEqualPartialSums) {
  const struct {
    const char* term;
    int lo;
  } rows[] = {
      {"(^ k 6)", 1},
      {"(+ (^ k 3) (* -2 k) 7)", 0},
      {"(^ 2 k)", 0},
      {"(* k (^ 2 k))", 1},
      {"(* (^ k 3) (^ 2 k))", 1},
      {"(* (^ k 4) (^ 3 k))", 1},
      {"(* (+ (^ k 3) 1) (^ 2 k))", 2},
      {"(^ (* k (+ k 1)) -1)", 1},
      {"(^ (* k (+ k 1) (+ k 2)) -1)", 1},
      {"(^ x k)", 0},
      {"(* k (^ x k))", 1},
  };
  for (const auto& row : rows)
    for (int last : {11, 14})
      EXPECT_EQ(ClosedMinusPartial(row.term, row.lo, last), "0") << row.term << " up to " << last;
}

TEST_F(Sums, GosperAnswersAreAntidifferences) {
  const char* const terms[] = {
      "(^ 3 k)", "(* (^ k 2) (^ 2 k))", "(* (^ k 3) (^ 5 k))", "(^ (* k (+ k 1)) -1)", "(* (+ (* 2 k) 1) (^ 2 k))",
  };
  for (const char* term : terms) EXPECT_EQ(GosperCheck(term), "0 0 0") << term;
  // No hypergeometric closed form: the harmonic term and 1/k^2.
  EXPECT_EQ(GosperCheck("(^ k -1)"), "Failed");
  EXPECT_EQ(GosperCheck("(^ k -2)"), "Failed");
}

TEST_F(Sums, TemporaryUnknownsIgnoreStoredValues) {
  Store("__0", "5");
  Store("__1", "7");
  EXPECT_EQ(ClosedMinusPartial("(* k (^ 2 k))", 1, 12), "0");
  EXPECT_EQ(GosperCheck("(* (^ k 2) (^ 2 k))"), "0 0 0");
}

TEST_F(Sums, PolesAndBoundsDecideTheRoute) {
  EXPECT_EQ(Outcome([] {
              return CasNewIntegerFromInt(CasSumPoleInRange(Tree("(^ (+ k -3) -1)"), Tree("k"), Tree("1"), Tree("20")));
            }),
            "1");
  const struct {
    const char* lo;
    const char* hi;
    int pole;
  } rows[] = {{"4", "20", 0}, {"1", "2", 0}, {"-5", "inf1", 1}, {"1/2", "20", 0}};
  for (const auto& row : rows)
    EXPECT_EQ(PoleVerdict(CasSumPoleInRange, "(^ (+ k -3) -1)", row.lo, row.hi), row.pole) << row.lo << ".." << row.hi;
}

TEST_F(Sums, PolesABoundOfNamesMayReachCount) {
  // 1/(k^2 - 1): poles at k = -1 and k = 1.
  const struct {
    const char* lo;
    const char* hi;
    int pole;
  } rows[] = {{"1", "n", 1},     {"2", "n", 0},       {"m", "n", 1},  {"m", "-2", 0},
              {"inf-1", "-3", 0}, {"inf-1", "0", 1}, {"3/2", "n", 0}, {"-5", "inf1", 1}};
  for (const auto& row : rows)
    EXPECT_EQ(PoleVerdict(CasSumPoleMayBeInRange, "(^ (+ (^ k 2) -1) -1)", row.lo, row.hi), row.pole)
        << row.lo << ".." << row.hi;
}

TEST_F(Sums, BoundsLinearInOneNameReachOnlyWhatTheirValuesReach) {
  // 1/(k^2 - 1): poles at k = -1 and k = 1. n to 2n is empty at n = -1 and
  // starts at 0 after it, so only k = 1 is met; n + 5 to 2n + 5 meets none.
  const struct {
    const char* lo;
    const char* hi;
    int pole;
  } rows[] = {{"n", "(* 2 n)", 1},          {"(+ n 2)", "(* 2 n)", 0}, {"(+ n 5)", "(+ (* 2 n) 5)", 0},
              {"(+ n -2)", "(+ n 1)", 1}, {"(* -1 n)", "-4", 0},      {"(* 2 n)", "(+ (* 2 n) 1)", 1}};
  for (const auto& row : rows)
    EXPECT_EQ(PoleVerdict(CasSumPoleMayBeInRange, "(^ (+ (^ k 2) -1) -1)", row.lo, row.hi), row.pole)
        << row.lo << ".." << row.hi;
  // With the pole at -1 alone n to 2n is never reached.
  EXPECT_EQ(PoleVerdict(CasSumPoleMayBeInRange, "(^ (+ k 1) -1)", "n", "(* 2 n)"), 0);
  EXPECT_EQ(PoleVerdict(CasSumPoleMayBeInRange, "(^ (+ k 1) -1)", "(+ n -1)", "(* 2 n)"), 1);
}

// An answer over a range between names stands only where it is the sum or
// product at the values of the name that meet a root of the term.
TEST_F(Sums, AnswersBetweenNamesAreCheckedWhereTheRangeMeetsARoot) {
  const struct {
    const char* answer;
    const char* term;
    const char* lo;
    const char* hi;
    bool product;
    cas::sums::CriticalCheck verdict;
  } rows[] = {
      // written out, the factors cancel the pole at k = 0: -1 at n = -2
      {"(n+4)/n", "1+1/k", "n", "n+3", true, cas::sums::CriticalCheck::Differs},
      // far apart, no factor cancels another
      {"(n+21)(n+22)(n+23)(n+24)/(n*(n+1)(n+2)(n+3))", "(k+21)/k", "n", "n+3", true,
       cas::sums::CriticalCheck::Agrees},
      {"(n-4)(n-3)(n-2)(n-1)/((n+1)(n+2)(n+3)(n+4))", "(k-2)/(k+3)", "n-2", "n+1", true,
       cas::sums::CriticalCheck::Agrees},
      {"(n+3)/(n+4)-(n-1)/n", "k/(k+1)-(k-1)/k", "n", "n+3", false, cas::sums::CriticalCheck::Differs},
      // n to 2n is empty at n = -1 and meets k = 0 at n = 0 alone
      {"(2n+1)/n", "1+1/k", "n", "2n", true, cas::sums::CriticalCheck::Agrees},
      {"(n+1)/n", "1+1/k", "n", "2n", true, cas::sums::CriticalCheck::Differs},
      {"(n+1)/((2n+1)*n)", "1/(k*(k+1))", "n", "2n", false, cas::sums::CriticalCheck::Agrees},
      // n+1 to 2n is empty at n = 0: the product 1, the merged form 1/2
      {"(n+1)/(2(2n+1))", "(k-1)/(k+1)", "n+1", "2n", true, cas::sums::CriticalCheck::Differs},
      // the product is 0 at n = 0, where (n-1)! has no value
      {"(2n)!/(n-1)!", "k", "n", "2n", true, cas::sums::CriticalCheck::Differs},
      // m to n meets k = 0 at endless pairs of values
      {"(n+1)/m", "1+1/k", "m", "n", true, cas::sums::CriticalCheck::Unknown},
  };
  for (const auto& row : rows) {
    cas::sums::CriticalCheck verdict = cas::sums::CriticalCheck::Unknown;
    const CasErrorCode code = cas::RunGuarded([&] {
      CasNode* answer = CasEvaluate(Parse(row.answer));
      CasNode* term = CasEvaluate(Parse(row.term));
      CasNode* k = Tree("k");
      CasNode* lo = CasEvaluate(Parse(row.lo));
      CasNode* hi = CasEvaluate(Parse(row.hi));
      verdict = cas::sums::CheckAtCriticalValues(answer, term, k, lo, hi,
                                                 row.product ? CasProductExplicit : CasSumExplicit);
      for (CasNode* tree : {answer, term, k, lo, hi}) CasFreeTree(tree);
    });
    EXPECT_EQ(code, kCasOk) << row.answer;
    EXPECT_EQ(verdict, row.verdict) << row.answer << " for " << row.term << " over " << row.lo << ".." << row.hi;
  }
}

// Number parts of the index step at whole values; a coefficient whose
// decimal does not end within 13 digits lands beside them once rounded.
TEST_F(Sums, FractionsPastThirteenDigitsAreFound) {
  const struct {
    const char* fraction;
    int past;
  } rows[] = {{"1/3", 1}, {"1/6", 1}, {"5/7", 1}, {"-1/9", 1}, {"1/1125899906842624", 1},
              {"1/1099511627776", 1}, {"1/2", 0}, {"3/8", 0}, {"-1/5", 0}, {"7/1024", 0}, {"1/1000000000000", 0}};
  for (const auto& row : rows) {
    int past = -1;
    EXPECT_EQ(cas::RunGuarded([&] {
                CasNode* f = CasEvaluate(Parse(row.fraction));
                past = cas::sums::FractionPastDecimalDigits(f);
                CasFreeTree(f);
              }),
              kCasOk);
    EXPECT_EQ(past, row.past) << row.fraction;
  }
}

TEST_F(Sums, ExplicitExpansionCountsSymbolicRanges) {
  auto expand = [](const char* lo, const char* hi) {
    return Outcome([&] {
      int out = 0;
      CasNode* term = Tree("k");
      CasNode* k = Tree("k");
      CasNode* low = CasEvaluate(Tree(lo));
      CasNode* high = CasEvaluate(Tree(hi));
      CasNode* result = CasSumExplicit(term, k, low, high, &out);
      CasFreeTree(term);
      CasFreeTree(k);
      CasFreeTree(low);
      CasFreeTree(high);
      return out != 0 ? result : CasNormalForm(result);
    });
  };
  auto normal = [](const char* tree) { return Outcome([&] { return CasNormalForm(CasEvaluate(Tree(tree))); }); };
  // n + (n+1) + (n+2); from n+3 down to n: minus the terms n+1 and n+2.
  EXPECT_EQ(expand("n", "(+ n 2)"), normal("(+ 3 (* 3 n))"));
  EXPECT_EQ(expand("(+ n 3)", "n"), normal("(+ -3 (* -2 n))"));
  EXPECT_EQ(expand("n", "m"), "(Failed)");
}

TEST_F(Sums, AntiproductRules) {
  const struct {
    const char* term;
    const char* expected;
  } rows[] = {
      {"k", "(#33 k)"},
      {"3", "(^ 3 k)"},
      {"(^ 2 k)", "(^ 2 (+ (* 1/2 k) (* 1/2 (^ k 2))))"},
      {"(^ k k)", "err155"},
      {"(sin k)", "err155"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(Outcome([&] {
                CasNode* k = Tree("k");
                CasNode* result = CasAntiproduct(CasEvaluate(Tree(row.term)), k);
                CasFreeTree(k);
                return result;
              }),
              row.expected[0] == '(' && row.expected[1] == '^'
                  ? Outcome([&] { return CasEvaluate(Tree(row.expected)); })
                  : std::string(row.expected))
        << row.term;
}

TEST_F(Sums, GroupingByDenominators) {
  EXPECT_EQ(Outcome([] {
              return CasGroupByDenominator(CasEvaluate(Tree("(+ 1 (* a (^ n -1)) (* b (^ n -1)) (* c (^ (+ n 1) -1)))")));
            }),
            Outcome([] {
              return CasEvaluate(Tree("(+ 1 (* (+ a b) (^ n -1)) (* c (^ (+ n 1) -1)))"));
            }));
}

TEST_F(Sums, PolynomialAntidifferenceAndInterpolation) {
  const struct {
    const char* polynomial;
    const char* expected;
  } rows[] = {
      {"k", "(+ (* 1/2 n) (* 1/2 (^ n 2)))"},
      {"1", "n"},
      {"(^ k 3)", "(+ (* 1/4 (^ n 2)) (* 1/2 (^ n 3)) (* 1/4 (^ n 4)))"},
      {"inf1", "inf1"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(Outcome([&] {
                CasNode* k = Tree("k");
                CasNode* n = Tree("n");
                CasNode* result = CasPolynomialAntidifference(CasEvaluate(Tree(row.polynomial)), k, n);
                CasFreeTree(k);
                CasFreeTree(n);
                return result;
              }),
              Outcome([&] { return CasEvaluate(Tree(row.expected)); }))
        << row.polynomial;
  EXPECT_EQ(Outcome([] {
              CasNode* x = Tree("x");
              CasNode* result = CasNevilleStep(Tree("1"), Tree("2"), Tree("3"), Tree("3"), x);
              CasFreeTree(x);
              return result;
            }),
            "err16");
  EXPECT_EQ(Outcome([] { return CasNewIndexList(3); }), "(list 1 2 3)");
}

// Both taylor methods give the same polynomial where both apply.
TEST_F(Sums, TaylorMethodsAgree) {
  // A taylor node over the evaluated expression, not itself evaluated.
  auto node = [](const char* expression) {
    CasNode* const operands[] = {CasEvaluate(Tree(expression)), Tree("x"), Tree("4"), Tree("0")};
    CasNode* taylor = CasNewNodeOver(kOpTaylor, operands);
    taylor->flags = 0;
    return taylor;
  };
  const char* const expressions[] = {"(^ e x)", "(sin x)", "(* (cos x) (^ e x))", "(ln (+ 1 x))"};
  for (const char* expression : expressions) {
    const std::string bySeries = Outcome([&] { return CasNormalForm(CasExpand(CasTaylorBySeries(node(expression)))); });
    const std::string byDerivatives =
        Outcome([&] { return CasNormalForm(CasExpand(CasTaylorByDerivatives(node(expression)))); });
    EXPECT_EQ(bySeries, byDerivatives) << expression;
    EXPECT_EQ(bySeries.find("taylor"), std::string::npos) << expression;
  }
  // A pole: both decline and hand the node back.
  EXPECT_EQ(Outcome([&] { return CasTaylorBySeries(node("(^ x -1)")); }).rfind("(taylor", 0), 0u);
  EXPECT_EQ(Outcome([&] { return CasTaylorByDerivatives(node("(^ x -1)")); }).rfind("(taylor", 0), 0u);
  EXPECT_EQ(Outcome([] { return CasNewIntegerFromInt(CasHasZeroBasePower(Tree("(+ 1 (^ 0 x))"))); }), "1");
  EXPECT_EQ(Outcome([] { return CasNewIntegerFromInt(CasHasZeroBasePower(Tree("(+ 1 (^ x 0))"))); }), "0");
}

// taylor skips the square-free factoring in front of the series for a sine
// or cosine power, or a product of two: the factoring must give every such
// tree back node for node, flags included.
TEST_F(Sums, SinCosMonomialsComeBackFromTheFactoring) {
  const char* const arguments[] = {"x", "(* 2 x)", "(* 1/3 x)", "(* -1 x)", "(* -5/2 x)", "y", "(+ x 1)"};
  const char* const exponents[] = {"1", "2", "3", "-1", "-2", "-4", "1/2"};
  const char* const functions[] = {"sin", "cos", "tan"};
  std::vector<std::string> texts;
  for (const char* function : functions)
    for (const char* argument : arguments)
      for (const char* exponent : exponents)
        texts.push_back(std::string("(^ (") + function + " " + argument + ") " + exponent + ")");
  const std::size_t singles = texts.size();
  for (std::size_t a = 0; a < singles; a += 2)
    for (std::size_t b = 1; b < singles; b += 3) texts.push_back("(* " + texts[a] + " " + texts[b] + ")");
  texts.push_back("(* 3 (sin x))");
  texts.push_back("(+ (sin x) (cos x))");
  // Trees the factoring changes.
  texts.push_back("(* (sin x) (^ (+ (^ x 2) (* 2 x) 1) -1))");
  texts.push_back("(* (^ (cos x) 2) (+ (^ x 2) (* -1 1)))");
  int accepted = 0;
  for (int complex = 0; complex < 2; ++complex) {
    for (const std::string& text : texts) {
      bool taken = false;
      bool same = true;
      std::string shown;
      const CasErrorCode code = cas::RunGuarded([&] {
        cas::ModeScope scope;
        scope.ComplexAllowed(complex);
        CasNode* x = Tree("x");
        CasNode* prepared = CasTanToSinCos(CasEvaluate(Tree(text.c_str())));
        taken = CasIsSinCosMonomial(prepared, x) != 0;
        if (taken) {
          CasNode* factored = CasFactorRationalSquareFree(CasCopyTree(prepared));
          same = CasTreesIdentical(factored, prepared) != 0;
          shown = Text(prepared) + " factored " + Text(factored);
          CasFreeTree(factored);
        }
        CasFreeTree(prepared);
        CasFreeTree(x);
      });
      ASSERT_EQ(code, kCasOk) << text;
      if (taken) ++accepted;
      EXPECT_TRUE(same) << shown;
    }
  }
  EXPECT_GT(accepted, 300);
}

}  // namespace
