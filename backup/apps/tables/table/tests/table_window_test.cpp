// The number table window on the calculator screen: its grid panel, the
// row operations with their limits and cursor moves, Delete Table and
// Clear All behind their confirmations, and the icon bar.
#include <gtest/gtest.h>

#include "backup/apps/tables/grid/table_cursor.h"
#include "backup/apps/tables/table/table_to_list.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/apps/graph/editor/graph_function_items.h"
#include "backup/apps/graph/settings/graph_store_items.h"
#include "backup/apps/graph/view/graph_fixed_digits.h"
#include "backup/apps/graph/tests/derivative_oracle.h"
#include "backup/apps/graph/tests/drag_source.h"
#include "backup/apps/graph/tests/graph_fixture.h"
#include "backup/apps/graph/window/graph_window.h"
#include "backup/apps/graph/windows/graph_dialog_parts.h"
#include "backup/apps/graph/windows/value_dialogs.h"
#include "backup/apps/graph/windows/value_widgets.h"
#include "backup/framework/input/clip_data.h"
#include "backup/framework/ui/app_ui_helpers.h"
#include "backup/apps/tables/grid/table_grid_panel.h"
#include "backup/apps/tables/table/table_window.h"
#include "backup/framework/windows/app_tool_bar.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/widgets/draw/scroll_bar.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/message_window.h"
#include "backup/widgets/tests/kit_fixture.h"
#include "testing/app_kit_fixture.h"
#include "backup/framework/editing/edit_line.h"
#include "testing/edit_line_taps.h"

namespace {

using graphtest::D;
using graphtest::Real;

constexpr char kTable[] = "\xE4\x2F";

class TableWindowTest : public appkit::CoreKitTest {
 protected:
  void SetUp() override {
    CoreKitTest::SetUp();
    if (HasFatalFailure()) return;
    for (auto [flag, value] : {std::pair{2, 1}, std::pair{8, 0}, std::pair{22, 0}, std::pair{31, 0}}) {
      SysSetSetupFlag(flag, value);
    }
    AddMainWindow();
    TableRegisterWindows();
    GraphRegisterWindows();
  }
  // y1 = x^2-1 over start..end step 1, in a number table beside the home pane.
  TableWindow* Open(const char* start, const char* end, const char* step = "1", const char* formula = "x^2-1",
                    int plot = kPlotY) {
    EXPECT_EQ(GraphStoreFunction(1, plot, 0, formula, 0, 1, nullptr), 0);
    for (auto [name, text] : {std::pair{"\xE4\x2C", start}, std::pair{"\xE4\x2D", end}, std::pair{"\xE4\x2E", step}}) {
      const BcdReal v = Real(text);
      EXPECT_EQ(McsWriteItemBytes("system", name, 0, 12, v.bytes), 0);
    }
    auto* w = static_cast<TableWindow*>(AppOpenWindow(3102, nullptr, 1));
    Settle();
    return w;
  }
  static std::vector<double> Column(int column) {
    std::vector<double> out;
    std::uint32_t rows = 0, columns = 0;
    if (McsGetMatrixDims("system", kTable, nullptr, nullptr, nullptr, nullptr, &rows, &columns) != 0) return out;
    for (std::uint32_t r = 0; r < rows; ++r) {
      std::uint32_t size = 0;
      std::uint8_t* data = nullptr;
      int kind = 0;
      EXPECT_EQ(McsLocateMatrixElement("system", kTable, r, static_cast<std::uint32_t>(column - 1), &size, &data, &kind), 0);
      BcdReal v{};
      std::memcpy(v.bytes, data, 12);
      out.push_back(D(v));
    }
    return out;
  }
  // A cell (row and column from 1) as the edit line shows it: a slope
  // with only the digits its bound fixes, else all digits.
  // The derivative cell of y1 = formula at x = at (of x1 = formula at
  // y = at under table type 3 and kPlotX), as its edit line shows it after
  // the keys move the cursor onto it (checked against the cell's value).
  std::string DerivativeCell(const std::string& formula, const std::string& at, int plot = kPlotY) {
    TableWindow* w = Open(at.c_str(), at.c_str(), "1", formula.c_str(), plot);
    if (w == nullptr) {
      ADD_FAILURE() << "no table window";
      return {};
    }
    Command(w, 3114);  // the table made again over the new range
    for (int key : {608, 608, 608, 609, 609}) {  // onto y'1
      Send(GuiMessage::Key(static_cast<std::uint16_t>(key), 0));
      Settle();
    }
    EXPECT_EQ(w->ColumnName(2), std::string(plot == kPlotX ? "x" : "y") + "\xED\xE1" "1");
    std::string text = Plain(w->CellEditLine()->Text());
    const auto* cell = dynamic_cast<const TextLabel*>(GuiGetRoot()->Focus());
    lastCell_ = cell != nullptr ? Plain(cell->Text()) : "";
    // An undefined derivative shows Error in the cell and the edit line.
    if (text != "Error") {
      EXPECT_EQ(text, Shown(w, 1, 3));
    }
    return text;
  }
  // The narrow cell's own text of the last DerivativeCell.
  std::string lastCell_;
  static std::string Plain(const char* shown) {
    std::string text = shown != nullptr ? shown : "";
    for (std::size_t mark; (mark = text.find("\xEE\x03")) != std::string::npos;) text.replace(mark, 2, "E");
    for (std::size_t mark; (mark = text.find("\xEE\x01")) != std::string::npos;) text.replace(mark, 2, "-");
    return text;
  }
  static std::string Shown(const TableWindow* w, int row, int column) {
    std::uint32_t size = 0;
    std::uint8_t* data = nullptr;
    int kind = 0;
    BcdReal v{};
    if (McsLocateMatrixElement("system", kTable, static_cast<std::uint32_t>(row - 1),
                               static_cast<std::uint32_t>(column - 1), &size, &data, &kind) != 0) {
      return "";
    }
    std::memcpy(v.bytes, data, 12);
    std::string text = GraphFixedDigitsText(v, w->Generator().FixedDigits(row, column, v), 0);
    if (text.empty()) {
      char out[kTxtNumberBytes] = {};
      TxtFormatReal(v, out);
      text = out;
    }
    for (std::size_t at; (at = text.find(kTxtExponentMark)) != std::string::npos;) text.replace(at, 2, "E");
    return text;
  }
  static bool TableExists() { return McsFindItem("system", kTable, nullptr, nullptr, nullptr, nullptr) == 0; }
  // The stored value of a cell (row and column from 1).
  static BcdReal Cell(int row, int column) {
    std::uint32_t size = 0;
    std::uint8_t* data = nullptr;
    int kind = 0;
    BcdReal v{};
    if (McsLocateMatrixElement("system", kTable, static_cast<std::uint32_t>(row - 1),
                               static_cast<std::uint32_t>(column - 1), &size, &data, &kind) == 0) {
      std::memcpy(v.bytes, data, 12);
    }
    return v;
  }
  // One-row r=f(theta) tables at the oracle's lines of a kind, in the
  // angle unit (setup flag 2): each derivative cell shows right digits
  // only, at least as many as the line asks. The number of lines.
  int PolarCellsShowRightDigits(const char* kind, int angle);
  void Command(TableWindow* w, int id) { appkit::SendClick(w, id); }
  void Key(TableWindow* w, int key) { appkit::SendKey(w, key); }

  // A one-row table of a parametric pair ("xt|yt") or of r=f(theta) at a
  // point, the cursor in its first column.
  TableWindow* OpenParamOrPolarTableAt(bool polar, const std::string& formula, const std::string& at) {
    derivativetest::StoreParamOrPolar(polar, formula);
    for (auto [name, text] : {std::pair{"\xE4\x2C", at.c_str()}, std::pair{"\xE4\x2D", at.c_str()},
                              std::pair{"\xE4\x2E", "1"}}) {
      const BcdReal v = Real(text);
      EXPECT_EQ(McsWriteItemBytes("system", name, 0, 12, v.bytes), 0);
    }
    auto* w = static_cast<TableWindow*>(AppOpenWindow(3102, nullptr, 1));
    EXPECT_NE(w, nullptr);
    if (w == nullptr) return nullptr;
    Settle();
    Command(w, 3114);  // the table made again over the new range
    for (int i = 0; i < 6; ++i) Key(w, 608);  // back to the first column
    return w;
  }

  // The next modal box is closed by the button `answer`.
  static void Answer(std::uint16_t answer) { appkit::AnswerNextBox(answer); }
  // The text dragged from the other pane and released over the table.
  void DropOn(TableWindow* w, const char* text) {
    auto* source = new graphtest::DragSource(text);
    main->OtherPane(w)->Add(source, 0);
    GuiGetRoot()->SetFocus(source);
    Settle();
    GuiMessage release = GuiMessage::Point(GuiMessage::kPenUp, 40, 150);
    release.target = w;
    w->Message(release);
  }
};

TEST_F(TableWindowTest, TheCellsLieOnTheGridPanelWhoseBarsFollowTheTable) {
  TableWindow* w = Open("1", "5");
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->GridPanel(), nullptr);
  EXPECT_EQ(w->GridState().rows, 5);
  EXPECT_EQ(w->GridState().columns, 2);
  EXPECT_EQ(w->GridPanel()->RowBar()->Info().maximum, 6);
  EXPECT_EQ(w->GridPanel()->ColumnBar()->Info().maximum, 3);
  EXPECT_TRUE(w->GridState().onVariableColumn);
}

TEST_F(TableWindowTest, AddAndInsertCopyTheCurrentRowAndStopAtTheRowLimit) {
  TableWindow* w = Open("1", "3");
  Key(w, 607);  // row 2
  Command(w, 3117);  // Insert: a copy of row 2 before it, the cursor stays
  EXPECT_EQ(Column(1), (std::vector<double>{1, 2, 2, 3}));
  EXPECT_EQ(Column(2), (std::vector<double>{0, 3, 3, 8}));
  EXPECT_EQ(w->CursorRow(), 2);
  Command(w, 3116);  // Add: the same, and the cursor moves down
  EXPECT_EQ(Column(1), (std::vector<double>{1, 2, 2, 2, 3}));
  EXPECT_EQ(w->CursorRow(), 3);
  // At 9999 rows neither adds.
  const BcdReal end = Real("9999");
  ASSERT_EQ(McsWriteItemBytes("system", "\xE4\x2D", 0, 12, end.bytes), 0);
  ASSERT_EQ(w->Regenerate(), 0);
  ASSERT_EQ(w->GridState().rows, 9999);
  Command(w, 3116);
  Command(w, 3117);
  std::uint32_t rows = 0, columns = 0;
  ASSERT_EQ(McsGetMatrixDims("system", kTable, nullptr, nullptr, nullptr, nullptr, &rows, &columns), 0);
  EXPECT_EQ(rows, 9999u);
}

TEST_F(TableWindowTest, DeleteKeepsOneRowAndMovesTheCursorUpFromTheLast) {
  TableWindow* w = Open("1", "3");
  Key(w, 607);
  Key(w, 607);  // the last row
  Command(w, 3118);
  EXPECT_EQ(Column(1), (std::vector<double>{1, 2}));
  EXPECT_EQ(w->CursorRow(), 2);
  Key(w, 606);
  Command(w, 3118);  // row 1 goes; the cursor stays on row 1
  EXPECT_EQ(Column(1), (std::vector<double>{2}));
  EXPECT_EQ(w->CursorRow(), 1);
  Command(w, 3118);  // the only row stays
  EXPECT_EQ(Column(1), (std::vector<double>{2}));
}

