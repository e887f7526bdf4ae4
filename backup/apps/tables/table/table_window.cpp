// The number table window.

#include "backup/apps/tables/table/table_window.h"

#include "backup/apps/graph/mode_status_bar.h"
#include "backup/apps/tables/grid/table_cursor.h"
#include "backup/apps/tables/grid/table_grid_panel.h"
#include "backup/apps/graph/window/graph_icon_bar.h"
#include "backup/framework/windows/app_tool_bar.h"
#include "backup/memstore/messages/language.h"
#include "backup/widgets/message_window.h"
#include "backup/apps/graph/window/graph_window.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/memstore/system/sys_setup_flags.h"

#include <cstring>
#include <new>
#include <string>

#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/framework/editing/edit_line.h"
#include "backup/apps/graph/view/graph_plot_item.h"
#include "backup/apps/graph/editor/graph_function_items.h"
#include "backup/apps/graph/windows/graph_dialog_parts.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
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

constexpr int kEditLineRows = 16;
constexpr int kTallRows = 120;
constexpr char kWindowTable[] = "\xE4\x2F";
constexpr int kKeyShowPoint = 602;
constexpr int kAddRow = 3116;
constexpr int kInsertRow = 3117;
constexpr int kDeleteRow = 3118;
constexpr int kDeleteTable = 3113;
constexpr int kClearAll = 1914;
constexpr std::uint16_t kTableIconIds[] = {3109, 3110, 208, 1905, 3005, 1904};

// "Are you sure?" under the title "Delete", OK and Cancel: true on OK.
bool ConfirmDelete() {
  const char* title = SysMessageText(123);
  const char* text = SysMessageText(161);
  auto* box = new (std::nothrow) MessageWindow(title != nullptr ? title : "", text != nullptr ? text : "", 1058, 0,
                                               nullptr, nullptr);
  return box != nullptr && box->RunModalAndDestroy() == gui_id::kOk;
}

bool IsClickSignal(const GuiMessage& m) {
  return m.type >= 136 && (m.type - 136) % 16 == 0 && (m.type - 136) / 16 == m.code;
}

bool Cell(int row, int column, BcdReal* value) {
  std::uint32_t size = 0;
  std::uint8_t* data = nullptr;
  int kind = 0;
  if (McsLocateMatrixElement("system", kWindowTable, static_cast<std::uint32_t>(row - 1),
                             static_cast<std::uint32_t>(column - 1), &size, &data, &kind) != 0 ||
      size < 12) {
    return false;
  }
  std::memcpy(value->bytes, data, 12);
  return true;
}

// A cell's text in the column's significant digits, fitted to it.
std::string CellText(const BcdReal& v, int digits) {
  char text[40] = {};
  TxtFormatRealAs(v, text, digits + 1, 0, digits);
  return text;
}

std::string FullText(const BcdReal& v) {
  char text[40] = {};
  TxtFormatReal(v, text);
  return text;
}

// The small font of value labels, else the default one.
const GuiFont* SmallFont() {
  const GuiFont* font = GuiGetFont(6);
  return font != nullptr ? font : GuiDefaultFont();
}

AppWorkWindow* BuildTableWindow(const Rect& pane, AppMainWindow* main) { return new TableWindow(pane, main); }
// Other table windows share the type code: only a number table is one.
int TableVariant(const AppWorkWindow* w) {
  const auto* table = dynamic_cast<const TableWindow*>(w);
  return table != nullptr ? table->Variant() : 0;
}

}  // namespace

