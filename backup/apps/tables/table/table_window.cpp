// The number table window.

#include "backup/apps/tables/table/table_window.h"

#include "backup/apps/graph/mode_status_bar.h"
#include "backup/apps/graph/settings/graph_store_items.h"
#include "backup/apps/tables/grid/table_cursor.h"
#include "backup/apps/tables/grid/table_grid_panel.h"
#include "backup/apps/graph/window/graph_edit_line.h"
#include "backup/apps/graph/window/graph_icon_bar.h"
#include "backup/framework/windows/app_tool_bar.h"
#include "backup/memstore/messages/language.h"
#include "backup/widgets/message_window.h"
#include "backup/apps/graph/window/graph_window.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/memstore/system/sys_setup_flags.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/framework/editing/edit_line.h"
#include "backup/apps/graph/view/graph_fixed_digits.h"
#include "backup/apps/graph/view/graph_plot_item.h"
#include "backup/apps/graph/editor/graph_function_items.h"
#include "backup/apps/graph/windows/graph_dialog_parts.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/apps/graph/windows/value_dialogs.h"
#include "backup/apps/tables/table/table_to_list.h"
#include "backup/framework/bridge/app_text_eval.h"
#include "backup/framework/input/clip_data.h"
#include "backup/framework/ui/app_ui_helpers.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/widgets/gui_root.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/widgets/message_queue.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_marks.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/widgets/text_mixin.h"
#include "backup/widgets/widget_geometry.h"

namespace {

// Shows a matrix item of folder "system" as a scrolling grid of text labels above an edit line.
// The item holds the numbers, generator_ the sources and the way rows are filled, grid_ the cursor
// and scroll position. The labels are only a view: RebuildCells makes them anew when their number
// or layout changes, RefreshCells writes texts and cursor into them. Keys, clicks and commands
// arrive in Message, which changes the item or grid_ and then refreshes. pending_ is nonzero while
// there is a table that may be generated again, and variant_ decides whether the number table's
// own commands apply.
constexpr int kEditLineRows = 16;
constexpr int kTallRows = 120;
constexpr char kWindowTable[] = "\xE4\x2F";
constexpr int kKeyShowPoint = 602;
constexpr int kAddRow = 3116;
constexpr int kInsertRow = 3117;
constexpr int kDeleteRow = 3118;
constexpr int kDeleteTable = 3113;
constexpr int kClearAll = 1914;
constexpr int kLastCellId = 1104;

// Keys that type a value rather than move or command.
bool StartsValue(int key) {
  // Whatever is not excluded here counts as the start of a value, so a new command key has to be
  // added to the exclusions, or KeyInput opens the value dialog for it on the variable column.
  return key != 8 && key != 9 && key != 13 && key != 27 && key != 61 && !(key >= 600 && key <= 616) &&
         !(key >= 650 && key <= 661);
}

bool IsClickSignal(const GuiMessage& m) {
  // A click carries its id twice, in code and packed into type as id * 16 + 136. Id 3114 gives
  // 49824 + 136 = 49960, and (49960 - 136) / 16 is 3114 again. Ids up to 4087 fit the 16-bit type;
  // the senders in this window build their messages by the same formula.
  return m.type >= 136 && (m.type - 136) % 16 == 0 && (m.type - 136) / 16 == m.code;
}

std::string FullText(const BcdReal& v) {
  char text[40] = {};
  TxtFormatReal(v, text);
  return text;
}

// Text style bits of a cell label: 0x20, 0x40 or 0x80 alone.
void SetTextStyle(TextLabel* label, std::uint16_t bit) {
  // All three bits are cleared before one is set, so a cell that turns from a number (0x20) into
  // an error (0x40) does not keep both.
  label->SetStyle(static_cast<std::uint16_t>((label->style & ~0x00E0) | bit));
}

// Menu tables run from the last entry on screen to the first.
constexpr std::uint16_t kTableOn = gui_menu::kEnabled;
const MenuFullItem kTableRowMenu[] = {{"", 111, 3116, kTableOn, nullptr},
                                      {"", 754, 3117, kTableOn, nullptr},
                                      {"", 123, 3118, kTableOn, nullptr},
                                      {nullptr, 0, 0, 0, nullptr}};
const MenuFullItem kTableGraphMenu[] = {
    {"", 793, 3110, kTableOn, nullptr}, {"", 792, 3109, kTableOn, nullptr}, {nullptr, 0, 0, 0, nullptr}};
const MenuFullItem kTableTableMenu[] = {
    {"", 760, 3009, kTableOn, nullptr}, {"", -1, 0, gui_menu::kSeparator, nullptr},
    {"", 797, 3113, kTableOn, nullptr}, {"", 794, 3114, kTableOn, nullptr},
    {"", -1, 0, gui_menu::kSeparator, nullptr}, {"", 766, 3119, kTableOn, nullptr},
    {nullptr, 0, 0, 0, nullptr}};
const MenuFullItem kTableMenuBar[] = {
    {"", 110, 0, kTableOn, kTableTableMenu}, {"", 19, 0, kTableOn, kTableGraphMenu},
    {"", 765, 0, kTableOn, kTableRowMenu},   {"", 41, 0, kTableOn, kTableEditMenu},
    {nullptr, 0, 0, 0, nullptr}};

AppWorkWindow* BuildTableWindow(const Rect& pane, AppMainWindow* main) { return new TableWindow(pane, main); }
// Other table windows share the type code: only a number table is one.
int TableVariant(const AppWorkWindow* w) {
  const auto* table = dynamic_cast<const TableWindow*>(w);
  return table != nullptr ? table->Variant() : 0;
}

}  // namespace

const MenuFullItem kTableEditMenu[] = {
    {"", 48, 1914, gui_menu::kEnabled, nullptr}, {"", -1, 0, gui_menu::kSeparator, nullptr},
    {"", 47, 1030, gui_menu::kEnabled, nullptr}, {"", 46, 1028, gui_menu::kEnabled, nullptr},
    {"", 45, 1027, gui_menu::kEnabled, nullptr}, {"", 44, 1026, gui_menu::kEnabled, nullptr},
    {nullptr, 0, 0, 0, nullptr}};

