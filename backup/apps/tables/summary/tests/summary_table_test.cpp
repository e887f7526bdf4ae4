// The summary matrix: its columns, signs and arrows (against sympy's signs
// at the samples), the view window that follows it, the cells read within
// their element sizes, the cut of a wide text, and the window's build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/apps/graph/editor/graph_function_items.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/tests/graph_fixture.h"
#include "backup/apps/graph/tests/summary_vectors.h"
#include "backup/apps/graph/view/graph_plot_item.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/apps/tables/summary/summary_table.h"
#include "backup/apps/tables/summary/summary_table_window.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_list_items.h"

namespace graphtest {
namespace {

class SummaryTableTest : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    SysSetSetupFlag(11, 0);
  }
  // A failed read is reported with its row and column but the text is still returned, empty. Since
  // an empty text is also what an interval without a sign holds, the expectation inside is what
  // tells the two apart.
  static std::string Text(int row, int column) {
    std::string text;
    BcdReal value{};
    EXPECT_TRUE(SummaryReadCell(row, column, &text, &value)) << row << "," << column;
    return text;
  }
  static BcdReal Value(int row, int column) {
    std::string text;
    BcdReal value{};
    EXPECT_TRUE(SummaryReadCell(row, column, &text, &value)) << row << "," << column;
    return value;
  }
  // McsFindItem gives 0 when the item is found, so any other code counts as no table.
  static bool Exists() { return McsFindItem("system", kSummaryItem, nullptr, nullptr, nullptr, nullptr) == 0; }
  // The summary of x^3-3x under an automatic View Window (points -1, 0, 1)
  // handed to the number table (G-Plot) with the derivative switch given.
  static void CubicPointsToTable(std::uint8_t derivativeSwitch) {
    SysSetSetupFlag(31, 0);
    SysSetSetupFlag(22, derivativeSwitch);
    // This must come before each build that wants an automatic layout, because a successful build
    // switches the automatic View Window off again.
    GraphSetAutoView(1);
    SummaryBuildResult r;
    // A failed ASSERT leaves only this helper, not the test that called it; callers therefore
    // check HasFatalFailure before they read the number table.
    ASSERT_EQ(SummaryBuildTable("x^3-3x", true, &r), 0);
    ASSERT_EQ(SummaryPointsToTable(true), 0);
  }
};

TEST_F(SummaryTableTest, CubicWithSecondDerivativeHasItsArrows) {
  GraphSetAutoView(1);
  SummaryBuildResult r;
  ASSERT_EQ(SummaryBuildTable("x^3-3x", true, &r), 0);
  // The result keeps the fact that the layout was automatic, which the View Window setting no
  // longer tells after the build.
  EXPECT_EQ(r.automaticLayout, 1);
  int rows = 0;
  int columns = 0;
  ASSERT_EQ(SummaryTableSize(true, &rows, &columns), 0);
  EXPECT_EQ(rows, 4);
  // Three points cut the axis into four intervals: 1 name column + 3 points + 4 intervals = 8.
  // Intervals thus fall on the odd columns 1, 3, 5, 7 and points on the even columns 2, 4, 6.
  EXPECT_EQ(columns, 8) << "names, then interval, point, ..., point, interval";
  EXPECT_EQ(Text(0, 0), "x");
  EXPECT_EQ(Text(1, 0), "f\xED\xE1(x)");
  EXPECT_EQ(Text(2, 0), "f\xED\xE2(x)");
  EXPECT_EQ(Text(3, 0), "f(x)");
  const std::vector<double> points = {D(Value(0, 2)), D(Value(0, 4)), D(Value(0, 6))};
  EXPECT_EQ(points, (std::vector<double>{-1, 0, 1}));
  EXPECT_DOUBLE_EQ(D(Value(3, 2)), 2) << "f(-1)";
  EXPECT_DOUBLE_EQ(D(Value(1, 2)), 0) << "f'(-1)";
  EXPECT_DOUBLE_EQ(D(Value(2, 4)), 0) << "f''(0)";
  // The sample lies halfway between the window's left end -2 and the point -1: (-2 + -1) / 2 =
  // -1.5.
  EXPECT_DOUBLE_EQ(D(Value(0, 1)), -1.5) << "the first interval's sample";
  // With f' = 3x^2-3 and f'' = 6x the signs (f', f'') run +-, --, -+, ++ from left to right, so
  // each interval needs a different arrow.
  const std::vector<std::string> arrows = {Text(3, 1), Text(3, 3), Text(3, 5), Text(3, 7)};
  EXPECT_EQ(arrows, (std::vector<std::string>{"\xEE\x94", "\xEE\x95", "\xEE\x96", "\xEE\x97"}));
  // The view window follows the table and is automatic no more.
  EXPECT_EQ(GraphGetAutoView(), 0);
  EXPECT_DOUBLE_EQ(D(GetView(kViewXMin)), -2);
  EXPECT_DOUBLE_EQ(D(GetView(kViewXMax)), 2);
}

