// The table grid panel: where its bars and formula line sit, the brackets
// and header underlines it draws from its owner's state, the scroll bars
// that follow the owner and move it, and what it passes to the owner.
#include "backup/apps/tables/grid/table_grid_panel.h"

#include <gtest/gtest.h>

#include <vector>

#include "backup/apps/tables/grid/table_grid_owner.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/draw/scroll_bar.h"
#include "backup/widgets/tests/kit_fixture.h"

namespace {

using kittest::R;

class FakeOwner : public TableGridOwner {
 public:
  void TableSize(int* rows, int* columns) override {
    *rows = grid_.rows;
    *columns = grid_.columns;
  }
  void RefreshCells() override { ++refreshes; }
  void FocusFromGrid() override { ++focusRequests; }
  std::uint16_t GridMessage(GuiMessage& m) override {
    passed.push_back(m.type);
    return 1;
  }
  int refreshes = 0;
  int focusRequests = 0;
  std::vector<std::uint16_t> passed;
};

// Panel (0, 20)-(159, 139): y0 = 20 + 9 + 14 = 43, the bottom stop 139 - 11.
constexpr int kTop = 20;
constexpr int kY0 = 43;
constexpr int kBottomStop = 128;

class GridPanelTest : public kittest::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    TableGridState& g = owner.GridState();
    g.columnWidth = 20;
    g.visibleColumns = 3;
    g.visibleRows = 5;
    panel = new TableGridPanel(R(0, kTop, 159, 139), 0, &owner);
    root->Add(panel, 1);
  }
  bool Lit(int x, int y) { return static_cast<CalcScreen*>(GuiGetScreen())->At(x, y) == 1; }
  void Redraw() {
    static_cast<CalcScreen*>(GuiGetScreen())->Clear(0);
    panel->Draw();
  }
  // Rows from `from` to `to` of column x all lit.
  bool Vertical(int x, int from, int to) {
    for (int y = from; y <= to; ++y) {
      if (!Lit(x, y)) return false;
    }
    return true;
  }
  GuiMessage Signal(std::uint16_t id) {
    GuiMessage m(GuiMessage::SignalType(id, gui_signal::kClicked), panel);
    m.code = id;
    return m;
  }

  FakeOwner owner;
  TableGridPanel* panel = nullptr;
};

TEST_F(GridPanelTest, BarsAndFormulaLineSitOnTheClientEdgesAndBarsFollowAResize) {
  const Rect c = panel->client;
  EXPECT_EQ(panel->ColumnBar()->bounds, R(c.left - 1, c.bottom - 9, c.right - 9, c.bottom + 1));
  EXPECT_EQ(panel->RowBar()->bounds, R(c.right - 9, c.top - 1, c.right + 1, c.bottom - 9));
  EXPECT_EQ(panel->FormulaLine()->bounds, R(c.left + 5, c.top, c.right - 11, c.top + 10));
  EXPECT_EQ(panel->FormulaLine()->TypeCode(), gui_type::kEditString);
  EXPECT_FALSE(panel->HasStatus(gui_status::kSelectable));
  const Rect formula = panel->FormulaLine()->bounds;
  panel->Resize(R(0, kTop, 119, 99));
  const Rect d = panel->client;
  EXPECT_EQ(panel->ColumnBar()->bounds, R(d.left - 1, d.bottom - 9, d.right - 9, d.bottom + 1));
  EXPECT_EQ(panel->RowBar()->bounds, R(d.right - 9, d.top - 1, d.right + 1, d.bottom - 9));
  EXPECT_EQ(panel->FormulaLine()->bounds, formula);
}

struct BracketCase {
  const char* name;
  int rows, columns, firstRow, firstColumn;
  bool ticks;      // top ticks (first row 1)
  int yEnd;        // bottom of the brackets (with its tick when the last row shows)
  bool bottomTick;
  int rightX;      // the right bracket's column, -1 when it is not drawn
};