TableWindow::TableWindow(const Rect& pane, AppMainWindow* main) : AppWorkWindow(pane, nullptr, nullptr, main) {
  SetTypeCode(kType);
  const Rect& c = client;
  editLine_ = new EditLine(geo::Make(c.left, c.bottom - kEditLineRows + 1, c.right, c.bottom), "", 2600, 0x2102,
                           0xC00);
  Add(editLine_, 0);
  panel_ = new TableGridPanel(geo::Make(c.left, c.top, c.right, c.bottom - kEditLineRows), 0, this);
  Add(panel_, 0);
  ApplyColumnSetting();
  grid_.onVariableColumn = true;
  // A table left from before a change of the memory store is not shown.
  if (McsTestChangedFor(kType) == 1) McsDeleteItem("system", kWindowTable);
  if (McsFindItem("system", kWindowTable, nullptr, nullptr, nullptr, nullptr) == 0) {
    generator_.CollectSources();
    pending_ = 3114;
  }
}

::StatusBar* TableWindow::CreateStatusBar() { return new ModeStatusBar(0); }

AppToolBar* TableWindow::CreateToolBar() {
  AppToolBar* bar = AppWorkWindow::CreateToolBar();
  if (bar == nullptr) return nullptr;
  for (std::uint16_t id : kTableIconIds) {
    bar->AddToPage(new BitmapButton(0, 0, &GraphIconPicture(id), id, gui_button::kEnabled, 1), 0, 0);
  }
  return bar;
}

void TableWindow::DeleteTable() {
  McsDeleteItem("system", kWindowTable);
  generator_.ClearSources();
  pending_ = 0;
  grid_.firstRow = 1;
  grid_.cursorRow = 1;
  ShowCursorValue();
  InvalidateBounds();
  Draw();
}

int TableWindow::RowOperation(int command) {
  if (generator_.SourceCount() == 0 || pending_ == 0) return 0;
  const int rows = Rows();
  const int current = CursorRow();
  if (command == kDeleteRow) {
    if (rows <= 1) return 0;
    if (McsDeleteMatrixRow("system", kWindowTable, static_cast<std::uint32_t>(current - 1)) != 0) return 0;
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
    if (!Cell(current, 1, &value)) return 0;
    if (McsInsertMatrixRow("system", kWindowTable, 12, static_cast<std::uint32_t>(current - 1), 1) != 0) {
      AppShowError(4, 0);
      return 4;
    }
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
  RefreshCells();
  return 0;
}

void TableWindow::ApplyColumnSetting() {
  const int flag = SysGetSetupFlag(6);
  grid_.visibleColumns = flag == 1 ? 3 : flag == 2 ? 4 : 2;
  grid_.columnWidth = (geo::Width(panel_->bounds) - 23) / grid_.visibleColumns;
  digits_ = flag == 0 ? 9 : flag == 1 ? 6 : 4;
  grid_.visibleRows = VisibleRows();
}

void TableWindow::Resize(const Rect& rect) {
  AppWorkWindow::Resize(rect);
  if (panel_ == nullptr || editLine_ == nullptr) return;
  const Rect& c = client;
  editLine_->Resize(geo::Make(c.left, c.bottom - kEditLineRows + 1, c.right, c.bottom));
  panel_->Resize(geo::Make(c.left, c.top, c.right, c.bottom - kEditLineRows));
  ApplyColumnSetting();
  const int rows = Rows();
  TableGridState& g = grid_;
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
    g.firstRow += g.cursorRow - g.visibleRows;
    g.cursorRow = g.visibleRows;
  }
  RefreshCells();
}

void TableWindow::TableSize(int* rows, int* columns) {
  std::uint32_t r = 0, n = 0;
  if (pending_ == 0 || McsGetMatrixDims("system", kWindowTable, nullptr, nullptr, nullptr, nullptr, &r, &n) != 0) {
    r = 0;
    n = 0;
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
  if ((flags & (kItemPolar | kItemParam)) == (kItemPolar | kItemParam)) return 3;
  if ((flags & kItemPolar) != 0) return 4;
  if ((flags & kItemX) != 0) return 2;
  return 1;
}

}  // namespace