TEST_F(TableWindowTest, DeleteTableAndClearAllAskFirst) {
  TableWindow* w = Open("1", "5");
  Answer(gui_id::kCancel);
  Command(w, 3113);
  EXPECT_TRUE(TableExists());
  Answer(gui_id::kOk);
  Command(w, 3113);
  EXPECT_FALSE(TableExists());
  EXPECT_EQ(w->PendingCommand(), 0);
  EXPECT_EQ(w->Generator().SourceCount(), 0);
  // Without sources the row operations do nothing.
  Command(w, 3116);
  EXPECT_FALSE(TableExists());
  ASSERT_EQ(w->Regenerate(), 0);
  Answer(gui_id::kOk);
  Command(w, 1914);
  EXPECT_FALSE(TableExists());
}

TEST_F(TableWindowTest, ATallerPaneShowsSixteenRowsAndKeepsTheCursorOnItsRow) {
  TableWindow* w = Open("1", "12");
  for (int i = 0; i < 9; ++i) Key(w, 607);  // row 10: rows 6..10 in view
  ASSERT_EQ(w->GridState().firstRow, 6);
  ASSERT_EQ(w->CursorRow(), 10);
  const Rect pane = w->bounds;
  w->Resize(kittest::R(pane.left, pane.top - 100, pane.right, pane.bottom));
  EXPECT_EQ(w->GridState().visibleRows, 16);
  EXPECT_EQ(w->GridState().firstRow, 1);
  EXPECT_EQ(w->CursorRow(), 10);
  EXPECT_EQ(w->GridPanel()->bounds.bottom, w->client.bottom - 16);
  w->Resize(pane);
  EXPECT_EQ(w->GridState().visibleRows, 5);
  EXPECT_EQ(w->GridState().cursorRow, 5);
  EXPECT_EQ(w->CursorRow(), 10);
}

TEST_F(TableWindowTest, TheIconBarHoldsSixButtons) {
  TableWindow* w = Open("1", "5");
  main->SetMenuOwner(w);
  Settle();
  ASSERT_NE(w->ToolBar(), nullptr);
  std::vector<std::uint16_t> ids;
  for (Widget* c = w->ToolBar()->Page(0)->FirstChild(); c != nullptr; c = c->NextSibling()) {
    ids.push_back(c->Id());
    // Picture buttons of 22 x 16.
    EXPECT_EQ(c->bounds.right - c->bounds.left + 1, 22) << c->Id();
    EXPECT_EQ(c->bounds.bottom - c->bounds.top + 1, 16) << c->Id();
  }
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::uint16_t>{208, 1904, 1905, 3005, 3109, 3110}));
}

}  // namespace

namespace {


TEST_F(TableWindowTest, ADroppedExpressionBecomesAnotherColumn) {
  TableWindow* w = Open("1", "3");
  ASSERT_NE(w, nullptr);
  auto* source = new graphtest::DragSource("2x");
  main->MenuOwner() == w ? main->OtherPane(w)->Add(source, 0) : main->MenuOwner()->Add(source, 0);
  GuiGetRoot()->SetFocus(source);
  Settle();
  ASSERT_TRUE(w->NeedsRefresh());
  GuiMessage release = GuiMessage::Point(GuiMessage::kPenUp, 40, 150);
  release.target = w;
  w->Message(release);
  EXPECT_EQ(Column(3), (std::vector<double>{2, 4, 6}));
  EXPECT_EQ(Column(2), (std::vector<double>{0, 3, 8}));
  // The window takes the focus back, and with the pane its cursor cell.
  EXPECT_EQ(main->MenuOwner(), w);
  EXPECT_TRUE(w->IsAncestorOf(GuiGetRoot()->Focus()));
  EXPECT_FALSE(w->NeedsRefresh());
}

// Table to List stores the cursor's matrix column under the name the Store
// Data dialog gives (the dialog itself is tested with the graph's dialogs).
TEST_F(TableWindowTest, TableToListStoresTheCursorsColumnUnderTheChosenName) {
  TableWindow* w = Open("1", "4");
  ASSERT_NE(w, nullptr);
  Key(w, 609);  // the value column
  ASSERT_EQ(StoreColumnToList("main", "L", TableCursorMatrixColumn(w->GridState())), 0);
  std::vector<double> list;
  for (std::uint32_t i = 0; i < 4; ++i) {
    BcdReal v{};
    int kind = 0;
    ASSERT_EQ(McsGetListElement("main", "L", 12, i, &kind, v.bytes), 0) << i;
    list.push_back(D(v));
  }
  EXPECT_EQ(list, (std::vector<double>{0, 3, 8, 15}));
}

}  // namespace

namespace {

TEST_F(TableWindowTest, ColumnNamesAndTheFormulaLineFollowTheSources) {
  SysSetSetupFlag(22, 1);
  TableWindow* w = Open("1", "3");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->ColumnName(0), "x");
  EXPECT_EQ(w->ColumnName(1), "y1");
  EXPECT_EQ(w->ColumnName(2), "y\xED\xE1" "1");
  EXPECT_EQ(w->ColumnFormula(1), "y1=x^2-1");
  EXPECT_EQ(w->ColumnFormula(2), "dy/dx");
  Key(w, 609);  // onto y1: the formula line shows its function
  EXPECT_STREQ(w->GridPanel()->FormulaLine()->Text(), "y1=x^2-1");
  // Without sources: the table type's names and no formula.
  w->DeleteTable();
  SysSetSetupFlag(31, 2);
  EXPECT_EQ(w->ColumnName(0), "\xED\x6E");
  EXPECT_EQ(w->ColumnName(1), "r");
  EXPECT_EQ(w->ColumnFormula(1), "");
}

}  // namespace

namespace {

struct LabelSeen {
  std::string text;
  std::uint16_t id;
  std::uint16_t style;
  Rect bounds;
  bool focused;
};

std::vector<LabelSeen> Labels(const TableWindow* w) {
  std::vector<LabelSeen> out;
  for (TextLabel* l : w->CellLabels()) {
    out.push_back({l->Text() != nullptr ? l->Text() : "", l->Id(), l->style, l->bounds,
                   l->HasStatus(gui_status::kFocusPath)});
  }
  return out;
}

std::vector<std::string> Texts(const TableWindow* w) {
  std::vector<std::string> out;
  for (const LabelSeen& l : Labels(w)) out.push_back(l.text);
  return out;
}

// The one label holding the focus, as an index into Labels; -1 for none.
int FocusedLabel(const TableWindow* w) {
  const std::vector<LabelSeen> labels = Labels(w);
  int found = -1;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (!labels[i].focused) continue;
    if (found >= 0) return -2;
    found = static_cast<int>(i);
  }
  return found;
}

// Every cell is a label of the panel: per screen column its header (id 0)
// and its rows (id 1100 + column), added in that order, laid out from the
// panel's top left under the formula line.
TEST_F(TableWindowTest, EveryCellAndHeaderIsALabelOfTheGridPanel) {
  TableWindow* w = Open("1", "5");
  ASSERT_NE(w, nullptr);
  const std::vector<LabelSeen> labels = Labels(w);
  ASSERT_EQ(labels.size(), 12u);
  EXPECT_EQ(Texts(w), (std::vector<std::string>{"x", "1", "2", "3", "4", "5", "y1", "0", "3", "8", "15", "24"}));
  const Rect panel = w->GridPanel()->bounds;
  const int width = w->GridState().columnWidth;
  ASSERT_EQ(width, (panel.right - panel.left + 1 - 23) / w->GridState().visibleColumns);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const int column = static_cast<int>(i) / 6;
    const int row = static_cast<int>(i) % 6;  // 0 the header
    SCOPED_TRACE(i);
    EXPECT_EQ(labels[i].id, row == 0 ? 0 : 1100 + column);
    EXPECT_EQ(labels[i].style & ~0x00E0, row == 0 ? 0x2001 : 0xA001);
    EXPECT_EQ(labels[i].bounds.left, panel.left + 6 + column * width);
    EXPECT_EQ(labels[i].bounds.right, panel.left + 6 + (column + 1) * width - 1);
    EXPECT_EQ(labels[i].bounds.top, panel.top + 10 + (row == 0 ? 0 : 12 + (row - 1) * 9));
    EXPECT_EQ(labels[i].bounds.bottom - labels[i].bounds.top + 1, 9);
  }
  // Values right-aligned, the headers centred.
  EXPECT_EQ(labels[1].style & 0x00E0, 0x20);
  EXPECT_EQ(labels[0].style & 0x00E0, 0x80);
}

// The cursor cell holds the focus; keys reach the window through it, and
// a scroll writes the next rows into the same labels.
TEST_F(TableWindowTest, TheCursorCellHoldsTheFocusAndFollowsTheKeys) {
  TableWindow* w = Open("1", "7");
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(Labels(w).size(), 12u);
  EXPECT_EQ(FocusedLabel(w), 1);  // x = 1
  EXPECT_EQ(GuiGetRoot()->Focus(), w->CellLabels()[1]);
  auto press = [this](int key) {
    GuiMessage m = GuiMessage::Key(static_cast<std::uint16_t>(key), 0);
    Send(m);
    Settle();
  };
  press(609);  // onto y1
  EXPECT_EQ(FocusedLabel(w), 7);
  EXPECT_STREQ(w->GridPanel()->FormulaLine()->Text(), "y1=x^2-1");
  for (int i = 0; i < 5; ++i) press(607);  // row 6: rows 2..6 in view
  EXPECT_EQ(w->GridState().firstRow, 2);
  EXPECT_EQ(FocusedLabel(w), 11);
  EXPECT_EQ(Texts(w), (std::vector<std::string>{"x", "2", "3", "4", "5", "6", "y1", "3", "8", "15", "24", "35"}));
  EXPECT_STREQ(w->CellEditLine()->Text(), "35");
  press(608);  // back onto the variable column
  EXPECT_EQ(FocusedLabel(w), 5);
  EXPECT_EQ(std::string(w->GridPanel()->FormulaLine()->Text() ? w->GridPanel()->FormulaLine()->Text() : ""), "");
}

// A row's x is start + k * step to the last stored digit: the edit line
// of the second row shows the 14 digits the range gives it, and y1 is
// worked out from that x.
TEST_F(TableWindowTest, TheEditLineShowsARowsXToItsLastDigit) {
  TableWindow* w = Open("1169.98", "1169.9801", "0.0000345768");
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(Column(1).size(), 3u);
  auto press = [this](int key) {
    Send(GuiMessage::Key(static_cast<std::uint16_t>(key), 0));
    Settle();
  };
  press(607);  // row 2 of the variable column
  EXPECT_STREQ(w->CellEditLine()->Text(), "1169.9800345768");
  press(609);  // onto y1
  // 1169.9800345768^2 - 1 = 1368852.28130833..., to 13 digits (the x of
  // 13 digits, 1169.980034577, gives 1368852.281309)
  EXPECT_STREQ(w->CellEditLine()->Text(), "1368852.281308");
}

