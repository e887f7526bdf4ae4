// Services built ahead of their commands: the algebraic-argument test, the
// larger and smaller of two values, and the list element routines.

#include <gtest/gtest.h>

#include <string>

#include "backup/algebra/functions/lists/cas_list_elements.h"
#include "backup/algebra/functions/lists/cas_min_max.h"
#include "backup/algebra/functions/predicates/cas_not_algebraic.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/tests/shown_or_raised.h"

namespace {

using treetext::Text;
using treetext::Tree;

// Calls the services directly on trees and compares the printed result, with no command handler in
// between. Run hands back the text its lambda produced, or "raise N" when an error was raised, so
// refusals by raising fit the same comparisons as results.
class EarlyServices : public ShownOrRaisedTest {};

TEST_F(EarlyServices, NotAlgebraicArguments) {
  // A refused node counts at depth too, as in (sin (and a b)). Error nodes are not treated alike:
  // err16 passes, while err18, err241 and a nested err246 are refused.
  struct Row {
    const char* tree;
    int refused;
  } rows[] = {
      {"(< x 1)", 1},         {"(= x 1)", 1},           {"err18", 1},         {"err241", 1},
      {"(list 1 2)", 1},      {"(mat (row 1))", 1},     {"\"a\"", 1},         {"(+ 1 (#212))", 1},
      {"(+ 1 err246)", 1},    {"(sin (and a b))", 1},   {"(+ 1 (not a))", 1}, {"(+ x 1)", 0},
      {"err16", 0},           {"(sin x)", 0},           {"x", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tree);
    EXPECT_EQ(Run([&] { return std::to_string(CasIsNotAlgebraic(Tree(row.tree))); }), std::to_string(row.refused));
  }
}

TEST_F(EarlyServices, LargerAndSmallerOfTwoValues) {
  struct Row {
    const char* a;
    const char* b;
    const char* max;
    const char* min;
  } rows[] = {
      {"2", "3", "3", "2"},
      {"-1/2", "-1/3", "-1/3", "-1/2"},
      {"pi", "3", "pi", "3"},
      {"inf1", "5", "inf1", "5"},
      {"x", "3", "(max x 3)", "(min x 3)"},
      {"x", "err16", "(max x inf0)", "(min x inf0)"},
  };
  // When the order cannot be decided, as for x and 3, the result is a max or min node holding both
  // arguments. In that case err16 shows up inside the node as inf0.
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.a) + " " + row.b);
    EXPECT_EQ(Run([&] { return Text(CasMax2(Tree(row.a), Tree(row.b))); }), row.max);
    EXPECT_EQ(Run([&] { return Text(CasMin2(Tree(row.a), Tree(row.b))); }), row.min);
  }
  // A tie keeps the first value for max and the second for min.
  EXPECT_EQ(Run([] { return Text(CasMax2(Tree("1/2"), Tree("r0.5"))); }), "1/2");
  // 1/2 and r0.5 are equal in value but print differently, which is what reveals the argument that
  // was kept.
  EXPECT_EQ(Run([] { return Text(CasMin2(Tree("1/2"), Tree("r0.5"))); }), "r5E-1");
}

TEST_F(EarlyServices, ListElementRoutines) {
  // Positions count from 0, so position 1 is b. A position equal to the length is already out of
  // range and raises 156, for replacing as for removing.
  EXPECT_EQ(Run([] { return Text(CasListReplaceElement(Tree("(list a b c)"), Tree("z"), 1)); }), "(list a z c)");
  EXPECT_EQ(Run([] { return Text(CasListReplaceElement(Tree("(list a)"), Tree("z"), 1)); }), "raise 156");
  EXPECT_EQ(Run([] { return Text(CasListDropLast(Tree("(list a b c)"))); }), "(list a b)");
  EXPECT_EQ(Run([] { return Text(CasListDropLast(Tree("(list a)"))); }), "(list)");
  EXPECT_EQ(Run([] { return Text(CasListDropLast(Tree("(list)"))); }), "(list)");
  EXPECT_EQ(Run([] { return Text(CasListRemoveElement(Tree("(list a b c)"), 0)); }), "(list b c)");
  EXPECT_EQ(Run([] { return Text(CasListRemoveElement(Tree("(list a b c)"), 3)); }), "raise 156");
  EXPECT_EQ(Run([] { return Text(CasListDropLast(Tree("(+ a b)"))); }), "raise 156");
  // The old list and what it held are released: nothing stays behind.
  const std::uint32_t before = cas::PoolBytesInUse();
  EXPECT_EQ(Run([] {
              // Replacing position 2 gives (list 1 2 9), and removing position 0 then leaves (list
              // 2 9). The replaced 3 and the removed 1 must both be released for the byte count
              // below to match.
              CasNode* list = CasListRemoveElement(CasListReplaceElement(Tree("(list 1 2 3)"), Tree("9"), 2), 0);
              const std::string shown = Text(list);
              // The result belongs to the test, so it is freed here, after its text has been
              // taken.
              CasFreeTree(list);
              return shown;
            }),
            "(list 2 9)");
  EXPECT_EQ(cas::PoolBytesInUse(), before);
}

}  // namespace
