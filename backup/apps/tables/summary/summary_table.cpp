// Building and reading the summary matrix.

#include "backup/apps/tables/summary/summary_table.h"

#include <cstring>
#include <vector>

#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/settings/view_window.h"
#include "backup/apps/graph/summary/summary_auto_view.h"
#include "backup/apps/graph/summary/summary_eval.h"
#include "backup/apps/graph/summary/summary_points.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/apps/tables/table/number_table_generator.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/variables/mcs_list_items.h"

using namespace graphbcd;

namespace {

// Turns the points found for a function into a matrix of name, interval and point columns, and
// reads that matrix back. SummaryBuildTable drops the old item, checks a fixed View Window, has
// the points found and lets SummaryFill walk them left to right through SummaryTableWriter, whose
// cells go out through SummaryWriteCellPair. The texts of f, f' and f'' must be in the
// SummaryPoints record before filling starts. Nonzero codes stop the work and travel up to
// SummaryBuildTable, which removes a half-written item. SummaryPointsToTable later takes the x
// values of the point columns over into the number table.
constexpr int kSummaryTableBreak = 1;
constexpr int kSummaryTableMemory = 4;
constexpr int kSummaryTableMinMax = 81;
constexpr int kSummaryTextKind = 18;
constexpr int kSummaryRealKind = 1;
constexpr int kSummarySignNegative = 1;
constexpr int kSummarySignPositive = 2;
constexpr int kSummarySignNone = 3;

const char* const kSummaryRowNames[4] = {"x", "f\xED\xE1(x)", "f\xED\xE2(x)", "f(x)"};

// A byte from 0x80 to 0xFE opens a two-byte character; 0xFF counts as a character of its own.
bool SummaryTableLeadByte(unsigned char b) { return b >= 0x80 && b != 0xFF; }

// The writer of one table: the matrix's column pairs and the texts the
// rows are computed from.
class SummaryTableWriter {
 public:
  // The record is held by reference, so it must outlive the writer.
  SummaryTableWriter(const SummaryPoints& s, bool withSecond) : s_(s), withSecond_(withSecond) {}

  int Rows() const { return withSecond_ ? 4 : 3; }
  // f stands in the last row: index 3 with the f'' row, index 2 without it.
  int FunctionRow() const { return Rows() - 1; }

  // An interval column between a and b; second: the sample for the rule
  // of a zero first sample. 0 or a break.
  int Interval(int column, const BcdReal& a, const BcdReal& b, const BcdReal& secondSample) {
    // The first sample is the midpoint; for the interval from 1 to 4 that is 2.5.
    BcdReal sample = Div(Add(a, b), Int(2));
    bool second = false;
    // This runs at most twice: once second is true, Sign no longer asks for a restart.
    for (;;) {
      int firstCode = 0;
      int secondCode = 0;
      bool restart = false;
      if (const int c = Sign(s_.first, sample, second, &firstCode, &restart); c != 0) return c;
      // When f' has already asked for a new sample, f'' is not tried, because both signs must come
      // from the same x.
      if (!restart && withSecond_) {
        if (const int c = Sign(s_.second, sample, second, &secondCode, &restart); c != 0) return c;
      }
      if (restart) {
        sample = secondSample;
        second = true;
        continue;
      }
      // With f'' shown the codes share one number: f' negative (1) and f'' positive (2) give 16 *
      // 1 + 2 = 18, which SummaryArrowFor takes apart again.
      const int code = withSecond_ ? 16 * firstCode + secondCode : firstCode;
      if (const int c = SummaryWriteCellPair(0, column, "", &sample); c != 0) return c;
      if (const int c = SummaryWriteCellPair(1, column, SignText(firstCode), nullptr); c != 0) return c;
      if (withSecond_) {
        if (const int c = SummaryWriteCellPair(2, column, SignText(secondCode), nullptr); c != 0) return c;
      }
      int evalCode = 0;
      const BcdReal y = EvalTextAtXCode(sample, s_.f, &evalCode);
      if (evalCode == kSummaryTableBreak) return kSummaryTableBreak;
      // The arrow needs a finite f at the sample as well; where f has no value there, the cell
      // stays without one.
      const std::string arrow = Finite(y) ? SummaryArrowFor(code, withSecond_, s_.first == "0", second) : "";
      return SummaryWriteCellPair(FunctionRow(), column, arrow, nullptr);
    }
  }

