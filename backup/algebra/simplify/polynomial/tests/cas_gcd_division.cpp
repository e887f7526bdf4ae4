// Division by a gcd: the quotient of a polynomial by itself is taken as 1
// without running the division. Checked against the plain division on
// generated polynomials, node for node, errors included.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/polynomial/cas_poly_divide.h"
#include "backup/algebra/simplify/polynomial/cas_poly_gcd.h"
#include "backup/algebra/simplify/polynomial/tests/poly_fixture.h"

namespace {

using polytest::Outcome;
using treetext::Text;
using treetext::Tree;

using GcdDivision = EngineTest;

CasNode* CanonicalOf(const std::string& text) { return CasEvaluate(Tree(text)); }

// Small random polynomials as prefix text over the given atoms.
struct PolyMaker {
  std::uint32_t state = 12345;
  int Next(int n) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) % static_cast<std::uint32_t>(n));
  }
  std::string Make(const std::vector<std::string>& atoms, const std::vector<std::string>& numbers) {
    std::string sum = "(+";
    const int terms = 1 + Next(4);
    for (int t = 0; t < terms; ++t) {
      std::string term = "(* " + numbers[static_cast<std::size_t>(Next(static_cast<int>(numbers.size())))];
      for (const std::string& atom : atoms) {
        const int e = Next(3);
        if (e == 1) term += " " + atom;
        if (e > 1) term += " (^ " + atom + " " + std::to_string(e) + ")";
      }
      sum += " " + term + ")";
    }
    return sum + " " + numbers[static_cast<std::size_t>(Next(static_cast<int>(numbers.size())))] + ")";
  }
};

std::string Divided(const std::string& p, const std::string& g, bool shortcut) {
  return Outcome([&] {
    CasNode* a = CasExpand(CanonicalOf(p));
    CasNode* d = CasExpand(CanonicalOf(g));
    CasNode* q = shortcut ? CasDivideByGcd(a, d) : CasPolyDivide(a, CasCopyTree(d));
    std::string shown = Text(q) + " / " + Text(d);
    // Freed, so that the pool does not fill over the many cases and turn
    // a later division's answer into a full-pool error.
    CasFreeTree(q);
    CasFreeTree(d);
    return shown;
  });
}

TEST_F(GcdDivision, MatchesThePlainDivisionOnGeneratedPolynomials) {
  PolyMaker maker;
  const std::vector<std::vector<std::string>> atomSets = {
      {"x"}, {"x", "y"}, {"y", "(inert (^ x 1/2))"}, {"x", "(^ y -1)"}, {"x", "(sin y)"}};
  const std::vector<std::vector<std::string>> numberSets = {
      {"1", "-1", "2", "-3", "5"}, {"1/2", "-2/3", "4"}, {"r2.5", "1", "-2"}, {"(c 1 2)", "3"}};
  int equalCases = 0;
  for (const auto& atoms : atomSets) {
    for (const auto& numbers : numberSets) {
      for (int round = 0; round < 12; ++round) {
        const std::string p = maker.Make(atoms, numbers);
        const std::string q = maker.Make(atoms, numbers);
        const std::string product = "(* " + p + " " + q + ")";
        SCOPED_TRACE(p + " | " + q);
        // Itself, a factor, and a divisor that is not a factor.
        for (const auto& [dividend, divisor] :
             std::vector<std::pair<std::string, std::string>>{{p, p}, {product, product}, {product, p}, {p, q}}) {
          const std::string plain = Divided(dividend, divisor, false);
          EXPECT_EQ(Divided(dividend, divisor, true), plain);
          if (dividend == divisor) ++equalCases;
        }
      }
    }
  }
  EXPECT_GT(equalCases, 0);
}

}  // namespace