int TableWindow::ColumnToSource(int index) const {
  if (generator_.SourceCount() == 0 || index < 1) return 0;
  return (index - 1) / NumberTableGenerator::ColumnsPerSource(generator_.Source(0).flags, generator_.Derivatives());
}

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
  TokStringFromTokenForm(first, item.text.c_str());
  std::string line = tokens + "=" + first.Text();
  if (kind == 3) {
    CalcString second;
    TokStringFromTokenForm(second, item.secondText.c_str());
    line += std::string(",") + second.Text();
  }
  return line;
}

void TableWindow::RefreshCells() {
  if (TextLabel* formula = panel_->FormulaLine()) {
    const int index = grid_.onVariableColumn ? 0 : TableCursorMatrixColumn(grid_) - 1;
    formula->SetText(ColumnFormula(index).c_str());
  }
  ShowCursorValue();
  InvalidateBounds();
  Draw();
}

void TableWindow::FocusFromGrid() {
  AppMainWindow* main = MainWindow();
  if (main != nullptr && main->MenuOwner() != this) MoveFocusTo(this);
}

std::uint16_t TableWindow::GridMessage(GuiMessage& message) { return Message(message); }

int TableWindow::VisibleRows() const { return geo::Height(bounds) >= kTallRows ? 16 : 5; }

int TableWindow::Rows() const {
  std::uint32_t rows = 0, columns = 0;
  if (McsGetMatrixDims("system", kWindowTable, nullptr, nullptr, nullptr, nullptr, &rows, &columns) != 0) return 0;
  return static_cast<int>(rows);
}

int TableWindow::Regenerate() {
  generator_.CollectSources();
  int code = 49;
  if (generator_.SourceCount() > 0) code = generator_.Generate();
  if (code != 0) {
    McsDeleteItem("system", kWindowTable);
    pending_ = 0;
    AppShowError(code, 0);
  } else {
    pending_ = 3114;
  }
  grid_.firstRow = 1;
  grid_.cursorRow = 1;
  ShowCursorValue();
  InvalidateBounds();
  Draw();
  return code;
}

void TableWindow::ShowCursorValue() {
  BcdReal v{};
  if (generator_.SourceCount() == 0 || !Cell(CursorRow(), TableCursorMatrixColumn(grid_), &v)) {
    editLine_->SetText("");
    return;
  }
  editLine_->SetText(BcdKindOf(v) == BcdKind::Finite ? FullText(v).c_str() : "Error");
}

void TableWindow::FollowCursorInGraph() {
  if (generator_.SourceCount() == 0) return;
  // On the variable column the first source's graph follows: the left and
  // right keys stay with the edit line until the cells take the focus, so
  // the cursor may never leave that column.
  const int perSource = NumberTableGenerator::ColumnsPerSource(generator_.Source(0).flags, generator_.Derivatives());
  const int source = grid_.onVariableColumn ? 0 : (TableCursorMatrixColumn(grid_) - 2) / perSource;
  if (source < 0 || source >= generator_.SourceCount()) return;
  NotifyGraphCursor(source, CursorRow(), 0);
}

void TableWindow::Draw() {
  int rows = 0, columns = 0;
  TableSize(&rows, &columns);
  // The panel draws the cells (DrawCells) with its children.
  panel_->UpdateScrollBars();
  AppWorkWindow::Draw();
}