TEST_F(SummaryTableTest, SignsMatchTheOracle) {
  for (const auto& c : ReadSummaryOracle()) {
    // Set again for every function, since the build before it left the View Window fixed.
    GraphSetAutoView(1);
    SummaryBuildResult r;
    ASSERT_EQ(SummaryBuildTable(c.f, c.second, &r), 0) << c.f;
    std::string first;
    std::string second;
    const int n = static_cast<int>(c.points.size());
    // n points give n + 1 intervals, hence k up to and including n; interval k stands in column 2k
    // + 1 because an automatic table starts with an interval.
    for (int k = 0; k <= n; ++k) {
      const std::string s1 = Text(1, 2 * k + 1);
      // A derivative that is zero on an interval leaves its cell empty; it is written as "0" here
      // so that the string keeps one character per interval to compare.
      first += s1.empty() ? "0" : s1;
      if (c.second) {
        const std::string s2 = Text(2, 2 * k + 1);
        second += s2.empty() ? "0" : s2;
      }
    }
    EXPECT_EQ(first, c.firstSigns) << c.f;
    if (c.second) {
      EXPECT_EQ(second, c.secondSigns) << c.f;
    }
  }
}

TEST_F(SummaryTableTest, FixedWindowMakesItsEndsPointsAndConstantShowsTheFlatArrow) {
  GraphSetAutoView(0);
  SummaryBuildResult r;
  ASSERT_EQ(SummaryBuildTable("5", false, &r), 0);
  EXPECT_EQ(r.automaticLayout, 0);
  int rows = 0;
  int columns = 0;
  ASSERT_EQ(SummaryTableSize(false, &rows, &columns), 0);
  // The window's ends are points here, so the table starts and ends with a point and the parity
  // turns round: points in columns 1 and 3, the interval in column 2.
  EXPECT_EQ(columns, 4) << "names, point -7.7, interval, point 7.7";
  EXPECT_DOUBLE_EQ(D(Value(0, 1)), -7.7);
  EXPECT_DOUBLE_EQ(D(Value(0, 3)), 7.7);
  EXPECT_EQ(Text(1, 2), "") << "f' is 0: no sign";
  // Without the second derivative there are three rows, so f(x) is row 2 and not row 3.
  EXPECT_EQ(Text(2, 2), "\xEE\x65");
  EXPECT_DOUBLE_EQ(D(GetView(kViewXMin)), -7.7) << "a fixed View Window stays";
}

TEST_F(SummaryTableTest, SquareWithoutSecondDerivative) {
  GraphSetAutoView(1);
  SummaryBuildResult r;
  ASSERT_EQ(SummaryBuildTable("x^2", false, &r), 0);
  // Halfway between -7.7 and the only point 0: -7.7 / 2 = -3.85.
  EXPECT_DOUBLE_EQ(D(Value(0, 1)), -3.85);
  EXPECT_EQ(Text(1, 1), "-");
  EXPECT_EQ(Text(2, 1), "\xEE\x6B");
  EXPECT_EQ(Text(1, 3), "+");
  EXPECT_EQ(Text(2, 3), "\xEE\x6A");
}

