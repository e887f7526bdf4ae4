// The graph view: view loading and its errors, mapping, lines and styles,
// the item stack, drawing the selected functions and the plotting rules.
#include <gtest/gtest.h>

#include "backup/apps/graph/settings/graph_store_items.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/tests/graph_view_fixture.h"
#include "backup/apps/graph/view/graph_bcd.h"

namespace {

using graphtest::D;
using graphtest::Real;
using GraphViewTest = graphtest::GraphViewTest;

TEST_F(GraphViewTest, ViewErrorsComeInTheirOrder) {
  struct Row {
    std::vector<std::pair<int, const char*>> values;
    int xLog;
    int code;
  };
  const Row rows[] = {
      {{{kViewXMin, "3"}, {kViewXMax, "3"}}, 0, 81},
      {{{kViewXMin, "5"}, {kViewXMax, "1"}}, 0, 81},
      {{{kViewXScl, "-1"}}, 0, 83},
      {{{kViewXMin, "0"}, {kViewXMax, "10"}}, 1, 82},
      {{{kViewXMin, "0"}, {kViewXScl, "-1"}}, 1, 82},  // log before scale
      {{{kViewXMin, "1"}, {kViewXMax, "100"}, {kViewXScl, "-1"}}, 1, 0},  // a log axis takes any scale
      {{{kViewTStep, "0"}}, 0, 48},
      {{{kViewYScl, "-2"}, {kViewTStep, "0"}}, 0, 83},
  };
  for (const Row& row : rows) {
    SysStopCore();
    ASSERT_NE(SysStartCore(1), 0);
    for (const auto& [slot, text] : row.values) SetView(slot, text);
    GraphSetXLog(row.xLog);
    view->RefreshDisplayFlags();
    ViewWindowRecord out{};
    EXPECT_EQ(view->LoadView(out, false), row.code) << row.values.size() << " " << row.values[0].second;
  }
  // Not finite values: 48; y beyond the range: 84.
  SysStopCore();
  ASSERT_NE(SysStartCore(1), 0);
  GraphSetXLog(0);
  view->RefreshDisplayFlags();
  char name[3];
  GraphCodeName(kViewVariableCodes[kViewYMax], name);
  BcdReal big = graphtest::Sci("2", 998);
  ASSERT_EQ(McsWriteItemBytes("system", name, 0, 12, big.bytes), 0);
  ViewWindowRecord out{};
  EXPECT_EQ(view->LoadView(out, false), 84);
  BcdReal undefined{};
  BcdMakeUndefined(undefined);
  GraphCodeName(kViewVariableCodes[kViewXScl], name);
  ASSERT_EQ(McsWriteItemBytes("system", name, 0, 12, undefined.bytes), 0);
  EXPECT_EQ(view->LoadView(out, false), 48);
  // xmin 0, xmax 1E-998: the dot is no positive number.
  SysStopCore();
  ASSERT_NE(SysStartCore(1), 0);
  SetView(kViewXMin, "0");
  BcdReal tiny = graphtest::Sci("1", -998);
  GraphCodeName(kViewVariableCodes[kViewXMax], name);
  ASSERT_EQ(McsWriteItemBytes("system", name, 0, 12, tiny.bytes), 0);
  EXPECT_EQ(view->LoadView(out, false), 84);
}

TEST_F(GraphViewTest, DrawingFormAndParameterStep) {
  SetView(kViewTMin, "0");
  SetView(kViewTMax, "6.283185307179");
  SetView(kViewTStep, "-0.1");
  ViewWindowRecord v{};
  ASSERT_EQ(view->LoadView(v, true), 0);
  EXPECT_DOUBLE_EQ(D(v.v[kViewTStep]), 0.1);
  EXPECT_DOUBLE_EQ(D(v.v[kViewYMin]), -8.8);
  EXPECT_DOUBLE_EQ(D(v.v[kViewYMax]), 8.8);
  EXPECT_DOUBLE_EQ(D(v.v[kViewXDot]), 0.1);
  EXPECT_EQ(view->Bottom(), 176);
  ASSERT_EQ(view->LoadView(v, false), 0);
  EXPECT_EQ(view->Bottom(), 76);
  EXPECT_DOUBLE_EQ(D(v.v[kViewYMin]), -3.8);
}

TEST_F(GraphViewTest, MappingBothWays) {
  ViewWindowRecord v{};
  ASSERT_EQ(view->LoadView(v, false), 0);
  view->View() = v;
  int column = -1;
  int row = -1;
  EXPECT_EQ(view->XToColumn(Real("0"), &column), 0);
  EXPECT_EQ(column, 78);
  EXPECT_EQ(view->YToRow(Real("0"), &row), 0);
  EXPECT_EQ(row, 38);
  EXPECT_EQ(view->XToColumn(Real("7.8"), &column), kOutRight);
  EXPECT_EQ(view->XToColumn(Real("-7.9"), &column), kOutLeft);
  EXPECT_EQ(view->YToRow(Real("4"), &row), kOutAbove);
  EXPECT_EQ(view->YToRow(Real("-4"), &row), kOutBelow);
  BcdReal undefined{};
  BcdMakeUndefined(undefined);
  EXPECT_EQ(view->YToRow(undefined, &row), kOutYNotFinite);
  EXPECT_EQ(view->XToColumn(undefined, &column), kOutXNotFinite);
  for (int c : {1, 40, 78, 155}) {
    int back = -1;
    EXPECT_EQ(view->XToColumn(view->ColumnToX(c), &back), 0);
    EXPECT_EQ(back, c);
  }
  EXPECT_TRUE(graphbcd::IsZero(view->ColumnToX(78)));
  EXPECT_DOUBLE_EQ(D(view->RowToY(0)), 3.8);
  // Half a pixel and more before the left or below the bottom edge: the
  // offset's integer part (toward zero) still puts the point on the edge
  // up to 1.5 pixels out; past the right or top edge the nearest pixel
  // counts. x dot and y dot are 0.1 here.
  struct EdgeCase {
    const char* value;
    bool isX;
    int bits;
    int pixel;
  };
  const EdgeCase edges[] = {
      {"-7.75", true, 0, 1},  {"-7.82", true, 0, 1},         {"-7.849", true, 0, 1},
      {"-7.86", true, kOutLeft, 0}, {"7.74", true, 0, 155},  {"7.76", true, kOutRight, 156},
      {"-3.85", false, 0, 76}, {"-3.92", false, 0, 76},       {"-3.96", false, kOutBelow, 77},
      {"3.84", false, 0, 0},   {"3.86", false, kOutAbove, -1},
  };
  for (const EdgeCase& e : edges) {
    SCOPED_TRACE(e.value);
    int pixel = -99;
    const int bits = e.isX ? view->XToColumn(Real(e.value), &pixel) : view->YToRow(Real(e.value), &pixel);
    EXPECT_EQ(bits, e.bits);
    EXPECT_EQ(pixel, e.pixel);
  }
  // A value far below the step snaps to zero.
  EXPECT_TRUE(graphbcd::IsZero(GraphSnapToZero(graphtest::Sci("3", -12), Real("0.1"))));
  EXPECT_FALSE(graphbcd::IsZero(GraphSnapToZero(graphtest::Sci("3", -9), Real("0.1"))));
}

TEST_F(GraphViewTest, LinesAndStyles) {
  ViewWindowRecord v{};
  ASSERT_EQ(view->LoadView(v, true), 0);
  view->DrawLine(10, 10, 20, 15, 9);
  EXPECT_EQ(LitCount(), 0);
  view->DrawLine(10, 10, 10, 10, 0);
  EXPECT_EQ(LitCount(), 0);
  view->DrawLineFrom(10, 10, 10, 10, 0);
  EXPECT_EQ(LitCount(), 1);
  EXPECT_TRUE(owner->picture.Lit(10, 10));
  owner->picture.Clear();
  view->DrawLine(0 + 10, 20, 20, 25, 0);  // start not drawn, end drawn
  EXPECT_FALSE(owner->picture.Lit(10, 20));
  EXPECT_TRUE(owner->picture.Lit(20, 25));
  EXPECT_EQ(LitCount(), 10);
  owner->picture.Clear();
  view->DrawLine(30, 30, 30, 40, 1);  // thick: 2 x 2 blocks
  EXPECT_TRUE(owner->picture.Lit(29, 40));
  EXPECT_TRUE(owner->picture.Lit(29, 30));
  EXPECT_EQ(LitCount(), 22);
  owner->picture.Clear();
  view->DrawMark(50, 50, 1);
  EXPECT_EQ(LitCount(), 16);
  owner->picture.Clear();
  view->DrawMark(50, 50, 9);
  EXPECT_EQ(LitCount(), 1);
}

// A log x axis over 1..1000 with the axes on: a line at every value 1..9,
// 10..90, 100..1000, solid where the leading digit is 1, dotted (odd rows)
// elsewhere; columns by log10 in doubles. With the axes off and the grid on
// the same columns carry grid points at the multiples of yscl.
TEST_F(GraphViewTest, LogAxisDrawsDecadeLinesAndItsGrid) {
  GraphSetXLog(1);
  SetView(kViewXMin, "1");
  SetView(kViewXMax, "1000");
  SysSetSetupFlag(15, 0);
  SysSetSetupFlag(16, 1);
  view->RefreshDisplayFlags();
  ViewWindowRecord v{};
  ASSERT_EQ(view->LoadView(v, true), 0);
  view->View() = v;
  ASSERT_EQ(view->DrawAxes(), 0);
  std::vector<int> solid;
  std::vector<int> dotted;
  for (double decade : {1.0, 10.0, 100.0}) {
    for (int digit = 1; digit <= 9; ++digit) {
      const int column = 1 + static_cast<int>(std::floor(std::log10(decade * digit) / 3.0 * 154 + 0.5));
      (digit == 1 ? solid : dotted).push_back(column);
    }
  }
  solid.push_back(155);  // 1000
  const auto litColumns = [&](int row) {
    std::vector<int> columns;
    for (int c = 0; c < 160; ++c) {
      if (owner->picture.Lit(c, row)) columns.push_back(c);
    }
    return columns;
  };
  std::vector<int> all = solid;
  all.insert(all.end(), dotted.begin(), dotted.end());
  std::sort(all.begin(), all.end());
  EXPECT_EQ(litColumns(1), all);
  EXPECT_EQ(litColumns(2), solid);
  // The grid alone: the crossings of those columns with y = -8 .. 8.
  owner->picture.Clear();
  SysSetSetupFlag(15, 1);
  SysSetSetupFlag(16, 0);
  view->RefreshDisplayFlags();
  ASSERT_EQ(view->DrawAxes(), 0);
  int yOne = 0;
  ASSERT_EQ(view->YToRow(Real("1"), &yOne), 0);
  EXPECT_EQ(litColumns(yOne), all);
  EXPECT_TRUE(litColumns(yOne + 5).empty());  // y = 0.5
  EXPECT_EQ(LitCount(), static_cast<int>(all.size()) * 17);
}

// Items built from texts: the list count and flag from the engine's probe
// (both texts of a parametric pair must agree), the marks read from the
// text, and the kind word by variable and graph number.
TEST_F(GraphViewTest, ItemsFromTextsCarryTheirListsMarksAndKinds) {
  struct Row {
    std::uint32_t flags;
    const char* text;
    const char* second;  // parametric when set
    int number;
    int count;            // list members, 0 for none
    std::uint32_t marks;  // of 0x2000 | 0x4000 | 0x20000 | 0x40000
    std::uint16_t kindWord;
  } const rows[] = {
      {0x108, "x^2", nullptr, 1, 0, 0, 0x101},
      {0x108, "{1,2,3}*x", nullptr, 0, 3, 0x2000, 0x105},
      {0x208, "y", nullptr, 2, 0, 0, 0x102},
      {0x208, "y", nullptr, 0, 0, 0, 0x106},
      {0x40a, "\xED\x6E", nullptr, 3, 0, 0, 0x204},
      {0x40a, "\xED\x6E", nullptr, 0, 0, 0, 0x208},
      {0x108, "x|x>0", nullptr, 1, 0, 0x4000, 0x101},
      {0x108, "\xE0\xA7(x,x>0)", nullptr, 1, 0, 0x20000, 0x101},
      {0x108, "\xE0\x8A(sin(x))", nullptr, 1, 0, 0x40000, 0x101},
      {0x409, "{1,2}*t", "{1,2}*t", 1, 2, 0x2000, 0x303},
      {0x409, "{1,2}*t", "{1,2,3}*t", 0, 2, 0, 0x307},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const auto item = row.second != nullptr ? GraphPlotItem::FromTexts(row.flags, row.text, row.second, row.number, 0)
                                            : GraphPlotItem::FromText(row.flags, row.text, row.number, 0);
    EXPECT_EQ(item->flags & 0x66000u, row.marks) << std::hex << item->flags;
    EXPECT_EQ(item->flags & 0xFFFu, row.flags);
    if (row.count != 0) {
      EXPECT_EQ(item->count, row.count);
    }
    EXPECT_EQ(item->kindWord, row.kindWord) << std::hex << item->kindWord;
  }
  // Table items count the rows of FResult: none without it.
  EXPECT_EQ(GraphMatrixRows("system", "\xE4\x2F"), 0);
  SysSetSetupFlag(22, 1);
  const auto table = GraphPlotItem::TableItem(true, 0x908, "x", 1, 0);
  EXPECT_EQ(table->count, 0);
  EXPECT_EQ(table->sourceKind, 20);
  EXPECT_EQ(table->mark, 5);
  EXPECT_EQ(table->extraFlags & 0x04, 0x04);
}

TEST_F(GraphViewTest, StackHoldsThirtyTwoItems) {
  for (int i = 0; i < 33; ++i) view->PushItem(GraphPlotItem::FromText(0x108, "x", 0, 0));
  EXPECT_EQ(view->ItemCount(), 32);
  view->PopItem();
  EXPECT_EQ(view->ItemCount(), 31);
  view->ClearItems();
  EXPECT_EQ(view->ItemCount(), 0);
}

TEST_F(GraphViewTest, NothingSelectedShowsError49) {
  Store(1, "x");
  GraphSetSelected(1, 0);
  EXPECT_EQ(view->DrawGraphFunctions(), 1);
  EXPECT_EQ(owner->errors, std::vector<int>{49});
  EXPECT_EQ(view->ItemCount(), 0);
}

TEST_F(GraphViewTest, ReciprocalInConnectModeNeverJoinsTheBranches) {
  SysSetSetupFlag(25, 0);
  Store(1, "1/x");
  ASSERT_EQ(view->DrawGraphFunctions(), 0) << (owner->errors.empty() ? 0 : owner->errors[0]);
  // x = -0.2 (column 76) is at row 138; x = -0.1 is below the view, x = 0
  // has no value and x = 0.1 is above it; x = 0.2 (column 80) is row 38.
  const std::vector<int> left = LitRows(76);
  ASSERT_FALSE(left.empty());
  EXPECT_LE(left.front(), 138);
  EXPECT_EQ(left.back(), 176);
  EXPECT_EQ(static_cast<int>(left.size()), left.back() - left.front() + 1);
  for (int c : {77, 78, 79}) EXPECT_TRUE(LitRows(c).empty()) << c;
  const std::vector<int> right = LitRows(80);
  ASSERT_FALSE(right.empty());
  EXPECT_EQ(right.front(), 0);
  EXPECT_GE(right.back(), 38);
  EXPECT_EQ(static_cast<int>(right.size()), right.back() + 1);
}

TEST_F(GraphViewTest, TruthValuesPlotAsOneAndZero) {
  // y = 0 is row 88 and y = 1 row 78 in the tall drawing; column 78 is
  // x = 0 exactly, where only the relations that admit equality hold.
  struct Row {
    const char* text;
    int left;    // row at column 77 (x = -0.1)
    int origin;  // row at column 78 (x = 0)
    int right;   // row at column 79 (x = 0.1)
  };
  const Row rows[] = {
      {"x>0", 88, 88, 78},
      {"x<0", 78, 88, 88},
      {"x\xEE\x13" "0", 88, 78, 78},
      {"x\xEE\x12" "0", 78, 78, 88},
      {"x=0", 88, 78, 88},
      {"x\xEE\x11" "0", 78, 88, 78},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    owner->picture.Clear();
    Store(1, row.text);
    ASSERT_EQ(view->DrawGraphFunctions(), 0);
    EXPECT_EQ(LitRows(20), std::vector<int>{row.left});
    EXPECT_EQ(LitRows(77), std::vector<int>{row.left});
    EXPECT_EQ(LitRows(78), std::vector<int>{row.origin});
    EXPECT_EQ(LitRows(79), std::vector<int>{row.right});
    EXPECT_EQ(LitRows(120), std::vector<int>{row.right});
  }
}

// An owner that records, in order, every leading cursor shown and every
// pixel echoed to the screen.
class LeadRecordingOwner : public PlainGraphOwner {
 public:
  struct Event {
    char kind;  // 'L' leading cursor, 'P' pixel echo
    int column;
    int row;
    bool operator==(const Event&) const = default;
  };
  void ShowLeadingCursor(int column, int row) override { events.push_back({'L', column, row}); }
  void EchoPixel(int column, int row, bool lit) override {
    if (lit) events.push_back({'P', column, row});
  }
  std::vector<Event> Leads() const {
    std::vector<Event> out;
    for (const Event& e : events) {
      if (e.kind == 'L') out.push_back(e);
    }
    return out;
  }
  std::vector<Event> events;
};

// With SetLeadCursor on, each plotted point of a single graph gets the
// leading cursor before its pixel appears; points outside the view get
// none; Simul Graph and the automatic-view pass show none, nor does a plot
// with the setting off.
TEST_F(GraphViewTest, TheLeadingCursorGoesAheadOfEachPlottedPoint) {
  struct Row {
    int kind;
    const char* text;
    const char* second;
    int simul;
    int lead;
    bool expectLeads;
  };
  const Row rows[] = {
      {kPlotY, "x^2-1", nullptr, 0, 1, true},
      {kPlotX, "y^2/4-3", nullptr, 0, 1, true},
      {kPlotParam, "3cos(t)", "2sin(2t)", 0, 1, true},
      {kPlotY, "x^2-1", nullptr, 0, 0, false},
      {kPlotY, "x^2-1", nullptr, 1, 1, false},
  };
  SetView(kViewTMin, "0");
  SetView(kViewTMax, "6.283185307179");
  SetView(kViewTStep, "0.1");
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.text) + " simul " + std::to_string(row.simul) + " lead " +
                 std::to_string(row.lead));
    SysSetSetupFlag(18, static_cast<std::uint8_t>(row.lead));
    SysSetSetupFlag(21, static_cast<std::uint8_t>(row.simul));
    GraphDeleteYXR(1);
    ASSERT_EQ(GraphStoreFunction(1, row.kind, 0, row.text, 0, 1, nullptr), 0);
    if (row.second != nullptr) {
      ASSERT_EQ(GraphStoreFunction(1, row.kind, 1, row.second, 0, 1, nullptr), 0);
    }
    LeadRecordingOwner recording;
    GraphView plotting(recording);
    ASSERT_EQ(plotting.DrawGraphFunctions(), 0) << (recording.errors.empty() ? 0 : recording.errors[0]);
    const std::vector<LeadRecordingOwner::Event> leads = recording.Leads();
    if (!row.expectLeads) {
      EXPECT_TRUE(leads.empty()) << leads.size();
      continue;
    }
    // Plot mode: every point inside is one lit pixel, so the cursors stand
    // on exactly the lit pixels of the graph.
    std::vector<std::pair<int, int>> lit;
    for (int c = 0; c < 160; ++c) {
      for (int r = 0; r < kGraphPictureRows; ++r) {
        if (recording.picture.Lit(c, r)) lit.emplace_back(c, r);
      }
    }
    std::vector<std::pair<int, int>> cursors;
    for (const auto& e : leads) cursors.emplace_back(e.column, e.row);
    std::sort(cursors.begin(), cursors.end());
    cursors.erase(std::unique(cursors.begin(), cursors.end()), cursors.end());
    EXPECT_EQ(cursors, lit);
    EXPECT_GT(lit.size(), 40u);
    // Each cursor comes before the echo of its own pixel (when that pixel
    // was not lit already by an earlier point).
    for (std::size_t i = 0; i < recording.events.size(); ++i) {
      const auto& e = recording.events[i];
      if (e.kind != 'P') continue;
      bool announced = false;
      for (std::size_t j = 0; j < i && !announced; ++j) {
        const auto& before = recording.events[j];
        announced = before.kind == 'L' && before.column == e.column && before.row == e.row;
      }
      EXPECT_TRUE(announced) << "pixel " << e.column << "," << e.row << " without its cursor first";
    }
    // The automatic-view pass draws nothing and shows no cursor.
    recording.events.clear();
    ASSERT_EQ(plotting.GatherExtents(), 0);
    EXPECT_TRUE(recording.events.empty());
  }
  SysSetSetupFlag(21, 0);
}

