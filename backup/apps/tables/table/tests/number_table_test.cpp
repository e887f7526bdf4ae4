// Number table generation: sources, ranges and lists, derivative columns,
// the step's sign, the row limits and the failures that leave no table.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_text.h"
#include "backup/apps/graph/editor/graph_function_items.h"
#include "backup/apps/graph/tests/graph_fixture.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/number_text/txt_digits.h"
#include "backup/apps/tables/table/number_table_generator.h"
#include "backup/apps/tables/table/table_window.h"
#include "backup/apps/tables/table/table_to_list.h"
#include "backup/core/graph_link_defaults.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "testing/vector_sample.h"

namespace {

using graphtest::D;
using graphtest::Real;

std::string Digits(const std::uint8_t* element) {
  BcdReal v{};
  std::memcpy(v.bytes, element, 12);
  char text[kBcdTextBytes] = {};
  BcdToText(v, text);
  return text;
}

class NumberTable : public graphtest::GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    SysSetSetupFlag(8, 0);
    SysSetSetupFlag(22, 0);
    SysSetSetupFlag(31, 0);
  }
  static void Store(int n, const char* text, int kind = kPlotY) {
    ASSERT_EQ(GraphStoreFunction(n, kind, 0, text, 0, 1, nullptr), 0) << text;
  }
  static void Range(const char* start, const char* end, const char* step) {
    WriteSystem("\xE4\x2C", start);
    WriteSystem("\xE4\x2D", end);
    WriteSystem("\xE4\x2E", step);
  }
  static void WriteSystem(const char* name, const char* text) {
    const BcdReal v = Real(text);
    ASSERT_EQ(McsWriteItemBytes("system", name, 0, 12, v.bytes), 0);
  }
  int Generate() {
    table.CollectSources();
    return table.Generate();
  }
  // The table as rows of doubles (NaN for values that are not finite).
  static std::vector<std::vector<double>> Table() {
    std::vector<std::vector<double>> out;
    std::uint8_t type = 0;
    McsDirEntry* entry = nullptr;
    std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
    std::uint32_t rows = 0, columns = 0;
    if (McsGetMatrixDims("system", "\xE4\x2F", &type, &entry, &data, &size, &rows, &columns) != 0) return out;
    for (std::uint32_t r = 0; r < rows; ++r) {
      std::vector<double> row;
      for (std::uint32_t c = 0; c < columns; ++c) {
        std::uint32_t elementSize = 0;
        std::uint8_t* element = nullptr;
        int kind = 0;
        EXPECT_EQ(McsLocateMatrixElement("system", "\xE4\x2F", r, c, &elementSize, &element, &kind), 0);
        BcdReal v{};
        std::memcpy(v.bytes, element, 12);
        row.push_back(BcdKindOf(v) == BcdKind::Finite ? D(v) : std::nan(""));
      }
      out.push_back(row);
    }
    return out;
  }
  // The error of a central difference of 13-digit values at x: a unit in
  // the 12th digit of f over the step h = 10^(e - 8).
  static double DifferenceError(double x, double f) {
    const double e = x == 0 ? 0 : std::floor(std::log10(std::fabs(x)));
    const double h = std::pow(10.0, e - 8);
    return 1e-12 * std::max(1.0, std::fabs(f)) / h;
  }
  NumberTableGenerator table;
};

TEST_F(NumberTable, RangeTableOfXSquaredMinusOne) {
  Store(1, "x^2-1");
  Range("1", "5", "1");
  ASSERT_EQ(Generate(), 0);
  EXPECT_EQ(Table(), (std::vector<std::vector<double>>{{1, 0}, {2, 3}, {3, 8}, {4, 15}, {5, 24}}));
  SysSetSetupFlag(22, 1);
  ASSERT_EQ(Generate(), 0);
  const auto t = Table();
  ASSERT_EQ(t.size(), 5u);
  for (std::size_t i = 0; i < t.size(); ++i) {
    const double x = static_cast<double>(i + 1);
    ASSERT_EQ(t[i].size(), 3u);
    EXPECT_EQ(t[i][1], x * x - 1);
    EXPECT_NEAR(t[i][2], 2 * x, DifferenceError(x, x * x - 1));
  }
}