  // A point column: its text, and each row's answer at it.
  int Point(int column, const std::string& t) {
    int code = 0;
    const BcdReal x = EvalTextValueCode(t, &code);
    if (code == kSummaryTableBreak) return kSummaryTableBreak;
    if (const int c = SummaryWriteCellPair(0, column, t, &x); c != 0) return c;
    // Each entry pairs a matrix row with the text evaluated for it; the f'' row joins when it is
    // shown, and f takes the last row.
    std::vector<std::pair<int, const std::string*>> rows = {{1, &s_.first}};
    if (withSecond_) rows.push_back({2, &s_.second});
    rows.push_back({FunctionRow(), &s_.f});
    for (const auto& [row, text] : rows) {
      // The point is substituted as text, so the cell keeps the simplified answer, while the
      // number beside it is worked out from that answer.
      const std::string answer = SummaryEvaluate("simplify(" + *text + "|x=" + t + ")", &code);
      if (code == kSummaryTableBreak) return kSummaryTableBreak;
      BcdReal v{};
      // The error value stands unless the simplification succeeds, so a failed row still gets a
      // complete cell pair and the column goes on.
      BcdMakeError(3, v);
      if (code == 0) {
        v = EvalTextValueCode(answer, &code);
        if (code == kSummaryTableBreak) return kSummaryTableBreak;
      }
      if (const int c = SummaryWriteCellPair(row, column, answer, &v); c != 0) return c;
    }
    return 0;
  }

 private:
  static std::string SignText(int code) { return code == kSummarySignNegative ? "-" : code == kSummarySignPositive ? "+" : ""; }

  // The sign code of a derivative at the sample; *restart when the first
  // sample gave zero or no value and the text is not "0".
  static int Sign(const std::string& text, const BcdReal& sample, bool second, int* code, bool* restart) {
    // A finite nonzero value settles the sign at once. Zero or no value asks for the second
    // sample, except when the text is "0", where another x could not change the answer, or when
    // the second sample is already in use.
    int evalCode = 0;
    const BcdReal v = EvalTextAtXCode(sample, text, &evalCode);
    if (evalCode == kSummaryTableBreak) return kSummaryTableBreak;
    if (evalCode == 0 && Finite(v) && !IsZero(v)) {
      *code = BcdValSign(v) < 0 ? kSummarySignNegative : kSummarySignPositive;
      return 0;
    }
    if (text != "0" && !second) {
      *restart = true;
      return 0;
    }
    *code = kSummarySignNone;
    return 0;
  }

  const SummaryPoints& s_;
  bool withSecond_;
};

// Columns run names, interval, point, interval, point, interval in the automatic layout and names,
// point, interval, point in the fixed one. Two points thus need 2 * 2 + 2 = 6 or 2 * 2 = 4 table
// columns, and the matrix has twice as many. No points in the fixed layout leave no columns and
// answer 4.
int SummaryFill(const SummaryPoints& s, bool withSecond, bool automaticLayout) {
  SummaryTableWriter writer(s, withSecond);
  const int n = s.count;
  const int columns = automaticLayout ? 2 * n + 2 : 2 * n;
  if (columns <= 0) return kSummaryTableMemory;
  if (McsCreateMatrix("system", kSummaryItem, 4, static_cast<std::uint32_t>(writer.Rows()),
                      static_cast<std::uint32_t>(2 * columns), kSummaryTextKind) != 0) {
    return kSummaryTableMemory;
  }
  for (int r = 0; r < writer.Rows(); ++r) {
    const char* name = kSummaryRowNames[r == writer.FunctionRow() ? 3 : r];
    if (const int c = SummaryWriteCellPair(r, 0, name, nullptr); c != 0) return c;
  }
  // The left end of the next interval: the lower bound at first, then the point just written.
  BcdReal previous = s.lower;
  for (int k = 0; k < n; ++k) {
    const std::string t = GraphListElementText(s.points, k);
    int code = 0;
    const BcdReal x = EvalTextValueCode(t, &code);
    if (code == kSummaryTableBreak) return kSummaryTableBreak;
    // The fixed layout has no interval before its first point. Point k = 1 puts its interval in
    // column 3 and itself in column 4 when automatic, in columns 2 and 3 when fixed.
    if (k >= 1 || automaticLayout) {
      const int column = automaticLayout ? 2 * k + 1 : 2 * k;
      // The second sample lies a third of the way in, away from the midpoint: between 1 and 4 it
      // is 2.
      const BcdReal second = Add(previous, Div(Sub(x, previous), Int(3)));
      if (const int c = writer.Interval(column, previous, x, second); c != 0) return c;
    }
    if (const int c = writer.Point(automaticLayout ? 2 * k + 2 : 2 * k + 1, t); c != 0) return c;
    previous = x;
  }
  if (!automaticLayout) return 0;
  // The last interval, right of the last point; with no point at all the
  // samples are 0 and 1/3.
  if (n == 0) return writer.Interval(1, Int(0), Int(0), Div(Int(1), Int(3)));
  const BcdReal& b = s.upper;
  return writer.Interval(2 * n + 1, previous, b, Add(b, Div(Sub(b, previous), Int(3))));
}

}  // namespace