// A modulus of x is worked out at each row's value: mod(x,3) at 13.3 is
// 1.3, not the 13.3 of x taken for an integer, and mod(x,1)*x is x's
// fractional part times x, not 0. The keys walk the cursor over the cells.
TEST_F(TableWindowTest, ValueCellsOfAModulusOfXAreItsValueAtTheRow) {
  ASSERT_EQ(GraphStoreFunction(2, kPlotY, 0, "mod(x,1)*x", 0, 1, nullptr), 0);
  TableWindow* w = Open("12.8", "13.8", "0.5", "mod(x,3)");
  ASSERT_NE(w, nullptr);
  auto press = [this](int key) {
    Send(GuiMessage::Key(static_cast<std::uint16_t>(key), 0));
    Settle();
  };
  auto edit = [w] { return std::string(w->CellEditLine()->Text() != nullptr ? w->CellEditLine()->Text() : ""); };
  press(609);  // onto y1, x = 12.8
  EXPECT_EQ(edit(), "0.8");
  press(607);  // x = 13.3
  EXPECT_EQ(edit(), "1.3");
  press(609);  // onto y2
  EXPECT_EQ(edit(), "3.99");
  press(607);  // x = 13.8
  EXPECT_EQ(edit(), "11.04");
  const std::vector<double> y1 = Column(2);
  const std::vector<double> y2 = Column(3);
  ASSERT_EQ(y1.size(), 3u);
  ASSERT_EQ(y2.size(), 3u);
  const double x[] = {12.8, 13.3, 13.8};
  for (std::size_t r = 0; r < 3; ++r) {
    const double fraction = x[r] - std::floor(x[r]);
    EXPECT_NEAR(y1[r], x[r] - 3 * std::floor(x[r] / 3), 1e-12) << "x = " << x[r];
    EXPECT_NEAR(y2[r], fraction * x[r], 1e-11) << "x = " << x[r];
  }
}

// The derivative cell beside such a value is the slope of those values:
// x's fractional part plus x for mod(x,1)*x, and Error across the drop of
// mod(x,3) at 3. The symbolic answer, which reads mod(x,1) as 0, must not
// overrule it, though it still settles the sure 0 of a flat stretch.
TEST_F(TableWindowTest, DerivativeCellsOfAModulusOfXFollowItsValues) {
  SysSetSetupFlag(22, 1);
  const struct {
    const char* formula;
    const char* at;
    const char* shown;
  } cases[] = {
      {"mod(x,1)*x", "0.5", "1"},   {"mod(x,1)*x", "1.5", "2"}, {"mod(x,3)+x^2", "4.25", "9.5"},
      {"mod(x,3)", "3", "Error"}, {"mod(x,1)*x", "2", "Error"}, {"mod(x,3)-mod(x,4)", "1.5", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.formula) + " @ " + c.at);
    EXPECT_EQ(DerivativeCell(c.formula, c.at), c.shown);
  }
}

// A large derivative (tan in degrees just below its pole at 90, a slope of
// 4.3E9): the cell and the edit line show only the digits its bound fixes,
// in E notation where they are fewer than its whole part, never zeros
// that read as digits.
TEST_F(TableWindowTest, ADerivativeShowsOnlyTheDigitsItsBoundFixes) {
  SysSetSetupFlag(2, 0);
  SysSetSetupFlag(6, 0);  // cells of nine digits: the plain form would fit
  SysSetSetupFlag(22, 1);
  TableWindow* w = Open("89.999885", "89.999886", "0.000001", "tan(x)+2^(x/1000)");
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(Column(3).size(), 2u);
  auto press = [this](int key) {
    Send(GuiMessage::Key(static_cast<std::uint16_t>(key), 0));
    Settle();
  };
  press(609);
  press(609);  // onto y'1 of the first row
  ASSERT_EQ(w->ColumnName(2), "y\xED\xE1" "1");
  const auto plain = [](std::string text) {
    for (std::size_t at; (at = text.find("\xEE\x03")) != std::string::npos;) text.replace(at, 2, "E");
    return text;
  };
  const std::string edit = plain(w->CellEditLine()->Text() != nullptr ? w->CellEditLine()->Text() : "");
  SCOPED_TRACE("edit line " + edit);
  const long double truth = derivativetest::Oracle("ydegloose tan(x)+2^(x/1000) @ 89.999885").at(1);
  // A whole number: each of its digits, trailing zeros too, is right.
  if (edit.find('E') == std::string::npos) {
    EXPECT_LE(std::fabs(std::strtold(edit.c_str(), nullptr) - truth), 0.55L);
  }
  derivativetest::ExpectRightDigits(edit, truth, 4, "edit line");
  // The cell on screen: the same digits, fitted into its width.
  std::string cell;
  for (TextLabel* l : w->CellLabels()) {
    if (l->HasStatus(gui_status::kFocusPath)) cell = plain(l->Text() != nullptr ? l->Text() : "");
  }
  if (cell.find('E') == std::string::npos) {
    EXPECT_LE(std::fabs(std::strtold(cell.c_str(), nullptr) - truth), 0.55L) << cell;
  }
  derivativetest::ExpectRightDigits(cell, truth, 4, "cell");
  // The edit line reads back as the stored cell.
  EXPECT_EQ(std::strtod(edit.c_str(), nullptr), Column(3)[0]);
}

// The table window is rebuilt on the stored table when the graph took its
// pane and the table comes back: the derivative cell keeps the digits its
// bound fixes (never the zeros of its rounding read as digits), and
// working the count out again leaves the trace point where it was.
TEST_F(TableWindowTest, AReopenedTableShowsTheSameDerivativeDigits) {
  SysSetSetupFlag(2, 0);
  SysSetSetupFlag(22, 1);
  TableWindow* w = Open("89.999883", "89.999887", "0.000001", "tan(x)");
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(Column(3).size(), 5u);
  auto press = [this](int key) {
    Send(GuiMessage::Key(static_cast<std::uint16_t>(key), 0));
    Settle();
  };
  const auto plain = [](const char* shown) {
    std::string text = shown != nullptr ? shown : "";
    for (std::size_t at; (at = text.find("\xEE\x03")) != std::string::npos;) text.replace(at, 2, "E");
    return text;
  };
  const auto cursorCell = [&](TableWindow* t) {
    for (TextLabel* l : t->CellLabels())
      if (l->HasStatus(gui_status::kFocusPath)) return plain(l->Text());
    return std::string();
  };
  for (int key : {607, 607, 609, 609}) press(key);  // y'1 of row 3, x = 89.999885
  ASSERT_EQ(w->ColumnName(2), "y\xED\xE1" "1");
  const std::string before = plain(w->CellEditLine()->Text());
  const std::string cellBefore = cursorCell(w);
  const long double truth = derivativetest::Oracle("ydegpole tan(x) @ 89.999885").at(1);
  derivativetest::ExpectRightDigits(before, truth, 8, "edit line before");
  // The graph takes the table's pane, then the table comes back on FResult.
  AppWorkWindow* home = main->OtherPane(w);
  ASSERT_NE(home, nullptr);
  GuiGetRoot()->SetFocus(home);
  // A trace point of its own (written while the table is up: a store
  // changed behind a closed table drops it).
  const BcdReal xcBefore = Real("12.5");
  ASSERT_EQ(GraphWriteSystemReal(0xE430, xcBefore), 0);
  ASSERT_NE(dynamic_cast<GraphWindow*>(AppOpenWindow(3097, nullptr, 1)), nullptr);
  Settle();
  GuiGetRoot()->SetFocus(home);
  auto* again = dynamic_cast<TableWindow*>(AppOpenWindow(205, nullptr, 1));
  ASSERT_NE(again, nullptr);
  Settle();
  ASSERT_TRUE(TableExists());
  for (int key : {607, 607, 609, 609}) press(key);
  const std::string after = plain(again->CellEditLine()->Text());
  SCOPED_TRACE("edit line before " + before + ", after " + after);
  EXPECT_EQ(after, before);
  EXPECT_EQ(cursorCell(again), cellBefore);
  derivativetest::ExpectRightDigits(after, truth, 8, "edit line");
  BcdReal xcAfter{};
  ASSERT_EQ(GraphReadSystemReal(0xE430, &xcAfter), 0);
  EXPECT_EQ(std::memcmp(xcAfter.bytes, xcBefore.bytes, sizeof xcAfter.bytes), 0);
}

// A click on a cell label moves the cursor onto it: its column from the
// id, its row from the labels of that id after it.
TEST_F(TableWindowTest, AClickedCellBecomesTheCursorCell) {
  TableWindow* w = Open("1", "5");
  ASSERT_NE(w, nullptr);
  const Rect cell = Labels(w)[9].bounds;  // y1 at x = 3
  Send(At(GuiMessage::kPenDown, cell.left + 3, cell.top + 3));
  Send(At(GuiMessage::kPenUp, cell.left + 3, cell.top + 3));
  Settle();
  EXPECT_FALSE(w->GridState().onVariableColumn);
  EXPECT_EQ(w->GridState().cursorColumn, 2);
  EXPECT_EQ(w->CursorRow(), 3);
  EXPECT_EQ(FocusedLabel(w), 9);
  EXPECT_STREQ(w->CellEditLine()->Text(), "8");
  const Rect x = Labels(w)[2].bounds;  // x = 2
  Send(At(GuiMessage::kPenDown, x.left + 3, x.top + 3));
  Send(At(GuiMessage::kPenUp, x.left + 3, x.top + 3));
  Settle();
  EXPECT_TRUE(w->GridState().onVariableColumn);
  EXPECT_EQ(w->CursorRow(), 2);
  EXPECT_STREQ(w->CellEditLine()->Text(), "2");
}

// A cell holding an error value reads "Error" (left-aligned), in the edit
// line too; without sources one row of "Null" is shown.
TEST_F(TableWindowTest, ErrorCellsAndTheNullRow) {
  TableWindow* w = Open("1", "3");
  ASSERT_NE(w, nullptr);
  BcdReal undefined{};
  BcdMakeUndefined(undefined);
  ASSERT_EQ(McsSetMatrixElement("system", kTable, 12, 1, 1, 1, undefined.bytes), 0);
  Key(w, 607);
  Key(w, 609);
  const std::vector<LabelSeen> labels = Labels(w);
  ASSERT_EQ(labels.size(), 8u);
  EXPECT_EQ(labels[6].text, "Error");
  EXPECT_EQ(labels[6].style & 0x00E0, 0x40);
  EXPECT_STREQ(w->CellEditLine()->Text(), "Error");
  EXPECT_EQ(labels[5].style & 0x00E0, 0x20);
  w->DeleteTable();
  EXPECT_EQ(Texts(w), (std::vector<std::string>{"x", "Null", "y", "Null"}));
  EXPECT_EQ(std::string(w->CellEditLine()->Text() ? w->CellEditLine()->Text() : ""), "");
}

// An element that is not a real (a sequence table's stored undefined, or a
// complex or short element a restored table holds) reads as the undefined
// value: a value cell that shows it, never the real its bytes start with.
TEST_F(TableWindowTest, NonRealCellsShowTheUndefinedValue) {
  TableWindow* w = Open("1", "3");
  ASSERT_NE(w, nullptr);
  const BcdReal parts[2] = {Real("2.5"), Real("-4")};
  ASSERT_EQ(McsSetMatrixElement("system", kTable, 24, 1, 1, 2, parts), 0);
  const std::uint8_t word[4] = {};
  ASSERT_EQ(McsSetMatrixElement("system", kTable, 4, 2, 1, 6, word), 0);
  Key(w, 607);
  Key(w, 609);
  const std::vector<LabelSeen> labels = Labels(w);
  ASSERT_EQ(labels.size(), 8u);
  for (int i : {6, 7}) {
    EXPECT_EQ(labels[i].text, "Undefi\xEE\x8F") << i;  // cut to the column
    EXPECT_EQ(labels[i].style & 0x00E0, 0x20) << i;
  }
  EXPECT_STREQ(w->CellEditLine()->Text(), "Undefined");
}