TEST_F(NumberTable, StepSignFollowsTheRangeAndIsWrittenBack) {
  Store(1, "x");
  Range("1", "0", "0.5");
  ASSERT_EQ(Generate(), 0);
  EXPECT_EQ(Table(), (std::vector<std::vector<double>>{{1, 1}, {0.5, 0.5}, {0, 0}}));
  BcdReal step{};
  ASSERT_EQ(McsReadItemBytes("system", "\xE4\x2E", 0, 12, step.bytes), 0);
  EXPECT_EQ(D(step), -0.5);
}

TEST_F(NumberTable, RowLimits) {
  // No function: the x column alone keeps the 9999 rows quick to write.
  struct Row {
    const char* end;
    const char* step;
    int code;
    std::size_t rows;
  } rows[] = {
      {"9998.5", "1", 0, 9999},  // 9998.5 steps: 9999 rows
      {"9999", "1", 118, 0},     // 10000 rows
      {"40000", "1", 118, 0},    // a quotient above 32766
      {"5", "0", 118, 0},
  };
  for (const Row& row : rows) {
    Range("0", row.end, row.step);
    EXPECT_EQ(Generate(), row.code) << row.end;
    EXPECT_EQ(Table().size(), row.rows) << row.end;
  }
}

// Decimal ranges whose quotient the binary kernel puts just under a whole
// number of steps still end on their last value.
TEST_F(NumberTable, DecimalRangesKeepTheirLastRow) {
  struct Row {
    const char* start;
    const char* end;
    const char* step;
    std::size_t rows;
  } rows[] = {
      {"0.1", "0.3", "0.1", 3},
      {"1000.000001", "1000.000004", "0.000001", 4},
      {"1.9999998", "2.0000011", "0.00000065", 3},
      {"-0.7", "0.7", "0.1", 15},
      {"0", "1", "0.3", 4},  // 3.33 steps: the rows stop before the end
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.start) + ".." + row.end + " step " + row.step);
    Range(row.start, row.end, row.step);
    ASSERT_EQ(Generate(), 0);
    const auto table = Table();
    ASSERT_EQ(table.size(), row.rows);
    EXPECT_NEAR(table.back()[0], std::stod(row.start) + static_cast<double>(row.rows - 1) * std::stod(row.step), 1e-12);
  }
}

// Row counts and row values against exact decimal arithmetic: a tiny start
// beside a large end ends at or before the end, and row x keeps the 14th
// and 15th digits that start + k * step gives it.
TEST_F(NumberTable, RangeRowsAndValuesAreExactDecimals) {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) + "/backup/apps/tables/table/tests/data/table_range_vectors.txt");
  ASSERT_TRUE(in.good());
  std::string line;
  int cases = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    SCOPED_TRACE(line);
    std::istringstream fields(line);
    std::string start, end, step, arrow;
    int rows = 0;
    fields >> start >> end >> step >> arrow >> rows;
    Range(start.c_str(), end.c_str(), step.c_str());
    ++cases;
    if (rows == 118) {
      EXPECT_EQ(Generate(), 118);
      continue;
    }
    ASSERT_EQ(Generate(), 0);
    std::uint8_t type = 0;
    McsDirEntry* entry = nullptr;
    std::uint8_t* data = nullptr;
    std::uint32_t size = 0, count = 0, columns = 0;
    ASSERT_EQ(McsGetMatrixDims("system", "\xE4\x2F", &type, &entry, &data, &size, &count, &columns), 0);
    ASSERT_EQ(count, static_cast<std::uint32_t>(rows));
    std::string bar, sample;
    fields >> bar;
    while (fields >> sample) {
      const std::size_t colon = sample.find(':');
      const auto k = static_cast<std::uint32_t>(std::stoul(sample.substr(0, colon)));
      const BcdReal expected = Real(sample.substr(colon + 1).c_str());
      std::uint32_t elementSize = 0;
      std::uint8_t* element = nullptr;
      int kind = 0;
      ASSERT_EQ(McsLocateMatrixElement("system", "\xE4\x2F", k, 0, &elementSize, &element, &kind), 0);
      EXPECT_EQ(std::memcmp(element, expected.bytes, 12), 0) << "row " << k << " is " << Digits(element);
    }
  }
  EXPECT_GT(cases, 100);
}

TEST_F(NumberTable, TinyValuesSnapToZeroAndGapsStayUndefined) {
  Store(1, "1/x");
  Range("-0.3", "0.3", "0.1");
  ASSERT_EQ(Generate(), 0);
  const auto t = Table();
  ASSERT_EQ(t.size(), 7u);
  EXPECT_EQ(t[3][0], 0.0);
  EXPECT_TRUE(std::isnan(t[3][1]));
  EXPECT_DOUBLE_EQ(t[4][1], 10.0);
}