// Common base of the number table and the other variants. The edit line takes the bottom 16 pixel
// rows of the client area and the grid panel the rest. ApplyColumnSetting reads the panel's width,
// so it has to come after the panel is made. No cells are built here; the number table's
// constructor does that once it has looked at its item and sources.
TableWindow::TableWindow(const Rect& pane, AppMainWindow* main, int variant, const char* item)
    : AppWorkWindow(pane, nullptr, nullptr, main), variant_(variant), item_(item) {
  SetTypeCode(kType);
  const Rect& c = client;
  // Esc typed into the line while the linked graph traces ends the link.
  editLine_ = new GraphEditLine(geo::Make(c.left, c.bottom - kEditLineRows + 1, c.right, c.bottom), 2600, 0x2102,
                                0xC00, this, [this] { return LinkedGraphInMode(); });
  Add(editLine_, 0);
  panel_ = new TableGridPanel(geo::Make(c.left, c.top, c.right, c.bottom - kEditLineRows), 0, this);
  Add(panel_, 0);
  ApplyColumnSetting();
  grid_.onVariableColumn = true;
}

// An item that is still there is taken over as it stands: the sources are collected for names and
// formulas and the derivative switch for the columns per source, but no value is computed again.
// Setting pending_ lets a later change of settings regenerate the table.
TableWindow::TableWindow(const Rect& pane, AppMainWindow* main) : TableWindow(pane, main, kType, kWindowTable) {
  // A table left from before a change of the memory store is not shown.
  if (McsTestChangedFor(kType) == 1) McsDeleteItem("system", kWindowTable);
  if (ItemExists()) {
    generator_.CollectSources();
    generator_.CopyDerivativeSwitch();
    pending_ = 3114;
  }
  RebuildCells();
  RefreshCells();
}

TableWindow::~TableWindow() {
  McsTestChangedFor(kType);
  McsTestChangedFor(218);
}

::StatusBar* TableWindow::CreateStatusBar() { return new ModeStatusBar(0); }

// The variants bring menus of their own.
const MenuFullItem* TableWindow::MenuPart() { return variant_ == kType ? kTableMenuBar : nullptr; }

std::vector<std::uint16_t> TableWindow::IconIds() const { return {3109, 3110, 208, 1905, 3005, 1904}; }

AppToolBar* TableWindow::CreateToolBar() {
  AppToolBar* bar = AppWorkWindow::CreateToolBar();
  if (bar == nullptr) return nullptr;
  // The number table's picture buttons are 22 x 16 whatever the bar's
  // height; the summary and sequence tables keep the bar's own.
  if (variant_ == kType) bar->SetButtonShape(ToolButtonShape{22, 16, app_type::kToolButton});
  for (std::uint16_t id : IconIds()) {
    bar->AddToPage(new BitmapButton(0, 0, &GraphIconPicture(id), id, gui_button::kEnabled, 1), 0, 0);
  }
  return bar;
}

// Missing message texts become empty strings, and a box that cannot be allocated counts as a
// refusal, so the table stays.
bool TableWindow::ConfirmDelete() {
  const char* title = SysMessageText(123);
  const char* text = SysMessageText(161);
  auto* box = new (std::nothrow) MessageWindow(title != nullptr ? title : "", text != nullptr ? text : "", 1058, 0,
                                               nullptr, nullptr);
  return box != nullptr && box->RunModalAndDestroy() == gui_id::kOk;
}

bool TableWindow::ItemExists() const {
  return GraphItemExists("system", item_.c_str()) != 0;
}

// The strict read: row and column count from 1 and are turned into the store's 0-based places, and
// only a real (kind 1) of at least 12 bytes is accepted. On false, *value keeps what it held.
// RowOperation depends on this to refuse a row whose variable is no real.
bool TableWindow::ReadCell(int row, int column, BcdReal* value) const {
  std::uint32_t size = 0;
  std::uint8_t* data = nullptr;
  int kind = 0;
  if (row < 1 || column < 1 ||
      McsLocateMatrixElement("system", item_.c_str(), static_cast<std::uint32_t>(row - 1),
                             static_cast<std::uint32_t>(column - 1), &size, &data, &kind) != 0 ||
      kind != 1 || size < 12) {
    return false;
  }
  std::memcpy(value->bytes, data, 12);
  return true;
}

// The lenient read for display: it returns the element's kind, or 0 when there is no such cell.
// *value is zeroed first and takes at most its own size, so a longer element is cut and a shorter
// one leaves zeros behind it. For kinds other than 1 the bytes are not to be used as a number;
// RefreshCells replaces them with undefined.
int TableWindow::CellKind(int row, int column, BcdReal* value) const {
  std::uint32_t size = 0;
  std::uint8_t* data = nullptr;
  int kind = 0;
  *value = BcdReal{};
  if (row < 1 || column < 1 ||
      McsLocateMatrixElement("system", item_.c_str(), static_cast<std::uint32_t>(row - 1),
                             static_cast<std::uint32_t>(column - 1), &size, &data, &kind) != 0) {
    return 0;
  }
  std::memcpy(value->bytes, data, std::min<std::size_t>(size, sizeof value->bytes));
  return kind;
}

// firstRow is a matrix row, cursorRow a place within the view, and both count from 1. The cursor's
// matrix row is therefore firstRow + cursorRow - 1: firstRow 5 with cursorRow 3 means row 7.
void TableWindow::ResetCursor() {
  grid_.firstRow = grid_.firstColumn = grid_.cursorRow = grid_.cursorColumn = 1;
  grid_.onVariableColumn = true;
}

// If the item vanished while the window was away, its sources are dropped too, since names and
// formulas would describe a table that no longer exists. Clearing pending_ in that case also keeps
// the request further down from being queued.
void TableWindow::OnMenuOwnerGained() {
  AppWorkWindow::OnMenuOwnerGained();
  if (auto* bar = dynamic_cast<ModeStatusBar*>(StatusBar())) bar->ShowModes();
  if (!ItemExists() && SourceCount() > 0) {
    DropSources();
    pending_ = 0;
    ResetCursor();
    RebuildCells();
  }
  RefreshCells();
  const bool changed = McsTestChangedFor(typeCode) == 1;
  if (changed && pending_ != 0) {
    // The request goes into the queue as a click on pending_ (3114) addressed to this window, so
    // the table is generated from Message later and not inside this callback.
    GuiMessage m(static_cast<std::uint16_t>(pending_ * 16 + 136), this);
    m.code = static_cast<std::uint16_t>(pending_);
    GuiGetMessageQueue()->Push(m);
  }
}

void TableWindow::OnMenuOwnerLost() {
  AppWorkWindow::OnMenuOwnerLost();
  // The answer is dropped here; OnMenuOwnerGained is where a change leads to a new table.
  McsTestChangedFor(typeCode);
}

// Brings the window back to its empty state. Item and sources have to go before the rebuild:
// TableSize then reports its placeholder size, and RefreshCells writes Null for want of sources. A
// failed generation or row fill in this class ends here as well, so that no half-filled matrix
// stays on show.
void TableWindow::DeleteTable() {
  McsDeleteItem("system", item_.c_str());
  DropSources();
  pending_ = 0;
  ResetCursor();
  RebuildCells();
  RefreshCells();
}

