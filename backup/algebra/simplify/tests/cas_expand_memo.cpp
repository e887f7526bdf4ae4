// Expansion through the memo against expansion without one: CasExpand
// (whose walker skips evaluating subtrees that are already their own value),
// CasExpandRemembering (a memo kept across calls) and
// CasExpandRememberingWhole (which looks whole trees up first). A running sum grown
// term by term as the common-denominator step grows its numerator, each
// step expanded every way (the shared memo kept across steps) must give the same
// tree, node for node and flags included, or raise the same error. The
// inputs are generated: rational coefficients, several names, powers, abs,
// sin, ln and exp, sums and powers of sums inside the terms, products that
// the evaluator does not finish in one pass (abs(x)*abs(x)).

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/cas_simplify_flags.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/tests/shown_or_raised.h"

namespace {

using treetext::Text;
using treetext::TextWithFlags;
using treetext::Tree;

// Terms in prefix notation over a few names, so that terms meet again and
// their coefficients change as the sum grows.
class MemoTermMaker {
 public:
  explicit MemoTermMaker(unsigned seed) : random_(seed) {}

  std::string Term() {
    std::string text = "(* " + Coefficient();
    const int factors = 1 + Pick(3);
    for (int k = 0; k < factors; ++k) text += " " + Factor();
    return text + ")";
  }

  std::string Factor() {
    switch (Pick(10)) {
      case 0:
        return "(abs " + Name() + ")";
      case 1:
        return "(sin (* " + Small() + " " + Name() + "))";
      case 2:
        return "(exp (* " + Fraction() + " x))";
      case 3:
        return "(ln " + Name() + ")";
      case 4:
        return "(+ " + Name() + " " + Small() + ")";
      case 5:
        return "(^ (+ " + Name() + " " + Name() + ") " + std::to_string(2 + Pick(2)) + ")";
      case 6:
        return "(^ " + Name() + " " + std::to_string(Pick(2) == 0 ? -1 - Pick(2) : 1 + Pick(4)) + ")";
      case 7:
        return "(abs (+ " + Name() + " 1))";
      default:
        return Name();
    }
  }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  std::string Name() {
    static const char* const names[] = {"x", "y", "z", "x"};
    return names[Pick(4)];
  }
  std::string Small() { return std::to_string(1 + Pick(3)); }
  std::string Fraction() {
    static const char* const fractions[] = {"1/2", "-1/3", "2/3", "1"};
    return fractions[Pick(4)];
  }
  std::string Coefficient() {
    static const char* const coefficients[] = {"1", "-1", "2", "1/2", "-3/4", "5", "-2"};
    return coefficients[Pick(7)];
  }
  std::mt19937 random_;
};

class ExpandMemoAgainstPlain : public ShownOrRaisedTest {
 protected:
  // Plain and remembering expansion of a copy of the tree; the failure
  // text names the step.
  static void ExpectSame(const CasNode* tree, CasExpandMemo& memo, const std::string& step) {
    auto shown = [](CasNode* result) {
      std::string text = TextWithFlags(result);
      CasFreeTree(result);
      return text;
    };
    const std::string plain = Run([&] { return shown(CasExpandWithoutMemo(CasCopyTree(tree))); });
    const std::string alone = Run([&] { return shown(CasExpand(CasCopyTree(tree))); });
    const std::string remembered = Run([&] { return shown(CasExpandRemembering(CasCopyTree(tree), memo)); });
    // Looked up whole, twice: the second time finds what the first left.
    const std::string whole = Run([&] { return shown(CasExpandRememberingWhole(CasCopyTree(tree), memo)); });
    const std::string wholeAgain = Run([&] { return shown(CasExpandRememberingWhole(CasCopyTree(tree), memo)); });
    EXPECT_EQ(alone, plain) << step << ", a memo of its own: " << Text(tree);
    EXPECT_EQ(remembered, plain) << step << ", the shared memo: " << Text(tree);
    EXPECT_EQ(whole, plain) << step << ", the shared memo, whole: " << Text(tree);
    EXPECT_EQ(wholeAgain, plain) << step << ", the shared memo, whole again: " << Text(tree);
  }