// Rebuilding the labels shows the screen once, at the end of its drawing
// block, not for each label destroyed or made.
TEST_F(TableWindowTest, RebuildingTheLabelsShowsTheScreenOnce) {
  TableWindow* w = Open("1", "20");
  ASSERT_NE(w, nullptr);
  CalcScreen* screen = GuiGetCalcScreen();
  ASSERT_NE(screen, nullptr);
  Key(w, 609);
  for (int i = 0; i < 8; ++i) Key(w, 607);  // scrolled, off the variable column
  const std::uint32_t before = screen->Frames();
  w->RebuildCells();
  EXPECT_EQ(screen->Frames(), before + 1);
  EXPECT_EQ(screen->DrawNesting(), 0);
  EXPECT_EQ(Labels(w).size(), 12u);
}

// Sixteen rows in a tall pane: the labels are made again for them, and
// the cursor cell keeps the focus across the rebuild.
TEST_F(TableWindowTest, ResizingRebuildsTheLabels) {
  TableWindow* w = Open("1", "20");
  ASSERT_NE(w, nullptr);
  Key(w, 607);
  ASSERT_EQ(Labels(w).size(), 12u);
  const Rect pane = w->bounds;
  w->Resize(kittest::R(pane.left, pane.top - 100, pane.right, pane.bottom));
  EXPECT_EQ(Labels(w).size(), 34u);
  EXPECT_EQ(FocusedLabel(w), 2);
  w->Resize(pane);
  EXPECT_EQ(Labels(w).size(), 12u);
  EXPECT_EQ(FocusedLabel(w), 2);
}

// Setup flag 6 gives four screen columns: a table of two matrix columns
// makes labels for those two only.
TEST_F(TableWindowTest, LabelsStopAtTheLastMatrixColumn) {
  SysSetSetupFlag(6, 2);
  SysSetSetupFlag(22, 1);
  TableWindow* w = Open("1", "2");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GridState().visibleColumns, 4);
  EXPECT_EQ(Texts(w), (std::vector<std::string>{"x", "1", "2", "y1", "0", "3", "y'1", "2", "4"}));
  SysSetSetupFlag(22, 0);
  w->Regenerate();
  EXPECT_EQ(Texts(w), (std::vector<std::string>{"x", "1", "2", "y1", "0", "3"}));
}

// A column scroll by the bar that leaves fewer columns in view: no label
// keeps the text of a column gone from the view.
TEST_F(TableWindowTest, ScrollingTheColumnsLeavesNoStaleLabels) {
  SysSetSetupFlag(6, 1);
  SysSetSetupFlag(22, 1);
  TableWindow* w = Open("1", "2");
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(Texts(w), (std::vector<std::string>{"x", "1", "2", "y1", "0", "3", "y'1", "2", "4"}));
  ScrollInfo info = w->GridPanel()->ColumnBar()->Info();
  info.position = 2;
  w->GridPanel()->ColumnBar()->SetInfo(info);
  w->GridPanel()->Scrolled();
  EXPECT_EQ(w->GridState().firstColumn, 2);
  EXPECT_EQ(Texts(w), (std::vector<std::string>{"x", "1", "2", "y'1", "2", "4"}));
  EXPECT_EQ(Labels(w)[4].id, 1101);
}

// A dropped y= expression as the only source, derivative display on: its
// headers carry no function number and the formula line shows "y=" and
// the text.
TEST_F(TableWindowTest, ADroppedOnlySourceHasUnnumberedHeaders) {
  SysSetSetupFlag(22, 1);
  TableWindow* w = Open("1", "2");
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(GraphSetSelected(1, 0), 0);
  w->DeleteTable();
  DropOn(w, "3x");
  ASSERT_EQ(w->Generator().SourceCount(), 1);
  EXPECT_EQ(Texts(w), (std::vector<std::string>{"x", "1", "2", "y", "3", "6", "y'", "3", "3"}));
  Key(w, 609);
  EXPECT_STREQ(w->GridPanel()->FormulaLine()->Text(), "y=3\xEE\x10x");
}

}  // namespace

namespace {

// Signals of `id` queued for the window, taken off the queue with the rest.
int QueuedSignals(std::vector<GuiMessage> queued, const Widget* w, int id) {
  int count = 0;
  for (const GuiMessage& m : queued) count += m.target == w && m.type == id * 16 + 136 ? 1 : 0;
  return count;
}

// Entering the pane: a change of the store made while the table stood
// aside posts ReTable (a change made while it was the current pane does
// not count: leaving takes the mark); a table deleted meanwhile takes its
// sources with it and nothing is posted.
TEST_F(TableWindowTest, EnteringThePaneAfterAStoreChangePostsReTable) {
  enum class Meanwhile { kNothing, kFunctionChanged, kChangedBeforeLeaving, kTableDeleted };
  struct Case {
    Meanwhile meanwhile;
    int retables;
    std::vector<double> values;  // column 2 after the queue ran
    int sources;
  } const cases[] = {
      {Meanwhile::kNothing, 0, {0, 3, 8}, 1},
      {Meanwhile::kFunctionChanged, 1, {1, 4, 9}, 1},
      {Meanwhile::kChangedBeforeLeaving, 0, {0, 3, 8}, 1},
      {Meanwhile::kTableDeleted, 0, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.meanwhile));
    TearDown();
    SetUp();
    TableWindow* w = Open("1", "3");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(main->MenuOwner(), w);
    Key(w, 607);
    if (c.meanwhile == Meanwhile::kChangedBeforeLeaving) {
      ASSERT_EQ(GraphStoreFunction(2, kPlotY, 0, "x", 0, 0, nullptr), 0);
    }
    AppWorkWindow* home = main->OtherPane(w);
    GuiGetRoot()->SetFocus(home);
    Settle();
    ASSERT_EQ(main->MenuOwner(), home);
    if (c.meanwhile == Meanwhile::kFunctionChanged) {
      ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, "x^2", 0, 1, nullptr), 0);
    }
    if (c.meanwhile == Meanwhile::kTableDeleted) {
      ASSERT_EQ(McsDeleteItem("system", kTable), 0);
    }
    main->SetMenuOwner(w);
    const std::vector<GuiMessage> queued = Drain();
    EXPECT_EQ(QueuedSignals(queued, w, 3114), c.retables);
    for (GuiMessage m : queued) {
      if (m.target != nullptr) m.target->Message(m);
    }
    Settle();
    EXPECT_EQ(Column(2), c.values);
    EXPECT_EQ(w->Generator().SourceCount(), c.sources);
    EXPECT_EQ(w->PendingCommand(), c.sources > 0 ? 3114 : 0);
    if (c.sources == 0) {
      EXPECT_EQ(Texts(w), (std::vector<std::string>{"x", "Null", "y", "Null"}));
      EXPECT_EQ(w->CursorRow(), 1);
    }
  }
}

// A window built over a table made with derivative display reads the
// columns as the table has them: value and slope per source.
TEST_F(TableWindowTest, AWindowBuiltOverATableReadsItsDerivativeColumns) {
  SysSetSetupFlag(22, 1);
  TableWindow* first = Open("1", "2");
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(Column(3).size(), 2u);
  ASSERT_NE(main->CloseWindow(first), 0);
  Settle();
  auto* w = static_cast<TableWindow*>(AppOpenWindow(205, nullptr, 1));
  ASSERT_NE(w, nullptr);
  Settle();
  EXPECT_EQ(w->PendingCommand(), 3114);
  EXPECT_EQ(w->ColumnName(1), "y1");
  EXPECT_EQ(w->ColumnName(2), "y\xED\xE1" "1");
  EXPECT_EQ(w->ColumnFormula(2), "dy/dx");
  EXPECT_EQ(Texts(w), (std::vector<std::string>{"x", "1", "2", "y1", "0", "3", "y'1", "2", "4"}));
}

// Rows traced in the graph window beside: the first makes the table (with
// the slope column under derivative display), later ones are appended; a
// graph of another kind adds nothing. The coordinate is the sender's.
TEST_F(TableWindowTest, TracedRowsAppendTheSendersCoordinate) {
  SysSetSetupFlag(22, 1);
  TableWindow* w = Open("1", "2");
  ASSERT_NE(w, nullptr);
  w->DeleteTable();
  ASSERT_FALSE(TableExists());
  auto* graph = static_cast<GraphWindow*>(AppOpenWindow(3097, nullptr, 0));
  ASSERT_NE(graph, nullptr);
  Settle();
  ASSERT_EQ(main->OtherPane(graph), w);
  auto traced = [&](std::uint32_t flags, const char* x) {
    graph->View().SetTableValue(Real(x));
    GuiMessage m(static_cast<std::uint16_t>(3186 * 16 + 136), w);
    m.code = 3186;
    m.source = graph;
    std::memcpy(m.payload, &flags, sizeof flags);
    w->Message(m);
  };
  traced(0x108, "2");
  EXPECT_EQ(Column(1), (std::vector<double>{2}));
  EXPECT_EQ(Column(2), (std::vector<double>{3}));
  ASSERT_EQ(Column(3).size(), 1u);
  EXPECT_NEAR(Column(3)[0], 4, 1e-6);
  traced(0x108, "3");
  EXPECT_EQ(Column(1), (std::vector<double>{2, 3}));
  ASSERT_EQ(Column(3).size(), 2u);
  EXPECT_NEAR(Column(3)[1], 6, 1e-6);
  EXPECT_EQ(w->CursorRow(), 2);
  EXPECT_TRUE(w->GridState().onVariableColumn);
  traced(0x208, "5");  // an x= graph: not this table's kind
  EXPECT_EQ(Column(1), (std::vector<double>{2, 3}));
}

// An expression dragged onto the number table becomes its column even
// when no table is on show yet.
TEST_F(TableWindowTest, ADropMakesATableWhereThereWasNone) {
  TableWindow* w = Open("1", "3");
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(GraphSetSelected(1, 0), 0);
  w->DeleteTable();
  ASSERT_FALSE(TableExists());
  DropOn(w, "2x");
  EXPECT_EQ(Column(2), (std::vector<double>{2, 4, 6}));
  EXPECT_EQ(w->PendingCommand(), 3114);
}

// A click on a value cell sends the linked graph window to that cell's
// point: signal 3120 with (source, matrix row, 0); the variable column
// sends nothing.
TEST_F(TableWindowTest, AClickedValueCellMovesTheLinkedGraphsCursor) {
  TableWindow* w = Open("1", "5");
  ASSERT_NE(w, nullptr);
  AppWorkWindow* graph = AppOpenWindow(3009, nullptr, 0);
  ASSERT_NE(graph, nullptr);
  Settle();
  ASSERT_EQ(main->MenuOwner(), w);
  auto click = [&](std::size_t label) {
    const Rect cell = Labels(w)[label].bounds;
    Send(At(GuiMessage::kPenDown, cell.left + 3, cell.top + 3));
    Send(At(GuiMessage::kPenUp, cell.left + 3, cell.top + 3));
    // Everything runs but the graph's cursor signal, which is kept.
    std::vector<std::int16_t> sent;
    GuiMessage m;
    while (queue->TryPop(&m)) {
      if (m.target == graph && m.type == 3120 * 16 + 136) {
        std::int16_t values[3] = {};
        std::memcpy(values, m.payload, sizeof values);
        sent.assign(values, values + 3);
      } else if (m.target != nullptr) {
        m.target->Message(m);
      }
    }
    return sent;
  };
  EXPECT_EQ(click(10), (std::vector<std::int16_t>{0, 4, 0}));  // y1 at x = 4
  EXPECT_EQ(click(2), (std::vector<std::int16_t>{}));          // x = 2
}