std::string SummaryArrowFor(int code, bool withSecond, bool firstIsZeroText, bool secondSample) {
  // Undoes the packing of Interval: 33 is 0x21, so f' is positive (2) and f'' negative (1).
  const int first = withSecond ? code >> 4 : code;
  const int second = withSecond ? code & 0x0F : 0;
  // Without a sign of f' there is no direction to show, unless f' is the text "0" and f is
  // constant.
  if (first == kSummarySignNone) return firstIsZeroText ? "\xEE\x65" : "";
  const bool down = first == kSummarySignNegative;
  if (!withSecond) return down ? "\xEE\x6B" : "\xEE\x6A";
  if (second == kSummarySignNegative) return down ? "\xEE\x95" : "\xEE\x94";
  if (second == kSummarySignPositive) return down ? "\xEE\x96" : "\xEE\x97";
  // Here f'' gave no sign. After a second sample the bending is left open and no arrow is shown;
  // on the first sample f'' was the text "0", so the plain arrow fits.
  if (secondSample) return "";
  return down ? "\xEE\x6B" : "\xEE\x6A";
}

int SummaryWriteCellPair(int row, int column, const std::string& text, const BcdReal* value) {
  // The text with at least one terminating NUL, in a multiple of 4 bytes.
  const std::size_t size = (text.size() + 4) & ~static_cast<std::size_t>(3);
  std::vector<char> bytes(size, '\0');
  std::memcpy(bytes.data(), text.data(), text.size());
  BcdReal v{};
  if (value != nullptr) {
    v = *value;
  } else {
    BcdMakeError(3, v);
  }
  const auto r = static_cast<std::uint32_t>(row);
  // Table column 3 occupies matrix columns 6 and 7, the text first and the value after it.
  const auto c = static_cast<std::uint32_t>(2 * column);
  if (McsSetMatrixElement("system", kSummaryItem, static_cast<std::uint32_t>(size), r, c, kSummaryTextKind, bytes.data()) !=
          0 ||
      McsSetMatrixElement("system", kSummaryItem, 12, r, c + 1, kSummaryRealKind, v.bytes) != 0) {
    return kSummaryTableMemory;
  }
  return 0;
}

bool SummaryReadCell(int row, int column, std::string* text, BcdReal* value) {
  if (row < 0 || column < 0) return false;
  const auto r = static_cast<std::uint32_t>(row);
  const auto c = static_cast<std::uint32_t>(2 * column);
  std::uint32_t size = 0;
  std::uint8_t* data = nullptr;
  int kind = 0;
  if (McsLocateMatrixElement("system", kSummaryItem, r, c, &size, &data, &kind) != 0) return false;
  text->clear();
  if (kind == kSummaryTextKind) {
    std::size_t length = 0;
    while (length < size && data[length] != 0) ++length;
    // A lead byte whose trail lies beyond the text is cut off.
    std::size_t whole = 0;
    while (whole < length) {
      // Stepping by whole characters keeps a lone lead byte at the end out of the text.
      const std::size_t step = SummaryTableLeadByte(data[whole]) ? 2 : 1;
      if (whole + step > length) break;
      whole += step;
    }
    text->assign(reinterpret_cast<const char*>(data), whole);
  }
  BcdMakeError(3, *value);
  // The text was found, so the cell counts as present even if its value element is not; the value
  // then stays the error value.
  if (McsLocateMatrixElement("system", kSummaryItem, r, c + 1, &size, &data, &kind) != 0) return true;
  if (kind == kSummaryRealKind && size >= 12) std::memcpy(value->bytes, data, 12);
  return true;
}