void TableWindow::CollectSources() { generator_.CollectSources(); }

int TableWindow::Generate() { return generator_.Generate(); }

void TableWindow::DropSources() { generator_.ClearSources(); }

// Deletes the cursor's row, or inserts a row at its place with the same variable value. Add and
// insert differ only in where the cursor ends: add moves it down one, onto the old row, while
// insert leaves it on the new one. Nothing happens without sources or a pending table, when the
// only row would be deleted, when kTableMaxRows is reached, or when the variable cell is no real.
int TableWindow::RowOperation(int command) {
  if (generator_.SourceCount() == 0 || pending_ == 0) return 0;
  const int rows = Rows();
  const int current = CursorRow();
  if (command == kDeleteRow) {
    if (rows <= 1) return 0;
    if (McsDeleteMatrixRow("system", kWindowTable, static_cast<std::uint32_t>(current - 1)) != 0) return 0;
    // rows still counts the deleted row. Take 20 rows, 16 visible and firstRow 5. Deleting row 20
    // makes firstRow 4, and cursorRow 16 then stands on row 19, the new last one. Deleting row 10
    // gives 19 - 5 + 2 = 16 in the other branch, so the view also moves up to rows 4 to 19 and
    // stays full.
    if (current == rows) {
      // The last row went: the cursor moves up with it.
      if (grid_.firstRow > 1) {
        --grid_.firstRow;
      } else {
        --grid_.cursorRow;
      }
    } else if (grid_.firstRow > 1 && (rows - 1) - grid_.firstRow + 2 == grid_.visibleRows) {
      // The rows from the first no longer fill the view: one more shows.
      --grid_.firstRow;
    }
  } else {
    if (rows >= kTableMaxRows) return 0;
    BcdReal value{};
    // Read before the insertion, which puts an unfilled row at this place.
    if (!ReadCell(current, 1, &value)) return 0;
    if (McsInsertMatrixRow("system", kWindowTable, 12, static_cast<std::uint32_t>(current - 1), 1) != 0) {
      AppShowError(4, 0);
      return 4;
    }
    // The new row holds no results yet; FillRow computes it from the variable value, with current
    // as the 1-based row.
    if (const int code = generator_.FillRow(value, current); code != 0) {
      DeleteTable();
      AppShowError(code, 0);
      return code;
    }
    if (command == kAddRow) {
      if (grid_.cursorRow < grid_.visibleRows) {
        ++grid_.cursorRow;
      } else {
        ++grid_.firstRow;
      }
    }
  }
  McsTestChangedFor(kType);
  RebuildCells();
  RefreshCells();
  return 0;
}

// Column count and digits follow the same setup flag: 0 gives 2 columns of 9 digits, 1 gives 3 of
// 6, and 2 gives 4 of 4. 23 pixels of the panel's width are kept out of the columns, so a panel
// 320 wide with 3 columns has (320 - 23) / 3 = 99 for each.
void TableWindow::ApplyColumnSetting() {
  const int flag = SysGetSetupFlag(6);
  grid_.visibleColumns = flag == 1 ? 3 : flag == 2 ? 4 : 2;
  grid_.columnWidth = (geo::Width(panel_->bounds) - 23) / grid_.visibleColumns;
  digits_ = TableCellDigits();
  grid_.visibleRows = VisibleRows();
}

void TableWindow::Resize(const Rect& rect) {
  const Rect old = bounds;
  AppWorkWindow::Resize(rect);
  if (panel_ == nullptr || editLine_ == nullptr) return;
  const Rect& c = client;
  editLine_->Resize(geo::Make(c.left, c.bottom - kEditLineRows + 1, c.right, c.bottom));
  panel_->Resize(geo::Make(c.left, c.top, c.right, c.bottom - kEditLineRows));
  ApplyColumnSetting();
  int rows = 0, columns = 0;
  TableSize(&rows, &columns);
  TableGridState& g = grid_;
  // A view grown to 16 rows could show blank space below while rows above are scrolled off, so it
  // moves back to end at the last row, and the cursor moves along to keep its matrix row. With 20
  // rows and firstRow 10, back is 10 - 5 = 5: firstRow becomes 5, and cursorRow 2 becomes 7, still
  // row 11.
  if (g.visibleRows == 16 && g.firstRow > 1 && rows - g.firstRow + 1 < 16) {
    if (rows < 16) {
      g.cursorRow += g.firstRow - 1;
      g.firstRow = 1;
    } else {
      const int back = g.firstRow - (rows - 15);
      g.firstRow = rows - 15;
      g.cursorRow += back;
    }
  }
  // A lower pane keeps the cursor in view, on its matrix row.
  if (g.cursorRow > g.visibleRows) {
    // Example: 5 visible rows, firstRow 1 and cursorRow 12 give firstRow 8 and cursorRow 5, again
    // row 12.
    g.firstRow += g.cursorRow - g.visibleRows;
    g.cursorRow = g.visibleRows;
  }
  if (geo::Width(old) != geo::Width(bounds) || geo::Height(old) != geo::Height(bounds)) {
    RebuildCells();
    RefreshCells();
  }
}

// A missing matrix reads as 1 row and 2 columns, so an empty window still lays out a variable
// column and one function column. The size is also written to grid_. Code that must tell a missing
// table from a short one uses Rows(), which gives 0 and leaves grid_ alone.
void TableWindow::TableSize(int* rows, int* columns) {
  std::uint32_t r = 0, n = 0;
  if (McsGetMatrixDims("system", item_.c_str(), nullptr, nullptr, nullptr, nullptr, &r, &n) != 0) {
    r = 1;
    n = 2;
  }
  grid_.rows = static_cast<int>(r);
  grid_.columns = static_cast<int>(n);
  *rows = grid_.rows;
  *columns = grid_.columns;
}

namespace {

constexpr const char* kTableTheta = "\xED\x6E";

// 1 y=f(x), 2 x=f(y), 3 parametric, 4 r=f(theta), by the flag word.
int TableKindOf(std::uint32_t flags) {
  // A parametric source carries both bits, so this test has to come before the one for kItemPolar
  // alone. With none of the tested bits set the source counts as y=f(x).
  if ((flags & (kItemPolar | kItemParam)) == (kItemPolar | kItemParam)) return 3;
  if ((flags & kItemPolar) != 0) return 4;
  if ((flags & kItemX) != 0) return 2;
  return 1;
}

}  // namespace