// Esc typed after a tap on the table's edit line ends the linked trace as
// Esc from the grid does; with no trace running the line keeps its own Esc.
TEST_F(TableWindowTest, EscTypedIntoTheEditLineEndsTheLinkedTrace) {
  TableWindow* w = Open("1", "5");
  ASSERT_NE(w, nullptr);
  auto* graph = static_cast<GraphWindow*>(AppOpenWindow(3009, nullptr, 0));
  ASSERT_NE(graph, nullptr);
  Settle();
  const auto typed = [&](std::uint16_t key) {
    GuiGetMessageQueue()->Push(GuiMessage::Key(key, 0));
    Settle();
  };
  const auto tapTheLine = [&] {
    testkit::PushTapOnLine(w->CellEditLine()->client);
    Settle();
  };
  typed(609);  // to the y1 column: the graph traces the cell's point
  typed(607);
  ASSERT_NE(graph->Mode(), kGraphModeIdle);
  tapTheLine();
  ASSERT_EQ(GuiGetRoot()->Focus(), w->CellEditLine());
  typed(27);
  EXPECT_EQ(graph->Mode(), kGraphModeIdle);

  // Idle: Esc puts back the line's text and no trace starts.
  const std::string shown = w->CellEditLine()->Text();
  w->CellEditLine()->SetText("12");
  typed(27);
  EXPECT_EQ(std::string(w->CellEditLine()->Text()), shown);
  EXPECT_EQ(graph->Mode(), kGraphModeIdle);
}

// ReTable keeps the cursor on its cell; a shorter table takes it to its
// last row. A failed regeneration deletes the table with its sources.
TEST_F(TableWindowTest, RegenerationKeepsTheCursorAndAFailureLeavesNoSources) {
  TableWindow* w = Open("1", "5");
  ASSERT_NE(w, nullptr);
  Key(w, 607);
  Key(w, 607);
  Key(w, 609);
  ASSERT_EQ(w->CursorRow(), 3);
  Command(w, 3114);
  EXPECT_EQ(w->CursorRow(), 3);
  EXPECT_FALSE(w->GridState().onVariableColumn);
  const BcdReal end = Real("2");
  ASSERT_EQ(McsWriteItemBytes("system", "\xE4\x2D", 0, 12, end.bytes), 0);
  Command(w, 3114);
  EXPECT_EQ(w->CursorRow(), 2);
  EXPECT_STREQ(w->CellEditLine()->Text(), "3");
  const BcdReal zero = Real("0");
  ASSERT_EQ(McsWriteItemBytes("system", "\xE4\x2E", 0, 12, zero.bytes), 0);
  appkit::ModalSteps errors({});
  Command(w, 3114);
  EXPECT_EQ(errors.Closed(), 1);  // 118 shown
  EXPECT_FALSE(TableExists());
  EXPECT_EQ(w->Generator().SourceCount(), 0);
  EXPECT_EQ(w->PendingCommand(), 0);
  EXPECT_EQ(Texts(w), (std::vector<std::string>{"x", "Null", "y", "Null"}));
}

// A key that types a value on the variable column opens Enter Value with
// it, prompted by the sources' kind; OK fills the cursor's row again for
// the value. Keys that move or command open nothing, nor does a value
// column.
TEST_F(TableWindowTest, TypingOnTheVariableColumnEntersAValue) {
  TableWindow* w = Open("1", "3");
  ASSERT_NE(w, nullptr);
  Key(w, 607);  // row 2
  std::string prompt;
  std::string typed;
  {
    appkit::ModalSteps steps({[&](Widget* front) {
      auto* dialog = dynamic_cast<SeqTableInputDialog*>(front);
      ASSERT_NE(dialog, nullptr);
      for (Widget* c = dialog->FirstChild(); c != nullptr; c = c->NextSibling()) {
        if (c->TypeCode() == gui_type::kTextLabel && c->Id() == 0) prompt = static_cast<TextLabel*>(c)->Text();
      }
      typed = dialog->Row(0)->Text();
      dialog->Row(0)->SetText("7");
      appkit::PostSignal(dialog, gui_id::kOk, gui_signal::kClicked);
    }});
    Key(w, '7');
  }
  EXPECT_EQ(prompt, "x-value:");
  EXPECT_EQ(typed, "7");
  EXPECT_EQ(Column(1), (std::vector<double>{1, 7, 3}));
  EXPECT_EQ(Column(2), (std::vector<double>{0, 48, 8}));
  EXPECT_STREQ(w->CellEditLine()->Text(), "7");
  // Moving and command keys, and any key on a value column: no dialog.
  appkit::ModalSteps none({});
  for (int key : {13, 27, 61, 9}) Key(w, key);
  Key(w, 609);
  Key(w, '5');
  EXPECT_EQ(none.Closed(), 0);
  EXPECT_EQ(Column(1), (std::vector<double>{1, 7, 3}));
}

// A value beyond the real range typed into Enter Value is refused with
// Overflow: the dialog stays for correction and the row keeps its value.
// A value below the range has underflowed: it enters as zero.
TEST_F(TableWindowTest, EnterValueRefusesANumberBeyondTheRealRange) {
  TableWindow* w = Open("1", "3");
  ASSERT_NE(w, nullptr);
  Key(w, 607);  // row 2
  for (const char* typed : {"1\xEE\x03" "500", "-1\xEE\x03" "400", "10^500"}) {
    SCOPED_TRACE(typed);
    std::vector<std::string> errors;
    int dialogs = 0;
    kittest::Pump() = [&] {
      Widget* front = GuiGetRoot()->firstChild;
      if (auto* dialog = dynamic_cast<SeqTableInputDialog*>(front)) {
        if (dialogs++ == 0) {
          dialog->Row(0)->SetText(typed);
          appkit::PostSignal(dialog, gui_id::kOk, gui_signal::kClicked);
        } else {
          EXPECT_STREQ(dialog->Row(0)->Text(), typed) << "the text stays for correction";
          GuiGetMessageQueue()->Push(GuiMessage(GuiMessage::kClose, dialog));
        }
      } else if (auto* box = dynamic_cast<MessageWindow*>(front)) {
        errors.push_back(box->Text2() != nullptr ? box->Text2() : "");
        GuiGetMessageQueue()->Push(GuiMessage(GuiMessage::kClose, box));
      }
    };
    Key(w, '1');
    kittest::Pump() = nullptr;
    EXPECT_EQ(errors, std::vector<std::string>{"Overflow"});
    EXPECT_EQ(Column(1), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(Column(2), (std::vector<double>{0, 3, 8}));
  }
  std::vector<std::string> errors;
  int dialogs = 0;
  kittest::Pump() = [&] {
    Widget* front = GuiGetRoot()->firstChild;
    if (auto* dialog = dynamic_cast<SeqTableInputDialog*>(front)) {
      if (dialogs++ == 0) {
        dialog->Row(0)->SetText("1\xEE\x03-500");
        appkit::PostSignal(dialog, gui_id::kOk, gui_signal::kClicked);
      } else {
        GuiGetMessageQueue()->Push(GuiMessage(GuiMessage::kClose, dialog));
      }
    } else if (auto* box = dynamic_cast<MessageWindow*>(front)) {
      errors.push_back(box->Text2() != nullptr ? box->Text2() : "");
      GuiGetMessageQueue()->Push(GuiMessage(GuiMessage::kClose, box));
    }
  };
  Key(w, '1');
  kittest::Pump() = nullptr;
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(dialogs, 1) << "accepted at once";
  EXPECT_EQ(Column(1), (std::vector<double>{1, 0, 3}));
  EXPECT_EQ(Column(2), (std::vector<double>{0, -1, 8}));
}

// Cells show the normal display form rounded into the column's digits (and
// one more character): never cut, never a "0" the value is not; the edit
// line shows the full value.
TEST_F(TableWindowTest, CellsShowTheNormalFormRoundedIntoTheirDigits) {
  struct Case {
    int flag6;
    const char* y1;
    const char* y2;
    const char* start;
    std::vector<std::string> texts;  // by screen column: header and rows
  } cases[] = {
      {1, "x+0.5678", "x*2/3", "1234",
       {"x", "1234", "1235", "y1", "1234.57", "1235.57", "y2", "822.667", "823.333"}},
      {2, "x+0.5678", "x*2/3", "1234", {"x", "1234", "1235", "y1", "1235", "1236", "y2", "822.7", "823.3"}},
      {0, "x+0.5678", "x*2/3", "1234",
       {"x", "1234", "1235", "y1", "1234.5678", "1235.5678"}},  // two screen columns
      {1, "x+0.99999999", "x/6", "0", {"x", "0", "1", "y1", "1", "2", "y2", "0", "0.16667"}},
      {2, "-x*10^150", "x/10^150", "1",
       {"x", "1", "2", "y1", "-1\xEE\x03+\xEE\x8F", "-2\xEE\x03+\xEE\x8F", "y2", "1\xEE\x03-1\xEE\x8F",
        "2\xEE\x03-1\xEE\x8F"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.y1) + ", " + c.y2 + " with flag 6 = " + std::to_string(c.flag6));
    SysSetSetupFlag(6, static_cast<std::uint8_t>(c.flag6));
    ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, c.y1, 0, 1, nullptr), 0);
    ASSERT_EQ(GraphStoreFunction(2, kPlotY, 0, c.y2, 0, 1, nullptr), 0);
    const BcdReal start = Real(c.start);
    const BcdReal end = D(start) >= 1000 ? Real("1235") : Real(c.start[0] == '0' ? "1" : "2");
    ASSERT_EQ(McsWriteItemBytes("system", "\xE4\x2C", 0, 12, start.bytes), 0);
    ASSERT_EQ(McsWriteItemBytes("system", "\xE4\x2D", 0, 12, end.bytes), 0);
    ASSERT_EQ(McsWriteItemBytes("system", "\xE4\x2E", 0, 12, Real("1").bytes), 0);
    auto* w = static_cast<TableWindow*>(AppOpenWindow(3102, nullptr, 1));
    Settle();
    ASSERT_NE(w, nullptr);
    Command(w, 3102);  // the window of the case before is reused: table again
    EXPECT_EQ(Texts(w), c.texts);
  }
}