TEST_F(GraphViewTest, ListFunctionsDrawOneGraphPerElement) {
  Store(1, "{1,2,3}*x");
  ASSERT_EQ(view->DrawGraphFunctions(), 0) << (owner->errors.empty() ? 0 : owner->errors[0]);
  // At x = 1 (column 88): rows for y = 1, 2, 3.
  EXPECT_EQ(LitRows(88), (std::vector<int>{58, 68, 78}));
}

TEST_F(GraphViewTest, ParametricListsOfUnequalSizeGiveInvalidDimension) {
  ASSERT_EQ(GraphStoreFunction(1, kPlotParam, 0, "{1,2}*t", 0, 1, nullptr), 0);
  ASSERT_EQ(GraphStoreFunction(1, kPlotParam, 1, "{1,2,3}*t", 0, 1, nullptr), 0);
  EXPECT_EQ(view->DrawGraphFunctions(), 1);
  EXPECT_EQ(owner->errors, std::vector<int>{9});
  EXPECT_EQ(view->ItemCount(), 0);
}

TEST_F(GraphViewTest, DataTypeErrorStopsNonRealLeavesGaps) {
  Store(1, "\"a\"+x");
  EXPECT_EQ(view->DrawGraphFunctions(), 1);
  EXPECT_EQ(LitCount(), 0);
  ASSERT_EQ(owner->errors.size(), 1u);
  EXPECT_NE(owner->errors[0], 0);
  owner->errors.clear();
  SysSetSetupFlag(3, 1);  // Real
  Store(1, "x^(1/2)");
  ASSERT_EQ(view->DrawGraphFunctions(), 0);
  EXPECT_TRUE(LitRows(20).empty());  // x < 0: no point
  EXPECT_FALSE(LitRows(120).empty());
}

