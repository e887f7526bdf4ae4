// Sequence definition items: the rewriting of formulas, the checked
// reader, the names and deletion with start values.
#include <cstring>

#include "backup/apps/graph/sequence/tests/sequence_fixture.h"

namespace {

using seqtest::An;
using seqtest::An1;
using seqtest::An2;
using seqtest::AnE;

// Every test runs on the started core of SequenceTest and stores formulas and start values through
// the inherited SeqStore helpers.
class SequenceDefinitions : public seqtest::SequenceTest {};

// Builds a subscript digit as a two-byte character, so Sub(1) is EC F1. The digit must stay within
// 0 to 9, since it is added to F0 directly.
std::string Sub(int digit) { return std::string("\xEC") + static_cast<char>(0xF0 + digit); }

TEST_F(SequenceDefinitions, TranslateRewritesNamesAndLeavesOtherWords) {
  struct Case {
    std::string in;
    std::string out;
  };
  // A lone n becomes nSeq, while an n inside a longer word such as an or n1 stays. Recursive names
  // lose the subscript plus sign: EC FE EC FA EC F1 turns into EC FE EC F1, and a name without an
  // offset gains subscript 0. An explicit name also gets the argument (nSeq).
  const Case cases[] = {
      {"sin(n)", "sin(nSeq)"},
      {"an+nn+n1+N", "an+nn+n1+N"},
      {An() + "+1", An() + Sub(0) + "+1"},
      {An1() + "+" + An2('b'), An() + Sub(1) + "+" + An('b') + Sub(2)},
      {AnE('b') + "+n", AnE('b') + Sub(0) + "(nSeq)+nSeq"},
      {"2" + An('c') + "-n", "2\xEE\x10" + An('c') + Sub(0) + "-nSeq"},  // normalised: the product sign shown
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SeqTranslateFormula(c.in), c.out) << c.in;
}

// Each text holds a free n, so a partial rewrite would show up as nSeq in the result.
TEST_F(SequenceDefinitions, TextThatDoesNotNormaliseIsReturnedAsGiven) {
  // Texts the tokeniser refuses keep their n: nothing is rewritten.
  for (const char* bad : {")+n", "n+", "\"ab+n", "2)+n"}) EXPECT_EQ(SeqTranslateFormula(bad), bad);
}

TEST_F(SequenceDefinitions, QueryHandsOutACopyAndTheKindsSelection) {
  Define(2, kSeqNext0, An('b') + "+1");
  std::string text;
  int selection = -1;
  ASSERT_EQ(SeqQueryDefinition(2, &text, &selection, kSeqNext1), 1);  // 3136 and 3137 share the item
  EXPECT_EQ(selection, 1);
  const std::string before = text;
  // The store moves data; the copy stays as it was.
  Define(1, kSeqExplicit, "n^2", false);
  EXPECT_EQ(text, before);
  ASSERT_EQ(SeqQueryDefinition(1, &text, &selection, kSeqExplicit), 1);
  // The explicit formula was stored with select false, so it is found (result 1) but reported as
  // not selected.
  EXPECT_EQ(selection, 0);
  // Sequence 3 has no formula; the failed query must also empty the text left over from the query
  // before it.
  EXPECT_EQ(SeqQueryDefinition(3, &text, &selection, kSeqNext0), 0);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(SeqQueryDefinition(1, &text, &selection, 3141), 0);
  EXPECT_EQ(SeqQueryDefinition(4, &text, &selection, kSeqNext0), 0);
}

TEST_F(SequenceDefinitions, RestoredFormulaItemsAreReadWithinTheirSize) {
  char name[3];
  SeqItemName(name, kSeqTwoTerm0, 1, 0);
  // A text item without its terminator inside the item.
  const char unterminated[8] = {'1', '+', '2', '+', '3', '+', '4', '5'};
  ASSERT_EQ(McsWriteItem("system", name, 5, sizeof unterminated, unterminated), 0);
  // Both outputs start with values a failed query has to replace, so leaving them untouched would
  // fail the checks.
  std::string text = "x";
  int selection = 7;
  EXPECT_EQ(SeqQueryDefinition(1, &text, &selection, kSeqTwoTerm0), 0);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(selection, 0);
  // Another type under the formula's name.
  const std::uint8_t real[12] = {};
  // The same name now holds a 12-byte item of type 1, the type used for reals, where a formula
  // needs type 5.
  ASSERT_EQ(McsWriteItem("system", name, 1, sizeof real, real), 0);
  EXPECT_EQ(SeqQueryDefinition(1, &text, &selection, kSeqTwoTerm0), 0);
}

TEST_F(SequenceDefinitions, NamesOfItemsAndDisplay) {
  // Two code bytes plus the terminator. The last argument picks the item: 0 is the formula and k +
  // 1 is start value k, so 3 for sequence 2 names b2.
  char name[3];
  SeqItemName(name, kSeqNext1, 2, 0);
  EXPECT_EQ(std::string(name), "\xE4\x3C");
  SeqItemName(name, kSeqTwoTerm1, 3, 0);
  EXPECT_EQ(std::string(name), "\xE4\x42");
  SeqItemName(name, kSeqExplicit, 3, 0);
  EXPECT_EQ(std::string(name), "\xE4\x57");
  SeqItemName(name, kSeqNext0, 2, 3);
  EXPECT_EQ(std::string(name), "\xE4\x4E");
  // Index 0 names no sequence and yields an empty name.
  SeqItemName(name, kSeqNext0, 0, 0);
  EXPECT_EQ(std::string(name), "");
  EXPECT_EQ(SeqDisplayName(kSeqNext1, 2, 0), An1('b'));
  EXPECT_EQ(SeqDisplayName(kSeqTwoTerm0, 1, 0), An2());
  EXPECT_EQ(SeqDisplayName(kSeqExplicit, 3, 0), AnE('c'));
  EXPECT_EQ(SeqDisplayName(kSeqNext0, 2, 2), "b" + Sub(1));
  EXPECT_EQ(SeqDisplayName(3141, 1, 0), "");
}

TEST_F(SequenceDefinitions, DeleteWithResetZeroesStartValuesWhateverTheKind) {
  Define(1, kSeqExplicit, "n");
  // Start values are stored under kSeqNext0 names for every kind, so deleting an explicit formula
  // reaches them too.
  StartValue(1, 0, "4");
  StartValue(1, 1, "5");
  char a2[3];
  SeqItemName(a2, kSeqNext0, 1, 3);
  McsDeleteItem("system", a2);
  // The last write (a1's) succeeded: an absent a2 is no failure.
  EXPECT_EQ(SeqDeleteDefinition(1, kSeqExplicit, true), 0);
  EXPECT_EQ(SeqQueryDefinition(1, nullptr, nullptr, kSeqExplicit), 0);
  for (int k = 1; k <= 2; ++k) {
    char name[3];
    SeqItemName(name, kSeqNext0, 1, k);
    // Seeded with 9 so that a zero can only come from the store.
    BcdReal v = graphtest::Real("9");
    ASSERT_EQ(McsReadItemBytes("system", name, 0, 12, v.bytes), 0);
    EXPECT_EQ(graphtest::D(v), 0.0) << k;
  }
  EXPECT_NE(McsFindItem("system", a2, nullptr, nullptr, nullptr, nullptr), 0);  // absent stays absent
}

TEST_F(SequenceDefinitions, DeleteLeavesAForeignItemUnderAStartName) {
  char a0[3];
  SeqItemName(a0, kSeqNext0, 2, 1);
  // A type 5 item where a real is expected; the reset must leave its bytes alone.
  const char text[16] = "keep this text";
  ASSERT_EQ(McsWriteItem("system", a0, 5, sizeof text, text), 0);
  SeqDeleteDefinition(2, kSeqNext0, true);
  char back[16] = {};
  ASSERT_EQ(McsReadItemBytes("system", a0, 0, sizeof back, back), 0);
  EXPECT_STREQ(back, text);
}

TEST_F(SequenceDefinitions, CurrentKindFollowsFormAndType) {
  SysSetSetupFlag(30, 2);
  EXPECT_EQ(SeqCurrentKind(), kSeqTwoTerm0);
  SeqSetEditorForm(1);
  EXPECT_EQ(SeqCurrentKind(), kSeqExplicit);
  SeqSetEditorForm(0);
  // A type value outside the known ones falls back to kSeqNext0.
  SysSetSetupFlag(30, 9);
  EXPECT_EQ(SeqCurrentKind(), kSeqNext0);
}

}  // namespace