TEST_F(SummaryTableTest, FailuresLeaveNoTable) {
  GraphSetAutoView(1);
  SummaryBuildResult r;
  ASSERT_EQ(SummaryBuildTable("x^2", false, &r), 0);
  EXPECT_TRUE(Exists());
  // The first build succeeded and switched this off; the failing build has to start from the
  // automatic layout too.
  GraphSetAutoView(1);
  // A refused function also removes the table of the earlier successful build, so no stale summary
  // stays behind.
  EXPECT_EQ(SummaryBuildTable("piecewise(x<0,x,x^2)", false, &r), 27);
  EXPECT_FALSE(Exists());
  GraphSetAutoView(0);
  // The right end now lies to the left of the left end, a range that a fixed window cannot use.
  SetView(kViewXMax, "-8");
  EXPECT_EQ(SummaryBuildTable("x^2", false, &r), 81);
  EXPECT_FALSE(Exists());
}

TEST_F(SummaryTableTest, PointsGoToTheNumberTable) {
  EXPECT_EQ(SummaryPointsToTable(true), 49) << "no summary table";
  // The number table takes its functions from the store, not from the text given to the summary
  // build, so y1 has to be stored as well.
  ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, "x^3-3x", 0, 1, nullptr), 0);
  CubicPointsToTable(0);
  ASSERT_FALSE(HasFatalFailure());
  std::vector<double> xs;
  std::vector<double> ys;
  // Rows and columns count from 1 in this matrix: column 1 holds x, column 2 the value of y1.
  for (int row = 1; row <= 3; ++row) {
    BcdReal x{};
    BcdReal y{};
    ASSERT_EQ(GraphReadMatrixReal("system", "\xE4\x2F", row, 1, &x), 0);
    ASSERT_EQ(GraphReadMatrixReal("system", "\xE4\x2F", row, 2, &y), 0);
    xs.push_back(D(x));
    ys.push_back(D(y));
  }
  EXPECT_EQ(xs, (std::vector<double>{-1, 0, 1}));
  EXPECT_EQ(ys, (std::vector<double>{2, 0, -2}));
  EXPECT_EQ(GraphMatrixRows("system", "\xE4\x2F"), 3);
}

// With the derivative switch on (setup flag 22) every source brings its
// value and its slope, as in a generated number table: y1 = x^3-3x and
// y2 = x^2 at the points -1, 0, 1 of y1 (slopes 3x^2-3 and 2x, sympy's
// diff).
TEST_F(SummaryTableTest, PointsToTheNumberTableKeepDerivativeColumns) {
  ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, "x^3-3x", 0, 1, nullptr), 0);
  ASSERT_EQ(GraphStoreFunction(2, kPlotY, 0, "x^2", 0, 1, nullptr), 0);
  CubicPointsToTable(1);
  ASSERT_FALSE(HasFatalFailure());
  std::uint32_t rows = 0;
  std::uint32_t columns = 0;
  ASSERT_EQ(McsGetMatrixDims("system", "\xE4\x2F", nullptr, nullptr, nullptr, nullptr, &rows, &columns), 0);
  EXPECT_EQ(rows, 3u);
  // One x column and two columns for each of the two sources: 1 + 2 * 2 = 5.
  ASSERT_EQ(columns, 5u) << "x, then value and slope of y1 and of y2";
  // For x = -1: y1 = -1 + 3 = 2 with slope 3 - 3 = 0, and y2 = 1 with slope -2. The vectors count
  // from 0 and the matrix from 1, hence the - 1 on both indexes below.
  const std::vector<std::vector<double>> expected = {{-1, 2, 0, 1, -2}, {0, 0, -3, 0, 0}, {1, -2, 0, 1, 2}};
  for (int row = 1; row <= 3; ++row) {
    for (int column = 1; column <= 5; ++column) {
      BcdReal v{};
      ASSERT_EQ(GraphReadMatrixReal("system", "\xE4\x2F", row, column, &v), 0) << row << "," << column;
      // The slopes are the graph's numeric derivatives.
      EXPECT_NEAR(D(v), expected[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)], 1e-6)
          << "row " << row << ", column " << column;
    }
  }
}

