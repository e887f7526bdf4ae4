// Operand lists and sets: popping, inserting, joining, sorted sets, unions
// that keep the first order, 16-bit counts, and the percent operator.

#include <gtest/gtest.h>

#include <string>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/tests/shown_or_raised.h"
#include "backup/algebra/simplify/sets/cas_operand_sets.h"

namespace {

using treetext::Text;
using treetext::Tree;

// Run yields the lambda's text, or "raise N" when the engine raises code N, so results and
// failures are compared in the same way as plain strings.
class OperandSets : public ShownOrRaisedTest {
 protected:
  // Text of the node and its operand count, so a count out of step shows.
  static std::string Shown(const CasNode* node) { return Text(node) + " #" + std::to_string(node->count); }
};

// Popping hands back the operand itself and leaves the list one shorter; the cases go from three
// operands down to one and then none.
TEST_F(OperandSets, PoppingKeepsTheCountInStep) {
  EXPECT_EQ(Run([] {
              CasNode* list = Tree("(list 1 2 3)");
              CasNode* first = CasPopFirstOperand(list);
              CasNode* last = CasPopLastOperand(list);
              return Text(first) + Text(last) + " " + Shown(list);
            }),
            "13 (list 2) #1");
  // Taking the only operand must clear the first link as well as the count, or the emptied list
  // would still point at a node it has given away.
  EXPECT_EQ(Run([] {
              CasNode* list = Tree("(list 7)");
              CasNode* only = CasPopFirstOperand(list);
              return Text(only) + " " + std::to_string(list->count) + (list->u.links.first == nullptr ? " empty" : "");
            }),
            "7 0 empty");
  EXPECT_EQ(Run([] {
              CasNode* list = Tree("(list 7)");
              CasNode* only = CasPopLastOperand(list);
              return Text(only) + " " + std::to_string(list->count);
            }),
            "7 0");
  // An empty list has nothing to hand back; both ends raise 156 instead of returning null.
  EXPECT_EQ(Run([] { return Text(CasPopFirstOperand(Tree("(list)"))); }), "raise 156");
  EXPECT_EQ(Run([] { return Text(CasPopLastOperand(Tree("(list)"))); }), "raise 156");
}

TEST_F(OperandSets, WalkingAndEditingCells) {
  // The first operand comes through the out parameter and the return value is the cell chain of
  // the rest. Each step reads one cell and moves on, so when the cell becomes null the last
  // operand has already been added.
  EXPECT_EQ(Run([] {
              CasNode* list = Tree("(list a b c)");
              CasNode* operand = nullptr;
              CasOperandCell* cell = CasFirstOperandAndCells(list, &operand);
              std::string seen = Text(operand);
              while (cell != nullptr) {
                cell = CasCellOperandAndNext(cell, &operand);
                seen += Text(operand);
              }
              return seen;
            }),
            "abc");
  // A null cell stands for the first operand, which sits in the node and not in a cell. The
  // returned cell anchors the next insertion: a c becomes a b c, then a b bb c, and setting the
  // first gives z b bb c.
  EXPECT_EQ(Run([] {
              CasNode* list = Tree("(list a c)");
              CasOperandCell* added = CasInsertOperandAfter(list, nullptr, Tree("b"));
              CasInsertOperandAfter(list, added, Tree("bb"));
              // The old operand must be fetched before it is replaced, since the link is then
              // overwritten; the test frees it afterwards.
              CasNode* old = list->u.links.first;
              CasSetOperandAt(list, nullptr, Tree("z"));
              CasFreeTree(old);
              return Shown(list);
            }),
            "(list z b bb c) #4");
}

// A head of length 0 is a valid empty list, while a length beyond the count or a node that isn't a
// list raises 156. Joining accepts an empty list on either side, and the count must be the sum of
// both.
TEST_F(OperandSets, ListHeadAndConcat) {
  EXPECT_EQ(Run([] { return Shown(CasListHead(Tree("(list 1 2 3)"), 2)); }), "(list 1 2) #2");
  EXPECT_EQ(Run([] { return Shown(CasListHead(Tree("(list 1 2 3)"), 0)); }), "(list) #0");
  EXPECT_EQ(Run([] { return Text(CasListHead(Tree("(list 1 2)"), 3)); }), "raise 156");
  EXPECT_EQ(Run([] { return Text(CasListHead(Tree("(+ 1 2)"), 1)); }), "raise 156");
  EXPECT_EQ(Run([] { return Shown(CasListConcat(Tree("(list 1 2)"), Tree("(list 3 4)"))); }), "(list 1 2 3 4) #4");
  EXPECT_EQ(Run([] { return Shown(CasListConcat(Tree("(list)"), Tree("(list 3)"))); }), "(list 3) #1");
  EXPECT_EQ(Run([] { return Shown(CasListConcat(Tree("(list 3)"), Tree("(list)"))); }), "(list 3) #1");
}

TEST_F(OperandSets, SortedSets) {
  // The rows place the new element in the middle, on a duplicate, at the front, at the end and in
  // an empty set. The set has to be in rising order already.
  struct Row {
    const char* set;
    const char* tree;
    const char* after;
  } rows[] = {
      {"(list 1 3)", "2", "(list 1 2 3) #3"},
      {"(list 1 3)", "3", "(list 1 3) #2"},
      {"(list 1 3)", "0", "(list 0 1 3) #3"},
      {"(list 1 3)", "5", "(list 1 3 5) #3"},
      {"(list)", "5", "(list 5) #1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.set) + " + " + row.tree);
    // Read before any tree of the row is built and compared after the set is freed, so the two
    // figures match only if the insertion leaves nothing behind in the pool.
    const std::uint32_t before = cas::PoolBytesInUse();
    EXPECT_EQ(Run([&] {
                CasNode* set = CasSortedSetInsert(Tree(row.set), Tree(row.tree));
                const std::string shown = Shown(set);
                CasFreeTree(set);
                return shown;
              }),
              row.after);
    EXPECT_EQ(cas::PoolBytesInUse(), before) << "a duplicate is freed";
  }
  EXPECT_EQ(Run([] {
              CasNode* set = Tree("(list 1 2 3)");
              return std::to_string(CasSortedSetHas(set, Tree("2"))) + std::to_string(CasSortedSetHas(set, Tree("4")));
            }),
            "10");
  // The smallest shared element is the answer, here 3; sets with nothing in common give null, not
  // an error.
  EXPECT_EQ(Run([] { return Text(CasSortedSetFirstCommon(Tree("(list 1 2 3)"), Tree("(list 3 4)"))); }), "3");
  EXPECT_EQ(Run([] { return CasSortedSetFirstCommon(Tree("(list 1 2)"), Tree("(list 3 4)")) == nullptr ? "none" : "?"; }),
            "none");
  EXPECT_EQ(Run([] { return Shown(CasSortedSetIntersect(Tree("(list 1 2 3)"), Tree("(list 2 3 4)"))); }),
            "(list 2 3) #2");
  EXPECT_EQ(Run([] { return Shown(CasSortedSetIntersect(Tree("(list)"), Tree("(list 2)"))); }), "(list) #0");
  // The limit is inclusive: up to 2 keeps the 2 itself. A limit below the first element empties
  // the list, and one above the last keeps it whole.
  EXPECT_EQ(Run([] { return Shown(CasSortedSetKeepUpTo(Tree("(list 1 2 3)"), Tree("2"))); }), "(list 1 2) #2");
  EXPECT_EQ(Run([] { return Shown(CasSortedSetKeepUpTo(Tree("(list 1 2 3)"), Tree("0"))); }), "(list) #0");
  EXPECT_EQ(Run([] { return Shown(CasSortedSetKeepUpTo(Tree("(list 1 2 3)"), Tree("9"))); }), "(list 1 2 3) #3");
}

TEST_F(OperandSets, UnionAppendsInOrderAndDropsDuplicates) {
  // Not a sorted union: the first set's order stays, new codes follow.
  EXPECT_EQ(Run([] { return Shown(CasSetUnion(Tree("(list 5 1)"), Tree("(list 1 9 0)"))); }), "(list 5 1 9 0) #4");
  // Error nodes are joined by their codes under the same rule, so 43 stays ahead of 2 although it
  // is larger.
  EXPECT_EQ(Run([] { return Text(CasSetUnion(Tree("err43"), Tree("err2"))); }), "err43,2");
  EXPECT_EQ(Run([] { return Shown(CasSetUnion(Tree("(list)"), Tree("(list 1)"))); }), "(list 1) #1");
  // The two sides are not alike: an empty first set is accepted above, but an empty second one
  // raises 156.
  EXPECT_EQ(Run([] { return Text(CasSetUnion(Tree("(list 1)"), Tree("(list)"))); }), "raise 156");
  EXPECT_EQ(Run([] { return Shown(CasSetAddUnique(Tree("(list 1 2)"), Tree("2"))); }), "(list 1 2) #2");
  EXPECT_EQ(Run([] { return Shown(CasSetAddUnique(Tree("(list)"), Tree("2"))); }), "(list 2) #1");
}

TEST_F(OperandSets, SixteenBitCounts) {
  // The accepted range is symmetric, -32767 to 32767, so -32768 is refused although a signed
  // 16-bit value could hold it. Both conversions refuse the same leaves but raise different codes,
  // 15 and 4.
  struct Row {
    const char* leaf;
    const char* toShort;
    const char* toCount;
  } rows[] = {
      {"32767", "32767", "32767"},
      {"-32767", "-32767", "-32767"},
      {"0", "0", "0"},
      {"32768", "raise 15", "raise 4"},
      {"-32768", "raise 15", "raise 4"},
      {"40000", "raise 15", "raise 4"},
      {"123456789012345678901234567890", "raise 15", "raise 4"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.leaf);
    EXPECT_EQ(Run([&] { return std::to_string(CasIntegerToShort(Tree(row.leaf))); }), row.toShort);
    EXPECT_EQ(Run([&] { return std::to_string(CasIntegerToCount(Tree(row.leaf))); }), row.toCount);
  }
}

TEST_F(OperandSets, PercentDividesByHundred) {
  // Exact input stays exact, 50 giving 1/2, and a floating operand gives a floating result, 12.5
  // giving 0.125.
  struct Row {
    const char* tree;
    const char* value;
  } rows[] = {
      {"(#198 50)", "1/2"},
      {"(#198 200)", "2"},
      {"(#198 r12.5)", "r1.25E-1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tree);
    EXPECT_EQ(Run([&] { return Text(CasEvaluate(Tree(row.tree))); }), row.value);
  }
  // The handler is called directly here to show its own checks: it raises 156 for a second operand
  // and for a node with another opcode.
  EXPECT_EQ(Run([] { return Text(CasEvalPercent(Tree("(#198 1 2)"))); }), "raise 156");
  EXPECT_EQ(Run([] { return Text(CasEvalPercent(Tree("(#197 1)"))); }), "raise 156");
}

}  // namespace
