// The content of a coefficient list whose coefficients are multiples of
// one small integer polynomial: CasContent leaves out the gcds that would
// hand the running content back. Checked against the plain fold of gcds
// over every coefficient, node for node with every flag, raises included,
// on generated polynomials in two names.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_arith.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_poly_gcd.h"
#include "backup/algebra/simplify/polynomial/tests/poly_fixture.h"

namespace {

using polytest::Outcome;
using treetext::Text;
using treetext::Tree;

using DenseContent = EngineTest;

// The gcd of every coefficient in turn, as the content was always taken.
CasNode* ContentByEveryGcd(const CasNode* list) {
  const CasNode* first = list->u.links.first;
  CasNode* content = CasCopyTree(first->u.links.cells->operand);
  for (const CasOperandCell* cell = list->u.links.cells; cell != nullptr; cell = cell->next)
    content = CasGcd(content, CasCopyTree(cell->operand->u.links.cells->operand));
  return content;
}

struct ContentMaker {
  polytest::Draws draws{777u};
  int Next(int n) { return draws.Next(n); }
  // A sum of c*x^e over the numbers, in the order drawn.
  std::string Poly(const std::vector<std::string>& numbers, int maxDegree) {
    std::string sum = "(+";
    const int terms = 1 + Next(4);
    for (int t = 0; t < terms; ++t) {
      const int pick = Next(static_cast<int>(numbers.size()));
      const int e = Next(maxDegree + 1);
      sum += " (* " + numbers[static_cast<std::size_t>(pick)] + " (^ x " + std::to_string(e) + "))";
    }
    const int constant = Next(static_cast<int>(numbers.size()));
    return sum + " " + numbers[static_cast<std::size_t>(constant)] + ")";
  }
  // sum_j c_j * y^j with each c_j a multiple of the base: an integer, a
  // polynomial, or (now and then) an unrelated polynomial or a number.
  std::string Bivariate(const std::string& base, const std::vector<std::string>& numbers) {
    std::string sum = "(+";
    const int rows = 2 + Next(5);
    for (int j = 0; j < rows; ++j) {
      const int kind = Next(8);
      std::string c;
      if (kind < 4) {
        const int pick = Next(static_cast<int>(numbers.size()));
        c = "(* " + numbers[static_cast<std::size_t>(pick)] + " " + base + ")";
      } else if (kind < 6) {
        c = "(* " + base + " " + Poly(numbers, 2) + ")";
      } else if (kind == 6) {
        c = Poly(numbers, 3);
      } else {
        c = numbers[static_cast<std::size_t>(Next(static_cast<int>(numbers.size())))];
      }
      sum += " (* " + c + " (^ y " + std::to_string(j) + "))";
    }
    return sum + ")";
  }
};

std::string ContentShown(const std::string& text, bool everyGcd) {
  return Outcome([&] {
    CasNode* list = CasToCoefficientList(CasEvaluate(Tree(text)), Tree("y"));
    CasNode* content = everyGcd ? ContentByEveryGcd(list) : CasContent(list);
    std::string shown = polytest::NodesWithFlags(content);
    // Freed, so that the pool never fills over the many cases.
    CasFreeTree(content);
    CasFreeTree(list);
    return shown;
  });
}

TEST_F(DenseContent, MatchesTheGcdOfEveryCoefficientNodeForNode) {
  ContentMaker maker;
  const std::vector<std::vector<std::string>> numberSets = {
      {"1", "-1", "2", "3", "-4"},
      {"6", "-10", "15", "1"},
      {"1", "-1", "4398046511103", "-3"},
  };
  int cases = 0;
  for (const bool decimal : {false, true}) {
    if (decimal) CasSetApproxArith();
    for (const auto& numbers : numberSets) {
      for (int round = 0; round < 30; ++round) {
        const std::string base = maker.Poly(numbers, 4);
        const std::string text = maker.Bivariate(base, numbers);
        SCOPED_TRACE(text + (decimal ? " decimal" : ""));
        EXPECT_EQ(ContentShown(text, false), ContentShown(text, true));
        ++cases;
      }
    }
    if (decimal) CasClearApproxArith();
  }
  EXPECT_GT(cases, 100);
}

// Chosen lists: the running content a sum with a negative leading
// coefficient, a monomial, a second name among the coefficients, a
// multiple whose own content is larger.
TEST_F(DenseContent, ChosenLists) {
  const char* rows[] = {
      "(+ (* (+ (* 2 x) 1) y) (* (+ (* 4 x) 2) (^ y 2)) (* (+ (* -6 x) -3) (^ y 3)))",
      "(+ (* (+ (* -2 x) 1) y) (* (+ (* 4 x) -2) (^ y 2)) (* (+ (* -6 x) 3) (^ y 3)))",
      "(+ (* 3 (^ x 2) y) (* 6 (^ x 2) (^ y 2)) (* 9 (^ x 3) (^ y 3)))",
      "(+ (* (+ x z) y) (* (+ (* 2 x) (* 2 z)) (^ y 2)) (* (+ (* 3 x) (* 3 z)) (^ y 3)))",
      "(+ (* (+ (^ x 2) -1) y) (* (+ x 1) (^ y 2)) (* (+ (* 5 x) 5) (^ y 3)) (* (+ (^ x 3) 1) (^ y 4)))",
      "(+ (* (+ (* 3 x) 3) y) (* (+ (* 6 x) 6) (^ y 2)) (* (+ (* 12 (^ x 2)) (* 12 x)) (^ y 3)))",
  };
  for (const char* row : rows) {
    SCOPED_TRACE(row);
    EXPECT_EQ(ContentShown(row, false), ContentShown(row, true));
  }
}

// Lists of integers: the content from the values alone against the gcd of
// every coefficient, leaves made by the engine and raw ones, a zero among
// them, signs, and decimal arithmetic.
TEST_F(DenseContent, IntegerListsMatchTheGcdOfEveryCoefficient) {
  const char* rows[] = {
      "(+ (* 6 (^ y 3)) (* -4 y) 10)", "(+ (* -6 (^ y 3)) (* 4 y) -10)", "(+ (* 7 (^ y 2)) (* 5 y))",
      "(+ (* 12 (^ y 4)) (* 18 (^ y 2)) 1)", "(+ (* 4294967296 (^ y 2)) (* 8589934592 y) 12884901888)",
  };
  for (const bool decimal : {false, true}) {
    if (decimal) CasSetApproxArith();
    for (const char* row : rows) {
      SCOPED_TRACE(std::string(row) + (decimal ? " decimal" : ""));
      EXPECT_EQ(ContentShown(row, false), ContentShown(row, true));
    }
    if (decimal) CasClearApproxArith();
  }
  for (const char* list : {"(list (list 2 6) (list 1 -4) (list 0 10))", "(list (list 2 6) (list 1 0) (list 0 -9))",
                           "(list (list 1 -8) (list 0 -12))"}) {
    SCOPED_TRACE(list);
    const auto shown = [&](bool everyGcd) {
      return Outcome([&] {
        CasNode* raw = Tree(list);
        CasNode* finished = CasCopyTree(raw);
        for (CasOperandCell* cell = finished->u.links.cells; cell != nullptr; cell = cell->next)
          cell->operand->u.links.cells->operand->flags |= kCasFlagFinal;
        finished->u.links.first->u.links.cells->operand->flags |= kCasFlagFinal;
        std::string text;
        for (CasNode* l : {raw, finished}) {
          CasNode* content = everyGcd ? ContentByEveryGcd(l) : CasContent(l);
          text += polytest::NodesWithFlags(content) + " ";
          CasFreeTree(content);
          CasFreeTree(l);
        }
        return text;
      });
    };
    EXPECT_EQ(shown(false), shown(true));
  }
}

}  // namespace
