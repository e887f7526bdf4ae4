// The gcd of two small integer polynomials in one name is taken on machine
// words. Against the general way (coefficient lists, primitive parts,
// modular images or the remainder sequence), node for node with every
// flag, raises included: generated pairs with common factors, signs,
// contents and values near the word limit, and the trees that must still
// go the general way.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/polynomial/cas_poly_gcd.h"
#include "backup/algebra/simplify/polynomial/tests/poly_fixture.h"

namespace {

using polytest::NodesWithFlags;
using polytest::Outcome;
using treetext::Tree;

// How the two operands reach the gcd.
enum class Operands { Expanded, Raw, Unfinished, UnderDecimals };

// Integer leaves without their final flag (as no engine step leaves them).
void ClearFinal(CasNode* tree) {
  if (tree->opcode == kOpInteger) tree->flags &= static_cast<std::uint8_t>(~kCasFlagFinal);
  if (CasIsLeaf(tree) || tree->u.links.first == nullptr) return;
  ClearFinal(tree->u.links.first);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next) ClearFinal(cell->operand);
}

class GcdOnWords : public EngineTest {
 protected:
  void TearDown() override {
    CasSetGcdOnWords(true);
    EngineTest::TearDown();
  }

  // CasGcdExpanded of the two trees shown with flags, on words or the
  // general way.
  static std::string Shown(const std::string& a, const std::string& b, bool words, Operands how) {
    CasSetGcdOnWords(words);
    std::string shown = Outcome([&] {
      const auto make = [&](const std::string& text) {
        if (how == Operands::Raw) return Tree(text);
        CasNode* tree = CasExpand(CasEvaluate(Tree(text)));
        if (how == Operands::Unfinished) ClearFinal(tree);
        return tree;
      };
      CasNode* x = make(a);
      CasNode* y = make(b);
      if (how == Operands::UnderDecimals) CasSetApproxArith();
      CasNode* g = CasGcdExpanded(x, y);
      CasClearApproxArith();
      std::string text = NodesWithFlags(g);
      CasFreeTree(g);
      return text;
    });
    CasClearApproxArith();
    CasSetGcdOnWords(true);
    return shown;
  }

  static void ExpectSame(const std::string& a, const std::string& b, Operands how = Operands::Expanded) {
    const std::string general = Shown(a, b, false, how);
    EXPECT_EQ(Shown(a, b, true, how), general) << a << " | " << b;
    EXPECT_EQ(general.rfind("raise", 0), std::string::npos) << a << " | " << b << ": " << general;
  }
};

// Products of a few factors drawn from a small set, so that two of them
// often share one; integer multipliers of either sign.
struct WordGcdMaker {
  polytest::Draws draws{20261214u};
  std::string Product() {
    static const char* const factors[] = {"x",
                                          "(+ x 1)",
                                          "(+ x -1)",
                                          "(+ (^ x 3) (* -1 x) 2)",
                                          "(+ (* 3 (^ x 2)) -1)",
                                          "(+ (^ x 2) 1)",
                                          "(+ (* -2 x) 3)",
                                          "(+ (* 4 (^ x 2)) (* -6 x) 9)",
                                          "(+ (* -5 (^ x 4)) x 7)"};
    static const char* const multipliers[] = {"1", "-1", "2", "-6", "12", "-36", "35", "1024"};
    const int pick = draws.Next(8);
    std::string text = "(* " + std::string(multipliers[pick]);
    const int count = 1 + draws.Next(3);
    for (int k = 0; k < count; ++k) {
      const int f = draws.Next(9);
      const int e = 1 + draws.Next(2);
      text += " (^ " + std::string(factors[f]) + " " + std::to_string(e) + ")";
    }
    return text + ")";
  }
};

TEST_F(GcdOnWords, GeneratedPairsMatchTheGeneralWayNodeForNode) {
  WordGcdMaker maker;
  for (int round = 0; round < 150; ++round) {
    const std::string a = maker.Product();
    const std::string b = maker.Product();
    ExpectSame(a, b);
    if (HasFailure()) return;
  }
}

// Chosen pairs: a polynomial with itself and with its negative, with the
// bare name, coprime ones, a constant gcd from the contents, a remainder
// that ends in a constant, both leading coefficients negative, and values
// whose remainders leave the word range (the general way takes over).
TEST_F(GcdOnWords, ChosenPairsMatchTheGeneralWay) {
  const char* const rows[][2] = {
      {"(+ (^ x 3) (* -1 x) 2)", "(+ (^ x 3) (* -1 x) 2)"},
      {"(+ (^ x 3) (* -1 x) 2)", "(+ (* -1 (^ x 3)) x -2)"},
      {"(+ (* -6 (^ x 3)) (* 6 x) -12)", "(+ (* -4 (^ x 3)) (* 4 x) -8)"},
      {"(+ (^ x 3) (* -1 x) 2)", "x"},
      {"x", "(+ (^ x 3) (* -1 x))"},
      {"(* -3 x)", "(+ (* 6 (^ x 2)) (* 9 x))"},
      {"(+ (* 6 (^ x 2)) 6)", "(+ (* 4 x) 10)"},
      {"(+ (* 2 (^ x 5)) (* -3 x) 7)", "(+ (* 5 (^ x 3)) (* 11 (^ x 2)) -13)"},
      {"(+ (* 35184372088831 (^ x 6)) (* -35184372088829 x) 3)", "(+ (* 35184372088817 (^ x 5)) (* 7 x) -1)"},
      {"(+ (* 35184372088831 (^ x 2)) -1)", "(+ (* 35184372088831 x) -1)"},
      {"(+ (^ x 4096) 1)", "(+ (^ x 2) 1)"},
  };
  for (const auto& row : rows) ExpectSame(row[0], row[1]);
}

// Trees the word gcd must leave alone: two names, a fraction coefficient,
// integer leaves not finished, decimal arithmetic; and a tree as parsed.
TEST_F(GcdOnWords, OtherTreesGoTheGeneralWay) {
  ExpectSame("(+ (* x y) y)", "(+ (^ y 2) y)");
  ExpectSame("(+ (* 1/2 x) 1)", "(+ (^ x 2) (* 4 x) 4)");
  for (const Operands how : {Operands::Raw, Operands::Unfinished, Operands::UnderDecimals}) {
    ExpectSame("(+ (* 2 x) -2)", "(+ (^ x 2) -1)", how);
    ExpectSame("(+ (* 6 (^ x 3)) (* -6 x) 12)", "(+ (* -4 (^ x 2)) 8)", how);
  }
}

}  // namespace