int TableWindow::ColumnsPerSource(std::uint32_t flags, bool derivatives) const {
  return NumberTableGenerator::ColumnsPerSource(flags, derivatives);
}

// The first source stands for all, so the column arithmetic holds only while the sources share one
// kind. The floor of 1 keeps ColumnToSource from dividing by zero.
int TableWindow::SourceColumns() const {
  const std::uint32_t flags = generator_.SourceCount() > 0 ? generator_.Source(0).flags : 0;
  return std::max(1, ColumnsPerSource(flags, generator_.Derivatives()));
}

// index is a matrix column counted from 0, where 0 is the variable. With 2 columns per source,
// indices 1 and 2 belong to source 0, and index 3 to source (3 - 1) / 2 = 1. The variable column
// gives source 0 too.
int TableWindow::ColumnToSource(int index) const { return index < 1 ? 0 : (index - 1) / SourceColumns(); }

// The first index of a source, the inverse of ColumnToSource: with 2 columns per source, source 1
// starts at 1 * 2 + 1 = 3.
int TableWindow::SourceToColumn(int source) const { return source * SourceColumns() + 1; }

// Names a 0-based matrix column. Without sources, setup flag 31 names the placeholder columns.
// With derivatives on, each source spans 2 columns for y=f(x) and x=f(y), 5 for parametric and 3
// for polar, and the remainder of index by that span picks the name. These spans must agree with
// ColumnsPerSource.
std::string TableWindow::ColumnName(int index) const {
  if (generator_.SourceCount() == 0) {
    const int type = SysGetSetupFlag(31);
    if (index == 0) return type == 1 ? "t" : type == 2 ? kTableTheta : type == 3 ? "y" : "x";
    return type == 1 ? "xt" : type == 2 ? "r" : type == 3 ? "x" : "y";
  }
  const int kind = TableKindOf(generator_.Source(0).flags);
  const bool d = generator_.Derivatives();
  if (index == 0) return kind == 2 ? "y" : kind == 3 ? "t" : kind == 4 ? kTableTheta : "x";
  const bool primed = d && index % 2 == 0;
  const char* base = primed ? "y\xED\xE1" : "y";
  if (kind == 2) base = primed ? "x\xED\xE1" : "x";
  if (kind == 3) {
    // The first column of a source has remainder 1 and its last has remainder 0, which is why the
    // dy/dx name stands at the front. Index 5 reads kParamNames[0], and index 6 starts the next
    // source with xt.
    static const char* const kParamNames[5] = {"y\xED\xE1", "xt", "yt", "xt\xED\xE1", "yt\xED\xE1"};
    base = d ? kParamNames[index % 5] : index % 2 == 1 ? "xt" : "yt";
  }
  if (kind == 4) {
    static const char* const kPolarNames[3] = {"y\xED\xE1", "r", "r\xED\xE1"};
    base = d ? kPolarNames[index % 3] : "r";
  }
  std::string name(base);
  const int source = ColumnToSource(index);
  if (source < generator_.SourceCount() && generator_.Source(source).number > 0) {
    name += std::to_string(generator_.Source(source).number);
  }
  return name;
}

// Gives the formula line's text: a quotient such as dy/dx for a derivative column, else the
// source's expression after its name, as in y1=. The remainders repeat the spans of ColumnName, so
// the two must change together. The variable column, or one past the last source, gives an empty
// string.
std::string TableWindow::ColumnFormula(int index) const {
  if (index <= 0 || generator_.SourceCount() == 0) return "";
  const int source = ColumnToSource(index);
  if (source >= generator_.SourceCount()) return "";
  const GraphPlotItem& item = generator_.Source(source);
  const int kind = TableKindOf(item.flags);
  if (generator_.Derivatives()) {
    if ((kind == 1 && index % 2 == 0) || (kind == 3 && index % 5 == 0) || (kind == 4 && index % 3 == 0)) return "dy/dx";
    if (kind == 2 && index % 2 == 0) return "dx/dy";
    if (kind == 3 && index % 5 == 3) return "dx/dt";
    if (kind == 3 && index % 5 == 4) return "dy/dt";
    if (kind == 4 && index % 3 == 2) return std::string("dr/d") + kTableTheta;
  }
  std::string tokens = kind == 1 ? "y" : kind == 2 ? "x" : kind == 3 ? "f" : "r";
  if (item.number > 0) tokens += std::to_string(item.number);
  CalcString first;
  // Sources are kept in token form and have to be turned back into text before they can be shown.
  TokStringFromTokenForm(first, item.text.c_str());
  std::string line = tokens + "=" + first.Text();
  if (kind == 3) {
    CalcString second;
    TokStringFromTokenForm(second, item.secondText.c_str());
    line += std::string(",") + second.Text();
  }
  return line;
}

Rect TableWindow::FirstLabelRect() const {
  const int left = panel_->bounds.left + 6;
  const int top = panel_->bounds.top + 10;
  return geo::Make(left, top, left + grid_.columnWidth - 1, top + grid_.rowHeight - 1);
}

// Id 0 is passed for headers, which therefore get no click mask. The label hangs in the panel
// until DestroyCellLabels detaches and deletes it.
TextLabel* TableWindow::AddCellLabel(const Rect& rect, std::uint16_t id, std::uint16_t style) {
  auto* label = new TextLabel(rect, "", id, style);
  // A click on a cell reaches the window as the signal of its column.
  if (id != 0) label->SetSignalMask(static_cast<std::uint16_t>(1u << gui_signal::kClicked));
  panel_->Add(label, 0);
  return label;
}

void TableWindow::DestroyCellLabels() {
  // Messages waiting for the panel go first, because a click carries its label as source and could
  // otherwise point to a deleted one.
  GuiGetMessageQueue()->PurgeTarget(panel_);
  // The focus leaves a cell before it goes, for the window itself.
  if (panel_->HasStatus(gui_status::kFocusPath)) GuiGetRoot()->SetFocus(this);
  // CellLabels returns a separate vector, so deleting labels here does not disturb the walk over
  // the siblings.
  for (TextLabel* label : CellLabels()) {
    panel_->Detach(label);
    delete label;
  }
}

// The order is part of the contract: walking back from the last child must give the labels as
// RebuildLabels made them, column by column from the top, since RefreshCells matches them to cells
// by position alone.
std::vector<TextLabel*> TableWindow::CellLabels() const {
  std::vector<TextLabel*> labels;
  for (Widget* w = panel_->LastChild(); w != nullptr; w = w->PreviousSibling()) {
    if (w->TypeCode() == gui_type::kTextLabel) labels.push_back(static_cast<TextLabel*>(w));
  }
  return labels;
}