// Both sizes are set on failure too, so a caller can lay out a grid without a table.
int SummaryTableSize(bool withSecond, int* rows, int* columns) {
  std::uint32_t r = 0;
  std::uint32_t c = 0;
  if (McsGetMatrixDims("system", kSummaryItem, nullptr, nullptr, nullptr, nullptr, &r, &c) != 0) {
    *rows = withSecond ? 4 : 3;
    *columns = 1;
    return kSummaryTableMemory;
  }
  *rows = static_cast<int>(r);
  *columns = static_cast<int>(c / 2);
  return 0;
}

int SummaryBuildTable(const std::string& f, bool withSecond, SummaryBuildResult* result) {
  const bool viewAutomatic = GraphGetAutoView() == 1;
  // The old table goes before the checks, so a refused View Window or a failed search leaves none
  // behind.
  McsDeleteItem("system", kSummaryItem);
  if (!viewAutomatic) {
    ViewWindowRecord view{};
    GraphLoadViewWindow(view);
    // The comparison is strict: equal limits are refused as well.
    if (!Less(view.v[kViewXMin], view.v[kViewXMax])) return kSummaryTableMinMax;
  }
  SummaryPoints s;
  s.f = f;
  if (const int code = SummaryFindPoints(s, withSecond); code != 0) return code;
  result->first = s.first;
  result->second = s.second;
  result->automaticLayout = s.automatic;
  result->points = s.count;
  int code = SummaryFill(s, withSecond, s.automatic == 1);
  // The view window follows the table when it is automatic; a range the
  // View Window fixed is left alone.
  if (code == 0 && viewAutomatic) code = SummaryApplyRange(s.f, s.lower, s.upper);
  // This also covers a complete table whose range could not be applied to the view window.
  if (code != 0) McsDeleteItem("system", kSummaryItem);
  return code;
}

int SummaryPointsToTable(bool automaticLayout) {
  SysBusyClockStart();
  constexpr char kNumberTable[] = "\xE4\x2F";
  int rows = 0;
  int columns = 0;
  // The row choice passed here matters just for a missing item, and that case ends with 49.
  if (SummaryTableSize(true, &rows, &columns) != 0) return 49;
  NumberTableGenerator generator;
  generator.CollectSources();
  if (generator.SourceCount() == 0) return 49;
  // The number table's derivative switch (setup flag 22) decides its
  // columns, as for a generated table: the graph window reads the value
  // and the slope of each source when it is on.
  generator.CopyDerivativeSwitch();
  // All sources are checked before the matrix is created, so a refusal with 43 leaves the number
  // table item alone.
  for (int k = 0; k < generator.SourceCount(); ++k) {
    const GraphPlotItem& source = generator.Source(k);
    if ((source.flags & kItemList) != 0 || source.text.find('|') != std::string::npos ||
        source.secondText.find('|') != std::string::npos) {
      return 43;
    }
  }
  const int perSource = NumberTableGenerator::ColumnsPerSource(generator.Source(0).flags, generator.Derivatives());
  // This reverses the column count of SummaryFill: 6 automatic columns or 4 fixed ones both mean 2
  // points.
  const int points = automaticLayout ? (columns - 2) / 2 : columns / 2;
  if (points <= 0) return 49;
  // One column for x, then the columns of each source, with one row per point.
  if (McsCreateMatrix("system", kNumberTable, 12, static_cast<std::uint32_t>(points),
                      static_cast<std::uint32_t>(1 + perSource * generator.SourceCount()), kSummaryRealKind) != 0) {
    return kSummaryTableMemory;
  }
  for (int i = 0; i < points; ++i) {
    std::string text;
    BcdReal x{};
    // Point columns are 2, 4, 6 in the automatic layout and 1, 3, 5 in the fixed one; the interval
    // samples between them are passed over.
    SummaryReadCell(0, automaticLayout ? 2 * i + 2 : 2 * i + 1, &text, &x);
    if (const int code = generator.FillRow(x, i + 1); code != 0) {
      McsDeleteItem("system", kNumberTable);
      return code;
    }
  }
  return 0;
}
