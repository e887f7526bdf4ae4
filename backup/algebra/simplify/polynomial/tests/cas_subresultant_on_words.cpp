// The subresultant remainder sequence of two polynomials whose coefficients
// in the main name are small integer polynomials in one further name runs
// on machine words. Against the sequence on trees, node for node with every
// flag, raises included: generated pairs of products in two names with
// shared factors, signs and leading coefficients in the inner name, and the
// trees that the words refuse.

#include <gtest/gtest.h>

#include <string>

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_poly_divide.h"
#include "backup/algebra/simplify/polynomial/cas_poly_gcd.h"
#include "backup/algebra/simplify/polynomial/cas_subresultant_words.h"
#include "backup/algebra/simplify/polynomial/tests/poly_fixture.h"

namespace {

using polytest::NodesWithFlags;
using polytest::Outcome;
using treetext::Tree;

class SubresultantOnWords : public EngineTest {
 protected:
  void TearDown() override {
    cas::poly::SetSubresultantOnWords(true);
    EngineTest::TearDown();
  }

  // CasGcdExpanded of the two expanded trees shown with flags, then the
  // gcd list of their lists in x (before the sign the gcd of trees gives
  // its answer), the sequence on words or on trees.
  static std::string Shown(const std::string& a, const std::string& b, bool words, bool decimals) {
    cas::poly::SetSubresultantOnWords(words);
    CasResetPool();  // a raise leaves its trees behind
    std::string shown = Outcome([&] {
      CasNode* x = CasExpand(CasEvaluate(Tree(a)));
      CasNode* y = CasExpand(CasEvaluate(Tree(b)));
      if (decimals) CasSetApproxArith();
      CasNode* g = CasGcdExpanded(x, y);
      CasClearApproxArith();
      std::string text = NodesWithFlags(g);
      CasFreeTree(g);
      return text;
    });
    CasClearApproxArith();
    CasResetPool();
    shown += " | " + Outcome([&] {
      CasNode* name = Tree("x");
      CasNode* la = CasBuildCoefficientList(CasExpand(CasEvaluate(Tree(a))), name);
      CasNode* lb = CasBuildCoefficientList(CasExpand(CasEvaluate(Tree(b))), name);
      if (decimals) CasSetApproxArith();
      CasNode* list = CasSubresultantGcd(la, lb);
      CasClearApproxArith();
      std::string text = NodesWithFlags(list);
      CasFreeTree(list);
      CasFreeTree(name);
      return text;
    });
    CasClearApproxArith();
    cas::poly::SetSubresultantOnWords(true);
    return shown;
  }

  // The words' gcd g, and whether g * (p / g) gives back p for both.
  static std::string DividesBoth(const std::string& a, const std::string& b) {
    CasResetPool();
    return Outcome([&] {
      CasNode* g = CasGcdExpanded(CasExpand(CasEvaluate(Tree(a))), CasExpand(CasEvaluate(Tree(b))));
      bool divides = true;
      for (const std::string& text : {a, b}) {
        CasNode* p = CasExpand(CasEvaluate(Tree(text)));
        CasNode* back = CasExpand(CasMakeProduct(CasCopyTree(g), CasPolyDivide(CasCopyTree(p), CasCopyTree(g))));
        divides = divides && CasTreesEqual(back, p);
        CasFreeTree(back);
        CasFreeTree(p);
      }
      std::string text = divides ? "divides" : "not " + treetext::Text(g);
      CasFreeTree(g);
      return text;
    });
  }

