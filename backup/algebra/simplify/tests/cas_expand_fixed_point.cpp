// Expanding what an expansion gave back must give it back again, node for
// node with flags: the polynomial code expands its already-expanded inputs
// at every step, and any skip of that work relies on this. Generated
// polynomials over integer, fraction and decimal coefficients, names, sums,
// products and powers of sums (negative exponents included), in exact
// arithmetic, in decimal mode and in approximate arithmetic.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/cas_simplify_flags.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/tests/shown_or_raised.h"

namespace {

// Polynomial texts in prefix notation; one draw per statement.
class ExpansionInputMaker {
 public:
  explicit ExpansionInputMaker(unsigned seed) : random_(seed) {}

  std::string Poly(int depth) {
    const int kind = depth > 2 ? Pick(3) : Pick(7);
    switch (kind) {
      case 0:
        return Name();
      case 1:
      case 2:
        return Number();
      case 3:
        return "(+ " + Poly(depth + 1) + " " + Poly(depth + 1) + ")";
      case 4:
        return "(* " + Poly(depth + 1) + " " + Poly(depth + 1) + ")";
      case 5:
        return "(+ " + Poly(depth + 1) + " " + Poly(depth + 1) + " " + Poly(depth + 1) + ")";
      default: {
        std::string base = Poly(depth + 1);
        const int exponent = Pick(5) - 1;
        return "(^ " + base + " " + std::to_string(exponent) + ")";
      }
    }
  }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  std::string Name() {
    static const char* const names[] = {"x", "y", "z", "x", "y"};
    return names[Pick(5)];
  }
  std::string Number() {
    static const char* const numbers[] = {"1", "-1", "2", "3", "-5", "7", "0", "1/2", "-2/3", "255", "65536", "r2.5E0"};
    return numbers[Pick(12)];
  }
  std::mt19937 random_;
};

class ExpansionFixedPoint : public ShownOrRaisedTest {
 protected:
  // Expands each generated polynomial, then its expansion again: the
  // second must give the first back. Returns how many were compared;
  // withReal counts the expansions that hold a decimal number.
  static int CompareGenerated(unsigned seed, int count, bool fully, int* withReal = nullptr) {
    ExpansionInputMaker maker(seed);
    int compared = 0;
    for (int k = 0; k < count; ++k) {
      const std::string text = maker.Poly(0);
      CasNode* once = nullptr;
      const auto expand = [fully](CasNode* tree) { return fully ? CasExpandFully(tree) : CasExpand(tree); };
      if (Raised([&] { once = expand(CasEvaluate(treetext::Tree(text.c_str()))); }) != kCasOk) continue;
      const std::string first = treetext::TextWithFlags(once);
      if (withReal != nullptr && CasTreeHasOpcode(once, kOpReal)) ++*withReal;
      std::string second;
      const CasErrorCode code = Raised([&] {
        CasNode* twice = expand(CasCopyTree(once));
        second = treetext::TextWithFlags(twice);
        CasFreeTree(twice);
      });
      CasFreeTree(once);
      EXPECT_EQ(code, kCasOk) << text;
      EXPECT_EQ(second, first) << text;
      if (::testing::Test::HasFailure()) return compared;
      ++compared;
    }
    return compared;
  }
};

TEST_F(ExpansionFixedPoint, ExactArithmetic) {
  EXPECT_GT(CompareGenerated(11, 1500, false), 1000);
  EXPECT_GT(CompareGenerated(12, 500, true), 300);
}

TEST_F(ExpansionFixedPoint, DecimalResults) {
  struct DecimalMode {
    int previous = CasGetDecimalMode();
    DecimalMode() { CasSetDecimalMode(1); }
    ~DecimalMode() { CasSetDecimalMode(previous); }
  } decimal;
  int withReal = 0;
  EXPECT_GT(CompareGenerated(13, 800, false, &withReal), 500);
  EXPECT_GT(withReal, 50);
}

TEST_F(ExpansionFixedPoint, ApproximateArithmetic) {
  struct Approx {
    Approx() { CasSetApproxArith(); }
    ~Approx() { CasClearApproxArith(); }
  } approx;
  int withReal = 0;
  EXPECT_GT(CompareGenerated(14, 800, false, &withReal), 500);
  EXPECT_GT(withReal, 50);
}

}  // namespace