TEST_F(GraphViewTest, ParameterRangeEndsExactlyAtItsMaximum) {
  SetView(kViewTMin, "0");
  SetView(kViewTMax, "6.283185307179");
  SetView(kViewTStep, "0.7");
  ASSERT_EQ(GraphStoreFunction(1, kPlotParam, 0, "t", 0, 1, nullptr), 0);
  ASSERT_EQ(GraphStoreFunction(1, kPlotParam, 1, "0", 0, 1, nullptr), 0);
  ASSERT_EQ(view->DrawGraphFunctions(), 0);
  // Points at t = 0, 0.7, ..., 5.6 and at 2 pi; y = 0 is row 88.
  std::vector<int> columns;
  for (int c = 0; c < 160; ++c) {
    if (owner->picture.Lit(c, 88)) columns.push_back(c);
  }
  EXPECT_EQ(columns, (std::vector<int>{78, 85, 92, 99, 106, 113, 120, 127, 134, 141}));
}

TEST_F(GraphViewTest, TooManyParameterStepsGive28) {
  SetView(kViewTMin, "0");
  SetView(kViewTMax, "4000");
  SetView(kViewTStep, "0.1");
  Store(1, "1", kPlotR);
  EXPECT_EQ(view->DrawGraphFunctions(), 1);
  EXPECT_EQ(owner->errors, std::vector<int>{28});
}