TEST_F(GridPanelTest, BracketsFrameTheColumnsInView) {
  const BracketCase cases[] = {
      // 3 rows, 2 columns: all in view; right bracket after column 2 (6 + 2 * 20 + 4).
      {"narrow and short", 3, 2, 1, 1, true, (3 - 1 + 2) * 9 + kTop + 12, true, 50},
      // 5 columns, 3 in view from column 1: no right bracket.
      {"wide", 3, 5, 1, 1, true, (3 - 1 + 2) * 9 + kTop + 12, true, -1},
      // Scrolled to the last column: the bracket after three screen columns.
      {"wide at its end", 3, 5, 1, 3, true, (3 - 1 + 2) * 9 + kTop + 12, true, 70},
      // 20 rows from row 1: the brackets run to the bottom, no bottom tick.
      {"long", 20, 2, 1, 1, true, kBottomStop, false, 50},
      // Scrolled down: no top ticks; the brackets start at the same height.
      {"long scrolled", 20, 2, 3, 1, false, kBottomStop, false, 50},
  };
  for (const BracketCase& c : cases) {
    SCOPED_TRACE(c.name);
    TableGridState& g = owner.GridState();
    g.rows = c.rows;
    g.columns = c.columns;
    g.firstRow = c.firstRow;
    g.firstColumn = c.firstColumn;
    Redraw();
    EXPECT_TRUE(Vertical(2, kY0, c.yEnd));
    EXPECT_EQ(Lit(6, kY0), c.ticks);
    EXPECT_EQ(Lit(6, c.yEnd), c.bottomTick);
    EXPECT_FALSE(Lit(2, c.yEnd + 1));
    if (c.rightX < 0) {
      for (int x = 7; x < 150; ++x) EXPECT_FALSE(Lit(x, kY0 + 5)) << x;
      continue;
    }
    EXPECT_TRUE(Vertical(c.rightX, kY0, c.yEnd));
    EXPECT_EQ(Lit(c.rightX - 4, kY0), c.ticks);
    EXPECT_EQ(Lit(c.rightX - 4, c.yEnd), c.bottomTick);
  }
}

TEST_F(GridPanelTest, HeadersAreUnderlinedButCellsAreNot) {
  panel->Add(new TextLabel(R(6, 30, 25, 38), "x", 0, 0x2081), 0);
  panel->Add(new TextLabel(R(26, 30, 45, 38), "1", 1101, 0xA021), 0);
  Redraw();
  EXPECT_TRUE(Lit(8, 39));
  EXPECT_TRUE(Lit(23, 39));
  EXPECT_FALSE(Lit(7, 39));
  EXPECT_FALSE(Lit(24, 39));
  for (int x = 26; x <= 45; ++x) EXPECT_FALSE(Lit(x, 39)) << x;
}

TEST_F(GridPanelTest, BarsFollowTheOwnersPositionAndTableSize) {
  TableGridState& g = owner.GridState();
  g.rows = 30;
  g.columns = 4;
  g.firstRow = 7;
  g.firstColumn = 2;
  panel->UpdateScrollBars();
  const ScrollInfo& h = panel->ColumnBar()->Info();
  EXPECT_EQ(h.minimum, 1);
  EXPECT_EQ(h.maximum, 5);
  EXPECT_EQ(h.position, 2);
  EXPECT_EQ(h.visible, 3);
  const ScrollInfo& v = panel->RowBar()->Info();
  EXPECT_EQ(v.maximum, 31);
  EXPECT_EQ(v.position, 7);
  EXPECT_EQ(v.visible, 5);
  EXPECT_EQ(v.step, 1);
}

TEST_F(GridPanelTest, ScrollingMovesTheFirstRowAndColumnAndKeepsTheCursorOnItsCell) {
  TableGridState& g = owner.GridState();
  g.rows = 30;
  g.columns = 6;
  g.cursorRow = 4;
  g.cursorColumn = 3;
  panel->UpdateScrollBars();
  ScrollInfo h = panel->ColumnBar()->Info();
  h.position = 3;
  panel->ColumnBar()->SetInfo(h);
  ScrollInfo v = panel->RowBar()->Info();
  v.position = 3;
  panel->RowBar()->SetInfo(v);
  GuiMessage m = Signal(TableGridPanel::kVerticalBarId);
  panel->Message(m);
  EXPECT_EQ(g.firstRow, 3);
  EXPECT_EQ(g.firstColumn, 3);
  EXPECT_EQ(g.cursorRow, 2);
  EXPECT_EQ(g.cursorColumn, 1);
  EXPECT_EQ(owner.refreshes, 1);
  // On the variable column the cursor column stays.
  g.onVariableColumn = true;
  h.position = 1;
  panel->ColumnBar()->SetInfo(h);
  GuiMessage again = Signal(TableGridPanel::kHorizontalBarId);
  panel->Message(again);
  EXPECT_EQ(g.firstColumn, 1);
  EXPECT_EQ(g.cursorColumn, 1);
  EXPECT_EQ(owner.refreshes, 2);
}

TEST_F(GridPanelTest, CellClicksAndReleasesGoToTheOwnerAndAPressAsksForTheFocus) {
  for (std::uint16_t id : {std::uint16_t{1100}, std::uint16_t{1104}}) {
    GuiMessage m = Signal(id);
    panel->Message(m);
  }
  GuiMessage other = Signal(1105);
  panel->Message(other);
  GuiMessage release = kittest::KitTest::At(GuiMessage::kPenUp, 50, 60);
  panel->Message(release);
  EXPECT_EQ(owner.passed, (std::vector<std::uint16_t>{GuiMessage::SignalType(1100, gui_signal::kClicked),
                                                      GuiMessage::SignalType(1104, gui_signal::kClicked),
                                                      GuiMessage::kPenUp}));
  GuiMessage press = kittest::KitTest::At(GuiMessage::kPenDown, 50, 60);
  panel->Message(press);
  EXPECT_EQ(owner.focusRequests, 1);
}

}  // namespace