void TableWindow::RebuildCells() { RebuildLabels(true, kCellStyle); }

// The id tells only the column. The row is found by ClickedRow, which counts neighbours with the
// same id, and Message accepts ids from kCellId to kLastCellId.
std::uint16_t TableWindow::CellLabelId(int column, int row) const {
  (void)row;
  return static_cast<std::uint16_t>(kCellId + column);
}

void TableWindow::RebuildLabels(bool headers, std::uint16_t cellStyle) {
  // One drawing block around the whole rebuild: the screen shows the new
  // grid once, not the old labels going and each new one arriving.
  panel_->BeginDraw();
  // Comes before any label is placed, as it sets the column width and the visible counts used
  // below.
  ApplyColumnSetting();
  DestroyCellLabels();
  int rows = 0, columns = 0;
  TableSize(&rows, &columns);
  Rect r = FirstLabelRect();
  // Without headers the rows still start under the header's place.
  if (!headers) r = geo::Offset(r, 0, grid_.rowHeight + 3);
  const int top = r.top;
  for (int i = 0; i < grid_.visibleColumns; ++i) {
    if (headers) {
      AddCellLabel(r, 0, kHeaderStyle);
      r = geo::Offset(r, 0, grid_.rowHeight + 3);
    }
    // Only rows that exist get a label: with 20 rows, firstRow 12 and 16 visible rows, min(16, 9)
    // gives 9.
    for (int j = 1; j <= std::min(grid_.visibleRows, rows - grid_.firstRow + 1); ++j) {
      AddCellLabel(r, CellLabelId(i, j), cellStyle);
      r = geo::Offset(r, 0, grid_.rowHeight);
    }
    // Stops after the table's last column: with 3 columns and firstColumn 1, the loop ends at i =
    // 2. RefreshCells repeats this test and the row limit; if the two loops differ, texts land in
    // the wrong labels.
    if (i >= columns - grid_.firstColumn) break;
    r = geo::Offset(r, grid_.columnWidth, top - r.top);
  }
  SetEditText("");
  SetFormulaText("");
  panel_->UpdateScrollBars();
  panel_->EndDraw();
  GuiGetMessageQueue()->PurgeTarget(panel_);
}

void TableWindow::SetEditText(const char* text) {
  // A value being edited stays.
  if (editLine_->HasStatus(gui_status::kFocusPath)) return;
  editLine_->SetText(text);
}

void TableWindow::SetFormulaText(const char* text) {
  if (TextLabel* formula = panel_->FormulaLine()) formula->SetText(text);
}

// The cursor is shown by giving its label the focus. That happens only while the window has the
// focus itself (needsRefresh_ is false) and nothing is being typed in the edit line, so a refresh
// in the background does not pull the focus over. Other labels merely lose the status bit.
void TableWindow::MarkCursorLabel(TextLabel* label, bool cursor) {
  if (!cursor) {
    label->RemoveStatus(gui_status::kFocusPath);
    return;
  }
  if (!needsRefresh_ && !editLine_->HasStatus(gui_status::kFocusPath)) GuiGetRoot()->SetFocus(label);
}

void TableWindow::ShowRefreshed() {
  InvalidateBounds();
  Draw();
  GuiGetMessageQueue()->PurgeTarget(panel_);
}

// Fills the existing labels in the order in which they were made. Running out of labels, or having
// some left over, means that they no longer fit the table; they are then built again and a second
// pass fills them. The limit of two passes keeps a lasting mismatch from looping forever.
void TableWindow::RefreshCells() {
  int rows = 0, columns = 0;
  TableSize(&rows, &columns);
  const bool sources = SourceCount() > 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const std::vector<TextLabel*> labels = CellLabels();
    std::size_t next = 0;
    bool ranOut = false;
    for (int i = 0; i < grid_.visibleColumns && !ranOut; ++i) {
      if (next >= labels.size()) {
        ranOut = true;
        break;
      }
      // The variable column stays at the left however far the table is scrolled. With firstColumn
      // 3, the view's columns 0, 1 and 2 show indices 0, 3 and 4.
      const int index = i == 0 ? 0 : grid_.firstColumn + i - 1;  // matrix column - 1
      labels[next++]->SetText(TableShownName(ColumnName(index)).c_str());
      for (int j = 1; j <= grid_.visibleRows && grid_.firstRow + j - 1 <= rows; ++j) {
        if (next >= labels.size()) {
          ranOut = true;
          break;
        }
        TextLabel* label = labels[next++];
        const int row = grid_.firstRow + j - 1;
        std::string full;
        if (sources) {
          // An element of another kind (the stored undefined of a sequence
          // table's extra columns, or what a restored table holds) reads as
          // the undefined value, shown as a value cell.
          BcdReal v{};
          const int kind = CellKind(row, index + 1, &v);
          if (kind != 0 && kind != 1) BcdMakeUndefined(v);
          // Three outcomes: a missing cell (kind 0) is left blank, an element of another kind
          // shows as undefined, and only a real that is not finite reads Error.
          if (kind != 1 || BcdKindOf(v) == BcdKind::Finite) {
            SetTextStyle(label, 0x20);
            // A derivative that its bound fixes to fewer digits than its
            // plain form shows keeps to those digits.
            const int fixed = kind != 0 ? generator_.FixedDigits(row, index + 1, v) : 0;
            // Used for the cell when it is not empty; otherwise the cell gets the rounded text.
            // full is built separately for the edit line, without the cell's digit limit.
            const std::string sure = GraphFixedDigitsText(v, fixed, digits_ + 1);
            full = kind == 0 ? "" : fixed != 0 ? GraphFixedDigitsText(v, fixed, 0) : FullText(v);
            label->SetText(kind == 0 ? "" : !sure.empty() ? sure.c_str() : TableCellText(v, digits_).c_str());
          } else {
            SetTextStyle(label, 0x40);
            label->SetText("Error");
            full = "Error";
          }
        } else {
          label->SetText("Null");
        }
        // The first column counts as the cursor's only while onVariableColumn is set, so code that
        // moves cursorColumn has to keep that flag in step.
        const bool cursor = grid_.cursorColumn == i + 1 && grid_.cursorRow == j && (i != 0 || grid_.onVariableColumn);
        MarkCursorLabel(label, cursor);
        if (cursor) {
          SetEditText(sources ? full.c_str() : "");
          SetFormulaText(sources && !grid_.onVariableColumn ? ColumnFormula(grid_.firstColumn + i - 1).c_str() : "");
        }
      }
      if (i >= columns - grid_.firstColumn) break;
    }
    // Labels left over from a larger view are made again too.
    if (!ranOut && next == labels.size()) break;
    RebuildCells();
  }
  ShowRefreshed();
}