TEST_F(GraphViewTest, SingleGreaterInequalityBelowTheViewShadesEverything) {
  Store(1, "x-100", kPlotYGreater);
  ASSERT_EQ(view->DrawGraphFunctions(), 0);
  for (int c : {1, 78, 155}) EXPECT_EQ(LitRows(c).size(), 177u) << c;
  EXPECT_TRUE(LitRows(0).empty());
}

TEST_F(GraphViewTest, TwoInequalitiesLeaveTheirCommonRegion) {
  Store(1, "x", kPlotYGreater);
  Store(2, "-x", kPlotYLess);
  ASSERT_EQ(view->DrawGraphFunctions(), 0);
  // Column 98 (x = 2): y > 2 and y < -2 share nothing but the curves.
  const std::vector<int> rows = LitRows(98);
  for (int r : rows) EXPECT_TRUE(r == 68 || r == 108) << r;
  // Column 58 (x = -2): -2 < y < 2 is shaded (rows 68..108).
  const std::vector<int> shaded = LitRows(58);
  EXPECT_EQ(shaded.front(), 68);
  EXPECT_EQ(shaded.back(), 108);
  EXPECT_EQ(shaded.size(), 41u);
}

TEST_F(GraphViewTest, SimulModeDrawsTheSamePixels) {
  Store(1, "x^2-1");
  Store(2, "sin(x)");
  ASSERT_EQ(view->DrawGraphFunctions(), 0);
  const GraphPicture single = owner->picture;
  SysSetSetupFlag(21, 1);
  owner->picture.Clear();
  ASSERT_EQ(view->DrawGraphFunctions(), 0);
  EXPECT_EQ(std::memcmp(single.main, owner->picture.main, sizeof single.main), 0);
  // Simul writes the trace variables: xc is the last column's x.
  BcdReal xc{};
  ASSERT_EQ(McsReadItemBytes("system", "\xE4\x30", 0, 12, xc.bytes), 0);
  EXPECT_DOUBLE_EQ(D(xc), 7.7);
}

