// The Sequence editor's rows: the pages' row order, formulas and start
// values stored from their texts, emptying a formula, and long formulas
// read back whole.
#include "backup/apps/graph/sequence/seq_editor_store.h"
#include "backup/apps/graph/sequence/tests/sequence_fixture.h"

namespace {

using seqtest::An;

// Adds nothing to the shared fixture; it only gives these tests their own suite name.
class SeqEditorStore : public seqtest::SequenceTest {};

TEST_F(SeqEditorStore, RowsOfEachKind) {
  struct Case {
    int kind;
    // Each pair is the sequence (1 to 3) and a slot: slot 0 is the formula row, slot k the start
    // value with subscript k - 1, so {1, 2} is a1.
    std::vector<std::pair<int, int>> rows;
  };
  const Case cases[] = {
      {kSeqNext0, {{1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}}},
      {kSeqNext1, {{1, 0}, {1, 2}, {2, 0}, {2, 2}, {3, 0}, {3, 2}}},
      {kSeqTwoTerm1, {{1, 0}, {1, 2}, {1, 3}, {2, 0}, {2, 2}, {2, 3}, {3, 0}, {3, 2}, {3, 3}}},
      {kSeqExplicit, {{1, 0}, {2, 0}, {3, 0}}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<int, int>> got;
    for (const SeqEditorRowEntry& r : SeqEditorRows(c.kind)) got.emplace_back(r.index, r.start);
    // Comparing whole vectors checks the order of the rows as well as their number.
    EXPECT_EQ(got, c.rows) << c.kind;
  }
}

TEST_F(SeqEditorStore, FormulasAndStartValuesFromTheirTexts) {
  int position = -1;
  ASSERT_EQ(SeqStoreFormulaText(1, kSeqNext0, An() + "+2", &position), 0);
  std::string tokens;
  // Here 1 means a formula is stored and 0 that there is none, whereas the store calls return 0
  // for success.
  ASSERT_EQ(SeqQueryDefinition(1, &tokens, nullptr, kSeqNext0), 1);
  EXPECT_EQ(SeqFormulaText(1, kSeqNext0), An() + "+2");
  EXPECT_EQ(SeqStoreStartText(1, 1, "1/4"), 0);
  // An empty start text is accepted, while a division by zero and an unfinished expression give a
  // nonzero code.
  EXPECT_EQ(SeqStoreStartText(1, 2, ""), 0);
  EXPECT_NE(SeqStoreStartText(1, 3, "1/0"), 0);
  EXPECT_NE(SeqStoreStartText(1, 3, "x+"), 0);
  // A text the tokeniser refuses keeps the stored formula.
  EXPECT_NE(SeqStoreFormulaText(1, kSeqNext0, "2)", &position), 0);
  EXPECT_EQ(SeqFormulaText(1, kSeqNext0), An() + "+2");
}

TEST_F(SeqEditorStore, EmptyingAFormulaResetsItsStartValuesOnTheRecursivePage) {
  ASSERT_EQ(SeqStoreFormulaText(2, kSeqNext0, An('b') + "*2", nullptr), 0);
  ASSERT_EQ(SeqSetSelection(2, kSeqNext0, 1), 0);
  ASSERT_EQ(SeqStoreStartText(2, 1, "7"), 0);
  ASSERT_EQ(SeqStoreFormulaText(2, kSeqNext0, "", nullptr), 0);
  int selection = -1;
  EXPECT_EQ(SeqQueryDefinition(2, nullptr, &selection, kSeqNext0), 0);
  char b0[3];
  SeqItemName(b0, kSeqNext0, 2, 1);
  // Starting from 9 keeps a read that fills nothing from passing for the reset value 0.
  BcdReal v = graphtest::Real("9");
  ASSERT_EQ(McsReadItemBytes("system", b0, 0, 12, v.bytes), 0);
  EXPECT_EQ(graphtest::D(v), 0.0);
  // The explicit page keeps the start values.
  ASSERT_EQ(SeqStoreStartText(2, 1, "7"), 0);
  ASSERT_EQ(SeqStoreFormulaText(2, kSeqExplicit, "n", nullptr), 0);
  ASSERT_EQ(SeqStoreFormulaText(2, kSeqExplicit, "", nullptr), 0);
  ASSERT_EQ(McsReadItemBytes("system", b0, 0, 12, v.bytes), 0);
  // b0 went from 7 to 0 with the recursive formula, was set to 7 again, and outlives the explicit
  // one.
  EXPECT_EQ(graphtest::D(v), 7.0);
}

TEST_F(SeqEditorStore, ALongFormulaReadsBackWhole) {
  // Whole "+a(n)" terms are appended until the text has at least 700 bytes, so it stays a valid
  // formula.
  std::string text = "1";
  while (text.size() < 700) text += "+" + An();  // a(n) is one character
  // A short explicit formula for the same sequence shows that the two kinds are stored apart.
  ASSERT_EQ(SeqStoreFormulaText(1, kSeqExplicit, "1+n", nullptr), 0);
  ASSERT_EQ(SeqStoreFormulaText(1, kSeqNext0, text, nullptr), 0);
  EXPECT_EQ(SeqFormulaText(1, kSeqNext0), text);
  EXPECT_EQ(SeqFormulaText(2, kSeqNext0), "");
}

}  // namespace