// The prompt follows the first source's kind: x= asks for y, r= for
// theta, parametric for the variable.
TEST_F(TableWindowTest, EnterValuePromptsByTheTableType) {
  struct Case {
    int type;  // setup flag 31
    int kind;
    const char* prompt;
  } const cases[] = {{3, kPlotY + 3, "y-value:"}, {2, kPlotY + 2, "\xED\x6E-value:"}, {1, kPlotY + 1, "Variable:"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    TearDown();
    SetUp();
    SysSetSetupFlag(31, c.type);
    ASSERT_EQ(GraphStoreFunction(1, c.kind, 0, "2", 0, 1, nullptr), 0);
    if (c.type == 1) {
      ASSERT_EQ(GraphStoreFunction(1, c.kind, 1, "3", 0, 1, nullptr), 0);
    }
    for (auto [name, text] : {std::pair{"\xE4\x2C", "1"}, std::pair{"\xE4\x2D", "2"}, std::pair{"\xE4\x2E", "1"}}) {
      const BcdReal v = Real(text);
      ASSERT_EQ(McsWriteItemBytes("system", name, 0, 12, v.bytes), 0);
    }
    auto* w = static_cast<TableWindow*>(AppOpenWindow(3102, nullptr, 1));
    ASSERT_NE(w, nullptr);
    Settle();
    ASSERT_EQ(w->Generator().SourceCount(), 1);
    std::string prompt;
    {
      appkit::ModalSteps steps({[&](Widget* front) {
        for (Widget* ch = front->FirstChild(); ch != nullptr; ch = ch->NextSibling()) {
          if (ch->TypeCode() == gui_type::kTextLabel && ch->Id() == 0) prompt = static_cast<TextLabel*>(ch)->Text();
        }
        appkit::PostSignal(front, gui_id::kCancel, gui_signal::kClicked);
      }});
      Key(w, '4');
    }
    EXPECT_EQ(prompt, c.prompt);
  }
}

}  // namespace