void TableWindow::DrawCells(Widget& p) {
  const int rows = grid_.rows;
  const int columns = grid_.columns;
  const ColorSet ink(1, 0, ColorSet::kFilled);
  const ColorSet inverse(0, 1, ColorSet::kFilled);
  const TableGridState& g = grid_;
  // Headers at the panel's top under the formula line, the rows below them.
  const int left = panel_->bounds.left + 6;
  const int top = panel_->bounds.top + 10;
  // Screen column 0 always shows the variable column, the others the
  // value columns from the first column on.
  for (int i = 0; i < g.visibleColumns && (i == 0 || g.firstColumn + i <= columns); ++i) {
    const int col = i == 0 ? 0 : g.firstColumn + i - 1;  // matrix column - 1
    // The cells' small font has no prime character: an apostrophe stands
    // for it on the screen.
    std::string name = ColumnName(col);
    for (std::size_t at = name.find("\xED\xE1"); at != std::string::npos; at = name.find("\xED\xE1", at)) {
      name.replace(at, 2, "'");
    }
    const int x = left + i * g.columnWidth;
    p.DrawText(x + 2, top, name.c_str(), ink, SmallFont());
    p.DrawLine(x + 2, top + g.rowHeight, x + g.columnWidth - 3, top + g.rowHeight, ColorSet(1, 0, 0));
    for (int r = 0; r < g.visibleRows && g.firstRow + r <= rows; ++r) {
      BcdReal v{};
      const bool cursor = r + 1 == g.cursorRow && i + 1 == g.cursorColumn && (i > 0 || g.onVariableColumn);
      std::string text;
      if (generator_.SourceCount() == 0) {
        text = "Null";
      } else if (!Cell(g.firstRow + r, col + 1, &v)) {
        continue;
      } else {
        text = BcdKindOf(v) == BcdKind::Finite ? CellText(v, digits_) : "Error";
      }
      p.DrawText(x + 2, top + g.rowHeight + 3 + r * g.rowHeight, text.c_str(), cursor ? inverse : ink, SmallFont());
    }
  }
}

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

void TableWindow::EndGraphLink() {
  AppMainWindow* main = MainWindow();
  AppWorkWindow* other = main != nullptr ? main->OtherPane(this) : nullptr;
  if (other == nullptr || other->typeCode != GraphWindow::kType) return;
  GuiMessage m(static_cast<std::uint16_t>(kEndGraphLink * 16 + 136), other);
  m.code = kEndGraphLink;
  m.source = this;
  other->Message(m);
}

void TableWindow::AppendTracedRow(std::uint32_t flags, const BcdReal& value) {
  int rows = Rows();
  if (generator_.SourceCount() > 0 && pending_ != 0) {
    if (((generator_.Source(0).flags ^ flags) & kItemKindBits) != 0) return;
    if (rows >= kTableMaxRows) return;
    if (McsInsertMatrixRow("system", kWindowTable, 12, static_cast<std::uint32_t>(rows), 1) != 0) {
      AppShowError(4, 0);
      return;
    }
  } else {
    generator_.CollectSources();
    if (generator_.SourceCount() == 0) return;
    const int columns = 1 + NumberTableGenerator::ColumnsPerSource(generator_.Source(0).flags,
                                                                    SysGetSetupFlag(22) == 1) *
                                generator_.SourceCount();
    if (McsCreateMatrix("system", kWindowTable, 12, 1, static_cast<std::uint32_t>(columns), 1) != 0) return;
    rows = 0;
  }
  rows += 1;
  if (const int code = generator_.FillRow(value, rows); code != 0) {
    McsDeleteItem("system", kWindowTable);
    pending_ = 0;
    AppShowError(code, 0);
    return;
  }
  pending_ = 3114;
  const int visible = VisibleRows();
  grid_.firstRow = rows > visible ? rows - visible + 1 : 1;
  grid_.cursorRow = rows > visible ? visible : rows;
  grid_.cursorColumn = 1;
  grid_.firstColumn = 1;
  grid_.onVariableColumn = true;
  McsTestChangedFor(kType);
  ShowCursorValue();
  InvalidateBounds();
  Draw();
}