  // Grows N = expand(N) + expand(n) over the terms, comparing both
  // expansions of N, of n and of a product d*N at every step.
  static void CompareGrowing(const std::vector<std::string>& terms, const char* multiplier) {
    CasExpandMemo memo;
    CasNode* running = nullptr;
    ASSERT_EQ(Raised([&] { running = CasEvaluate(Tree(terms[0].c_str())); }), kCasOk);
    for (std::size_t k = 1; k < terms.size(); ++k) {
      const std::string step = "step " + std::to_string(k);
      CasNode* term = nullptr;
      CasNode* product = nullptr;
      ASSERT_EQ(Raised([&] {
                  term = CasEvaluate(Tree(terms[k].c_str()));
                  product = CasMakeProduct(CasEvaluate(Tree(multiplier)), CasCopyTree(running));
                }),
                kCasOk);
      ExpectSame(running, memo, step + ", running sum");
      ExpectSame(term, memo, step + ", term");
      ExpectSame(product, memo, step + ", product");
      if (::testing::Test::HasFailure()) return;
      const CasErrorCode code = Raised([&] {
        CasFreeTree(product);
        running = CasMakeSum(CasExpandWithoutMemo(running), CasExpandWithoutMemo(term));
      });
      ASSERT_EQ(code, kCasOk) << step;
    }
    CasFreeTree(running);
  }