// Labels made earlier lie further along the sibling chain, so counting those with the same id from
// the clicked one onward gives its row in the view: the third cell counts itself and the two above
// it. A header or another column has a different id and ends the count.
int TableWindow::ClickedRow(const Widget* label) const {
  int row = 0;
  for (const Widget* w = label; w != nullptr && w->Id() == label->Id(); w = w->NextSibling()) ++row;
  return row;
}

void TableWindow::FocusFromGrid() {
  AppMainWindow* main = MainWindow();
  if (main != nullptr && main->MenuOwner() != this) MoveFocusTo(this);
}

std::uint16_t TableWindow::GridMessage(GuiMessage& message) { return Message(message); }

// Resize tests for the tall view with a literal 16, which has to match the value returned here.
int TableWindow::VisibleRows() const { return geo::Height(bounds) >= kTallRows ? 16 : 5; }

int TableWindow::Rows() const {
  std::uint32_t rows = 0, columns = 0;
  if (McsGetMatrixDims("system", item_.c_str(), nullptr, nullptr, nullptr, nullptr, &rows, &columns) != 0) return 0;
  return static_cast<int>(rows);
}

// Collects the sources anew and computes the whole matrix. Having no sources is treated like a
// failed generation, with code 49: the table is deleted first, then the error shown. On success
// the cursor is fitted to the new size before the labels are made, because RebuildLabels counts
// its rows from firstRow.
int TableWindow::Regenerate() {
  CollectSources();
  const int code = SourceCount() > 0 ? Generate() : 49;
  if (code != 0) {
    DeleteTable();
    AppShowError(code, 0);
    return code;
  }
  pending_ = 3114;
  KeepCursorInTable();
  RebuildCells();
  RefreshCells();
  return 0;
}

void TableWindow::KeepCursorInTable() {
  int rows = 0, columns = 0;
  TableSize(&rows, &columns);
  TableGridState& g = grid_;
  // The cursor keeps its cell; a shorter table takes it to its last row,
  // a narrower one back to the variable column, so that it stays in view.
  if (g.firstRow + g.cursorRow - 1 > rows) {
    // With 16 visible rows and a cursor on row 30, a new table of 20 rows gives firstRow 5 and
    // cursorRow 16; one of 8 rows gives 1 and 8. Both stand on the last row.
    g.firstRow = rows > g.visibleRows ? rows - g.visibleRows + 1 : 1;
    g.cursorRow = rows - g.firstRow + 1;
  }
  // firstColumn + 1 is the matrix column shown right beside the variable; past the table's end,
  // the view would have no function column left.
  if (g.firstColumn + 1 > columns || TableCursorMatrixColumn(g) > columns) {
    g.firstColumn = 1;
    g.cursorColumn = 1;
    g.onVariableColumn = true;
  }
}

// Sends the graph the source and matrix row under the cursor. TableCursorMatrixColumn counts from
// 1 and ColumnToSource from 0, hence the - 1 between them.
void TableWindow::FollowCursorInGraph() {
  if (generator_.SourceCount() == 0) return;
  // On the variable column the first source's graph follows: the left and
  // right keys stay with the edit line until the cells take the focus, so
  // the cursor may never leave that column.
  const int source = grid_.onVariableColumn ? 0 : ColumnToSource(TableCursorMatrixColumn(grid_) - 1);
  if (source < 0 || source >= generator_.SourceCount()) return;
  NotifyGraphCursor(source, CursorRow(), 0);
}

void TableWindow::Draw() {
  int rows = 0, columns = 0;
  TableSize(&rows, &columns);
  panel_->UpdateScrollBars();
  AppWorkWindow::Draw();
}

// Queues a message for the graph in the other pane, or does nothing if there is no graph there.
// The payload is three 16-bit values in the order source, row, end, which the receiver must read
// alike. end is 1 when Esc was pressed, with source and row 0, and 0 for a position to follow.
void TableWindow::NotifyGraphCursor(int source, int row, int end) {
  AppMainWindow* main = MainWindow();
  AppWorkWindow* other = main != nullptr ? main->OtherPane(this) : nullptr;
  if (other == nullptr || other->typeCode != GraphWindow::kType) return;
  GuiMessage m(static_cast<std::uint16_t>(kTableCursorSignal * 16 + 136), other);
  m.code = kTableCursorSignal;
  m.source = this;
  const std::int16_t values[3] = {static_cast<std::int16_t>(source), static_cast<std::int16_t>(row),
                                  static_cast<std::int16_t>(end)};
  std::memcpy(m.payload, values, sizeof values);
  GuiGetMessageQueue()->Push(m);
}

bool TableWindow::LinkedGraphInMode() const {
  AppMainWindow* main = MainWindow();
  AppWorkWindow* other = main != nullptr ? main->OtherPane(this) : nullptr;
  if (other == nullptr || other->typeCode != GraphWindow::kType) return false;
  // The type code test above has to stay ahead of this static_cast, which checks nothing itself.
  return static_cast<const GraphWindow*>(other)->Mode() != kGraphModeIdle;
}

// Calls the graph's Message directly instead of queueing, so the graph has had the message by the
// time this returns. The handler of 3114 uses that to end the link before the table is generated
// again.
void TableWindow::EndGraphLink() {
  AppMainWindow* main = MainWindow();
  AppWorkWindow* other = main != nullptr ? main->OtherPane(this) : nullptr;
  if (other == nullptr || other->typeCode != GraphWindow::kType) return;
  GuiMessage m(static_cast<std::uint16_t>(kEndGraphLink * 16 + 136), other);
  m.code = kEndGraphLink;
  m.source = this;
  other->Message(m);
}

// Only some settings affect the numbers; 1907 and 1911 also renew the mode display. Nothing is
// queued unless this window owns the menu and the program is not quitting.
void TableWindow::SettingsChanged(int code) {
  if (code == 1907 || code == 1911) {
    if (auto* bar = dynamic_cast<ModeStatusBar*>(StatusBar())) bar->ShowModes();
  }
  if (code != 1904 && code != 1907 && code != 1910 && code != 1911 && code != 1914) return;
  AppMainWindow* main = MainWindow();
  if (main == nullptr || main->MenuOwner() != this || GuiGetMessageQueue()->QuitFlag() != 0) return;
  const int retable = ReTableCommand();
  // This request waits in the queue while EndGraphLink below acts at once, so the graph is told
  // first.
  GuiMessage m(static_cast<std::uint16_t>(retable * 16 + 136), this);
  m.code = static_cast<std::uint16_t>(retable);
  GuiGetMessageQueue()->Push(m);
  EndGraphLink();
}

