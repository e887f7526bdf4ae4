// The rows of the Stat Calculation window: titles, labels, prefixes, the
// Number Format, the mode rows and the rows that depend on the option and
// pooled bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/apps/statistics/calc/record/stat_result_vars.h"
#include "backup/apps/statistics/calc/tests/stat_fixture.h"
#include "backup/apps/statistics/windows/results/stat_result_rows.h"
#include "backup/memstore/system/sys_setup_flags.h"

namespace {

using statcalc::Real;
using statcalc::StatCalcRecord;
using statwin::StatBuildResultRows;
using statwin::StatCalcText;

// The tests fill a StatCalcRecord by hand, with no calculation run, and check the titles and rows
// that StatBuildResultRows makes from it. Which rows appear depends on the calculation type, the
// loaded option, alternative and pooled bytes and, for modes, on the ModeStat variable in the
// store. SetUp fixes setup flags 0 and 1, which steer the number format, so that value texts are
// predictable. Rows are a snapshot, so a test that changes the record or ModeStat must build them
// again.
class ResultRowsTest : public stattest::StatTest {
 protected:
  void SetUp() override {
    StatTest::SetUp();
    SysSetSetupFlag(0, 0);
    SysSetSetupFlag(1, 1);
  }

  static StatCalcRecord Record(int type, std::vector<double> values) {
    StatCalcRecord r;
    r.calcType = static_cast<int16_t>(type);
    // Values land in results by position, so a gap must be filled with a placeholder, and the list
    // must not be longer than the results array.
    for (size_t i = 0; i < values.size(); ++i) r.results[i] = Real::Of(values[i]);
    return r;
  }
  static std::vector<std::string> Labels(const statwin::StatResultRows& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows.rows) out.push_back(row.label);
    return out;
  }
  static int Count(const statwin::StatResultRows& rows, const std::string& label) {
    int n = 0;
    for (const auto& row : rows.rows) n += row.label == label;
    return n;
  }
};

TEST_F(ResultRowsTest, LinearRegressionShowsItsFormulaAndFiveRows) {
  // Positions 2 to 4 hold zeros that get no row in a linear fit; r, its square and MSe follow at
  // 5, 6 and 7 (0.99339927 squared is about 0.986842).
  const auto rows = StatBuildResultRows(Record(3, {2.5, -0.666666666667, 0, 0, 0, 0.99339927, 0.986842105, 0.1666666667}));
  EXPECT_EQ(rows.title1, "Linear Reg");
  EXPECT_EQ(rows.title2, "y=a\xee\x92x+b");
  EXPECT_EQ(Labels(rows), (std::vector<std::string>{"a", "b", "r", "r\xed\xf2", "MSe"}));
  EXPECT_EQ(rows.rows[0].ValueText(), "=2.5");
  // The limit counts the text without its "=" prefix, so -0.666666666667 has to be shortened to
  // fit.
  for (const auto& row : rows.rows) EXPECT_LE(row.text.size(), 9u) << row.label << " " << row.text;
}

TEST_F(ResultRowsTest, RegressionRowsPerModel) {
  struct Case {
    int type;
    std::vector<std::string> labels;
  } cases[] = {{4, {"a", "b"}},
               {5, {"a", "b", "c", "r\xed\xf2", "MSe"}},
               {12, {"a", "b", "c", "d", "MSe"}},
               {13, {"a", "b", "c", "MSe"}},
               {8, {"a", "b", "r", "r\xed\xf2", "MSe"}}};
  // All eight values are nonzero, so a missing row is due to the model type and not to an empty
  // result.
  for (const Case& c : cases) EXPECT_EQ(Labels(StatBuildResultRows(Record(c.type, {1, 2, 3, 4, 5, 6, 7, 8}))), c.labels) << c.type;
}

TEST_F(ResultRowsTest, ModeRowsUpToSeventyNineThenOneRowNamingModeStat) {
  std::vector<Real> modes;
  for (int i = 1; i <= 79; ++i) modes.push_back(Real::Int(i));
  ASSERT_EQ(statcalc::StatResultListReplace(statcalc::kVarModeStat, modes), 0);
  const StatCalcRecord r = Record(1, {79, 40, 3160, 1, 1, 1, 1, 20, 40, 60, 79, 79, 1});
  auto rows = StatBuildResultRows(r);
  EXPECT_EQ(rows.error, 0);
  EXPECT_EQ(Count(rows, "Mode"), 79);
  EXPECT_EQ(rows.rows.back().label, "ModeF");
  modes.push_back(Real::Int(80));
  ASSERT_EQ(statcalc::StatResultListReplace(statcalc::kVarModeStat, modes), 0);
  // The record is the same as before; only ModeStat grew from 79 to 80 entries, and that alone
  // folds the mode rows into one.
  rows = StatBuildResultRows(r);
  ASSERT_EQ(Count(rows, "Mode"), 1);
  for (const auto& row : rows.rows) {
    if (row.label == "Mode") {
      EXPECT_EQ(row.ValueText(), "= \xee\x86 ModeStat");
    }
  }
}