TEST_F(SummaryTableTest, ArrowsByTheirCodes) {
  struct Case {
    // 1 stands for falling, 2 for rising and 3 for neither. With a second derivative the high hex
    // digit is f' and the low one f'', 1 negative and 2 positive: 0x21 is rising with f'' below 0,
    // the first interval of x^3-3x. A low digit 3, as in 0x13, falls back to the plain arrow.
    int code;
    bool second;
    // Decides code 3: the flat arrow when set, no arrow at all otherwise.
    bool zeroText;
    // Set only for 0x23, where it suppresses the plain rising arrow.
    bool secondSample;
    const char* arrow;
  };
  const Case cases[] = {
      {1, false, false, false, "\xEE\x6B"}, {2, false, false, false, "\xEE\x6A"},
      {3, false, true, false, "\xEE\x65"},  {3, false, false, false, ""},
      {0x11, true, false, false, "\xEE\x95"}, {0x12, true, false, false, "\xEE\x96"},
      {0x21, true, false, false, "\xEE\x94"}, {0x22, true, false, false, "\xEE\x97"},
      {0x13, true, false, false, "\xEE\x6B"}, {0x23, true, false, true, ""},
      {0x31, true, true, false, "\xEE\x65"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SummaryArrowFor(c.code, c.second, c.zeroText, c.secondSample), c.arrow) << std::hex << c.code;
  }
}

// The item comes from outside (a restored backup): a text element without
// its NUL, or ending in a lone lead byte, and a value element that is no
// real are read within their sizes.
TEST_F(SummaryTableTest, CellsAreReadWithinTheirElements) {
  // One row of four elements of 4 bytes each. A cell takes two neighbouring elements, its text at
  // 2 * column and its value at 2 * column + 1, so this row holds cells 0 and 1.
  ASSERT_EQ(McsCreateMatrix("system", kSummaryItem, 4, 1, 4, 18), 0);
  // All four bytes are characters, so a reader that looked for a NUL would run past the element.
  ASSERT_EQ(McsSetMatrixElement("system", kSummaryItem, 4, 0, 0, 18, "abcd"), 0);
  ASSERT_EQ(McsSetMatrixElement("system", kSummaryItem, 4, 0, 2, 18, "ab\xEE\x00"), 0);
  ASSERT_EQ(McsSetMatrixElement("system", kSummaryItem, 4, 0, 3, 18, "\x01\x02\x03\x04"), 0);
  std::string text;
  BcdReal value{};
  ASSERT_TRUE(SummaryReadCell(0, 0, &text, &value));
  EXPECT_EQ(text, "abcd");
  EXPECT_EQ(BcdKindOf(value), BcdKind::Error) << "a value element of 4 bytes is no real";
  ASSERT_TRUE(SummaryReadCell(0, 1, &text, &value));
  // The lead byte 0xEE has no second byte before the NUL and is dropped, not returned as half a
  // character.
  EXPECT_EQ(text, "ab");
  EXPECT_EQ(BcdKindOf(value), BcdKind::Error);
  // Cell 2 would need elements 4 and 5, past the row's end; the next read asks for a row that does
  // not exist. Both report false.
  EXPECT_FALSE(SummaryReadCell(0, 2, &text, &value));
  EXPECT_FALSE(SummaryReadCell(5, 0, &text, &value));
}

TEST_F(SummaryTableTest, WideTextIsCutWithTheMark) {
  const auto width = [](const std::string& t) { return static_cast<int>(t.size()) * 6; };
  EXPECT_EQ(SummaryFitCellText("abc", 40, width), "abc");
  // Five characters fit, as 30 + 6 = 36 is below 40 while six give 42; the fifth then gives way to
  // the mark, which leaves "abcd" before it.
  EXPECT_EQ(SummaryFitCellText("abcdefghij", 40, width), "abcd\xEE\x8F");
  // Seven two-byte characters of width 6 make 42, too wide for 40. The cut counts whole
  // characters, so four stay intact before the mark and no pair is split.
  EXPECT_EQ(SummaryFitCellText("\xEE\x04\xEE\x04\xEE\x04\xEE\x04\xEE\x04\xEE\x04\xEE\x04", 40,
                               [](const std::string& t) { return static_cast<int>(t.size()) * 3; }),
            "\xEE\x04\xEE\x04\xEE\x04\xEE\x04\xEE\x8F");
}

}  // namespace
}  // namespace graphtest