std::uint16_t TableWindow::Message(GuiMessage& message) {
  if (IsClickSignal(message) && message.code == 3186) {
    AppMainWindow* main = MainWindow();
    AppWorkWindow* other = main != nullptr ? main->OtherPane(this) : nullptr;
    if (other != nullptr && other->typeCode == GraphWindow::kType) {
      std::uint32_t flags = 0;
      std::memcpy(&flags, message.payload, sizeof flags);
      AppendTracedRow(flags, static_cast<GraphWindow*>(other)->View().TableValue());
    }
    return 1;
  }
  if (IsClickSignal(message) && (message.code == 3102 || (message.code == 3114 && pending_ != 0))) {
    EndGraphLink();
    return Regenerate() == 0 ? 0 : 1;
  }
  if (IsClickSignal(message) && (message.code == kAddRow || message.code == kInsertRow || message.code == kDeleteRow)) {
    RowOperation(message.code);
    return 1;
  }
  if (IsClickSignal(message) && message.code == kDeleteTable) {
    if (ConfirmDelete()) DeleteTable();
    return 1;
  }
  if (IsClickSignal(message) && message.code == kClearAll) {
    if (AppConfirmClearAll() == gui_id::kOk) DeleteTable();
    return 1;
  }
  if (IsClickSignal(message) &&
      (message.code == 208 || message.code == 3005 || message.code == 3109 || message.code == 3110)) {
    AppOpenWindow(message.code, nullptr, 1);
    return 1;
  }
  if (IsClickSignal(message) && (message.code == 3009 || message.code == 3010)) {
    // Link: the graph window opens beside the table; the table keeps the focus.
    AppOpenWindow(message.code, nullptr, 0);
    return 1;
  }
  if (IsClickSignal(message) && message.code == kTableToList) {
    TableToList();
    return 1;
  }
  if (message.type == GuiMessage::kPenUp && needsRefresh_ && (GraphItemExists("system", kWindowTable) != 0) && Drop()) return 1;
  if (message.type == GuiMessage::kFocusLost) {
    needsRefresh_ = true;
    return AppWorkWindow::Message(message);
  }
  if (message.type == GuiMessage::kFocusGained) {
    if (needsRefresh_ && !(GraphItemExists("system", kWindowTable) != 0) && generator_.SourceCount() > 0) {
      generator_.ClearSources();
      pending_ = 0;
      InvalidateBounds();
    }
    RefreshCells();
    needsRefresh_ = false;
    return AppWorkWindow::Message(message);
  }
  if (message.type == GuiMessage::kKey && message.code == 27) {
    NotifyGraphCursor(0, 0, 1);
    return 1;
  }
  if (message.type == GuiMessage::kKey && message.code >= kTableKeyUp && message.code <= kTableKeyRight) {
    int rows = 0, columns = 0;
    TableSize(&rows, &columns);
    if (rows > 0) TableMoveCursor(grid_, message.code, rows, columns);
    panel_->UpdateScrollBars();
    RefreshCells();
    FollowCursorInGraph();
    return 1;
  }
  if (message.type == GuiMessage::kKey && message.code == kKeyShowPoint) {
    FollowCursorInGraph();
    return 1;
  }
  return AppWorkWindow::Message(message);
}

// A release over the window after it lost the focus: the focused widget
// is asked for the dragged expression, which becomes one more source.
bool TableWindow::Drop() {
  CalcString text;
  if (!AppAskDraggedText(this, text)) return false;
  GuiRoot* root = GuiGetRoot();
  AppEvalStringInPlace(text);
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
    if (generator_.SourceCount() > 0) {
      flags = generator_.Source(0).flags;
    } else if (type >= 0 && type <= 3) {
      flags = GraphFlagsForKind(kPlotY + type);
    }
    // One text cannot make a parametric source.
    if (flags != 0 && (flags & (kItemPolar | kItemParam)) != (kItemPolar | kItemParam)) {
      generator_.AddSource(GraphPlotItem::FromText(flags, tokens.Text(), 0, 0));
      if (const int code = generator_.Generate(); code != 0) {
        DeleteTable();
        AppShowError(code, 0);
      } else {
        pending_ = 3114;
        ShowCursorValue();
        InvalidateBounds();
        Draw();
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
  if (const int code = StoreColumnToList(folder.c_str(), name.c_str(), TableCursorMatrixColumn(grid_)); code != 0) {
    AppShowError(code, 0);
  }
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
  any.variant = 0;
  any.alternateType = 218;
  AppRegisterWindow(3189, any);
}
