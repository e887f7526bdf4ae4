// Building a coefficient list from a sum of monomials: the parts of a
// coefficient summed at once against merging them one summand at a time,
// node for node with every flag, raises included, on generated sums in
// several names (distinct monomials, repeated ones, raw and canonical,
// numbers 0 and 1 among the factors, a non-name atom).

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/tests/poly_fixture.h"

namespace {

using polytest::Outcome;
using treetext::Text;
using treetext::Tree;

using ListGathering = EngineTest;

struct MonomialMaker {
  polytest::Draws draws{4242u};
  int Next(int n) { return draws.Next(n); }
  std::string Sum(const std::vector<std::string>& atoms, const std::vector<std::string>& numbers, int terms) {
    std::string sum = "(+";
    for (int t = 0; t < terms; ++t) {
      const int pick = Next(static_cast<int>(numbers.size()));
      std::string term = "(* " + numbers[static_cast<std::size_t>(pick)];
      for (const std::string& atom : atoms) {
        const int e = Next(4);
        if (e == 1) term += " " + atom;
        if (e > 1) term += " (^ " + atom + " " + std::to_string(e) + ")";
      }
      sum += " " + term + ")";
    }
    return sum + ")";
  }
};

std::string ListShown(const std::string& text, bool canonical, const char* variable, bool byMerges) {
  return Outcome([&] {
    CasNode* tree = canonical ? CasEvaluate(Tree(text)) : Tree(text);
    CasNode* list = byMerges ? CasBuildCoefficientListByMerges(tree, Tree(variable))
                             : CasBuildCoefficientList(tree, Tree(variable));
    std::string shown = polytest::NodesWithFlags(list);
    CasFreeTree(list);
    return shown;
  });
}

TEST_F(ListGathering, MatchesMergingOneSummandAtATime) {
  MonomialMaker maker;
  const std::vector<std::vector<std::string>> atomSets = {{"x", "y"}, {"x", "y", "z"}, {"x", "(sin y)"}};
  const std::vector<std::vector<std::string>> numberSets = {{"1", "-1", "2", "7"}, {"3", "-5", "0", "1/2"}};
  int cases = 0;
  for (const auto& atoms : atomSets) {
    for (const auto& numbers : numberSets) {
      for (int round = 0; round < 20; ++round) {
        const int terms = 4 + maker.Next(14);
        const std::string text = maker.Sum(atoms, numbers, terms);
        SCOPED_TRACE(text);
        for (const bool canonical : {true, false}) {
          for (const char* variable : {"x", "y"}) {
            EXPECT_EQ(ListShown(text, canonical, variable, false), ListShown(text, canonical, variable, true))
                << variable << (canonical ? " canonical" : " raw");
            ++cases;
          }
        }
      }
    }
  }
  EXPECT_GT(cases, 400);
}

// Lists of expressions read without expanding: against expanding first,
// on small integer polynomials in one name (canonical, raw, expanded
// products, huge coefficients, another name, decimal arithmetic).
TEST_F(ListGathering, ReadingMatchesExpandingFirst) {
  MonomialMaker maker;
  const std::vector<std::vector<std::string>> numberSets = {
      {"1", "-1", "2", "7", "0"}, {"3", "-5", "1"}, {"1", "-1", "70368744177663", "-4398046511104"}};
  int cases = 0;
  for (const bool decimal : {false, true}) {
    if (decimal) CasSetApproxArith();
    for (const auto& numbers : numberSets) {
      for (int round = 0; round < 25; ++round) {
        const std::string p = maker.Sum({"x"}, numbers, 1 + maker.Next(6));
        const std::string q = maker.Sum({"x"}, numbers, 1 + maker.Next(4));
        for (const std::string& text : {p, "(* " + p + " " + q + ")"}) {
          SCOPED_TRACE(text + (decimal ? " decimal" : ""));
          for (const bool canonical : {true, false}) {
            for (const char* variable : {"x", "y"}) {
              const auto shown = [&](bool read) {
                return Outcome([&] {
                  CasNode* tree = canonical ? CasEvaluate(Tree(text)) : Tree(text);
                  CasNode* list = read ? CasToCoefficientList(tree, Tree(variable))
                                       : CasBuildCoefficientList(CasExpand(tree), Tree(variable));
                  std::string nodes = polytest::NodesWithFlags(list);
                  CasFreeTree(list);
                  return nodes;
                });
              };
              EXPECT_EQ(shown(true), shown(false)) << variable << (canonical ? " canonical" : " raw");
              ++cases;
            }
          }
        }
      }
    }
    if (decimal) CasClearApproxArith();
  }
  EXPECT_GT(cases, 500);
}

// The 200-term sum of the simplify benchmark, cut down: every coefficient
// of y^j a sum of twenty powers of x.
TEST_F(ListGathering, ProductOfTwoDenseSumsExpanded) {
  std::string text = "(+";
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 4; ++j)
      text += " (* " + std::to_string((i + 1) * (j + 1)) + " (^ x " + std::to_string(i) + ") (^ y " +
              std::to_string(j) + "))";
  text += ")";
  for (const char* variable : {"x", "y"}) EXPECT_EQ(ListShown(text, true, variable, false), ListShown(text, true, variable, true));
}

}  // namespace