  static void ExpectSame(const std::string& a, const std::string& b, bool decimals = false) {
    const std::string trees = Shown(a, b, false, decimals);
    EXPECT_EQ(Shown(a, b, true, decimals), trees) << a << " | " << b;
    EXPECT_EQ(trees.find("raise"), std::string::npos) << a << " | " << b << ": " << trees;
  }
};

// Products of a few factors in x and y drawn from a small set, so that two
// of them often share one; leading coefficients in y, constant multipliers
// of either sign.
struct BivariateGcdMaker {
  polytest::Draws draws{20261214u};
  std::string Product() {
    static const char* const factors[] = {"(+ (^ x 2) (* x y) -1)",
                                          "(+ x (* -2 y) 3)",
                                          "(+ x (^ y 2))",
                                          "(+ (^ x 2) (* -1 y) 2)",
                                          "(+ (* y x) 1)",
                                          "(+ (* (+ y 1) (^ x 3)) (* -3 x) y)",
                                          "(+ (* 2 x) -5)",
                                          "(+ y -4)",
                                          "(+ (* (+ (^ y 2) -2) (^ x 2)) (* 7 y))"};
    static const char* const multipliers[] = {"1", "-1", "2", "-6", "(+ y 1)", "(* -3 y)"};
    const int pick = draws.Next(6);
    std::string text = "(* " + std::string(multipliers[pick]);
    const int count = 1 + draws.Next(2);
    for (int k = 0; k < count; ++k) {
      const int f = draws.Next(9);
      const int drawn = 1 + draws.Next(2);
      // The larger factors squared make the tree steps' remainders outgrow
      // the pool.
      const int e = f < 5 ? drawn : 1;
      text += " (^ " + std::string(factors[f]) + " " + std::to_string(e) + ")";
    }
    return text + ")";
  }
};

// Where the tree steps' remainders outgrow the pool (they answer 4), the
// words' answer must still divide both polynomials.
TEST_F(SubresultantOnWords, GeneratedPairsMatchTheTreeStepsNodeForNode) {
  BivariateGcdMaker maker;
  int compared = 0;
  for (int round = 0; round < 120; ++round) {
    const std::string a = maker.Product();
    const std::string b = maker.Product();
    const std::string trees = Shown(a, b, false, false);
    if (trees.find("raise 4") != std::string::npos) {
      EXPECT_EQ(DividesBoth(a, b), "divides") << a << " | " << b;
    } else {
      ++compared;
      EXPECT_EQ(Shown(a, b, true, false), trees) << a << " | " << b;
      EXPECT_EQ(trees.find("raise"), std::string::npos) << a << " | " << b << ": " << trees;
    }
    if (HasFailure()) return;
  }
  EXPECT_GE(compared, 60);
}

// Chosen pairs: the typed degree-9 gcd, a polynomial with itself and its
// negative, degrees two apart (the sequence's h at a power), a gcd that
// ends in a constant, coprime ones, and values whose remainders leave the
// word range (the tree steps take over).
TEST_F(SubresultantOnWords, ChosenPairsMatchTheTreeSteps) {
  const char* const rows[][2] = {
      {"(* (^ (+ (^ x 2) (* x y) -1) 2) (^ (+ x (* -2 y) 3) 3) (+ x (^ y 2)))",
       "(* (^ (+ (^ x 2) (* x y) -1) 2) (^ (+ x (* -2 y) 3) 2) (+ (^ x 2) (* -1 y) 2))"},
      {"(* (+ (* y (^ x 3)) x 1) (+ (* 2 x) y))", "(* (+ (* y (^ x 3)) x 1) (+ (* 2 x) y))"},
      {"(* (+ (* y (^ x 3)) x 1) (+ (* 2 x) y))", "(* -1 (+ (* y (^ x 3)) x 1) (+ (* 2 x) y))"},
      {"(* (+ (* y (^ x 5)) (* 3 x) 1) (+ x y))", "(* (+ (* (+ y 2) (^ x 2)) -1) (+ x y))"},
      {"(+ (* y (^ x 6)) (* 3 (^ x 2)) (* -1 y))", "(+ (* (+ y 2) (^ x 2)) (* y x) -1)"},
      {"(+ (^ x 3) (* y x) 1)", "(+ (^ x 3) (* 2 y x) 5)"},
      {"(* (+ (* 7000000000000 y (^ x 2)) 1) (+ x y))", "(* (+ (* 5000000000000 (^ y 2) (^ x 2)) -3) (+ x (* -1 y)))"},
  };
  for (const auto& row : rows) ExpectSame(row[0], row[1]);
}

// Trees the words refuse at the top: three names (their contents' gcds in
// one name still come to the words), a fraction coefficient, decimal
// arithmetic.
TEST_F(SubresultantOnWords, OtherTreesTakeTheTreeSteps) {
  ExpectSame("(* (+ (^ x 3) (* y z x) 1) (+ x z))", "(* (+ (^ x 2) (* y x) z) (+ x z))");
  ExpectSame("(* (+ (^ x 3) (* 1/2 y x) 1) (+ x y))", "(* (+ (^ x 2) y) (+ x y))");
  ExpectSame("(* (+ (^ x 3) (* y x) 1) (+ x y))", "(* (+ (^ x 2) y) (+ x y))", true);
}

}  // namespace