// Simul Graph with a joined table graph at the bottom of the stack draws
// every graph once more over the table's parameter range: r = 1 with
// t-theta 0..pi and the table's FStart..FEnd 0..6.4 becomes the whole
// circle (its lower half too), while without Simul it stays the upper
// half. Axes off, so column 78 shows only the curve.
TEST_F(GraphViewTest, SimulTableGraphsWidenTheParameterRange) {
  SysSetSetupFlag(16, 0);
  SetView(kViewTMin, "0");
  SetView(kViewTMax, "3.14159265358979");
  SetView(kViewTStep, "0.0314159265358979");
  ASSERT_EQ(GraphWriteSystemReal(0xE42C, Real("0")), 0);
  ASSERT_EQ(GraphWriteSystemReal(0xE42D, Real("6.4")), 0);
  // The enlarged picture: y dot 0.1, so y = -1 is row 98 and y = 1 row 78.
  auto lowerHalf = [&] {
    int lit = 0;
    for (int r : LitRows(78)) lit += r >= 90 ? 1 : 0;
    return lit;
  };
  for (const int simul : {0, 1}) {
    SCOPED_TRACE(simul);
    SysSetSetupFlag(21, simul);
    view->ClearItems();
    owner->picture.Clear();
    view->PushItem(GraphPlotItem::TableItem(true, 0x908, "x", 1, 0));
    view->PushItem(GraphPlotItem::FromText(0x408, "1", 2, 0));
    ASSERT_EQ(view->Redraw(true), 0) << (owner->errors.empty() ? 0 : owner->errors[0]);
    std::vector<int> upper;
    for (int r : LitRows(78)) {
      if (r < 90) upper.push_back(r);
    }
    EXPECT_FALSE(upper.empty());
    if (simul == 0) {
      EXPECT_EQ(lowerHalf(), 0);
    } else {
      EXPECT_GT(lowerHalf(), 0);
      bool nearMinusOne = false;
      for (int r : LitRows(78)) nearMinusOne = nearMinusOne || (r >= 97 && r <= 99);
      EXPECT_TRUE(nearMinusOne);
    }
    // The widening lasts for the drawing only.
    EXPECT_DOUBLE_EQ(D(view->View().v[kViewTMax]), 3.14159265358979);
  }
}

TEST_F(GraphViewTest, ExtentsPassGathersTheViewsXRange) {
  view->PushItem(GraphPlotItem::FromText(0x108, "(-1-x^2)^(1/2)", 0, 0));
  SysSetSetupFlag(3, 1);
  ASSERT_EQ(view->GatherExtents(), 0);
  EXPECT_DOUBLE_EQ(D(view->Extents().xLow), -7.7);
  EXPECT_DOUBLE_EQ(D(view->Extents().xHigh), 7.7);
  EXPECT_TRUE(graphbcd::IsErrorValue(view->Extents().yLow, 3));
}

TEST_F(GraphViewTest, AutoViewWithoutTheSummaryCodeShows85) {
  Store(1, "x");
  GraphSetAutoView(1);
  EXPECT_EQ(view->DrawGraphFunctions(), 1);
  EXPECT_EQ(owner->errors, std::vector<int>{85});
  EXPECT_EQ(view->ItemCount(), 0);
}

}  // namespace
