// The exchange sort of sortA, sortD and the keyed sort: its order of equal
// elements is that of the plain scan that restarts from the first pair
// after every exchange. The sort skips that scan's repeated work; this test
// runs the plain scan beside it on lists full of values that compare equal
// in different forms, where the order of exchanges shows.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "backup/algebra/functions/lists/cas_list_sort.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"

namespace {

using treetext::Text;
using treetext::Tree;

class ListSort : public EngineTest {};

// The plain scan of sortA over finite numbers: exchange x(i), x(j) when
// x(i) is greater.
std::vector<const CasNode*> PlainScanAscending(std::vector<const CasNode*> xs) {
  for (bool exchanged = true; exchanged;) {
    exchanged = false;
    for (std::size_t i = 0; i + 1 < xs.size() && !exchanged; ++i)
      for (std::size_t j = i + 1; j < xs.size() && !exchanged; ++j)
        if (CasCompareValues(xs[i], xs[j]) == 1) {
          std::swap(xs[i], xs[j]);
          exchanged = true;
        }
  }
  return xs;
}

TEST_F(ListSort, OrderOfEqualValuesIsThatOfThePlainScan) {
  // Equal values in distinct forms: which of them ends first depends on
  // the order of exchanges.
  const char* const forms[] = {"1/2", "r0.5", "(/ 2 4)", "0", "r0.", "1", "r1.", "-1/3", "(neg (/ 1 3))", "2"};
  std::mt19937 random(7);
  for (int round = 0; round < 150; ++round) {
    const int length = 2 + static_cast<int>(random() % 7);
    std::string list = "(list";
    for (int k = 0; k < length; ++k) list += std::string(" ") + forms[random() % std::size(forms)];
    list += ")";
    std::string sorted, expected;
    ASSERT_EQ(Raised([&] {
                CasNode* input = CasEvaluate(Tree(list));
                std::string plain = "(list";
                for (const CasNode* x : PlainScanAscending(cas::OperandsOf(input))) plain += " " + Text(x);
                expected = plain + ")";
                sorted = Text(CasEvalSortA(CasNewUnary(kOpSortA, input)));
              }),
              kCasOk)
        << list;
    EXPECT_EQ(sorted, expected) << list;
  }
}

TEST_F(ListSort, KeysOfSymbolsAndUndefinedValues) {
  struct Row {
    const char* list;
    const char* keys;
  } rows[] = {
      {"(list 1 x)", "err16"},
      {"(list 1 (/ 1 0))", "(Undefined)"},
      {"(list)", "(list)"},
  };
  for (const Row& row : rows) {
    std::string shown;
    ASSERT_EQ(Raised([&] {
                CasNode* list = CasEvaluate(Tree(row.list));
                shown = Text(CasListApproximateKeys(list));
              }),
              kCasOk);
    EXPECT_EQ(shown, row.keys) << row.list;
  }
}

// newList has no name in the command text; programs reach it as a node.
TEST_F(ListSort, NewListIsEmptyWhateverItsOperand) {
  for (const char* tree : {"(newList 3)", "(newList x)"}) {
    std::string shown;
    ASSERT_EQ(Raised([&] { shown = Text(CasEvaluate(Tree(tree))); }), kCasOk);
    EXPECT_EQ(shown, "(list)") << tree;
  }
}

}  // namespace