// A value past the number range makes its own cell an error (shown
// "Error"); its neighbours and the other columns keep their values, with
// and without derivative display, for each source kind.
TEST_F(NumberTable, AnOverflowingValueMarksOnlyItsCells) {
  const struct {
    int kind;
    const char* first;
    const char* second;
    int setupKind;
  } sources[] = {
      {kPlotY, "x^4", nullptr, 0},
      {kPlotParam, "t^4", "t", 1},
      {kPlotR, "\xED\x6E^4", nullptr, 2},
  };
  for (const auto& source : sources) {
    for (int derivative : {0, 1}) {
      SCOPED_TRACE(std::string(source.first) + (derivative != 0 ? " with derivatives" : ""));
      GraphDeleteFunction(1);
      GraphDeleteFunction(2);
      SysSetSetupFlag(31, source.setupKind);
      SysSetSetupFlag(22, derivative);
      ASSERT_EQ(GraphStoreFunction(1, source.kind, 0, source.first, 0, 1, nullptr), 0);
      if (source.second != nullptr) {
        ASSERT_EQ(GraphStoreFunction(1, source.kind, 1, source.second, 0, 1, nullptr), 0);
      }
      Range("1\xEE\x03" "77", "3\xEE\x03" "77", "1\xEE\x03" "77");
      ASSERT_EQ(Generate(), 0);
      const auto t = Table();
      ASSERT_EQ(t.size(), 3u);
      // 1E77^4 = 1E308 is in range; 2E77^4 is not.
      EXPECT_TRUE(std::isfinite(t[0][1]));
      EXPECT_NEAR(t[0][1] / 1e308, 1.0, 1e-12);
      for (std::size_t row : {1u, 2u}) {
        EXPECT_DOUBLE_EQ(t[row][0], static_cast<double>(row + 1) * 1e77);
        EXPECT_TRUE(std::isnan(t[row][1])) << row;
      }
    }
  }
  SysSetSetupFlag(31, 0);
}

TEST_F(NumberTable, DerivativeColumnsPerSourceKind) {
  EXPECT_EQ(NumberTableGenerator::ColumnsPerSource(0x108, false), 1);
  EXPECT_EQ(NumberTableGenerator::ColumnsPerSource(0x108, true), 2);
  EXPECT_EQ(NumberTableGenerator::ColumnsPerSource(0x40A, false), 1);
  EXPECT_EQ(NumberTableGenerator::ColumnsPerSource(0x40A, true), 3);
  EXPECT_EQ(NumberTableGenerator::ColumnsPerSource(0x409, false), 2);
  EXPECT_EQ(NumberTableGenerator::ColumnsPerSource(0x409, true), 5);

  SysSetSetupFlag(22, 1);
  Store(1, "sin(x)");
  Store(2, "x^3-3*x");
  Range("0", "1", "0.25");
  ASSERT_EQ(Generate(), 0);
  for (const auto& row : Table()) {
    ASSERT_EQ(row.size(), 5u);
    const double x = row[0];
    EXPECT_NEAR(row[1], std::sin(x), 1e-12);
    EXPECT_NEAR(row[2], std::cos(x), DifferenceError(x, std::sin(x)));
    EXPECT_NEAR(row[3], x * x * x - 3 * x, 1e-12);
    EXPECT_NEAR(row[4], 3 * x * x - 3, DifferenceError(x, x * x * x - 3 * x));
  }

  SysSetSetupFlag(31, 1);
  ASSERT_EQ(GraphStoreFunction(3, kPlotParam, 0, "cos(t)", 0, 1, nullptr), 0);
  ASSERT_EQ(GraphStoreFunction(3, kPlotParam, 1, "sin(t)", 0, 1, nullptr), 0);
  ASSERT_EQ(Generate(), 0);
  const auto t = Table();
  ASSERT_EQ(t.at(0).size(), 6u);
  EXPECT_NEAR(t[1][1], std::cos(0.25), 1e-12);
  EXPECT_NEAR(t[1][3], -std::sin(0.25), DifferenceError(0.25, 1));
  EXPECT_NEAR(t[1][5], -std::cos(0.25) / std::sin(0.25), 10 * DifferenceError(0.25, 1));
}

