// The limit engine below the lim command: both sides of a point, the
// real-domain test, continuity, and the structural method's pieces. The
// command itself is checked through the case files (cases/limits.txt) and
// against SymPy (tools/oracles/algebra/limits.cases).

#include <random>
#include <string>

#include "backup/algebra/calculus/limits/cas_limit.h"
#include "backup/algebra/calculus/limits/cas_limit_internal.h"
#include "backup/algebra/calculus/limits/cas_limit_structure.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

namespace {

using treetext::Text;
using treetext::Tree;

// Drives the limit routines one layer at a time on small trees parsed from text, from the whole
// CasLimitAt down to single steps such as splitting off constants or merging logarithms. Each test
// works inside RunGuarded and carries its outcome out as a string or an int, so the comparison
// happens after the trees are freed. Directions are 1 for an approach from above, -1 from below
// and 0 for both sides. The last two pool and series tests work with SeriesSidesScope, which keeps
// an expansion from one side for use on the other.
class Limit : public EngineTest {
 protected:
  // CasLimitAt of the evaluated expression in x, as text ("Failed" for the
  // Failed leaf, "null" for none).
  static std::string At(const std::string& expression, const std::string& point, const std::string& direction) {
    std::string shown;
    const CasErrorCode code = cas::RunGuarded([&] {
      CasNode* result =
          CasLimitAt(CasEvaluate(Tree(expression)), Tree("x"), CasEvaluate(Tree(point)), Tree(direction), 0);
      // Three outcomes are kept apart here: no tree at all, the Failed leaf, and an answer, which
      // may itself be an error leaf such as err201. A raised error is a fourth and shows up as
      // "raised" with its code.
      shown = result == nullptr ? "null" : result->opcode == kOpFailed ? "Failed" : Text(result);
      CasFreeTree(result);
    });
    return code == kCasOk ? shown : "raised " + std::to_string(code);
  }
  template <class Test>
  static int Ask(Test&& test) {
    // Neither 0 nor 1, so a test that raises before answering cannot match an expected value.
    int answer = -1;
    EXPECT_EQ(cas::RunGuarded([&] { answer = test(); }), kCasOk);
    return answer;
  }
};

// 1/x at 0 tends to inf1 from above and to inf-1 from below, so the two-sided request gives
// err201, while 1/x^2 agrees on both sides and gives inf1. At inf1 the approach can only come from
// below, hence direction -1.
TEST_F(Limit, TwoSidesAreComparedAtAFinitePoint) {
  const struct {
    const char* expression;
    const char* point;
    const char* direction;
    const char* expected;
  } rows[] = {
      {"(^ x -1)", "0", "0", "err201"},
      {"(^ x -1)", "0", "1", "inf1"},
      {"(^ x -1)", "0", "-1", "inf-1"},
      {"(^ x -2)", "0", "0", "inf1"},
      {"(* (sin x) (^ x -1))", "0", "0", "1"},
      {"(+ (^ x 2) 1)", "3", "0", "10"},
      {"(^ x -1)", "inf1", "-1", "0"},
      {"y", "0", "0", "y"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(At(row.expression, row.point, row.direction), row.expected)
        << row.expression << " at " << row.point << " direction " << row.direction;
}

// The sign and exponent of the lowest power settle the answer. For -3 x^-2 the exponent is
// negative and even, so the side does not matter and the coefficient gives inf-1; x^-1 changes
// sign with the side; x^3 goes to 0; 2 + x leaves the constant 2. A coefficient of unknown sign,
// as in y/x, stays in the answer as signum y.
TEST_F(Limit, TheLeadingTermDecidesTheSeriesMethod) {
  const struct {
    const char* expression;
    const char* direction;
    const char* expected;
  } rows[] = {
      {"(^ x -2)", "1", "inf1"},           {"(* -3 (^ x -2))", "-1", "inf-1"}, {"(^ x -1)", "-1", "inf-1"},
      {"(^ x -1)", "1", "inf1"},           {"(^ x 3)", "1", "0"},              {"(+ 2 x)", "-1", "2"},
      {"(abs x)", "1", "Failed"},          {"(* y (^ x -1))", "1", "(* inf1 (signum y))"},
  };
  for (const auto& row : rows) {
    std::string shown;
    const CasErrorCode code = cas::RunGuarded([&] {
      // The four trees are handed over to the call, so only the result is freed afterwards.
      CasNode* result = CasLimitBySeries(CasEvaluate(Tree(row.expression)), Tree("x"), Tree("0"), Tree(row.direction));
      shown = result->opcode == kOpFailed ? "Failed" : Text(result);
      CasFreeTree(result);
    });
    EXPECT_EQ(code == kCasOk ? shown : "raised " + std::to_string(code), row.expected)
        << row.expression << " direction " << row.direction;
  }
}

// An answer of 1 means that the expression stops being real on the way to the point. At the end of
// a domain the side decides: asin at 1 leaves with direction 1 and stays with -1, and a two-sided
// request at the end of x^(1/2) gives 0. An odd root such as x^(1/3) is real below 0 too, and ln(y
// + x) at 0 gives 0 because the sign of y is not known.
TEST_F(Limit, RealDomainIsLeftOnlyOutwardOrBeyondTheEnds) {
  const struct {
    const char* expression;
    const char* point;
    const char* direction;
    int expected;
  } rows[] = {
      {"(^ x 1/2)", "0", "-1", 1}, {"(^ x 1/2)", "0", "0", 0},     {"(^ x 1/2)", "0", "1", 0},
      {"(^ x 1/3)", "-1", "0", 0}, {"(ln x)", "-1", "0", 1},       {"(ln x)", "inf1", "-1", 0},
      {"(asin x)", "2", "0", 1},   {"(asin x)", "1", "1", 1},      {"(asin x)", "1", "-1", 0},
      {"(#31 x)", "0", "0", 1},  {"(^ (* -1 x) 1/2)", "inf1", "-1", 1},
      {"(ln (+ y x))", "0", "0", 0},
      // An argument whose first derivatives are 0 at the end leaves by its
      // first one that is not.
      {"(^ (^ x 3) 1/2)", "0", "-1", 1}, {"(^ (^ x 3) 1/2)", "0", "1", 0}, {"(^ (^ x 3) 1/4)", "0", "-1", 1},
      {"(^ (^ (+ 2 (* -1 x)) 3) 3/4)", "2", "1", 1}, {"(^ (^ (+ 2 (* -1 x)) 3) 3/4)", "2", "-1", 0},
      {"(ln (^ x 5))", "0", "-1", 1},   {"(^ (* -1 (^ x 3)) 1/2)", "0", "-1", 0},
      {"(^ (^ x 2) 1/2)", "0", "-1", 0}, {"(acos (+ 1 (^ x 3)))", "0", "1", 1},
  };
  for (const auto& row : rows)
    EXPECT_EQ(Ask([&] {
                CasNode* e = CasEvaluate(Tree(row.expression));
                CasNode* x = Tree("x");
                CasNode* a = CasEvaluate(Tree(row.point));
                CasNode* d = Tree(row.direction);
                // To see the derivative rule at work, take (x^3)^(1/2) at 0 from below: the first
                // two derivatives of x^3 are 0 there and the third is 6, and an odd order from
                // below turns the sign, so the argument goes negative and the answer is 1. From
                // above it stays positive and the answer is 0.
                const int answer = CasLimitLeavesRealDomain(e, x, a, d);
                // This call only reads its trees, unlike CasLimitBySeries, so they are freed here.
                for (CasNode* t : {e, x, a, d}) CasFreeTree(t);
                return answer;
              }),
              row.expected)
        << row.expression << " at " << row.point << " direction " << row.direction;
}

// The answer 0 means "not established" rather than "discontinuous": tan x gets 0 although it is
// continuous at 0. An expression without x, such as ln y, counts as continuous whatever it
// contains.
TEST_F(Limit, Continuity) {
  const struct {
    const char* expression;
    int expected;
  } rows[] = {
      {"(+ (^ x 2) (sin x) (cosh x))", 1}, {"(^ 2 x)", 1},          {"(^ x -1)", 0}, {"(^ x 1/2)", 0},
      {"(ln x)", 0},                       {"(* y (cos (* 3 x)))", 1}, {"(tan x)", 0},  {"(ln y)", 1},
  };
  for (const auto& row : rows)
    EXPECT_EQ(Ask([&] {
                CasNode* e = CasEvaluate(Tree(row.expression));
                CasNode* x = Tree("x");
                CasNode* a = Tree("0");
                const int answer = CasIsContinuousIn(e, x, a);
                for (CasNode* t : {e, x, a}) CasFreeTree(t);
                return answer;
              }),
              row.expected)
        << row.expression;
}

TEST_F(Limit, TheQuotientMethodPutsTheVariableBelow) {
  // x ln x: the variable is the first factor, so ln(x) / x^-1 is
  // differentiated into -x, whose limit is 0.
  std::string shown;
  ASSERT_EQ(cas::RunGuarded([&] {
              CasNode* product = Tree("(* x (ln x))");
              CasNode* x = Tree("x");
              CasNode* a = Tree("0");
              CasNode* d = Tree("1");
              // The product and the other arguments remain the caller's and are freed below
              // together with the result.
              CasNode* result = CasLimitLHopital(product, x, a, d, 0, 0);
              shown = Text(result);
              for (CasNode* t : {product, x, a, d, result}) CasFreeTree(t);
            }),
            kCasOk);
  EXPECT_EQ(shown, "0");
  // A tree that is not a product raises an internal error instead of coming back as Failed, so
  // callers have to check the shape first.
  EXPECT_EQ(cas::RunGuarded([] {
              CasNode* notProduct = Tree("(ln x)");
              CasNode* x = Tree("x");
              CasFreeTree(CasLimitLHopital(notProduct, x, x, x, 0, 0));
            }),
            kCasErrInternal);
}

// Names other than x count as constants, so y atan(x) is bounded. A sine is bounded whatever its
// argument, even inf1, but its reciprocal is not, since the sine passes through 0. An error leaf
// is never taken as bounded.
TEST_F(Limit, Boundedness) {
  const struct {
    const char* tree;
    int expected;
  } rows[] = {
      {"(sin x)", 1},          {"(+ (cos x) 2)", 1},     {"(^ (sin x) 2)", 1}, {"x", 0},
      {"inf1", 0},             {"(* y (atan x))", 1},    {"(ln x)", 0},        {"err201", 0},
      {"(sin inf1)", 1},       {"(^ (sin x) -1)", 0},
  };
  for (const auto& row : rows)
    EXPECT_EQ(Ask([&] {
                CasNode* t = Tree(row.tree);
                CasNode* x = Tree("x");
                CasNode* a = Tree("inf1");
                CasNode* d = Tree("-1");
                const int answer = CasIsBoundedNear(t, x, a, d);
                for (CasNode* n : {t, x, a, d}) CasFreeTree(n);
                return answer;
              }),
              row.expected)
        << row.tree;
}

TEST_F(Limit, ConstantFactorsAreSplitOff) {
  std::string shown;
  ASSERT_EQ(cas::RunGuarded([&] {
              CasNode* tree = CasEvaluate(Tree("(/ (* 3 y (^ x 2)) (* 2 (+ x 1)))"));
              CasNode* x = Tree("x");
              CasNode* y = Tree("y");
              CasNode* constant = nullptr;
              CasNode* rest = nullptr;
              CasSplitQuotientByVar(tree, x, &constant, &rest);
              // Complaints are put in front of the gap, so the single comparison with "0" checks
              // three things: no x in constant, no y in rest, and a product equal to the tree. A
              // split such as 3y/2 and x^2/(x + 1) meets all three.
              shown = std::string(CasTreeContains(x, constant) != 0 ? "x in constant " : "") +
                      (CasTreeContains(y, rest) != 0 ? "y in rest " : "");
              // The difference takes over constant, rest and tree, which is why only gap and the
              // two names are freed.
              CasNode* gap = CasNormalForm(CasMakeDifference(CasMakeProduct(constant, rest), tree));
              shown += Text(gap);
              for (CasNode* t : {gap, x, y}) CasFreeTree(t);
            }),
            kCasOk);
  EXPECT_EQ(shown, "0");
}

TEST_F(Limit, LogarithmsOfTermsGoingToInfinityAreMerged) {
  std::string shown;
  ASSERT_EQ(cas::RunGuarded([&] {
              CasNode* sum = CasEvaluate(Tree("(- (ln (+ x 1)) (ln x))"));
              CasNode* x = Tree("x");
              CasNode* a = Tree("inf1");
              CasNode* d = Tree("-1");
              // Taken one by one, ln(x + 1) and ln(x) both go to infinity and their difference is
              // undetermined. As one logarithm the argument (x + 1)/x goes to 1, so the limit can
              // be read off.
              CasNode* merged = CasCombineLogTerms(sum, x, a, d);
              shown = merged->opcode == kOpLn ? "one ln" : Text(merged);
              for (CasNode* t : {merged, x, a, d}) CasFreeTree(t);
            }),
            kCasOk);
  EXPECT_EQ(shown, "one ln");
}

TEST_F(Limit, LargeSumsAreNotTakenApart) {
  std::string shown;
  ASSERT_EQ(cas::RunGuarded([&] {
              std::string text = "(+";
              // The step k = 2 adds 2 sin(2x). The sum is passed on without evaluation, so all 80
              // terms reach CasLimitSum, which must give up with Failed rather than work through
              // them.
              for (int k = 1; k <= 80; ++k) text += " (* " + std::to_string(k) + " (sin (* " + std::to_string(k) + " x)))";
              text += ")";
              CasNode* sum = Tree(text);
              CasNode* x = Tree("x");
              CasNode* a = Tree("inf1");
              CasNode* d = Tree("-1");
              CasNode* result = CasLimitSum(sum, x, a, d, 0, 0);
              shown = result->opcode == kOpFailed ? "Failed" : Text(result);
              for (CasNode* t : {sum, x, a, d, result}) CasFreeTree(t);
            }),
            kCasOk);
  EXPECT_EQ(shown, "Failed");
}

TEST_F(Limit, StirlingsFormulaReplacesFactorialsOfTheVariable) {
  std::string shown;
  ASSERT_EQ(cas::RunGuarded([&] {
              CasNode* x = Tree("x");
              CasNode* tree = CasStirlingFactorials(Tree("(* (#33 x) (#33 y))"), x);
              // The first flag alone would also be 1 if nothing had been replaced. The second
              // shows that x! was expanded, because the input holds no e.
              shown = std::to_string(CasTreeHasOpcode(tree, kOpFactorial)) + " " +
                      std::to_string(CasTreeHasOpcode(tree, kOpE));
              CasFreeTree(tree);
              CasFreeTree(x);
            }),
            kCasOk);
  EXPECT_EQ(shown, "1 1");  // y! stays, x! became (2 pi x)^(1/2) x^x e^-x
}

// Inside a SeriesSidesScope, the series of a rational expression at a
// finite point serves the second side: each side's answer is node for node
// the one worked out without the scope, whichever side comes first, and the
// second side then makes next to no break polls. Expressions with fractional
// exponents, logarithms or sines (whose sides can differ) are expanded
// again.
TEST_F(Limit, AnAttemptThatOutgrowsThePoolGivesBackWhatItTookAndItsKeptSeries) {
  ASSERT_EQ(cas::RunGuarded([&] {
              cas::limits::SeriesSidesScope scope;
              scope.expression_ = Tree("(+ x 1)");
              scope.variable_ = Tree("x");
              scope.point_ = Tree("0");
              scope.series_ = Tree("(+ x 1)");
              // Measured with the kept trees already in place, so the amount left after the failed
              // attempt may be smaller than this but not larger.
              const std::uint32_t before = cas::PoolBytesInUse();
              const void* replaced = scope.expression_;
              bool reused = false;
              CasNode* result = cas::limits::WithinPool([&]() -> CasNode* {
                // A series kept anew may sit where the one it replaced was.
                scope.Forget();
                scope.expression_ = Tree("(+ x 1)");
                scope.variable_ = Tree("x");
                scope.point_ = Tree("0");
                scope.series_ = Tree("(+ x 1)");
                // The pool may hand out the address just released, so a changed series cannot be
                // recognised by comparing pointers with the old one. Either way the scope must end
                // up empty.
                reused = scope.expression_ == replaced;
                // Stands in for a pool that runs full. WithinPool has to turn this one error into
                // a null result, drop what the attempt allocated and clear the series kept during
                // it.
                CasRaiseError(kCasErrMemory);
                return nullptr;
              });
              EXPECT_EQ(result, nullptr);
              EXPECT_EQ(scope.expression_, nullptr) << (reused ? "kept at the address it replaced" : "");
              EXPECT_EQ(scope.series_, nullptr);
              EXPECT_LE(cas::PoolBytesInUse(), before);
              // Errors other than memory pass through.
              EXPECT_EQ(cas::RunGuarded([] {
                          cas::limits::WithinPool([]() -> CasNode* {
                            CasRaiseError(kCasErrBreak);
                            return nullptr;
                          });
                        }),
                        kCasErrBreak);
              // An attempt that ends gives its result.
              CasNode* kept = cas::limits::WithinPool([] { return CasNewOne(); });
              EXPECT_EQ(Text(kept), "1");
              CasFreeTree(kept);
            }),
            kCasOk);
}

TEST_F(Limit, SeriesKeptForTheOtherSideGivesEachSidesAnswer) {
  static const char* const kPoints[] = {"0", "1", "-1", "2", "1/2", "b"};
  static const char* const kOthers[] = {"(^ (+ (^ x 2) (^ x 3)) -1/3)", "(^ (+ x -1) -1/3)", "(ln (+ x 2))", "(sin x)"};
  // A fixed seed repeats the same draws on each run with one standard library; the distribution's
  // mapping is left to the library, so another one may draw other cases.
  std::mt19937 random(20);
  auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  int polls = 0;
  // Returning false lets the work go on, so the callback is a pure counter. The number of polls
  // serves as a measure of work that does not depend on the clock.
  engine.breakPoll = [&polls] {
    ++polls;
    return false;
  };
  int reused = 0;
  int rationalRuns = 0;
  for (int round = 0; round < 60; ++round) {
    // (x^n - p^n)·(other or 1) / (x^m - p^m)·(x + k), one draw per statement.
    const char* point = kPoints[round % 3 == 0 ? round % 2 : pick(0, 5)];
    const int n = pick(1, 6);
    const int m = pick(1, 5);
    const int k = pick(-2, 2);
    const int other = pick(0, 7);
    const std::string p = point;
    // With p = 2, n = 3, m = 1, k = 1 and no other factor the text means (x^3 - 8) / ((x - 2)(x +
    // 1)). Both parts vanish at 2, so the limit 12/3 = 4 comes only from the expansion.
    std::string text = "(* (+ (^ x " + std::to_string(n) + ") (* -1 (^ " + p + " " + std::to_string(n) + ")))";
    if (other < 4) text += " " + std::string(kOthers[other]);
    text += " (^ (+ (^ x " + std::to_string(m) + ") (* -1 (^ " + p + " " + std::to_string(m) + "))) -1)";
    text += " (^ (+ x " + std::to_string(k) + ") -1))";
    const bool rational = other >= 4;
    ASSERT_EQ(cas::RunGuarded([&] {
                CasNode* e = CasEvaluate(Tree(text));
                CasNode* a = CasEvaluate(Tree(point));
                auto side = [&](int sign) {
                  return CasLimitBySeries(CasCopyTree(e), Tree("x"), CasCopyTree(a), CasNewIntegerFromInt(sign));
                };
                // Worked out before any scope exists in this round, as the reference. Index 0 is
                // the side from above and index 1 the side from below, which is why first can pick
                // both the sign and the matching entry.
                CasNode* fresh[2] = {side(1), side(-1)};
                for (int first = 0; first < 2; ++first) {
                  // A new scope for each order, so the second order cannot profit from what the
                  // first one kept.
                  cas::limits::SeriesSidesScope scope;
                  const int firstSign = first == 0 ? 1 : -1;
                  const int start = polls;
                  CasNode* one = side(firstSign);
                  const int before = polls;
                  CasNode* two = side(-firstSign);
                  // Reading the answer off the kept series polls a few times.
                  const bool kept = 4 * (polls - before) < before - start;
                  reused += kept && rational ? 1 : 0;
                  rationalRuns += rational ? 1 : 0;
                  if (rational) {
                    EXPECT_TRUE(kept) << text << " at " << point << ": the kept series was not used";
                  }
                  EXPECT_TRUE(CasTreesIdentical(one, fresh[first]) != 0 && CasTreesIdentical(two, fresh[1 - first]) != 0)
                      << text << " at " << point << " first side " << firstSign << "\n  fresh  " << Text(fresh[first])
                      << " / " << Text(fresh[1 - first]) << "\n  scoped " << Text(one) << " / " << Text(two);
                  CasFreeTree(one);
                  CasFreeTree(two);
                }
                CasFreeTree(fresh[0]);
                CasFreeTree(fresh[1]);
                CasFreeTree(e);
                CasFreeTree(a);
              }),
              kCasOk)
        << text << " at " << point;
  }
  EXPECT_EQ(reused, rationalRuns);
  // Guards against draws that would leave the test nearly empty. A rational round counts twice,
  // once per order, so at least 21 of the 60 rounds must be rational.
  EXPECT_GT(rationalRuns, 40);
}

}  // namespace