// Adds a row for a coordinate sent by the graph window. An existing table takes it only if the
// sender's kind equals that of the first source: the XOR leaves the bits that differ, and the mask
// keeps those of the kind. Without a table, a matrix of one row is made from freshly collected
// sources.
void TableWindow::AppendTracedRow(std::uint32_t flags, const BcdReal& value) {
  int rows = Rows();
  if (generator_.SourceCount() > 0 && ItemExists()) {
    if (((generator_.Source(0).flags ^ flags) & kItemKindBits) != 0) return;
    if (rows >= kTableMaxRows) return;
    if (McsInsertMatrixRow("system", kWindowTable, 12, static_cast<std::uint32_t>(rows), 1) != 0) {
      AppShowError(4, 0);
      return;
    }
  } else {
    generator_.CollectSources();
    if (generator_.SourceCount() == 0) return;
    // The new table's columns and its row follow the derivative switch.
    generator_.CopyDerivativeSwitch();
    // One column for the variable plus those of each source: 3 sources with 2 columns each give 1
    // + 2 * 3 = 7.
    const int columns = 1 + SourceColumns() * generator_.SourceCount();
    if (McsCreateMatrix("system", kWindowTable, 12, 1, static_cast<std::uint32_t>(columns), 1) != 0) return;
    rows = 0;
  }
  rows += 1;
  if (const int code = generator_.FillRow(value, rows); code != 0) {
    DeleteTable();
    AppShowError(code, 0);
    return;
  }
  pending_ = 3114;
  const int visible = VisibleRows();
  // The new row becomes the cursor's row at the bottom of the view: 7 rows with 5 visible give
  // firstRow 3 and cursorRow 5.
  grid_.firstRow = rows > visible ? rows - visible + 1 : 1;
  grid_.cursorRow = rows > visible ? visible : rows;
  grid_.cursorColumn = 1;
  grid_.firstColumn = 1;
  grid_.onVariableColumn = true;
  McsTestChangedFor(kType);
  RebuildCells();
  RefreshCells();
}

void TableWindow::MoveCursor(int key, int rows, int columns) {
  TableMoveCursor(grid_, key, rows, columns);
  panel_->UpdateScrollBars();
}

// Returns true for a key it has used up; with false, Message goes on to its later handlers. The
// cursor moves before the graph is told, so the graph gets the new position. A typed value is
// taken only on the variable column of a number table with sources.
bool TableWindow::KeyInput(GuiMessage& message) {
  if (message.code == 27) {
    NotifyGraphCursor(0, 0, 1);
    return true;
  }
  if (message.code >= kTableKeyUp && message.code <= kTableKeyRight) {
    int rows = 0, columns = 0;
    TableSize(&rows, &columns);
    MoveCursor(message.code, rows, columns);
    RefreshCells();
    FollowCursorInGraph();
    return true;
  }
  if (message.code == kKeyShowPoint) {
    FollowCursorInGraph();
    return true;
  }
  if (StartsValue(message.code) && variant_ == kType && grid_.onVariableColumn && SourceCount() > 0) {
    EnterVariableValue(message.code);
    return true;
  }
  return false;
}

// Replaces the variable in the cursor's row and computes that row again. The prompt follows the
// kind of the first source, and the key that started the entry is handed to the dialog.
void TableWindow::EnterVariableValue(int key) {
  const std::uint32_t flags = generator_.Source(0).flags;
  int prompt = 153;  // "Variable:"
  if ((flags & kItemY) != 0) {
    prompt = 157;
  } else if ((flags & kItemX) != 0) {
    prompt = 158;
  } else if ((flags & (kItemPolar | kItemPolarNumbered)) == (kItemPolar | kItemPolarNumbered)) {
    prompt = 776;
  }
  GuiGetRoot()->SetFocus(this);
  BcdReal value{};
  auto* dialog = new (std::nothrow) SeqTableInputDialog(GraphMessageText(86), GraphMessageText(prompt), &value, key);
  if (dialog == nullptr) return;
  GuiGetRoot()->Add(dialog, 1);
  // The dialog is destroyed by this call, so the number is read from value, whose address it was
  // given.
  if (dialog->RunModalAndDestroy() != gui_id::kOk) return;
  if (const int code = generator_.FillRow(value, CursorRow()); code != 0) {
    DeleteTable();
    AppShowError(code, 0);
    return;
  }
  // One row changed and the table kept its size, so the labels are refilled without a rebuild.
  RefreshCells();
}