TEST_F(NumberTable, ConditionBarEndsCollection) {
  Store(1, "x");
  Store(2, "x|x>0");
  Store(3, "2*x");
  table.CollectSources();
  EXPECT_EQ(table.SourceCount(), 1);
  // A list-valued source cannot be tabulated.
  GraphDeleteFunction(2);
  Store(2, "{1,2}*x");
  Range("1", "2", "1");
  EXPECT_EQ(Generate(), 43);
  EXPECT_TRUE(Table().empty());
}

TEST_F(NumberTable, ListSources) {
  Store(1, "x^2");
  SysSetSetupFlag(8, 2);  // list2
  EXPECT_EQ(Generate(), 9);  // empty
  ASSERT_EQ(McsCreateList("system", "\xE4\x5E", 12, 3, 1), 0);
  const char* values[3] = {"2", "-1", "0.5"};
  for (int i = 0; i < 3; ++i) {
    const BcdReal v = Real(values[i]);
    ASSERT_EQ(McsSetListElement("system", "\xE4\x5E", 12, static_cast<std::uint32_t>(i), 1, v.bytes), 0);
  }
  ASSERT_EQ(Generate(), 0);
  EXPECT_EQ(Table(), (std::vector<std::vector<double>>{{2, 4}, {-1, 1}, {0.5, 0.25}}));
  SysSetSetupFlag(8, 3);
  ASSERT_EQ(McsDeleteItem("system", "\xE4\x5F"), 0);
  EXPECT_EQ(Generate(), 4);
  SysSetSetupFlag(8, 7);
  SysSetSetupFlag(9, 0);
  EXPECT_EQ(Generate(), 4);
}

}  // namespace

namespace {

TEST_F(NumberTable, ColumnToList) {
  Store(1, "1/x");
  Range("-1", "1", "1");
  ASSERT_EQ(Generate(), 0);
  ASSERT_EQ(StoreColumnToList("main", "L", 2), 0);
  std::uint32_t count = 0;
  ASSERT_EQ(McsGetListHeader("main", "L", nullptr, nullptr, nullptr, nullptr, &count), 0);
  ASSERT_EQ(count, 3u);
  int kind = 0;
  BcdReal v{};
  ASSERT_EQ(McsGetListElement("main", "L", 12, 0, &kind, v.bytes), 0);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(D(v), -1.0);
  std::uint32_t size = 0;
  std::uint8_t* data = nullptr;
  ASSERT_EQ(McsLocateListElement("main", "L", 1, &size, &data, &kind), 0);
  EXPECT_EQ(kind, 18);  // 1/0: the stored form of undefined
  EXPECT_EQ(size % 4, 0u);
  ASSERT_EQ(McsGetListElement("main", "L", 12, 2, &kind, v.bytes), 0);
  EXPECT_EQ(D(v), 1.0);
  // Without a table there is nothing to copy.
  McsDeleteItem("system", "\xE4\x2F");
  EXPECT_EQ(StoreColumnToList("main", "L2", 1), 4);
}

}  // namespace

namespace {

struct SweepRow {
  double x, value, derivative;
};
struct Sweep {
  std::string function, start, end, step;
  bool degrees = false;  // "deg" after the step
  // "shown" after the step: cells are held to the digits they show (a
  // cancelling function's values leave fewer than eight).
  bool shownDigits = false;
  // "whole": slopes past 1E9 stored as whole numbers, whose units are
  // digits too (3260022710 is not 3260022714.7).
  bool wholeDigits = false;
  std::vector<SweepRow> rows;
};

// Half a unit of the last significant digit a cell keeps (it holds the
// value as shown).
// A cell's text with the calculator's minus sign and exponent mark in ASCII.
std::string PlainNumber(std::string text) {
  for (const char* mark : {kTxtExponentMark, "\xEE\x02"})
    for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, 2, "E");
  for (std::size_t at; (at = text.find("\xEE\x01")) != std::string::npos;) text.replace(at, 2, "-");
  return text;
}

double HalfUnitOfLastDigit(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.11e", v);
  const std::string s(text);
  const std::size_t e = s.find('e');
  std::string digits;
  for (std::size_t i = 0; i < e; ++i)
    if (std::isdigit(static_cast<unsigned char>(s[i]))) digits += s[i];
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int exponent = std::stoi(s.substr(e + 1));
  return 0.5 * std::pow(10.0, exponent - static_cast<int>(digits.size()) + 1);
}