  static void CompareGenerated(unsigned seed, int sequences, int length) {
    MemoTermMaker maker(seed);
    for (int s = 0; s < sequences; ++s) {
      std::vector<std::string> terms;
      for (int k = 0; k < length; ++k) terms.push_back(maker.Term());
      SCOPED_TRACE("seed " + std::to_string(seed) + ", sequence " + std::to_string(s));
      CompareGrowing(terms, s % 2 == 0 ? "1" : "(+ x 1)");
      if (::testing::Test::HasFailure()) return;
    }
  }
};

TEST_F(ExpandMemoAgainstPlain, GrowingSumsGiveTheSameTrees) {
  // By hand first: a product the evaluator finishes only on a second pass,
  // terms that cancel, powers of sums that meet the running sum's terms.
  CompareGrowing({"(* (abs x) (abs x))", "(* 2 (abs x) (abs x))", "(* (abs x) x)", "(* -1 (abs x) (abs x))"}, "1");
  CompareGrowing({"(* 2 x y)", "(* -2 x y)", "(^ (+ x y) 2)", "(* 3 (sin x) (+ x 1))", "(* -1 (^ x 2))"}, "(+ x 1)");
  CompareGrowing({"(* 1/2 (exp (* 1/2 x)))", "(* (exp (* 1/2 x)) (^ x 2))", "(* -1/2 (exp (* 1/2 x)))"}, "y");
  CompareGenerated(20261214u, 30, 12);
}

TEST_F(ExpandMemoAgainstPlain, AScopeSharesOneMemoAcrossExpansions) {
  // The polynomial code's pattern: the same sum, its parts and multiples of
  // it expanded one after another in one scope, the memo kept throughout;
  // a setting changed inside the scope and a nested scope between uses.
  MemoTermMaker maker(77u);
  for (int s = 0; s < 12; ++s) {
    SCOPED_TRACE("sequence " + std::to_string(s));
    std::string sum = "(+";
    for (int k = 0; k < 6; ++k) sum += " " + maker.Term();
    sum += ")";
    // The first shape comes again at step 3 with the expand switch on,
    // which splits its negative power of a sum.
    const std::string withPower = "(+ (* (^ (+ x 1) -2) y) " + sum + ")";
    const std::string shapes[] = {withPower, "(* (+ x 1) " + sum + ")", "(* -1/2 " + sum + ")", withPower,
                                  "(^ " + sum + " 2)", "(* y " + sum + " " + sum + ")", withPower};
    CasExpandMemoScope scope;
    int step = 0;
    for (const std::string& shape : shapes) {
      CasNode* tree = nullptr;
      ASSERT_EQ(Raised([&] { tree = Tree(shape.c_str()); }), kCasOk);
      auto shown = [](CasNode* result) {
        std::string text = TextWithFlags(result);
        CasFreeTree(result);
        return text;
      };
      if (step == 3) CasSetExpandFlag();
      const std::string plain = Run([&] { return shown(CasExpandWithoutMemo(CasCopyTree(tree))); });
      const std::string shared = Run([&] { return shown(CasExpand(CasCopyTree(tree))); });
      const std::string nested = Run([&] {
        CasExpandMemoScope inner;
        return shown(CasExpand(CasCopyTree(tree)));
      });
      if (step == 3) CasClearExpandFlag();
      EXPECT_EQ(shared, plain) << "step " << step << ": " << shape;
      EXPECT_EQ(nested, plain) << "step " << step << ", nested scope: " << shape;
      CasFreeTree(tree);
      ++step;
    }
    if (::testing::Test::HasFailure()) return;
  }
}

TEST_F(ExpandMemoAgainstPlain, TheSameInOtherSettings) {
  for (int decimal : {0, 1}) {
    for (int complex : {1, 2}) {
      for (int angle : {0, 1}) {
        SCOPED_TRACE("decimal " + std::to_string(decimal) + ", complex " + std::to_string(complex) + ", angle " +
                     std::to_string(angle));
        CasSetDecimalMode(decimal);
        CasSetComplexMode(complex);
        CasSetAngleMode(angle);
        CompareGenerated(31u + static_cast<unsigned>(decimal * 4 + complex * 2 + angle), 6, 8);
      }
    }
  }
}

TEST_F(ExpandMemoAgainstPlain, ASettingChangedBetweenUsesIsNoticed) {
  // A term that is its own expansion with the expand command's switch off
  // and not with it on: the memo filled before the change must not keep it
  // after.
  struct Row {
    const char* term;
    void (*change)();
    void (*restore)();
  } rows[] = {
      {"(* (^ (+ x 1) -2) y)", [] { CasSetExpandFlag(); }, [] { CasClearExpandFlag(); }},
      {"(* 1/3 (^ x 2))", [] { CasSetApproxArith(); }, [] { CasClearApproxArith(); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.term);
    CasExpandMemo memo;
    const std::string sum = std::string("(+ ") + row.term + " y)";
    CasNode* tree = nullptr;
    ASSERT_EQ(Raised([&] { tree = CasEvaluate(Tree(sum.c_str())); }), kCasOk);
    ExpectSame(tree, memo, "before");
    ExpectSame(tree, memo, "again");
    row.change();
    ExpectSame(tree, memo, "after the change");
    row.restore();
    CasFreeTree(tree);
  }
}

TEST_F(ExpandMemoAgainstPlain, TermsThatChangeAreWalkedAgain) {
  // Sums of generated terms that are not yet expanded, each expanded twice
  // with one memo: what the first walk changed must be walked again.
  MemoTermMaker maker(5u);
  CasExpandMemo memo;
  std::vector<std::string> sums = {
      // Cofactor expansions as the determinant builds them: sums of
      // products of a name and a smaller expansion.
      "(+ (* a (+ (* b (+ (* c d) (* -1 e f))) (* -1 g (+ (* c h) (* -1 e k))))) (* -1 m (+ (* b d) (* g f))))",
      "(* (+ (* a b) (* -1 c d)) (+ (* a b) (* c d)) (+ a (* -1 b)))",
  };
  for (int k = 0; k < 40; ++k) sums.push_back("(+ " + maker.Term() + " " + maker.Term() + " " + maker.Term() + ")");
  for (const std::string& sum : sums) {
    SCOPED_TRACE(sum);
    CasNode* tree = nullptr;
    ASSERT_EQ(Raised([&] { tree = Tree(sum.c_str()); }), kCasOk);
    ExpectSame(tree, memo, "first");
    ExpectSame(tree, memo, "second");
    CasFreeTree(tree);
  }
}

TEST_F(ExpandMemoAgainstPlain, TreesThatDifferOnlyInFlagsAreTold) {
  // sin(x*x) with the product marked final is its own value (the evaluator
  // does not enter a final node); the same tree unmarked evaluates to
  // sin(x^2).
  CasExpandMemo memo;
  for (bool final : {true, false}) {
    SCOPED_TRACE(final ? "final" : "not final");
    CasNode* tree = nullptr;
    ASSERT_EQ(Raised([&] { tree = Tree("(+ (sin (* x x)) y)"); }), kCasOk);
    if (final) tree->u.links.first->u.links.first->flags |= kCasFlagFinal;
    ExpectSame(tree, memo, "once");
    ExpectSame(tree, memo, "twice");
    CasFreeTree(tree);
  }
}

}  // namespace
