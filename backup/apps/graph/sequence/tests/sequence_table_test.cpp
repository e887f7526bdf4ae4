// The sequence stepper: table rows, running sums, extra columns, ranges,
// the mask of referred sequences and the sum of one sequence.
#include "backup/apps/graph/sequence/sequence_table.h"
#include "backup/apps/graph/sequence/tests/sequence_fixture.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/shell/shell_break.h"

namespace {

using graphtest::D;
using seqtest::An;

// Exercises the sequence table generator and the sum of one sequence against terms worked out by
// hand. A test writes formulas, start values and a range through the fixture, picks the kind with
// setup flag 30, runs the generator, then reads cells by row and column. Column 0 is the index and
// the shown sequences follow, with running sums or view-mode columns after them. Setup must come
// before the generate call, since the cells reflect that run. A refused run must give its status
// and leave no table behind.
class SequenceTable : public seqtest::SequenceTest {
 protected:
  // a(n+1) = a(n) + 2 from a0 = 1.
  void OddNumbers() {
    Define(1, kSeqNext0, An() + "+2");
    StartValue(1, 0, "1");
  }
};

TEST_F(SequenceTable, OddNumbersWithRunningSums) {
  OddNumbers();
  Range("0", "4");
  // Flag 7 adds the running-sum column, making three columns: index, term, sum. The sums of the
  // first odd numbers are the squares, so a skipped or doubled term shows at once.
  SysSetSetupFlag(7, 1);
  ASSERT_EQ(SeqTableGenerate(), 0);
  ASSERT_EQ(Rows(), 5);
  ASSERT_EQ(Columns(), 3);
  const double terms[] = {1, 3, 5, 7, 9};
  const double sums[] = {1, 4, 9, 16, 25};
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(D(Cell(r, 0)), r) << r;
    EXPECT_EQ(D(Cell(r, 1)), terms[r]) << r;
    EXPECT_EQ(D(Cell(r, 2)), sums[r]) << r;
  }
}

TEST_F(SequenceTable, StartPastTheFirstIndexWalksWithoutWritingRows) {
  OddNumbers();
  // Rows begin at index 2, but a2 depends on a0 and a1, so the walk still starts at 0. The running
  // sum includes the unshown terms: 1+3+5 = 9 in the first row.
  Range("2", "4");
  SysSetSetupFlag(7, 1);
  ASSERT_EQ(SeqTableGenerate(), 0);
  ASSERT_EQ(Rows(), 3);
  EXPECT_EQ(D(Cell(0, 0)), 2);
  EXPECT_EQ(D(Cell(0, 1)), 5);
  EXPECT_EQ(D(Cell(0, 2)), 9);
  EXPECT_EQ(D(Cell(2, 1)), 9);
}

TEST_F(SequenceTable, RangesThatNameNoRowGive118AndNoTable) {
  struct Case {
    int type;
    const char* start;
    const char* end;
  };
  // In order: end before start, index 0 for a kind that starts at 1, an end below that first
  // index, a negative start, too many rows (40001), and a start that is not whole.
  const Case cases[] = {{0, "5", "3"}, {1, "0", "4"}, {3, "1", "0"}, {0, "-1", "3"}, {0, "0", "40000"},
                        {0, "1.5", "4"}};
  for (const Case& c : cases) {
    OddNumbers();
    // Types 1 and 3 read their formula from other kinds, so these are defined too; the 118 must
    // come from the range and not from a missing formula.
    Define(1, kSeqNext1, An() + "+2");
    Define(1, kSeqTwoTerm1, An() + "+2");
    SysSetSetupFlag(30, c.type);
    Range(c.start, c.end);
    EXPECT_EQ(SeqTableGenerate(), 118) << c.type << " " << c.start << ".." << c.end;
    EXPECT_FALSE(TableExists());
  }
}

TEST_F(SequenceTable, MissingStartIsMadeWithOne) {
  OddNumbers();
  // Removes the start variable itself, leaving only the end at 3. The table then runs 1..3, and
  // its first term is a1 = 3, not a0.
  McsDeleteItem("system", "\xE4\x45");
  SystemReal(0xE446, "3");
  ASSERT_EQ(SeqTableGenerate(), 0);
  ASSERT_EQ(Rows(), 3);
  EXPECT_EQ(D(Cell(0, 0)), 1);
  EXPECT_EQ(D(Cell(0, 1)), 3);
}

TEST_F(SequenceTable, TwoTermKindWithOneRow) {
  SysSetSetupFlag(30, 2);
  Define(1, kSeqTwoTerm0, seqtest::An1() + "+" + An());
  StartValue(1, 0, "1");
  StartValue(1, 1, "1");
  Range("0", "0");
  ASSERT_EQ(SeqTableGenerate(), 0);
  ASSERT_EQ(Rows(), 1);
  EXPECT_EQ(D(Cell(0, 0)), 0);
  EXPECT_EQ(D(Cell(0, 1)), 1);
  BcdReal sum{};
  // Bounds of -1 and -1 make the sum use the stored table range, here 0..0.
  ASSERT_EQ(SeqTableSum(1, &sum, -1, -1, kSeqTwoTerm0), 0);
  EXPECT_EQ(D(sum), 1);  // a0 alone, not a0 + a1
}

