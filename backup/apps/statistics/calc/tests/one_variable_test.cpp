// One-Variable through the calculation record: the published variables,
// the error order of the list checks, frequencies and order statistics.
#include <cmath>

#include "backup/apps/statistics/calc/record/stat_calc_record.h"
#include "backup/apps/statistics/calc/descriptive/stat_one_var.h"
#include "backup/apps/statistics/calc/descriptive/stat_order_stats.h"
#include "backup/apps/statistics/calc/tests/stat_fixture.h"

namespace {

using namespace statcalc;
using stattest::Near;
using stattest::PutList;
using stattest::Var;
using stattest::VarExists;

// Runs whole calculations from named lists through a record, then checks both the published
// variables and the raw result slots. Run sets the lists and type, calculates, stores the results
// only on success, deletes the work lists and keeps a copy of the record in record_ for slots that
// are never published. Some tests call the sum, mode and list-reading routines directly to see
// errors that the record would report differently or absorb.
class OneVariableTest : public stattest::StatTest {
 protected:
  uint16_t Run(int16_t type, const char* x, const char* f = nullptr, const char* y = nullptr) {
    StatCalcRecord r;
    r.SetXList("main", x, 1);
    if (y != nullptr) r.SetYList("main", y, 1);
    r.SetFreqList(f == nullptr ? nullptr : "main", f, f == nullptr ? 1 : 0, 1);
    r.SetCalcType(type, 1);
    const uint16_t e = r.Calculate(1);
    // Only a successful calculation is stored; the frequency error test relies on a failed one
    // publishing nothing.
    if (e == 0) {
      EXPECT_EQ(r.StoreResults(), 0);
    }
    // Deleted after success and failure alike, because the tests also look for leftover work items
    // after runs that ended in an error.
    r.DeleteWorkLists();
    record_ = r;
    return e;
  }
  StatCalcRecord record_;
};

TEST_F(OneVariableTest, FourValuesPublishEveryStatistic) {
  PutList("xl", {1, 2, 3, 4});
  ASSERT_EQ(Run(kCalcOneVariable, "xl"), 0);
  EXPECT_EQ(Var(kVarN), 4);
  EXPECT_EQ(Var(kVarMeanX), 2.5);
  EXPECT_EQ(Var(kVarSumX), 10);
  EXPECT_EQ(Var(kVarSumX2), 30);
  // The squared deviations from 2.5 add up to 5: √(5/4) = 1.118 divides by n, and √(5/3) = 1.291
  // by n-1.
  EXPECT_TRUE(Near(Var(kVarSigmaNX), 1.118033988750, 1e-12));
  EXPECT_TRUE(Near(Var(kVarSigmaN1X), 1.290994448736, 1e-12));
  EXPECT_EQ(Var(kVarQ1), 1.5);
  EXPECT_EQ(Var(kVarMed), 2.5);
  EXPECT_EQ(Var(kVarQ3), 3.5);
  EXPECT_EQ(Var(kVarMinX), 1);
  EXPECT_EQ(Var(kVarMaxX), 4);
  // All four values occur once, so they tie: four modes with frequency 1, and the mode list must
  // hold all four.
  EXPECT_EQ(Var(kVarModeN), 4);
  EXPECT_EQ(Var(kVarModeF), 1);
  uint32_t count = 0;
  char name[3];
  StatSysVarName(kVarModeStat, name);
  ASSERT_EQ(McsGetListHeader("system", name, nullptr, nullptr, nullptr, nullptr, &count), 0);
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(StatCalcStateKind(), 1u);
  ExpectNoWorkItems();
}

TEST_F(OneVariableTest, SingleValueLeavesSampleDeviationAbsent) {
  PutList("xl", {5});
  ASSERT_EQ(Run(kCalcOneVariable, "xl"), 0);
  EXPECT_EQ(Var(kVarN), 1);
  EXPECT_EQ(Var(kVarSumX2), 25);
  EXPECT_EQ(Var(kVarSigmaNX), 0);
  // The sample deviation divides by n-1, which is 0 here. Its slot holds error 53 and the variable
  // is left out, while the calculation as a whole still succeeds.
  EXPECT_FALSE(VarExists(kVarSigmaN1X));
  EXPECT_EQ(record_.results[5].ErrorCode(), 53);
  EXPECT_EQ(Var(kVarQ1), 5);
  EXPECT_EQ(Var(kVarQ3), 5);
}

TEST_F(OneVariableTest, QuartileTable) {
  struct Row {
    std::vector<double> x;
    double q1, med, q3;
  };
  // Quartiles are the medians of the lower and upper halves, leaving out the middle value when the
  // count is odd. For 1 to 5 the halves are {1, 2} and {4, 5}, giving 1.5 and 4.5. The last row
  // sorts to 1 2 3 6 7 8 9, giving 2, 6 and 8. A single value serves as all three.
  const Row rows[] = {{{1, 2, 3, 4, 5}, 1.5, 3, 4.5},
                      {{1, 2, 3, 4, 5, 6}, 2, 3.5, 5},
                      {{3, 1, 2}, 1, 2, 3},
                      {{7}, 7, 7, 7},
                      {{9, 1, 8, 2, 7, 3, 6}, 2, 6, 8}};
  for (const Row& row : rows) {
    PutList("xl", row.x);
    ASSERT_EQ(Run(kCalcOneVariable, "xl"), 0);
    EXPECT_EQ(Var(kVarQ1), row.q1) << row.x.size();
    EXPECT_EQ(Var(kVarMed), row.med) << row.x.size();
    EXPECT_EQ(Var(kVarQ3), row.q3) << row.x.size();
  }
}

TEST_F(OneVariableTest, WholeFrequenciesMatchReplication) {
  PutList("xl", {1, 2, 3});
  PutList("fl", {1, 2, 1});
  // Frequencies 1, 2, 1 stand for the data 1, 2, 2, 3. The halves {1, 2} and {2, 3} give quartiles
  // 1.5 and 2.5, and 2 is the one mode.
  ASSERT_EQ(Run(kCalcOneVariable, "xl", "fl"), 0);
  EXPECT_EQ(Var(kVarN), 4);
  EXPECT_EQ(Var(kVarQ1), 1.5);
  EXPECT_EQ(Var(kVarMed), 2);
  EXPECT_EQ(Var(kVarQ3), 2.5);
  EXPECT_EQ(Var(kVarModeF), 2);
  EXPECT_EQ(Var(kVarModeN), 1);
}

TEST_F(OneVariableTest, FrequencyErrors) {
  struct Row {
    std::vector<double> f;
    uint16_t error;     // of the calculation
    uint16_t quartile;  // held by Q1, Med and Q3 when the calculation runs
  };
  // Sums take any finite frequencies (all zero 9, a zero sum 53); the
  // order statistics only whole ones 0..65535, and a calculation that
  // tolerates their failure publishes everything else.
  const Row rows[] = {{{0, 0, 0}, 9, 0}, {{1, -1, 0}, 53, 0}, {{1, 2.5, 1}, 0, 16}, {{1, 70000, 1}, 0, 53},
                      {{1, -1, 2}, 0, 16}};
  PutList("xl", {1, 2, 3});
  for (const Row& row : rows) {
    PutList("fl", row.f);
    EXPECT_EQ(Run(kCalcOneVariable, "xl", "fl"), row.error) << row.f[1];
    // The two failing rows come first in the table, so no earlier row of this loop has published a
    // count that could be mistaken for theirs.
    if (row.error != 0) {
      EXPECT_FALSE(VarExists(kVarN));
      EXPECT_EQ(StatCalcStateKind(), 0u);
      continue;
    }
    EXPECT_TRUE(VarExists(kVarN));
    EXPECT_FALSE(VarExists(kVarQ1));
    EXPECT_FALSE(VarExists(kVarMed));
    // Slots 7 and 8 hold the first quartile and the median. They carry the reason for the failure:
    // 16 for the fraction 2.5 and for the negative -1, 53 for 70000, which is whole but above
    // 65535.
    EXPECT_EQ(record_.results[7].ErrorCode(), row.quartile);
    EXPECT_EQ(record_.results[8].ErrorCode(), row.quartile);
  }
}

TEST_F(OneVariableTest, FractionalFrequencyBelowOneGivesNonRealDeviation) {
  PutList("xl", {3, 4});
  PutList("fl", {0.25, 0.25});
  StatCalcRecord r;
  r.SetXList("main", "xl", 1);
  r.SetFreqList("main", "fl", 0, 1);
  std::vector<Real> x = {Real::Int(3), Real::Int(4)};
  std::vector<Real> f = {Real::Of(0.25), Real::Of(0.25)};
  OneVarSums sums;
  ASSERT_EQ(StatOneVarSumsFreq(x, f, sums), 0);
  EXPECT_EQ(sums.n.ToDouble(), 0.5);
  // The frequencies add up to 0.5, so n-1 is -0.5. The weighted squares are 0.125, the quotient is
  // -0.25, and its square root is not real, hence 17.
  EXPECT_EQ(sums.sigmaN1.ErrorCode(), 17);
}

TEST_F(OneVariableTest, ListErrorsThroughCalculate) {
  // The list preparation answers first: complex and strings 32, empty 9,
  // missing 65, a matrix 43.
  PutList("ok", {1, 2});
  ASSERT_EQ(McsCreateList("main", "cx", 24, 1, 2), 0);
  ASSERT_EQ(McsCreateList("main", "tx", 4, 1, 5), 0);
  ASSERT_EQ(McsCreateList("main", "em", 12, 0, 1), 0);
  ASSERT_EQ(McsCreateMatrix("main", "mx", 12, 2, 2, 1), 0);
  EXPECT_EQ(Run(kCalcOneVariable, "cx"), 32);
  EXPECT_EQ(Run(kCalcOneVariable, "tx"), 32);
  EXPECT_EQ(Run(kCalcOneVariable, "em"), 9);
  EXPECT_EQ(Run(kCalcOneVariable, "nothere"), 65);
  EXPECT_EQ(Run(kCalcOneVariable, "mx"), 43);
  // A missing frequency list gives the same 65 as a missing data list, so the code alone does not
  // say which one failed.
  EXPECT_EQ(Run(kCalcOneVariable, "ok", "nothere"), 65);
  EXPECT_EQ(Run(kCalcOneVariable, "a_too_long_name"), 65);
  ExpectNoWorkItems();
}

TEST_F(OneVariableTest, RoutineErrorOrder) {
  // Called directly, the routines test x before the frequency list:
  // missing 65, complex 16, strings 8, then counts 9.
  ASSERT_EQ(McsCreateList("main", "cx", 24, 1, 2), 0);
  ASSERT_EQ(McsCreateList("main", "tx", 4, 1, 5), 0);
  PutList("two", {1, 2});
  PutList("three", {1, 2, 3});
  std::vector<Real> a, b;
  EXPECT_EQ(StatReadLists({{"main", "nothere"}, {"main", "cx"}}, {&a, &b}), 65);
  // The first list with a fault decides the error, not a ranking of the faults: complex before
  // strings gives 16, and the same pair swapped gives 8. Lengths are compared only for lists that
  // can be read.
  EXPECT_EQ(StatReadLists({{"main", "cx"}, {"main", "tx"}}, {&a, &b}), 16);
  EXPECT_EQ(StatReadLists({{"main", "tx"}, {"main", "cx"}}, {&a, &b}), 8);
  EXPECT_EQ(StatReadLists({{"main", "two"}, {"main", "three"}}, {&a, &b}), 9);
}

TEST_F(OneVariableTest, ModeTable) {
  struct Row {
    std::vector<double> x, f;
    std::vector<double> modes;
    double frequency;
  };
  // Modes come back in ascending order, whatever the order of the data: {3, 1, 2} gives 1, 2, 3.
  // With frequencies 2 and 2 both values tie at frequency 2.
  const Row rows[] = {{{1, 2, 2, 3}, {}, {2}, 2}, {{3, 1, 2}, {}, {1, 2, 3}, 1}, {{1, 2}, {2, 2}, {1, 2}, 2},
                      {{5, 5, 1, 1, 1}, {}, {1}, 3}};
  for (const Row& row : rows) {
    std::vector<Real> x, f;
    for (double v : row.x) x.push_back(Real::Of(v));
    for (double v : row.f) f.push_back(Real::Of(v));
    std::vector<Real> modes;
    Real count, frequency;
    // A null pointer means that each value counts once, so an empty frequency row is passed as
    // null and not as an empty list.
    ASSERT_EQ(StatListMode(x, row.f.empty() ? nullptr : &f, modes, count, frequency), 0);
    ASSERT_EQ(modes.size(), row.modes.size());
    for (size_t i = 0; i < modes.size(); ++i) EXPECT_EQ(modes[i].ToDouble(), row.modes[i]);
    EXPECT_EQ(count.ToDouble(), static_cast<double>(row.modes.size()));
    EXPECT_EQ(frequency.ToDouble(), row.frequency);
  }
}

TEST_F(OneVariableTest, TwoVariableSumsAndExtremes) {
  PutList("xl", {1, 2, 3});
  PutList("yl", {2, 4, 6});
  ASSERT_EQ(Run(kCalcTwoVariable, "xl", nullptr, "yl"), 0);
  EXPECT_EQ(Var(kVarN), 3);
  EXPECT_EQ(Var(kVarMeanY), 4);
  EXPECT_EQ(Var(kVarSumXY), 28);
  EXPECT_EQ(Var(kVarMaxY), 6);
  PutList("xl", {1, 2});
  PutList("yl", {3, 5});
  PutList("fl", {1, 2});
  ASSERT_EQ(Run(kCalcTwoVariable, "xl", "fl", "yl"), 0);
  // Frequencies 1 and 2 weight the pairs (1, 3) and (2, 5): n is 3, the sum of products 3 + 2*10 =
  // 23, and the sum of y 3 + 2*5 = 13.
  EXPECT_EQ(Var(kVarN), 3);
  EXPECT_EQ(Var(kVarSumXY), 23);
  EXPECT_EQ(Var(kVarSumY), 13);
  PutList("yl", {3, 5, 6});
  // x still holds two values while y now has three; unequal lengths give 9.
  EXPECT_EQ(Run(kCalcTwoVariable, "xl", nullptr, "yl"), 9);
}

TEST_F(OneVariableTest, ModBoxWhiskersAndFlags) {
  struct Row {
    std::vector<double> x;
    double lower, upper;
    uint8_t lowFlag, highFlag;
  };
  // A whisker ends at the last value within 1.5 quartile ranges of the box. For the eight values
  // the quartiles are 2.5 and 6.5, so the upper limit is 6.5 + 6 = 12.5: 100 lies outside, the
  // whisker stops at 7 and the high flag is set.
  const Row rows[] = {{{1, 2, 3, 4, 100}, 1, 100, 0, 0}, {{1, 2, 3, 4, 5, 6, 7, 100}, 1, 7, 0, 1}};
  for (const Row& row : rows) {
    PutList("xl", row.x);
    ASSERT_EQ(Run(kCalcModBox, "xl"), 0);
    EXPECT_EQ(record_.results[2].ToDouble(), row.lower);
    EXPECT_EQ(record_.results[6].ToDouble(), row.upper);
    EXPECT_EQ(record_.results[10].v.bytes[0], row.lowFlag);
    EXPECT_EQ(record_.results[10].v.bytes[1], row.highFlag);
  }
  PutList("xl", {1, 2, 3, 4, 100});
  ASSERT_EQ(Run(kCalcModBox, "xl"), 0);
  // Quartiles 1.5 and 52 give a range of 50.5, and 1.5 times that is 75.75. The limits are
  // therefore -74.25 and 127.75, which is why 100 is not an outlier in this short list.
  EXPECT_EQ(record_.results[8].ToDouble(), -74.25);
  EXPECT_EQ(record_.results[9].ToDouble(), 127.75);
  EXPECT_EQ(StatCalcStateKind(), 21u);
  // This type keeps its quartiles in the record only; the published variable stays absent.
  EXPECT_FALSE(VarExists(kVarQ1));
}

TEST_F(OneVariableTest, LoadResultsRebuildsTheRecord) {
  PutList("xl", {1, 2, 3, 4});
  ASSERT_EQ(Run(kCalcOneVariable, "xl"), 0);
  StatCalcRecord loaded;
  // A fresh record is filled from what Run stored, including the calculation type, without the
  // lists being calculated again.
  ASSERT_EQ(loaded.LoadResults(), 0);
  EXPECT_EQ(loaded.calcType, kCalcOneVariable);
  EXPECT_EQ(loaded.results[1].ToDouble(), 2.5);
  EXPECT_EQ(loaded.results[9].ToDouble(), 3.5);
  loaded.ClearResults();
  // Clearing through the loaded record removes the stored results themselves, so a second load
  // finds nothing and returns 33.
  EXPECT_EQ(loaded.LoadResults(), 33);
  EXPECT_FALSE(VarExists(kVarMeanX));
}

}  // namespace
