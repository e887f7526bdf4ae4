// The sequence history's rewriting: sums of sequence names by the
// stepper, rSolve rebuilt with the stored formulas and start values, and
// restored formulas that are not one expression.
#include "backup/apps/graph/sequence/seq_history_translate.h"
#include "backup/apps/graph/sequence/tests/sequence_fixture.h"

namespace {

using seqtest::An;
using seqtest::An1;
using seqtest::An2;
using seqtest::AnE;

const std::string kSeqSigma = "\xEE\x51";
std::string StartName(char letter, int k) { return std::string(1, letter) + "\xEC" + static_cast<char>(0xF0 + k); }

class SeqHistoryTranslation : public seqtest::SequenceTest {
 protected:
  void OddNumbers() {
    Define(1, kSeqNext0, An() + "+2");
    StartValue(1, 0, "1");
    Range("0", "4");
  }
};

TEST_F(SeqHistoryTranslation, SumsBecomeTheirValues) {
  OddNumbers();
  struct Case {
    std::string in;
    int result;
    std::string out;
  };
  const Case cases[] = {
      {kSeqSigma + "(" + An() + ")", 0, "25"},
      {"2+" + kSeqSigma + "(" + An() + ",2,3)", 0, "2+12"},
      {kSeqSigma + "(" + An() + ",1+1,2^2)", 0, "21"},
      // A negative lower bound or one above the upper is the engine's.
      {kSeqSigma + "(" + An() + ",-1,3)", 1, kSeqSigma + "(" + An() + ",-1,3)"},
      {kSeqSigma + "(" + An() + ",3,2)", 1, kSeqSigma + "(" + An() + ",3,2)"},
      // b has no definition.
      {kSeqSigma + "(" + An('b') + ")", 1, kSeqSigma + "(" + An('b') + ")"},
      {"1+2", 1, "1+2"},
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    EXPECT_EQ(SeqHistoryTranslate(text), c.result) << c.in;
    EXPECT_EQ(text, c.out) << c.in;
  }
}

TEST_F(SeqHistoryTranslation, RSolveTakesTheTwoTermFormulaAndTwoStartValues) {
  SysSetSetupFlag(30, 2);
  Define(1, kSeqTwoTerm0, An1() + "+" + An());
  StartValue(1, 0, "1");
  StartValue(1, 1, "2");
  std::string text = "rSolve(" + An() + "," + StartName('a', 0) + "," + StartName('a', 1) + ")";
  ASSERT_EQ(SeqHistoryTranslate(text), 0);
  EXPECT_EQ(text, "rSolve(" + An2() + "=" + An1() + "+" + An() + "," + StartName('a', 0) + "=1," +
                      StartName('a', 1) + "=2)");
  // With type 0 the one-term formula and one start value are meant.
  SysSetSetupFlag(30, 0);
  Define(1, kSeqNext0, "2" + An());
  text = "rSolve(" + An() + "," + StartName('a', 0) + ")";
  ASSERT_EQ(SeqHistoryTranslate(text), 0);
  EXPECT_EQ(text, "rSolve(" + An1() + "=2\xEE\x10" + An() + "," + StartName('a', 0) + "=1)");
  // A missing start value leaves the call as typed.
  char a1[3];
  SeqItemName(a1, kSeqNext0, 2, 1);
  McsDeleteItem("system", a1);
  Define(2, kSeqNext0, An('b') + "+1");
  text = "rSolve(" + An('b') + "," + StartName('b', 0) + ")";
  EXPECT_EQ(SeqHistoryTranslate(text), 1);
}

// The list form: two names in braces, then their start values in braces.
// An explicit name is no recursion: the call stays as typed.
TEST_F(SeqHistoryTranslation, RSolveOfAListTakesEachNamesFormulaAndStartValue) {
  SysSetSetupFlag(30, 0);
  Define(1, kSeqNext0, An() + "+1");
  Define(2, kSeqNext0, An('b') + "+" + An());
  StartValue(1, 0, "3");
  StartValue(2, 0, "4");
  Define(1, kSeqExplicit, "n");
  const std::string starts = "{" + StartName('a', 0) + "," + StartName('b', 0) + "})";
  struct Case {
    std::string in;
    int result;
    std::string out;
  };
  const Case cases[] = {
      {"rSolve({" + An() + "," + An('b') + "}," + starts, 0,
       "rSolve({" + An1() + "=" + An() + "+1," + An1('b') + "=" + An('b') + "+" + An() + "},{" + StartName('a', 0) +
           "=3," + StartName('b', 0) + "=4})"},
      {"rSolve({" + AnE() + "," + An('b') + "}," + starts, 1, "rSolve({" + AnE() + "," + An('b') + "}," + starts},
      // A list that does not close after the second name is left alone.
      {"rSolve({" + An() + "," + An('b') + "," + An('c') + "}," + starts, 1,
       "rSolve({" + An() + "," + An('b') + "," + An('c') + "}," + starts},
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    EXPECT_EQ(SeqHistoryTranslate(text), c.result) << c.in;
    EXPECT_EQ(text, c.out) << c.in;
  }
}

// A sum of an explicit name uses the explicit definition.
TEST_F(SeqHistoryTranslation, ASumOfAnExplicitNameUsesTheExplicitDefinition) {
  Define(2, kSeqExplicit, "n^2");
  Range("1", "3");
  std::string text = kSeqSigma + "(" + AnE('b') + ")";
  ASSERT_EQ(SeqHistoryTranslate(text), 0);
  EXPECT_EQ(text, "14");
}

// A sum names its own type: the sequences it computes are those with a
// formula of that type, not those selected under the current type (b has
// only a formula of the current type). Sums over n = 0..4 by hand:
// 1+3+5+7+9; 1+1+2+3+5; 0+1+4+9+16.
TEST_F(SeqHistoryTranslation, ASumOfAnotherTypeThanTheCurrentUsesItsOwnType) {
  struct Case {
    int currentType;
    int sumKind;
    int otherKind;
    std::string name;
    const char* sum;
  };
  const Case cases[] = {
      {2, kSeqNext0, kSeqTwoTerm0, An1(), "25"},
      {0, kSeqTwoTerm0, kSeqNext0, An2(), "12"},
      {0, kSeqExplicit, kSeqNext0, AnE(), "30"},
  };
  for (const Case& c : cases) {
    // Each case on a fresh store.
    TearDown();
    SetUp();
    SysSetSetupFlag(30, c.currentType);
    Range("0", "4");
    if (c.sumKind == kSeqNext0) {
      Define(1, c.sumKind, An() + "+2");
      StartValue(1, 0, "1");
    } else if (c.sumKind == kSeqTwoTerm0) {
      Define(1, c.sumKind, An1() + "+" + An());
      StartValue(1, 0, "1");
      StartValue(1, 1, "1");
    } else {
      Define(1, c.sumKind, "n^2");
    }
    Define(2, c.otherKind, SeqIsTwoTerm(c.otherKind) ? An1('b') + "+" + An('b') : An('b') + "+1");
    StartValue(2, 0, "1");
    StartValue(2, 1, "1");
    std::string text = "2+" + kSeqSigma + "(" + c.name + ")";
    EXPECT_EQ(SeqHistoryTranslate(text), 0) << c.sumKind;
    EXPECT_EQ(text, "2+" + std::string(c.sum)) << c.sumKind;
  }
}

TEST_F(SeqHistoryTranslation, ARestoredFormulaThatIsNotOneExpressionGives2) {
  char name[3];
  SeqItemName(name, kSeqNext0, 1, 0);
  StartValue(1, 0, "1");
  // Token text as a restored item may hold it: a top-level comma, a store.
  for (const std::string& stored : {std::string("1,2"), std::string("1\xE0\x09" "x"), std::string("1:2")}) {
    std::vector<char> data((stored.size() + 4) & ~std::size_t{3}, '\0');
    stored.copy(data.data(), stored.size());
    ASSERT_EQ(McsWriteItem("system", name, 5, static_cast<std::uint32_t>(data.size()), data.data()), 0);
    std::string text = "rSolve(" + An() + "," + StartName('a', 0) + ")";
    const std::string before = text;
    EXPECT_EQ(SeqHistoryTranslate(text), 2) << stored;
    EXPECT_EQ(text, before);
  }
  EXPECT_TRUE(SeqIsOneExpression("f(1,2)"));
  EXPECT_FALSE(SeqIsOneExpression(""));
}

}  // namespace