// Sums from the kinds that start at index 1 or from two terms: each range
// counts its own first terms once (terms by hand: 2, 1, 3, 4, 7, 11 for
// a(n+2) = a(n+1) + a(n); 1, 3, 5 for a(n+1) = a(n) + 2 from a1).
TEST_F(SequenceTable, SumsOfTheKindsThatStartLaterOrFromTwoTerms) {
  struct Case {
    int kind;
    int start;
    int end;
    double sum;
  };
  const Case cases[] = {
      {kSeqTwoTerm0, 0, 0, 2},  {kSeqTwoTerm0, 0, 1, 3},  {kSeqTwoTerm0, 1, 1, 1},  {kSeqTwoTerm0, 1, 3, 8},
      {kSeqTwoTerm0, 2, 4, 14}, {kSeqTwoTerm0, 0, 5, 28}, {kSeqTwoTerm1, 1, 1, 2},  {kSeqTwoTerm1, 2, 2, 1},
      {kSeqTwoTerm1, 2, 4, 8},  {kSeqTwoTerm1, 1, 5, 17}, {kSeqTwoTerm1, 3, 6, 25}, {kSeqNext1, 1, 3, 9},
      {kSeqNext1, 2, 3, 8},     {kSeqNext1, 3, 3, 5},
  };
  for (const Case& c : cases) {
    // Flag 30 holds the kind as an offset from kSeqNext0, so it must change together with the kind
    // the formula is defined under.
    SysSetSetupFlag(30, c.kind - kSeqNext0);
    // The same terms sit one index later in the kinds that start at 1: range 2..4 gives 3+4+7 = 14
    // from index 0, but 1+3+4 = 8 from index 1.
    const int first = c.kind == kSeqNext1 || c.kind == kSeqTwoTerm1 ? 1 : 0;
    if (c.kind == kSeqNext1) {
      Define(1, c.kind, An() + "+2");
      StartValue(1, 1, "1");
    } else {
      Define(1, c.kind, seqtest::An1() + "+" + An());
      StartValue(1, first, "2");
      StartValue(1, first + 1, "1");
    }
    BcdReal sum{};
    ASSERT_EQ(SeqTableSum(1, &sum, c.start, c.end, c.kind), 0) << c.kind << " " << c.start << ".." << c.end;
    EXPECT_EQ(D(sum), c.sum) << c.kind << " " << c.start << ".." << c.end;
  }
}

TEST_F(SequenceTable, ViewModeThreeLeavesTheFirstDifferencesUndefined) {
  SysSetSetupFlag(30, 2);
  Define(1, kSeqTwoTerm0, seqtest::An1() + "+" + An());
  StartValue(1, 0, "1");
  StartValue(1, 1, "1");
  Range("0", "5");
  SeqSetViewMode(3);
  ASSERT_EQ(SeqTableGenerate(), 0);
  ASSERT_EQ(Columns(), 4);
  // Row 0 has no earlier term, so neither a difference nor a quotient. Row 1 has the difference
  // 1-1 = 0 but no earlier difference to divide by.
  EXPECT_TRUE(IsUndefined(Cell(0, 2)));
  EXPECT_TRUE(IsUndefined(Cell(0, 3)));
  EXPECT_EQ(D(Cell(1, 2)), 0);
  EXPECT_TRUE(IsUndefined(Cell(1, 3)));
  // 1 1 2 3 5 8: differences 0 1 1 2 3, their quotients 1/0 ... 
  EXPECT_EQ(D(Cell(3, 2)), 1);
  EXPECT_EQ(D(Cell(4, 2)), 2);
  // Quotients divide a difference by the one before it: 2/1 = 2 here and 3/2 = 1.5 in the next
  // row.
  EXPECT_EQ(D(Cell(4, 3)), 2);
  EXPECT_EQ(D(Cell(5, 3)), 1.5);
}

TEST_F(SequenceTable, ViewModesAddTheirColumn) {
  OddNumbers();
  Range("0", "3");
  struct Case {
    int mode;
    double second;  // extra column at row 1
  };
  // Row 1 has the term 3 after the term 1, so the expected values match 3-1 = 2, 3/1 = 3 and 3+1 =
  // 4. Row 0 stays undefined in these modes because it has no predecessor.
  const Case cases[] = {{1, 2}, {2, 3}, {4, 4}};
  for (const Case& c : cases) {
    SeqSetViewMode(c.mode);
    ASSERT_EQ(SeqTableGenerate(), 0) << c.mode;
    ASSERT_EQ(Columns(), 3) << c.mode;
    EXPECT_TRUE(IsUndefined(Cell(0, 2))) << c.mode;
    EXPECT_EQ(D(Cell(1, 2)), c.second) << c.mode;
  }
}