std::vector<Sweep> ReadSweeps() {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) + "/backup/apps/tables/table/tests/data/derivative_sweep_vectors.txt");
  std::vector<Sweep> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    if (line.rfind("sweep ", 0) == 0) {
      Sweep s;
      std::string word;
      fields >> word >> s.function >> s.start >> s.end >> s.step;
      for (std::string word2; fields >> word2;) {
        s.degrees = s.degrees || word2 == "deg";
        s.shownDigits = s.shownDigits || word2 == "shown";
        s.wholeDigits = s.wholeDigits || word2 == "whole";
      }
      out.push_back(s);
    } else if (!out.empty()) {
      SweepRow r{};
      fields >> r.x >> r.value >> r.derivative;
      out.back().rows.push_back(r);
    }
  }
  return out;
}

// Dense sweeps of smooth functions with derivative display, in radians
// and degrees, functions that cancel most of their digits inside among
// them: no derivative cell of the whole table is an error, and the sampled
// rows (with the points where the derivative was once refused or shown
// with a wrong digit) agree with mpmath.
TEST_F(NumberTable, DerivativeSweepsHaveNoErrorCellsAndMatchTheOracle) {
  const std::vector<Sweep> sweeps = ReadSweeps();
  ASSERT_GE(sweeps.size(), 3u);
  SysSetSetupFlag(22, 1);
  const int angle = SysGetSetupFlag(2);
  // Each sweep fills a table of thousands of rows.
  testing_support::VectorSample sample;
  for (const Sweep& sweep : sweeps) {
    if (sample.Skips()) continue;
    SCOPED_TRACE(sweep.function + " step " + sweep.step + (sweep.degrees ? " deg" : ""));
    SysSetSetupFlag(2, sweep.degrees ? 0 : 1);
    GraphDeleteFunction(1);
    Store(1, sweep.function.c_str());
    Range(sweep.start.c_str(), sweep.end.c_str(), sweep.step.c_str());
    ASSERT_EQ(Generate(), 0);
    const auto rows = Table();
    const double start = std::stod(sweep.start);
    const double step = std::stod(sweep.step);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(std::llround((std::stod(sweep.end) - start) / step)) + 1);
    int errors = 0;
    for (const auto& r : rows) {
      if (!std::isfinite(r[2])) {
        ++errors;
        ADD_FAILURE() << "derivative cell Error at x = " << r[0];
      }
    }
    EXPECT_EQ(errors, 0);
    for (const SweepRow& expected : sweep.rows) {
      const auto i = static_cast<std::size_t>(std::llround((expected.x - start) / step));
      ASSERT_LT(i, rows.size());
      EXPECT_NEAR(rows[i][0], expected.x, 1e-12) << i;
      // 13 digits of the value; at least 8 right digits of the derivative.
      EXPECT_NEAR(rows[i][1], expected.value, std::max(1e-11, 1e-12 * std::fabs(expected.value))) << "x = " << expected.x;
      // Shown digits: a value within a hair (1E-9 of it) of a rounding
      // boundary may round either way.
      double tolerance = sweep.shownDigits ? HalfUnitOfLastDigit(rows[i][2]) + 1e-9 * std::fabs(rows[i][2])
                                           : 1e-8 * std::max(1.0, 5 * std::fabs(expected.derivative));
      // A stored whole number below 1E10 shows its units: its zeros are
      // digits, and a tie at the units is decided by the value's own side.
      if (sweep.wholeDigits) {
        const bool whole = std::fabs(rows[i][2]) < 1e10 && rows[i][2] == std::floor(rows[i][2]);
        tolerance = (whole ? 0.5 : HalfUnitOfLastDigit(rows[i][2])) + 1e-13 * std::fabs(rows[i][2]);
      }
      EXPECT_NEAR(rows[i][2], expected.derivative, tolerance) << "x = " << expected.x;
      if (!sweep.shownDigits) continue;
      // A cell narrower than the stored digits rounds them again; each
      // width shows right digits only.
      BcdReal stored{};
      BcdFromDouble(rows[i][2], stored);
      for (int width : {4, 6, 9}) {  // the three cell widths of the setup
        const std::string cell = TableCellText(stored, width);
        const double shown = std::strtod(PlainNumber(cell).c_str(), nullptr);
        EXPECT_NEAR(shown, expected.derivative, HalfUnitOfLastDigit(shown) + 1e-9 * std::fabs(shown))
            << "x = " << expected.x << " cell " << width << " digits: " << cell;
      }
    }
  }
  SysSetSetupFlag(2, angle);
}

}  // namespace