namespace {

// The number table's menus, stored last first: Edit, T-Fact, Graph and the
// calculator menu on screen, each entry with its command.
TEST_F(TableWindowTest, TheMenusCarryTheTableCommands) {
  TableWindow* w = Open("1", "3");
  ASSERT_NE(w, nullptr);
  const appkit::MenuLayout menus = appkit::MenuLayoutOf(w->MenuPart());
  const std::vector<int>& captions = menus.captions;
  const std::vector<std::vector<int>>& ids = menus.ids;
  EXPECT_EQ(captions, (std::vector<int>{110, 19, 765, 41}));
  EXPECT_EQ(ids, (std::vector<std::vector<int>>{{3009, 0, 3113, 3114, 0, 3119},
                                                {3110, 3109},
                                                {3116, 3117, 3118},
                                                {1914, 0, 1030, 1028, 1027, 1026}}));
}

// The derivative column of the table (setup flag 22) shows only digits
// that are right: sin at 0.5 and 1 against mpmath.
TEST_F(TableWindowTest, DerivativeColumnDigitsAreRight) {
  SysSetSetupFlag(22, 1);
  ASSERT_EQ(GraphStoreFunction(2, kPlotY, 0, "sin(x)", 0, 1, nullptr), 0);
  TableWindow* w = Open("0.5", "2.5");
  ASSERT_NE(w, nullptr);
  const std::vector<double> xs = Column(1);
  const std::vector<double> slopes = Column(5);  // x, y1, y1', y2, y2'
  ASSERT_EQ(xs, (std::vector<double>{0.5, 1.5, 2.5}));
  ASSERT_EQ(slopes.size(), 3u);
  for (std::size_t i = 0; i < xs.size(); ++i) {
    char head[40];
    std::snprintf(head, sizeof head, "y sin(x) @ %g", xs[i]);
    char shown[40];
    std::snprintf(shown, sizeof shown, "%.13g", slopes[i]);
    derivativetest::ExpectRightDigits(shown, derivativetest::Oracle(head).at(1), 8, head);
  }
  // x^2-1 stays exact.
  EXPECT_EQ(Column(3), (std::vector<double>{1, 3, 5}));
}

// Where the function's own scale is far below the point's (sin x at 1E4,
// sin 1000x), and near a pole or a domain's end at 0, the derivative
// column still shows a value, and only its right digits.
TEST_F(TableWindowTest, DerivativeColumnsFarFromZeroFastAndNearZero) {
  SysSetSetupFlag(22, 1);
  struct Case {
    const char* formula;
    const char* oracle;  // the function as the oracle writes it
    const char* start;
    const char* end;
    const char* step;
    std::vector<const char*> points;
  };
  const Case cases[] = {
      {"sin(x)", "sin(x)", "10000", "30000", "10000", {"10000", "20000", "30000"}},
      {"cos(x)", "cos(x)", "1000", "3000", "1000", {"1000", "2000", "3000"}},
      {"sin(1000x)", "sin(1000*x)", "1", "3", "1", {"1", "2", "3"}},
      {"exp(10x)", "exp(10*x)", "2", "2", "1", {"2"}},  // ten places before the point
      {"1/x", "1/x", "0.001", "0.009", "0.002", {"0.001", "0.003", "0.005", "0.007", "0.009"}},
      {"x^0.5", "x^(1/2)", "0.001", "0.009", "0.004", {"0.001", "0.005", "0.009"}},
      {"ln(x)", "ln(x)", "0.000001", "0.000009", "0.000004", {"1E-6", "5E-6", "9E-6"}},
      {"x^0.5", "x^(1/2)", "0.000001", "0.000009", "0.000004", {"1E-6", "5E-6", "9E-6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    ASSERT_EQ(GraphStoreFunction(2, kPlotY, 0, c.formula, 0, 1, nullptr), 0);
    TableWindow* w = Open(c.start, c.end, c.step);
    ASSERT_NE(w, nullptr);
    Command(w, 3114);  // the table made again over the new range
    const std::vector<double> slopes = Column(5);  // x, y1, y1', y2, y2'
    ASSERT_EQ(slopes.size(), c.points.size());
    for (std::size_t i = 0; i < slopes.size(); ++i) {
      const std::string head = std::string("y ") + c.oracle + " @ " + c.points[i];
      ASSERT_TRUE(std::isfinite(slopes[i])) << head;
      derivativetest::ExpectRightDigits(Shown(w, static_cast<int>(i) + 1, 5), derivativetest::Oracle(head).at(1), 8,
                                        head);
    }
  }
}

}  // namespace


namespace {

// Cells of digits + 1 characters nearly fill their columns: a line stands
// between neighbouring columns with a blank pixel on either side over every
// row shown, in three and four columns, and stays through cursor moves
// (which redraw the cells beside it).
TEST_F(TableWindowTest, NeighbouringColumnsStandApartWithALineBetween) {
  for (int flag6 : {1, 2}) {
    SCOPED_TRACE("flag 6 = " + std::to_string(flag6));
    SysSetSetupFlag(6, static_cast<std::uint8_t>(flag6));
    ASSERT_EQ(GraphStoreFunction(2, kPlotY, 0, "1/x", 0, 1, nullptr), 0);
    ASSERT_EQ(GraphStoreFunction(3, kPlotY, 0, "x^2/10^10", 0, 1, nullptr), 0);
    TableWindow* w = Open("-2", "2", "0.25");
    ASSERT_NE(w, nullptr);
    Command(w, 3102);  // the window of the case before is reused: table again
    const CalcScreen* screen = GuiGetCalcScreen();
    const auto inked = [screen](int x, int y) {
      return screen->Pixels()[static_cast<std::size_t>(y * CalcScreen::kWidth + x)] == 1;
    };
    const auto check = [&](const char* when) {
      std::vector<TextLabel*> headers;
      std::vector<TextLabel*> cells;
      Rect cursor = geo::Make(-1, -1, -1, -1);
      for (TextLabel* label : w->CellLabels()) {
        if (label->Id() == 0) headers.push_back(label);
        if (label->Id() == 1100) cells.push_back(label);
        if (label->HasStatus(gui_status::kFocusPath)) cursor = label->bounds;
      }
      ASSERT_EQ(static_cast<int>(headers.size()), flag6 + 2) << when;
      ASSERT_FALSE(cells.empty()) << when;
      int firstLeft = CalcScreen::kWidth;
      for (const TextLabel* header : headers) firstLeft = std::min<int>(firstLeft, header->bounds.left);
      for (const TextLabel* header : headers) {
        const int x = header->bounds.left - 2;
        if (header->bounds.left == firstLeft) continue;  // no line left of the first column
        for (const TextLabel* cell : cells) {
          for (int y = cell->bounds.top; y <= cell->bounds.bottom; ++y) {
            if (geo::ContainsXY(cursor, x, y)) continue;  // the inverted cursor cell
            EXPECT_TRUE(inked(x, y)) << when << ": line at " << x << ", " << y;
            EXPECT_FALSE(inked(x - 1, y)) << when << ": left of the line at " << x << ", " << y;
            EXPECT_FALSE(inked(x + 1, y)) << when << ": right of the line at " << x << ", " << y;
          }
        }
      }
    };
    check("opened");
    for (int key : {609, 607, 609, 607, 608}) {
      GuiMessage m = GuiMessage::Key(static_cast<std::uint16_t>(key), 0);
      Send(m);
      Settle();
    }
    check("after the cursor moved");
    GraphDeleteFunction(2);
    GraphDeleteFunction(3);
  }
}

}  // namespace

namespace {

// A function whose value leaves the number range at some rows: the table
// stays, those cells read "Error" (the edit line too when the cursor is on
// one), the rest keep their values.
TEST_F(TableWindowTest, CellsPastTheNumberRangeReadErrorAndTheTableStays) {
  SysSetSetupFlag(6, 1);
  ASSERT_EQ(GraphStoreFunction(2, kPlotY, 0, "x^4", 0, 1, nullptr), 0);
  TableWindow* w = Open("1\xEE\x03" "77", "3\xEE\x03" "77", "1\xEE\x03" "77");
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(TableExists());
  const std::string e = "\xEE\x03";
  EXPECT_EQ(Texts(w), (std::vector<std::string>{"x", "1" + e + "+77", "2" + e + "+77", "3" + e + "+77", "y1",
                                                "1" + e + "+154", "4" + e + "+154", "9" + e + "+154", "y2",
                                                "1" + e + "+308", "Error", "Error"}));
  for (int key : {609, 609, 607}) Key(w, key);
  EXPECT_STREQ(w->CellEditLine()->Text(), "Error");
  GraphDeleteFunction(2);
}

}  // namespace

namespace {

// A column of the table, NaN for a cell that is not a finite number.
std::vector<double> Cells(int column) {
  std::vector<double> out;
  std::uint32_t rows = 0, columns = 0;
  if (McsGetMatrixDims("system", "\xE4\x2F", nullptr, nullptr, nullptr, nullptr, &rows, &columns) != 0) return out;
  for (std::uint32_t r = 0; r < rows; ++r) {
    std::uint32_t size = 0;
    std::uint8_t* data = nullptr;
    int kind = 0;
    EXPECT_EQ(McsLocateMatrixElement("system", "\xE4\x2F", r, static_cast<std::uint32_t>(column - 1), &size, &data, &kind), 0);
    BcdReal v{};
    std::memcpy(v.bytes, data, 12);
    out.push_back(BcdKindOf(v) == BcdKind::Finite ? D(v) : std::nan(""));
  }
  return out;
}

// Beside poles and between two close roots the derivative column shows a
// value with only right significant digits, never a 0 for a huge slope;
// a row whose value is "Error" has no derivative either.
TEST_F(TableWindowTest, DerivativeColumnsBesidePolesAndGaps) {
  SysSetSetupFlag(22, 1);
  struct Case {
    const char* formula;
    const char* oracle;  // the function as the oracle writes it
    const char* start;
    const char* end;
    const char* step;
    std::vector<const char*> points;  // the oracle's x; null where f has no value
    int angle;                        // setup flag 2: 0 Degree, 1 Radian
  };
  const Case cases[] = {
      {"1/(x-1000)^2", "1/(x-1000)^2", "1000.000001", "1000.0000045", "0.000001",
       {"1000.000001", "1000.000002", "1000.000003", "1000.000004"}, 1},
      {"ln((x-2)(x-2.000001))", "ln((x-2)*(x-2.000001))", "1.9999998", "2.0000012", "0.00000065",
       {"1.9999998", nullptr, "2.0000011"}, 1},
      {"1/(x-7.5)", "1/(x-7.5)", "7.4999988", "7.4999995", "0.00000067", {"7.4999988", "7.49999947"}, 1},
      {"tan(x)", "tan(x)", "89.999885", "89.999905", "0.000015", {"89.999885", "89.9999"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    SysSetSetupFlag(2, static_cast<std::uint8_t>(c.angle));
    ASSERT_EQ(GraphStoreFunction(2, kPlotY, 0, c.formula, 0, 1, nullptr), 0);
    TableWindow* w = Open(c.start, c.end, c.step);
    ASSERT_NE(w, nullptr);
    Command(w, 3114);  // the table made again over the new range
    const std::vector<double> values = Cells(4);  // x, y1, y1', y2, y2'
    const std::vector<double> slopes = Cells(5);
    ASSERT_EQ(slopes.size(), c.points.size());
    for (std::size_t i = 0; i < slopes.size(); ++i) {
      if (c.points[i] == nullptr) {
        EXPECT_FALSE(std::isfinite(values[i])) << i;
        EXPECT_FALSE(std::isfinite(slopes[i])) << "a derivative where f has no value, row " << i;
        continue;
      }
      const std::string head = std::string(c.angle == 0 ? "ydegpole " : "ypole ") + c.oracle + " @ " + c.points[i];
      ASSERT_TRUE(std::isfinite(slopes[i])) << head;
      EXPECT_NE(slopes[i], 0.0) << head;
      // Significant digits only: a whole number's trailing zeros are its rounding.
      char shown[40];
      std::snprintf(shown, sizeof shown, "%.12e", slopes[i]);
      std::string s = shown;
      const std::size_t e = s.find('e');
      std::size_t end = e;
      while (s[end - 1] == '0') --end;
      if (s[end - 1] == '.') --end;
      derivativetest::ExpectRightDigits(s.substr(0, end) + s.substr(e), derivativetest::Oracle(head).at(1), 1, head);
    }
  }
  SysSetSetupFlag(2, 1);
}

// The edit line of the cursor cell, in plain ASCII.
std::string EditLineText(const TableWindow* w) {
  std::string text = w->CellEditLine()->Text() != nullptr ? w->CellEditLine()->Text() : "";
  for (std::size_t at; (at = text.find("\xEE\x03")) != std::string::npos;) text.replace(at, 2, "E");
  for (std::size_t at; (at = text.find("\xEE\x01")) != std::string::npos;) text.replace(at, 2, "-");
  return text;
}

// The oracle's lines of one kind, each through `check` with its formula,
// point and numbers.
void ForEachOracleLine(const std::string& kind,
                       const std::function<void(const std::string&, const std::string&,
                                                const std::vector<long double>&)>& check) {
  for (const derivativetest::OracleLine& line : derivativetest::OracleLines({kind})) {
    SCOPED_TRACE(line.line);
    check(line.formula, line.at, derivativetest::Oracle(line.head));
  }
}

// The oracle's lines of one kind with a least count of digits: the
// derivative cell (as `cell` reaches it) shows that many, each of them
// right. The number of lines.
int ExpectSureDerivativeCells(const std::string& kind,
                              const std::function<std::string(const std::string&, const std::string&)>& cell) {
  int cases = 0;
  ForEachOracleLine(kind, [&](const std::string& formula, const std::string& at, const std::vector<long double>& o) {
    ASSERT_EQ(o.size(), 3u);
    const int least = static_cast<int>(o[2]);
    const std::string edit = cell(formula, at);
    SCOPED_TRACE("edit line " + edit);
    EXPECT_GE(derivativetest::SignificantDigits(edit), least);
    derivativetest::ExpectRightDigits(edit, o[1], least, "edit line");
    ++cases;
  });
  return cases;
}

// Thousands of short steps from a pole, tan x far from 0 where its slope
// is near 1, and a step or two from a pole far from 0: the derivative cell
// keeps the digits its values allow (the oracle's least count), each of
// them right, not two or three, and not undefined.
TEST_F(TableWindowTest, DerivativeCellsAwayFromAPoleKeepTheirDigits) {
  SysSetSetupFlag(22, 1);
  const int cases = ExpectSureDerivativeCells(
      "ysure", [&](const std::string& formula, const std::string& at) { return DerivativeCell(formula, at); });
  EXPECT_GE(cases, 10);
}

// Beside a large constant the values' rounding hides the slope from their
// differences (x^3+1E10 at 1.3 read 1E+1 for 5.07; (x-c)/1000+1E19 read 0),
// and a large smooth part hides a pole's share: the cell shows the slope
// itself, with the oracle's least count of digits, each of them right.
TEST_F(TableWindowTest, DerivativeCellsBesideALargeConstantShowTheSlope) {
  SysSetSetupFlag(22, 1);
  const int cases = ExpectSureDerivativeCells(
      "ylarge", [&](const std::string& formula, const std::string& at) { return DerivativeCell(formula, at); });
  EXPECT_GE(cases, 7);
}

// x = g(y) beside a large constant: the dx/dy cell shows the slope (sin y
// + 1E10 at 0.5 read undefined for 0.878), with the oracle's least count
// of digits, each of them right.
TEST_F(TableWindowTest, XOfYDerivativeCellsBesideALargeConstantShowTheSlope) {
  SysSetSetupFlag(22, 1);
  SysSetSetupFlag(31, 3);
  const int cases = ExpectSureDerivativeCells("xlarge", [&](const std::string& formula, const std::string& at) {
    return DerivativeCell(formula, at, kPlotX);
  });
  EXPECT_GE(cases, 3);
  SysSetSetupFlag(31, 0);
}

// The oracle's lines of one kind, each with `numbers` numbers: the
// derivative cell (as `cell` reaches it) shows `shown` at every one. The
// number of lines.
int ExpectDerivativeCellsShow(const std::string& kind, std::size_t numbers, const std::string& shown,
                              const std::function<std::string(const std::string&, const std::string&)>& cell) {
  int cases = 0;
  ForEachOracleLine(kind, [&](const std::string& formula, const std::string& at, const std::vector<long double>& o) {
    ASSERT_EQ(o.size(), numbers);
    EXPECT_EQ(cell(formula, at), shown);
    ++cases;
  });
  return cases;
}

// A jump, a cusp or a vertical tangent that a large constant's rounding
// hides from the values (frac x + 1E13 at 1 read 0): the cell has no
// derivative.
TEST_F(TableWindowTest, DerivativeCellsAtAHiddenJumpOrCuspAreUndefined) {
  SysSetSetupFlag(22, 1);
  const int cases = ExpectDerivativeCellsShow("ybreak", 1, "Error", [&](const std::string& formula, const std::string& at) {
    return DerivativeCell(formula, at);
  });
  EXPECT_GE(cases, 6);
}

// f cancels most of its digits inside or beside a large constant: the
// cell shows the derivative, right to every digit it shows. Undefined is
// left only where no digit of the slope survives in the values or in the
// engine's approximation (tan x - tan(x - c) far from 0, whose true slope
// is below the values' noise), and beside a pole 0.7 from a point at
// 8.5E7, where every step long enough for the values' noise reaches the
// pole.
TEST_F(TableWindowTest, DerivativeCellsWhereTheFunctionCancelsShowNoWrongDigit) {
  SysSetSetupFlag(22, 1);
  int cases = 0;
  int undefined = 0;
  ForEachOracleLine("yedge", [&](const std::string& formula, const std::string& at,
                                 const std::vector<long double>& o) {
    ASSERT_EQ(o.size(), 2u);
    const std::string edit = DerivativeCell(formula, at);
    const bool noDigitSurvives = formula.rfind("tan(x)-tan(", 0) == 0 || formula == "2*x+1/(x-85158619.147)";
    if (edit == "Error") {
      EXPECT_TRUE(noDigitSurvives) << "a smooth function's slope exists here";
      ++undefined;
    } else {
      derivativetest::ExpectRightDigits(edit, o[1], 1, "edit line");
      // The cell rounds to its width once, from the slope itself.
      derivativetest::ExpectRightDigits(lastCell_, o[1], 1, "cell");
    }
    ++cases;
  });
  EXPECT_GE(cases, 4);
  EXPECT_LE(undefined, 3);
}

// Where a function cancels most of its terms (1 - sin x beside a quarter
// turn: 3.170682000286E-7 stored for 3.1706816538E-7, and in Degree at
// 89.97 1.370777999998E-7 for 1.370778357723E-7), 13-digit steps leave
// noise past the right digits: the value's edit line and the value stored
// keep right digits only, with the derivative columns off and on.
TEST_F(TableWindowTest, ValueCellsWhereTheFunctionCancelsKeepRightDigits) {
  int cases = 0;
  for (const auto& [kind, angle] : {std::pair{"yvalue", 1}, std::pair{"ydegvalue", 0}}) {
    for (const int derivatives : {0, 1}) {
      SysSetSetupFlag(2, static_cast<std::uint8_t>(angle));
      SysSetSetupFlag(22, static_cast<std::uint8_t>(derivatives));
      SCOPED_TRACE(std::string(kind) + (derivatives != 0 ? ", derivatives on" : ", derivatives off"));
      ForEachOracleLine(kind, [&](const std::string& formula, const std::string& at,
                                  const std::vector<long double>& o) {
        ASSERT_EQ(o.size(), 1u);
        TableWindow* w = Open(at.c_str(), at.c_str(), "1", formula.c_str());
        ASSERT_NE(w, nullptr);
        Command(w, 3114);  // the table made again over the new range
        for (int i = 0; i < 6; ++i) Key(w, 608);
        Key(w, 609);  // onto y1
        derivativetest::ExpectRightDigits(EditLineText(w), o[0], 8, "edit line");
        char stored[40] = {};
        std::snprintf(stored, sizeof stored, "%.13g", D(Cell(1, 2)));
        derivativetest::ExpectRightDigits(stored, o[0], 8, "stored");
        ++cases;
      });
    }
  }
  EXPECT_GE(cases, 32);
  SysSetSetupFlag(2, 1);
  SysSetSetupFlag(22, 0);
}

// Where a large constant's rounding covers the slope, the cell may not say
// 0 for a slope the values show (the yedge rows); at an extremum, or for a
// constant, the values rise alike on both sides or not at all, and the
// cell keeps its 0 rather than Error.
TEST_F(TableWindowTest, AnExtremumBesideALargeConstantKeepsItsZero) {
  SysSetSetupFlag(22, 1);
  const struct {
    const char* formula;
    const char* at;
  } cases[] = {
      {"x^2+1000000000", "0"}, {"cos(x)+1000000000", "0"}, {"x^3-3x+1000000000", "1"},
      {"x^4+1000000000", "0"}, {"5", "1"},
      // Odd points: flat about t, the sides mirror images farther out.
      {"x^9+5", "0"}, {"(x-2)^5+1000000000", "2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.formula) + " @ " + c.at);
    EXPECT_EQ(DerivativeCell(c.formula, c.at), "0");
  }
}

// At an odd point the slope is exactly 0 (x^5 at 0, x^9 + 5 at 0, the
// same beside 1E+9): the cell and its edit line show 0, not Error.
TEST_F(TableWindowTest, DerivativeCellsAtAnOddPointShowZero) {
  SysSetSetupFlag(22, 1);
  const int cases = ExpectDerivativeCellsShow("yzero", 2, "0", [&](const std::string& formula, const std::string& at) {
    return DerivativeCell(formula, at);
  });
  EXPECT_GE(cases, 12);
}

// x = t: dy/dt and dy/dx are one number, and the two cells show it one
// way (not 34117324 in one and 3.411732E+7 in the other), every digit
// right, with the digits dy/dt's own bound leaves (not cut to those of
// the quotient, whose bound counts dx/dt's noise: 620 for 619.9628).
TEST_F(TableWindowTest, AParametricSlopeShowsOneWayInBothColumns) {
  const struct {
    const char* yt;
    const char* t;
    int angle;  // setup flag 2: 0 Degree, 1 Radian
    const char* oracle;
    int least;  // significant digits dy/dt must show
  } cases[] = {
      {"tan(t)", "90.001295907", 0, "paramdegpole t|tan(t) @ ", 8},
      {"tan(t)", "450.009273303", 0, "paramdegpole t|tan(t) @ ", 8},
      {"ln(t-1000)", "1000.001613", 1, "parampole t|ln(t-1000) @ ", 7},
      {"ln(t-1000)", "1000.000037", 1, "parampole t|ln(t-1000) @ ", 7},
  };
  SysSetSetupFlag(22, 1);
  SysSetSetupFlag(31, 1);
  ASSERT_EQ(GraphStoreFunction(1, kPlotParam, 0, "t", 0, 1, nullptr), 0);
  for (const auto& c : cases) {
    const char* t = c.t;
    SCOPED_TRACE(t);
    SysSetSetupFlag(2, static_cast<std::uint8_t>(c.angle));
    ASSERT_EQ(GraphStoreFunction(1, kPlotParam, 1, c.yt, 0, 1, nullptr), 0);
    for (const char* name : {"\xE4\x2C", "\xE4\x2D"}) {
      const BcdReal v = Real(t);
      ASSERT_EQ(McsWriteItemBytes("system", name, 0, 12, v.bytes), 0);
    }
    const BcdReal step = Real("1");
    ASSERT_EQ(McsWriteItemBytes("system", "\xE4\x2E", 0, 12, step.bytes), 0);
    auto* w = static_cast<TableWindow*>(AppOpenWindow(3102, nullptr, 1));
    ASSERT_NE(w, nullptr);
    Settle();
    Command(w, 3114);  // the table made again over the new range
    const std::vector<long double> o = derivativetest::Oracle(std::string(c.oracle) + t);
    ASSERT_EQ(o.size(), 5u);
    for (int i = 0; i < 6; ++i) {  // back to t
      Send(GuiMessage::Key(608, 0));
      Settle();
    }
    std::string shown[2];
    for (int i = 0; i < 6; ++i) {  // t, xt1, yt1, dx/dt, dy/dt, dy/dx
      if (i == 4 || i == 5) shown[i - 4] = EditLineText(w);
      Send(GuiMessage::Key(609, 0));
      Settle();
    }
    SCOPED_TRACE("dy/dt " + shown[0] + ", dy/dx " + shown[1]);
    EXPECT_EQ(shown[0], Shown(w, 1, 5));
    EXPECT_EQ(shown[1], Shown(w, 1, 6));
    EXPECT_EQ(shown[0], shown[1]);
    EXPECT_GE(derivativetest::SignificantDigits(shown[0]), c.least);
    derivativetest::ExpectRightDigits(shown[0], o[3], c.least, "dy/dt");
    derivativetest::ExpectRightDigits(shown[1], o[4], c.least, "dy/dx");
  }
  SysSetSetupFlag(31, 0);
  SysSetSetupFlag(2, 1);
}

// Beside a large constant in x(t), y(t) or r the values' rounding hides a
// component's slope from their differences (x = t^3 + 1E10 at 1.3 read
// dx/dt 10 for 5.07, and at 1 Error; dr/dtheta alike): every derivative
// cell shows the oracle's least count of digits, each of them right, in
// Standard and in Decimal mode.
TEST_F(TableWindowTest, ParametricAndPolarCellsBesideALargeConstantShowTheSlopes) {
  SysSetSetupFlag(22, 1);
  int cases = 0;
  for (const int decimal : {0, 1}) {
    SCOPED_TRACE(decimal != 0 ? "Decimal" : "Standard");
    SysSetSetupFlag(4, static_cast<std::uint8_t>(decimal));
    for (const bool polar : {false, true}) {
      SysSetSetupFlag(31, polar ? 2 : 1);
      // Parametric: t, xt1, yt1, dx/dt, dy/dt, dy/dx; polar: theta, r1,
      // dr/dtheta, dy/dx.
      const int columns = polar ? 4 : 6;
      const int derivatives = polar ? 2 : 3;
      const std::size_t values = polar ? 3 : 5;
      ForEachOracleLine(polar ? "polarlarge" : "paramlarge", [&](const std::string& formula, const std::string& at,
                                                                 const std::vector<long double>& o) {
        ASSERT_EQ(o.size(), values + static_cast<std::size_t>(derivatives));
        TableWindow* w = nullptr;
        ASSERT_NO_FATAL_FAILURE(w = OpenParamOrPolarTableAt(polar, formula, at));
        for (int column = 1; column <= columns; ++column) {
          const int k = column - (columns - derivatives) - 1;
          if (k >= 0) {
            const std::string edit = EditLineText(w);
            SCOPED_TRACE("column " + std::to_string(column) + ": " + edit);
            EXPECT_EQ(edit, Shown(w, 1, column));
            const int least = static_cast<int>(o[values + static_cast<std::size_t>(k)]);
            EXPECT_GE(derivativetest::SignificantDigits(edit), least);
            derivativetest::ExpectRightDigits(edit, o[values - static_cast<std::size_t>(derivatives - k)], least,
                                              "edit line");
          }
          Key(w, 609);
        }
        ++cases;
      });
    }
  }
  EXPECT_GE(cases, 16);
  SysSetSetupFlag(4, 0);
  SysSetSetupFlag(31, 0);
}

// r = f(theta) in degrees where dx/dtheta keeps a ten-thousandth of its
// terms (1 - sin theta beside 90): each derivative cell, in the edit line
// and in the narrow cell, shows right digits only (87.1 read 13.14612 for
// 13.1461266), and as many as the oracle asks (90.3 read -1E+2 for
// -127.32, the value stored as -100).
TEST_F(TableWindowTest, PolarCellsInDegreesShowOnlyRightDigits) {
  EXPECT_GE(PolarCellsShowRightDigits("polardeg", 0), 5);
}

// Beside a vertical tangent of r = cos theta dx/dtheta is a difference of
// terms near 1: dy/dx, a large whole number, was stored 18660000 for
// 18660269.79 (the window showed 1.866E+7).
TEST_F(TableWindowTest, PolarCellsBesideAVerticalTangentStoreRightDigits) {
  EXPECT_GE(PolarCellsShowRightDigits("polarvert", 1), 1);
}

int TableWindowTest::PolarCellsShowRightDigits(const char* kind, int angle) {
  SysSetSetupFlag(22, 1);
  SysSetSetupFlag(2, static_cast<std::uint8_t>(angle));
  SysSetSetupFlag(31, 2);
  int cases = 0;
  ForEachOracleLine(kind, [&](const std::string& formula, const std::string& at, const std::vector<long double>& o) {
    ASSERT_EQ(o.size(), 5u);
    TableWindow* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(w = OpenParamOrPolarTableAt(true, formula, at));
    Key(w, 609);
    for (int k = 0; k < 2; ++k) {  // dr/dtheta, dy/dx
      Key(w, 609);
      const std::string edit = EditLineText(w);
      SCOPED_TRACE("column " + std::to_string(k + 3) + ": " + edit);
      const int least = static_cast<int>(o[3 + static_cast<std::size_t>(k)]);
      EXPECT_GE(derivativetest::SignificantDigits(edit), least);
      derivativetest::ExpectRightDigits(edit, o[1 + static_cast<std::size_t>(k)], least, "edit line");
      derivativetest::ExpectRightDigits(Shown(w, 1, k + 3), o[1 + static_cast<std::size_t>(k)], 1, "cell");
      // The stored cell too (Table to List copies it): no zeros that read
      // as digits.
      char stored[kTxtNumberBytes] = {};
      TxtFormatReal(Cell(1, k + 3), stored);
      derivativetest::ExpectRightDigits(Plain(stored), o[1 + static_cast<std::size_t>(k)], 1, "stored");
      // Each cell width rounds the stored digits again: right digits only
      // (76131.35565 stored for 76131.35564997 read 76131.3557 in ten
      // characters).
      for (int width : {4, 6, 9}) {
        const std::string narrow = TableCellText(Cell(1, k + 3), width);
        derivativetest::ExpectRightDigits(Plain(narrow.c_str()), o[1 + static_cast<std::size_t>(k)], 1,
                                          ("width " + std::to_string(width)).c_str());
      }
    }
    ++cases;
  });
  SysSetSetupFlag(31, 0);
  SysSetSetupFlag(2, 1);
  return cases;
}

// A jump or a cusp of x(t), y(t) or r, hidden by a large constant or not
// (r = frac(theta) + 1E17 at 36 read dr/dtheta 0 and a dy/dx): the
// component that breaks and dy/dx have no derivative, in Standard and in
// Decimal mode.
TEST_F(TableWindowTest, ParametricAndPolarCellsAtAJumpOrCuspAreUndefined) {
  SysSetSetupFlag(22, 1);
  int cases = 0;
  for (const int decimal : {0, 1}) {
    SCOPED_TRACE(decimal != 0 ? "Decimal" : "Standard");
    SysSetSetupFlag(4, static_cast<std::uint8_t>(decimal));
    for (const bool polar : {false, true}) {
      SysSetSetupFlag(31, polar ? 2 : 1);
      ForEachOracleLine(polar ? "polarbreak" : "parambreak", [&](const std::string& formula, const std::string& at,
                                                                 const std::vector<long double>&) {
        TableWindow* w = nullptr;
        ASSERT_NO_FATAL_FAILURE(w = OpenParamOrPolarTableAt(polar, formula, at));
        ASSERT_NE(w, nullptr);
        // Parametric: t, xt1, yt1, dx/dt, dy/dt, dy/dx; polar: theta, r1,
        // dr/dtheta, dy/dx.
        std::vector<std::string> derivatives;
        for (int column = 1; column <= (polar ? 4 : 6); ++column) {
          if (column > (polar ? 2 : 3)) derivatives.push_back(EditLineText(w));
          Key(w, 609);
        }
        SCOPED_TRACE(::testing::PrintToString(derivatives));
        EXPECT_EQ(derivatives.back(), "Error");
        EXPECT_NE(std::find(derivatives.begin(), derivatives.end() - 1, "Error"), derivatives.end() - 1);
        ++cases;
      });
    }
  }
  EXPECT_GE(cases, 12);
  SysSetSetupFlag(4, 0);
  SysSetSetupFlag(31, 0);
}

}  // namespace