TEST_F(SequenceTable, AReferredSequenceIsComputedButNotShown) {
  OddNumbers();
  // Deselects the first sequence. The second still refers to it, so the mask must hold both low
  // bits while the table shows only the index and b.
  SeqSetSelection(1, kSeqNext0, 0);
  Define(2, kSeqNext0, An() + "*" + An('b'));
  StartValue(2, 0, "1");
  Range("0", "3");
  ASSERT_EQ(SeqTableGenerate(), 0);
  EXPECT_EQ(SeqComputeMask(SeqCurrentKind()), 0x03u | 0x80u);
  ASSERT_EQ(Columns(), 2);
  // b: 1, 1*1, 1*3, 3*5
  EXPECT_EQ(D(Cell(1, 1)), 1);
  EXPECT_EQ(D(Cell(2, 1)), 3);
  EXPECT_EQ(D(Cell(3, 1)), 15);
}

TEST_F(SequenceTable, ExplicitFormulasAndTheirFunctions) {
  // Explicit formulas belong to editor form 1 and need no start values; the second sequence is
  // built from the first, so at n = 3 they give 9 and 10.
  SeqSetEditorForm(1);
  Define(1, kSeqExplicit, "n^2");
  Define(2, kSeqExplicit, seqtest::AnE() + "+1");
  Range("1", "3");
  ASSERT_EQ(SeqTableGenerate(), 0);
  ASSERT_EQ(Columns(), 3);
  EXPECT_EQ(D(Cell(0, 0)), 1);
  EXPECT_EQ(D(Cell(2, 1)), 9);
  EXPECT_EQ(D(Cell(2, 2)), 10);
}

TEST_F(SequenceTable, NothingSelectedHasNoColumns) {
  OddNumbers();
  SeqSetSelection(1, kSeqNext0, 0);
  // An empty selection has its own status, 4, distinct from the 118 of a bad range.
  EXPECT_EQ(SeqTableGenerate(), 4);
  EXPECT_FALSE(TableExists());
}

TEST_F(SequenceTable, UndefinedTermsAndEngineErrors) {
  Define(1, kSeqNext0, "1/" + An());
  StartValue(1, 0, "0");
  Range("0", "2");
  ASSERT_EQ(SeqTableGenerate(), 0);
  // a1 = 1/0 is an undefined cell, not a failure, so the run still answers 0.
  EXPECT_TRUE(IsUndefined(Cell(1, 1)));
  // A list cannot be a term, so this run fails as a whole. The table left by the successful run
  // above must be gone afterwards.
  Define(1, kSeqNext0, An() + "+{1,2}");
  EXPECT_NE(SeqTableGenerate(), 0);
  EXPECT_FALSE(TableExists());
}

TEST_F(SequenceTable, IndexesPastThirteenDigitsGive118) {
  SeqSetEditorForm(1);
  Define(1, kSeqExplicit, "n");
  // 10^13 has fourteen digits and is refused, while the range below ends at 9999999999992,
  // thirteen digits, and works.
  Range("10^13", "10^13+2");
  EXPECT_EQ(SeqTableGenerate(), 118);
  EXPECT_FALSE(TableExists());
  Range("9999999999990", "9999999999992");
  ASSERT_EQ(SeqTableGenerate(), 0);
  EXPECT_EQ(Rows(), 3);
}

TEST_F(SequenceTable, ALongWalkEndsWithTheBreak) {
  OddNumbers();
  // Only one row is asked for, but reaching it from a0 takes 10^12 steps, so the run can end in
  // reasonable time only through the break.
  Range("10^12", "10^12");
  shell::SetEscapeDown(true);
  // The status is kept and checked later, so the key state and the busy clock are reset before an
  // expectation is evaluated and cannot leak into other tests.
  const int code = SeqTableGenerate();
  shell::SetEscapeDown(false);
  SysBusyClockStop();  // ends the busy period and its pending break
  EXPECT_EQ(code, 1);
  EXPECT_FALSE(TableExists());
}

TEST_F(SequenceTable, SumOverTheRangeAndOverGivenBounds) {
  OddNumbers();
  Range("0", "4");
  BcdReal sum{};
  ASSERT_EQ(SeqTableSum(1, &sum, -1, -1, kSeqNext0), 0);
  EXPECT_EQ(D(sum), 25);
  ASSERT_EQ(SeqTableSum(1, &sum, 2, 3, kSeqNext0), 0);
  EXPECT_EQ(D(sum), 12);
  // Reversed bounds passed as arguments get the same 118 as a reversed table range.
  EXPECT_EQ(SeqTableSum(1, &sum, 3, 2, kSeqNext0), 118);
}

}  // namespace
