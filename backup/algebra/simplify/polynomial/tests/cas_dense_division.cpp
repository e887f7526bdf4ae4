// Division of small integer polynomials in one name: the machine-word way
// of CasPolyDivide against the division on coefficient lists of trees,
// node for node with every flag, raises included, on generated dividends
// and divisors (exact and inexact, integer divisors, huge coefficients, raw
// and canonical trees, decimal arithmetic).

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/polynomial/cas_poly_divide.h"
#include "backup/algebra/simplify/polynomial/tests/poly_fixture.h"

namespace {

using polytest::Outcome;
using treetext::Text;
using treetext::Tree;

using DenseDivision = EngineTest;

struct DenseDivisionMaker {
  polytest::Draws draws{2024u};
  int Next(int n) { return draws.Next(n); }
  // A sum of c*x^e in prefix text, in the order drawn (repeats allowed).
  std::string Make(const std::vector<std::string>& numbers) {
    std::string sum = "(+";
    const int terms = 1 + Next(5);
    for (int t = 0; t < terms; ++t) {
      const int pick = Next(static_cast<int>(numbers.size()));
      const int e = Next(7);
      const std::string power = e == 0 ? "1" : e == 1 ? "x" : "(^ x " + std::to_string(e) + ")";
      sum += " (* " + numbers[static_cast<std::size_t>(pick)] + " " + power + ")";
    }
    const int constant = Next(static_cast<int>(numbers.size()));
    return sum + " " + numbers[static_cast<std::size_t>(constant)] + ")";
  }
};

enum class DenseForm { kExpanded, kRaw };

CasNode* DenseDivisionInput(const std::string& text, DenseForm form) {
  return form == DenseForm::kRaw ? Tree(text) : CasExpand(CasEvaluate(Tree(text)));
}

std::string DenseDivided(const std::string& dividend, const std::string& divisor, DenseForm form, bool general) {
  return Outcome([&] {
    CasNode* a = DenseDivisionInput(dividend, form);
    CasNode* b = DenseDivisionInput(divisor, form);
    CasNode* q = general ? CasPolyDivideGeneral(a, b) : CasPolyDivide(a, b);
    std::string shown = polytest::NodesWithFlags(q);
    // Freed, so that the pool never fills over the many cases.
    CasFreeTree(q);
    return shown;
  });
}

TEST_F(DenseDivision, MatchesTheDivisionOnTreesNodeForNode) {
  DenseDivisionMaker maker;
  const std::vector<std::vector<std::string>> numberSets = {
      {"1", "-1", "2", "-3", "5", "0"},
      {"1", "-2", "4", "6", "-9"},
      {"1", "-1", "35184372088831", "-70368744177663", "1000000007"},
  };
  int cases = 0;
  for (const bool decimal : {false, true}) {
    if (decimal) CasSetApproxArith();
    for (const auto& numbers : numberSets) {
      for (int round = 0; round < 25; ++round) {
        const std::string p = maker.Make(numbers);
        const std::string q = maker.Make(numbers);
        const std::string product = "(* " + p + " " + q + ")";
        SCOPED_TRACE(p + " | " + q + (decimal ? " decimal" : ""));
        for (const DenseForm form : {DenseForm::kExpanded, DenseForm::kRaw}) {
          const std::string tripled = "(* 3 " + p + ")";
          for (const auto& [dividend, divisor] : std::vector<std::pair<std::string, std::string>>{
                   {product, p}, {product, q}, {p, q}, {q, p}, {p, p}, {tripled, "3"}, {p, "-1"}, {p, "2"}, {p, "0"}}) {
            if (form == DenseForm::kRaw && (dividend == product || dividend == tripled)) continue;
            EXPECT_EQ(DenseDivided(dividend, divisor, form, false), DenseDivided(dividend, divisor, form, true))
                << dividend << " / " << divisor;
            ++cases;
          }
        }
      }
    }
    if (decimal) CasClearApproxArith();
  }
  EXPECT_GT(cases, 500);
}

// The shapes the machine-word way reads, beside ones it leaves to the
// general division: a quotient with a fraction, a divisor of higher degree,
// a second name, an unfinished name.
TEST_F(DenseDivision, QuotientsOfChosenPairs) {
  const struct {
    const char* dividend;
    const char* divisor;
    const char* quotient;
  } rows[] = {
      {"(+ (^ x 2) (* -1 1))", "(+ x -1)", "(+ x 1)"},
      {"(+ (* 6 (^ x 3)) (* 4 x) 2)", "(+ (* 2 x) 1)", "(+ (* 3 (^ x 2)) (* -3/2 x) 11/4)"},
      {"(+ (* 6 (^ x 3)) 2)", "(* 3 (^ x 3))", "2"},
      {"(+ (* 6 (^ x 3)) -4)", "-2", "(+ (* -3 (^ x 3)) 2)"},
      {"(+ (* 6 (^ x 3)) 3)", "2", "(+ (* 3 (^ x 3)) 3/2)"},
      {"(+ x 1)", "(+ (^ x 2) 1)", "error 4"},
      {"(+ (* x y) y)", "(+ x 1)", "y"},
      {"(+ (* 12 (^ x 4)) (* -12 x))", "(+ (* 3 (^ x 2)) (* 3 x) 3)", "(+ (* 4 (^ x 2)) (* -4 x))"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.dividend) + " / " + row.divisor);
    const std::string expected = std::string(row.quotient) == "error 4"
                                     ? Outcome([] { return Text(CasNewErrorNode(kCasErrMemory)); })
                                     : Outcome([&] { return Text(CasEvaluate(Tree(row.quotient))); });
    EXPECT_EQ(Outcome([&] {
                return Text(CasPolyDivide(CasEvaluate(Tree(row.dividend)), CasEvaluate(Tree(row.divisor))));
              }),
              expected);
  }
}

}  // namespace