// Order matters here: what the variants share is handled above the variant_ test, which sends
// everything else of theirs to the base class. A command placed below that test reaches the number
// table alone. GridMessage passes the panel's messages through here as well.
std::uint16_t TableWindow::Message(GuiMessage& message) {
  const bool click = IsClickSignal(message);
  if (click && message.code >= kCellId && message.code <= kLastCellId) {
    // A cell label: the cursor moves onto it.
    const auto* label = static_cast<const Widget*>(message.source);
    if (label == nullptr || label->parent != panel_) return 1;
    grid_.cursorColumn = message.code - kCellId + 1;
    // The label is needed for counting now; RefreshCells may rebuild the grid and delete it.
    grid_.cursorRow = ClickedRow(label);
    grid_.onVariableColumn = message.code == kCellId;
    // A value cell: the graph window beside follows to its point.
    if (!grid_.onVariableColumn && SourceCount() > 0) {
      NotifyGraphCursor(ColumnToSource(TableCursorMatrixColumn(grid_) - 1), CursorRow(), 0);
    }
    RefreshCells();
    return 1;
  }
  if (click && message.code == 2700) {
    // The formula line's text goes to the edit line.
    const auto* line = static_cast<const Widget*>(message.source);
    const TextLabel* formula = panel_->FormulaLine();
    if (line == formula && formula->Text() != nullptr && formula->Text()[0] != '\0') {
      editLine_->SetText(formula->Text());
      editLine_->InvalidateBounds();
      editLine_->Draw();
    }
    return 1;
  }
  if (message.type == app_msg::kStateChanged) {
    SettingsChanged(message.code);
    return 1;
  }
  if (click && message.code == kDeleteTable) {
    if (ConfirmDelete()) DeleteTable();
    return 1;
  }
  if (click && message.code == kClearAll) {
    if (AppConfirmClearAll() == gui_id::kOk) DeleteTable();
    return 1;
  }
  if (click && (message.code == 3009 || message.code == 3010)) {
    // Link: the graph window opens beside the table; the table keeps the focus.
    AppOpenWindow(message.code, nullptr, 0);
    return 1;
  }
  if (click && message.code == kTableToList) {
    TableToList();
    return 1;
  }
  if (message.type == GuiMessage::kFocusLost) {
    // While this is set, MarkCursorLabel leaves the focus alone and a pen release is tried as a
    // drop.
    needsRefresh_ = true;
    return AppWorkWindow::Message(message);
  }
  if (message.type == GuiMessage::kFocusGained) {
    // The flag is cleared only after the refresh, so RefreshCells does not move the focus to a
    // cell while the gain is still being handled. Sources whose item has gone are dropped first,
    // as in OnMenuOwnerGained.
    if (needsRefresh_) {
      if (!ItemExists() && SourceCount() > 0) {
        DropSources();
        pending_ = 0;
        RebuildCells();
      }
      RefreshCells();
    }
    needsRefresh_ = false;
    return AppWorkWindow::Message(message);
  }
  // Changed graph data is looked at on the next focus or pane entry.
  if (message.type == app_msg::kMayClose) return 0;
  if (message.type == GuiMessage::kKey && KeyInput(message)) return 1;
  if (variant_ != kType) return AppWorkWindow::Message(message);

  // The number table's own.
  if (click && message.code == 3186) {
    // The coordinate stays in the sending graph window's view.
    auto* graph = dynamic_cast<GraphWindow*>(message.source);
    if (graph != nullptr && graph->typeCode == GraphWindow::kType) {
      std::uint32_t flags = 0;
      std::memcpy(&flags, message.payload, sizeof flags);
      AppendTracedRow(flags, graph->View().TableValue());
    }
    return 1;
  }
  if (click && message.code == 3114) {
    // The link ends even if no table is pending and nothing is generated.
    EndGraphLink();
    if (pending_ == 0) return 1;
    return Regenerate() == 0 ? 0 : 1;
  }
  // Unlike 3114, this does not ask for pending_, so it can also fill an empty window.
  if (click && message.code == 3102) return Regenerate() == 0 ? 0 : 1;
  if (click && (message.code == kAddRow || message.code == kInsertRow || message.code == kDeleteRow)) {
    RowOperation(message.code);
    return 1;
  }
  if (click && (message.code == 208 || message.code == 3005 || message.code == 3109 || message.code == 3110)) {
    AppOpenWindow(message.code, nullptr, 1);
    return 1;
  }
  // If no dragged text is found, Drop returns false and the release goes on to the base class.
  if (message.type == GuiMessage::kPenUp && needsRefresh_ && Drop()) return 1;
  return AppWorkWindow::Message(message);
}

// A release over the window after it lost the focus: the focused widget
// is asked for the dragged expression, which becomes one more source.
bool TableWindow::Drop() {
  CalcString text;
  if (!AppAskDraggedText(this, text)) return false;
  GuiRoot* root = GuiGetRoot();
  AppEvalStringInPlace(text);
  // At kTableDropLimit sources the drop is still used up, but nothing is added.
  if (generator_.SourceCount() < kTableDropLimit) {
    int status = 0;
    CalcString tokens;
    TokStringToTokenForm(tokens, text, &status);
    if (status != 0) {
      root->SetFocus(this);
      AppShowError(status, 0);
      return true;
    }
    const int type = SysGetSetupFlag(31);
    std::uint32_t flags = 0;
    // A table with sources passes on the kind of its first one, so the columns keep one layout. An
    // empty table takes the kind from setup flag 31, whose values 0 to 3 are counted from kPlotY;
    // another value leaves flags at 0 and adds nothing.
    if (generator_.SourceCount() > 0) {
      flags = generator_.Source(0).flags;
    } else if (type >= 0 && type <= 3) {
      flags = GraphFlagsForKind(kPlotY + type);
    }
    // One text cannot make a parametric source.
    if (flags != 0 && (flags & (kItemPolar | kItemParam)) != (kItemPolar | kItemParam)) {
      generator_.AddSource(GraphPlotItem::FromText(flags, tokens.Text(), 0, 0));
      // Generate is called without CollectSources, because the list just extended is the one to
      // compute.
      if (const int code = Generate(); code != 0) {
        DeleteTable();
        AppShowError(code, 0);
      } else {
        pending_ = 3114;
        RebuildCells();
        RefreshCells();
      }
    }
  }
  root->SetFocus(this);
  GuiGetMessageQueue()->PurgeTarget(this);
  return true;
}

// The list named in the Store Data dialog gets the cursor's column.
void TableWindow::TableToList() {
  std::string folder;
  std::string name;
  if (GraphSelectData(89, 10, &folder, &name) != gui_id::kOk) return;
  // The column under the cursor is copied from this window's own item, so the variants can use the
  // command too.
  if (const int code = StoreColumnToList(folder.c_str(), name.c_str(), TableCursorMatrixColumn(grid_), Item()); code != 0) {
    AppShowError(code, 0);
  }
}

int TableCellDigits() {
  // Has to match ApplyColumnSetting, which reads the same flag for the column count: narrower
  // columns get fewer digits.
  const int flag = SysGetSetupFlag(6);
  return flag == 0 ? 9 : flag == 1 ? 6 : 4;
}

std::string TableCellText(const BcdReal& value, int digits) {
  char text[kTxtNumberBytes] = {};
  TxtFormatRealRoundedAs(value, text, digits + 1, kTxtModeNorm1, digits);
  return text;
}

std::string TableShownName(std::string name) {
  static const struct {
    const char* prime;
    const char* shown;
  } kPrimes[] = {{"\xED\xE1", "'"}, {"\xED\xE2", "''"}};
  for (const auto& p : kPrimes) {
    // Each mark is two bytes long and its replacement does not contain it, so searching on from
    // the same place comes to an end. A y, the first mark and a 1 become y'1.
    for (std::size_t at = name.find(p.prime); at != std::string::npos; at = name.find(p.prime, at)) {
      name.replace(at, 2, p.shown);
    }
  }
  return name;
}

void TableRegisterWindows() {
  AppWindowRow row;
  row.type = TableWindow::kType;
  row.variant = TableWindow::kType;
  row.build = BuildTableWindow;
  row.variantOf = TableVariant;
  AppRegisterWindow(205, row);
  AppRegisterWindow(3102, row);
  // "A table": any table window in view, a summary table first, else a
  // new number table.
  AppWindowRow any = row;
  // Changed on a copy, so the rows for 205 and 3102 keep asking for the number table itself.
  any.variant = 0;
  any.alternateType = 218;
  AppRegisterWindow(3189, any);
}