TEST_F(ResultRowsTest, SingleModeAndMissingModeStat) {
  const StatCalcRecord r = Record(1, {3, 2, 6, 14, 0.8, 1, 1, 1, 2, 3, 3, 1, 1});
  EXPECT_EQ(Count(StatBuildResultRows(r), "Mode"), 0);
  // ModeStat is stored here as a plain number, not a list, and must still give one Mode row.
  ASSERT_EQ(statcalc::StatResultVarReplace(statcalc::kVarModeStat, Real::Int(2)), 0);
  const auto rows = StatBuildResultRows(r);
  EXPECT_EQ(Count(rows, "Mode"), 1);
  EXPECT_EQ(rows.rows.size(), 14u);
}

TEST_F(ResultRowsTest, NumberFormatOfTheSetupFlags) {
  struct Case {
    int format, digits;
    double value;
    // Format 1 with 2 digits rounds to two decimals, so 2.718 becomes 2.72. Format 2 with 3 digits
    // keeps three significant digits, so 31415.9 becomes 3.14 with exponent +4.
    const char* text;
  } cases[] = {{1, 2, 3.14159, "3.14"}, {1, 2, 2.718, "2.72"}, {2, 3, 31415.9, "3.14\xee\x03+4"}, {0, 1, 0.5, "0.5"}};
  for (const Case& c : cases) {
    SysSetSetupFlag(0, static_cast<uint8_t>(c.format));
    SysSetSetupFlag(1, static_cast<uint8_t>(c.digits));
    const std::string text = statwin::StatResultValueText(Real::Of(c.value));
    EXPECT_EQ(text, c.text) << c.format << "/" << c.digits << " " << c.value;
    EXPECT_LE(text.size(), 10u);
  }
  EXPECT_EQ(statwin::StatResultValueText(Real::Error(14)), "");
}

TEST_F(ResultRowsTest, SampleDeviationRowOnlyForListData) {
  StatCalcRecord r = Record(100, {0, 1.5, 0.13, 5, 2, 10});
  r.loadedAlternative = 1;
  auto rows = StatBuildResultRows(r);
  EXPECT_EQ(rows.title2, "Data=List");
  EXPECT_EQ(rows.rows.size(), 6u);
  // The literal is split because a hex escape takes every hex digit after it, so an unsplit \x110
  // would be one escape. The first row shows the alternative's sign before its value.
  EXPECT_EQ(rows.rows[0].ValueText(), "\xee\x11" "0");
  r.loadedOption = 1;
  rows = StatBuildResultRows(r);
  EXPECT_EQ(rows.title2, "Data=Variable");
  EXPECT_EQ(rows.rows.size(), 5u);
  r.calcType = 104;  // the T test shows the deviation either way
  EXPECT_EQ(StatBuildResultRows(r).rows.size(), 6u);
}

TEST_F(ResultRowsTest, PooledRowOnlyWhenPooled) {
  StatCalcRecord r = Record(105, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  r.loadedAlternative = 2;
  // The doubled backslashes pass the escapes on as plain text for StatCalcText to convert, so the
  // expected label is in the same form as the row's.
  const std::string pooled = StatCalcText("xp\\xedx\\xec\\xfe\\xec\\xfb\\xec\\xf1");
  EXPECT_EQ(Count(StatBuildResultRows(r), pooled), 0);
  r.loadedPooled = 1;
  const auto rows = StatBuildResultRows(r);
  EXPECT_EQ(Count(rows, pooled), 1);
  // Alternative 2 puts ">" before the second sample's symbol, and the result 1 at position 0 does
  // not appear in this row.
  EXPECT_EQ(rows.rows[0].ValueText(), ">" + StatCalcText("\\xedr\\xec\\xf2"));
}

TEST_F(ResultRowsTest, TwoWayAnovaWithoutInteractionHasNoAbRows) {
  // Eighteen equal values leave the type as the only difference: 110 shows 18 rows, while 111
  // drops five and still ends with ErrSS.
  std::vector<double> v(18, 1);
  EXPECT_EQ(StatBuildResultRows(Record(110, v)).rows.size(), 18u);
  const auto rows = StatBuildResultRows(Record(111, v));
  EXPECT_EQ(rows.rows.size(), 13u);
  EXPECT_EQ(Count(rows, "AB df"), 0);
  EXPECT_EQ(rows.rows.back().label, "ErrSS");
}

TEST_F(ResultRowsTest, ErrorValuesShowOnlyThePrefix) {
  StatCalcRecord r = Record(118, {});
  r.results[0] = Real::Error(14);
  const auto rows = StatBuildResultRows(r);
  ASSERT_EQ(rows.rows.size(), 1u);
  // An error value empties the text but keeps the row, so the label stays visible with a bare "=".
  EXPECT_EQ(rows.rows[0].ValueText(), "=");
}

TEST_F(ResultRowsTest, TypesWithoutRowsBuildNothing) {
  for (int type : {0, 14, 20, 21, 99, 123, 134}) {
    const auto rows = StatBuildResultRows(Record(type, {}));
    EXPECT_FALSE(rows.built) << type;
    EXPECT_TRUE(rows.rows.empty()) << type;
  }
  // Type 133 does build, which pins the upper edge next to the refused 134.
  EXPECT_EQ(StatBuildResultRows(Record(133, {0.5})).title1, "Geometric CD");
}

}  // namespace
