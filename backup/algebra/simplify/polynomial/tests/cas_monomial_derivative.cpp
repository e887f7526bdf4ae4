// The derivative of a sum takes its terms c*v^k and v^k straight to
// c*k*v^(k-1); checked against the product rule on every term, node for
// node with every flag, raises included, on generated sums (canonical and
// raw, huge, negative and zero coefficients, exponents 0, 1 and negative,
// terms in a second name, decimal arithmetic).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/algebra/calculus/diff/cas_poly_derivative.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/simplify/polynomial/tests/poly_fixture.h"

namespace {

using treetext::Tree;

using MonomialDerivative = EngineTest;

struct MonomialSumMaker {
  polytest::Draws draws{4099u};
  int Next(int n) { return draws.Next(n); }
  std::string Power(const char* name) {
    const int e = Next(9) - 2;
    if (e == 1) return name;
    return "(^ " + std::string(name) + " " + std::to_string(e) + ")";
  }
  // A sum of terms of several shapes, in the order drawn.
  std::string Make(const std::vector<std::string>& numbers) {
    std::string sum = "(+";
    const int terms = 1 + Next(6);
    for (int t = 0; t < terms; ++t) {
      const std::string c = numbers[static_cast<std::size_t>(Next(static_cast<int>(numbers.size())))];
      const int shape = Next(6);
      if (shape == 0) sum += " (* " + c + " " + Power("x") + ")";
      if (shape == 1) sum += " " + Power("x");
      if (shape == 2) sum += " (* " + Power("x") + " " + c + ")";
      if (shape == 3) sum += " (* " + c + " " + Power("y") + " " + Power("x") + ")";
      if (shape == 4) sum += " (* " + c + " " + Power("y") + ")";
      if (shape == 5) sum += " " + c;
    }
    return sum + ")";
  }
};

std::string DerivedWithFlags(const std::string& text, bool raw, const char* name, bool productRule) {
  return polytest::Outcome([&] {
    CasNode* f = raw ? Tree(text) : CasEvaluate(Tree(text));
    CasNode* v = Tree(name);
    CasNode* d = productRule ? CasPolyDerivativeByProductRule(f, v) : CasPolyDerivative(f, v);
    std::string shown = polytest::NodesWithFlags(d);
    // Freed, so that the pool never fills over the many cases.
    CasFreeTree(d);
    CasFreeTree(v);
    return shown;
  });
}

TEST_F(MonomialDerivative, MatchesTheProductRuleNodeForNode) {
  MonomialSumMaker maker;
  const std::vector<std::vector<std::string>> numberSets = {
      {"1", "-1", "2", "-3", "5", "0"},
      {"7", "-1", "35184372088831", "-70368744177663", "1000000007000000007000000007"},
  };
  int cases = 0;
  for (const bool decimal : {false, true}) {
    if (decimal) CasSetApproxArith();
    for (const auto& numbers : numberSets) {
      for (int round = 0; round < 40; ++round) {
        const std::string sum = maker.Make(numbers);
        for (const bool raw : {false, true}) {
          for (const char* name : {"x", "y"}) {
            SCOPED_TRACE(sum + (raw ? " raw" : "") + (decimal ? " decimal" : "") + " d/d" + name);
            EXPECT_EQ(DerivedWithFlags(sum, raw, name, false), DerivedWithFlags(sum, raw, name, true));
            ++cases;
          }
        }
      }
    }
    if (decimal) CasClearApproxArith();
  }
  EXPECT_GT(cases, 300);
}

}  // namespace
