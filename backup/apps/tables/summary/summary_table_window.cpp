// The summary table window.

#include "backup/apps/tables/summary/summary_table_window.h"

#include <cstring>
#include <new>

#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/apps/graph/editor/graph_function_items.h"
#include "backup/apps/graph/mode_status_bar.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/window/graph_icon_bar.h"
#include "backup/apps/graph/window/graph_window.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/apps/tables/grid/table_cursor.h"
#include "backup/apps/tables/grid/table_grid_panel.h"
#include "backup/apps/tables/summary/summary_table.h"
#include "backup/framework/bridge/app_text_eval.h"
#include "backup/framework/editing/edit_line.h"
#include "backup/framework/ui/app_ui_helpers.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_tool_bar.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_marks.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/message_window.h"
#include "backup/widgets/widget_geometry.h"

namespace {

constexpr int kSummaryEditRows = 16;
constexpr int kSummaryNoFunctions = 49;
constexpr int kSummaryFunctionType = 117;
constexpr int kSummaryKeyShowPoint = 602;
constexpr char kSummaryCutMark[] = "\xEE\x8F";

const GuiFont* SummarySmallFont() {
  const GuiFont* font = GuiGetFont(6);
  return font != nullptr ? font : GuiDefaultFont();
}

bool SummaryIsClickSignal(const GuiMessage& m) {
  return m.type >= 136 && (m.type - 136) % 16 == 0 && (m.type - 136) / 16 == m.code;
}

bool SummaryConfirmDelete() {
  const char* title = SysMessageText(123);
  const char* text = SysMessageText(161);
  auto* box = new (std::nothrow) MessageWindow(title != nullptr ? title : "", text != nullptr ? text : "", 1058, 0,
                                               nullptr, nullptr);
  return box != nullptr && box->RunModalAndDestroy() == gui_id::kOk;
}

bool SummaryItemExists() { return McsFindItem("system", kSummaryItem, nullptr, nullptr, nullptr, nullptr) == 0; }

// Menu tables run from the last entry on screen to the first.
constexpr std::uint16_t kSummaryOn = gui_menu::kEnabled;
const MenuFullItem kSummaryEditMenu[] = {
    {"", 48, 1914, kSummaryOn, nullptr}, {"", -1, 0, gui_menu::kSeparator, nullptr},
    {"", 47, 1030, kSummaryOn, nullptr}, {"", 46, 1028, kSummaryOn, nullptr},
    {"", 45, 1027, kSummaryOn, nullptr}, {"", 44, 1026, kSummaryOn, nullptr},
    {nullptr, 0, 0, 0, nullptr}};
const MenuFullItem kSummaryGraphMenu[] = {
    {"", 793, 3110, kSummaryOn, nullptr}, {"", 792, 3097, kSummaryOn, nullptr}, {nullptr, 0, 0, 0, nullptr}};
const MenuFullItem kSummaryTableMenu[] = {
    {"", 760, 3011, kSummaryOn, nullptr}, {"", -1, 0, gui_menu::kSeparator, nullptr},
    {"", 797, 3113, kSummaryOn, nullptr}, {"", 794, 3114, kSummaryOn, nullptr}, {nullptr, 0, 0, 0, nullptr}};
const MenuFullItem kSummaryMenuBar[] = {
    {"", 110, 0, kSummaryOn, kSummaryTableMenu}, {"", 19, 0, kSummaryOn, kSummaryGraphMenu},
    {"", 41, 0, kSummaryOn, kSummaryEditMenu}, {nullptr, 0, 0, 0, nullptr}};

AppWorkWindow* BuildSummaryTableWindow(const Rect& pane, AppMainWindow* main) {
  return new SummaryTableWindow(pane, main);
}

}  // namespace

std::string SummaryFitCellText(const std::string& text, int columnWidth,
                               const std::function<int(const std::string&)>& widthOf) {
  if (widthOf(text) < columnWidth) return text;
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    const std::size_t step = b >= 0x80 && b != 0xFF && i + 1 < text.size() ? 2 : 1;
    const std::string next = out + text.substr(i, step);
    if (widthOf(next) + 6 >= columnWidth) break;
    out = next;
    i += step;
  }
  // The last character taken gives way to the cut mark.
  if (!out.empty()) {
    std::size_t last = 0;
    for (std::size_t j = 0; j < out.size();) {
      last = j;
      const auto b = static_cast<unsigned char>(out[j]);
      j += b >= 0x80 && b != 0xFF && j + 1 < out.size() ? 2 : 1;
    }
    out.erase(last);
  }
  return out + kSummaryCutMark;
}

SummaryTableWindow::SummaryTableWindow(const Rect& pane, AppMainWindow* main)
    : AppWorkWindow(pane, nullptr, nullptr, main) {
  SetTypeCode(kType);
  const Rect& c = client;
  editLine_ = new EditLine(geo::Make(c.left, c.bottom - kSummaryEditRows + 1, c.right, c.bottom), "", 2600, 0x2102,
                           0xC00);
  Add(editLine_, 0);
  panel_ = new TableGridPanel(geo::Make(c.left, c.top, c.right, c.bottom - kSummaryEditRows), 0, this);
  Add(panel_, 0);
  ApplyColumnSetting();
  grid_.onVariableColumn = true;
  // A table left from before a change of the memory store is not shown.
  if (McsTestChangedFor(kType) == 1) McsDeleteItem("system", kSummaryItem);
  second_ = SysGetSetupFlag(10) == 1;
  automaticLayout_ = GraphGetAutoView() == 1 ? 1 : 0;
  if (SummaryItemExists()) FindFunction();
  RefreshCells();
}

::StatusBar* SummaryTableWindow::CreateStatusBar() { return new ModeStatusBar(0); }

const MenuFullItem* SummaryTableWindow::MenuPart() { return kSummaryMenuBar; }

void SummaryTableWindow::OnMenuOwnerGained() {
  AppWorkWindow::OnMenuOwnerGained();
  if (auto* bar = dynamic_cast<ModeStatusBar*>(StatusBar())) bar->ShowModes();
  if (SummaryItemExists() || function_.empty()) {
    RefreshCells();
  } else {
    DeleteTable();
  }
  if (McsTestChangedFor(kType) == 1) {
    GuiMessage m(static_cast<std::uint16_t>(3114 * 16 + 136), this);
    m.code = 3114;
    GuiGetMessageQueue()->Push(m);
  }
}

void SummaryTableWindow::OnMenuOwnerLost() {
  AppWorkWindow::OnMenuOwnerLost();
  McsTestChangedFor(kType);
}

AppToolBar* SummaryTableWindow::CreateToolBar() {
  AppToolBar* bar = AppWorkWindow::CreateToolBar();
  if (bar == nullptr) return nullptr;
  for (std::uint16_t id : {3097, 3110, 208, 1905, 3005, 1904}) {
    bar->AddToPage(new BitmapButton(0, 0, &GraphIconPicture(id), id, gui_button::kEnabled, 1), 0, 0);
  }
  return bar;
}

void SummaryTableWindow::ApplyColumnSetting() {
  const int flag = SysGetSetupFlag(6);
  grid_.visibleColumns = flag == 1 ? 3 : flag == 2 ? 4 : 2;
  grid_.columnWidth = (geo::Width(panel_->bounds) - 23) / grid_.visibleColumns;
  digits_ = flag == 0 ? 9 : flag == 1 ? 6 : 4;
  grid_.visibleRows = 4;
}

void SummaryTableWindow::Resize(const Rect& rect) {
  AppWorkWindow::Resize(rect);
  if (panel_ == nullptr || editLine_ == nullptr) return;
  const Rect& c = client;
  editLine_->Resize(geo::Make(c.left, c.bottom - kSummaryEditRows + 1, c.right, c.bottom));
  panel_->Resize(geo::Make(c.left, c.top, c.right, c.bottom - kSummaryEditRows));
  ApplyColumnSetting();
  RefreshCells();
}

int SummaryTableWindow::FindFunction() {
  const int sheet = GraphGetActiveSheet();
  for (int i = 1; i <= 20; ++i) {
    const int n = i + 20 * sheet;
    const char* body = nullptr;
    const char* secondBody = nullptr;
    GraphFunctionAttr attr;
    if (GraphFindFunction(n, &body, &secondBody, &attr) == 0 || attr.selected != 1) continue;
    const int kind = attr.kind;
    if (kind != 3123 && kind != 3127 && kind != 3129 && kind != 3131 && kind != 3133) return kSummaryFunctionType;
    CalcString display;
    TokStringFromTokenForm(display, body != nullptr ? body : "");
    function_ = display.Text();
    char name[32] = {};
    GraphFunctionVarName(name, kind, n);
    GraphFunctionRelation(name + std::strlen(name), kind);
    formula_ = std::string(name) + function_;
    return 0;
  }
  function_.clear();
  return kSummaryNoFunctions;
}

int SummaryTableWindow::Build() {
  second_ = SysGetSetupFlag(10) == 1;
  SummaryBuildResult result;
  const int code = SummaryBuildTable(function_, second_, &result);
  if (code != 0) return code;
  first_ = result.first;
  secondText_ = result.second;
  automaticLayout_ = result.automaticLayout;
  return 0;
}

int SummaryTableWindow::BuildAndShow() {
  if (const int code = Build(); code != 0) {
    DeleteTable();
    AppShowError(code, 0);
    return code;
  }
  grid_.firstRow = grid_.firstColumn = grid_.cursorRow = grid_.cursorColumn = 1;
  grid_.onVariableColumn = true;
  RefreshCells();
  return 0;
}

void SummaryTableWindow::DeleteTable() {
  McsDeleteItem("system", kSummaryItem);
  function_.clear();
  formula_.clear();
  grid_.firstRow = grid_.firstColumn = grid_.cursorRow = grid_.cursorColumn = 1;
  grid_.onVariableColumn = true;
  RefreshCells();
}

bool SummaryTableWindow::IsPointColumn(int column) const {
  if (column <= 0) return false;
  return automaticLayout_ == 1 ? column % 2 == 0 : column % 2 == 1;
}

std::string SummaryTableWindow::ShownCellText(int row, int column) const {
  std::string text;
  BcdReal value{};
  if (!SummaryReadCell(row, column, &text, &value)) return "";
  if (column == 0) return text;
  if (IsPointColumn(column)) {
    // Undefined and infinite values read "Error" as well, as in the
    // number table.
    if (BcdKindOf(value) != BcdKind::Finite) return "Error";
    char out[40] = {};
    TxtFormatRealAs(value, out, digits_ + 1, 0, digits_);
    return out;
  }
  const Widget* measure = panel_;
  return SummaryFitCellText(text, grid_.columnWidth, [measure](const std::string& t) {
    return measure->TextWidth(t.c_str(), SummarySmallFont());
  });
}

std::uint16_t SummaryTableWindow::CellAlignment(int row, int column) const {
  if (column <= 0) return gui_button::kLeftAligned;
  const std::string text = ShownCellText(row, column);
  if (IsPointColumn(column)) {
    return text.rfind('E', 0) == 0 ? gui_button::kLeftAligned : gui_button::kRightAligned;
  }
  const bool one = text.size() == 1 || (text.size() == 2 && static_cast<unsigned char>(text[0]) >= 0x80);
  return one ? gui_button::kCaptionButton : gui_button::kLeftAligned;
}

std::string SummaryTableWindow::CursorText() const {
  const int row = grid_.firstRow + grid_.cursorRow - 2;
  std::string text;
  BcdReal value{};
  if (function_.empty()) {
    // The row's name: the item is gone or was never built.
    const int rows = second_ ? 4 : 3;
    if (row < 0 || row >= rows) return "";
    return row == 0 ? "x" : row == rows - 1 ? "f(x)" : row == 1 ? "f\xED\xE1(x)" : "f\xED\xE2(x)";
  }
  if (grid_.onVariableColumn) {
    // The variable column names what its rows hold.
    if (row == 0) return "x";
    if (row == 1) return first_;
    if (row == 2 && second_) return secondText_;
    return function_;
  }
  SummaryReadCell(row, TableCursorMatrixColumn(grid_) - 1, &text, &value);
  return text;
}

void SummaryTableWindow::NotifyGraphCursor(const BcdReal& x, int end) {
  AppMainWindow* main = MainWindow();
  AppWorkWindow* other = main != nullptr ? main->OtherPane(this) : nullptr;
  if (dynamic_cast<GraphWindow*>(other) == nullptr) return;
  linkedX_ = x;
  GuiMessage m(static_cast<std::uint16_t>(kTableCursorSignal * 16 + 136), other);
  m.code = kTableCursorSignal;
  m.source = this;
  const std::int16_t values[3] = {0, 0, static_cast<std::int16_t>(end)};
  std::memcpy(m.payload, values, sizeof values);
  GuiGetMessageQueue()->Push(m);
}

void SummaryTableWindow::NotifyCursorColumn() {
  if (grid_.onVariableColumn) return;
  std::string text;
  BcdReal x{};
  if (!SummaryReadCell(0, TableCursorMatrixColumn(grid_) - 1, &text, &x)) return;
  NotifyGraphCursor(x, 0);
}

void SummaryTableWindow::CellClicked(int id, int row) {
  grid_.cursorColumn = id - 1099;
  grid_.cursorRow = row;
  grid_.onVariableColumn = id == 1100;
  if (!grid_.onVariableColumn) NotifyCursorColumn();
  RefreshCells();
}

void SummaryTableWindow::RowNameClicked(int id) {
  grid_.cursorColumn = 1;
  grid_.cursorRow = id - 1199;
  grid_.onVariableColumn = true;
  ShowCursorText();
  editLine_->Draw();
}

void SummaryTableWindow::TableSize(int* rows, int* columns) {
  SummaryTableSize(second_, rows, columns);
  grid_.rows = *rows;
  grid_.columns = *columns;
}

void SummaryTableWindow::RefreshCells() {
  int rows = 0;
  int columns = 0;
  TableSize(&rows, &columns);
  panel_->UpdateScrollBars();
  if (auto* line = panel_->FormulaLine()) line->SetText(function_.empty() ? "" : formula_.c_str());
  ShowCursorText();
  InvalidateBounds();
  Draw();
}

void SummaryTableWindow::ShowCursorText() {
  editLine_->SetText(CursorText().c_str());
  editLine_->InvalidateBounds();
}

std::string SummaryTableWindow::EditText() const {
  const char* t = editLine_->Text();
  return t != nullptr ? t : "";
}

void SummaryTableWindow::FocusFromGrid() {}

void SummaryTableWindow::DrawCells(Widget& p) {
  const ColorSet ink(1, 0, ColorSet::kFilled);
  const ColorSet inverse(0, 1, ColorSet::kFilled);
  const TableGridState& g = grid_;
  const int left = panel_->bounds.left + 6;
  const int top = panel_->bounds.top + 10 + g.rowHeight + 3;
  for (int i = 0; i < g.visibleColumns && (i == 0 || g.firstColumn + i - 1 < g.columns); ++i) {
    const int column = i == 0 ? 0 : g.firstColumn + i - 1;
    const int x = left + i * g.columnWidth;
    for (int r = 0; r < g.visibleRows && g.firstRow + r <= g.rows; ++r) {
      const std::string text = column == 0 && function_.empty() && !SummaryItemExists()
                                   ? std::string(r == 0 ? "x" : r == g.rows - 1 ? "f(x)" : r == 1 ? "f\xED\xE1(x)"
                                                                                                 : "f\xED\xE2(x)")
                                   : ShownCellText(g.firstRow + r - 1, column);
      const bool cursor = r + 1 == g.cursorRow && i + 1 == g.cursorColumn && (i > 0 || g.onVariableColumn);
      const std::uint16_t align = CellAlignment(g.firstRow + r - 1, column);
      const int width = p.TextWidth(text.c_str(), SummarySmallFont());
      const int at = align == gui_button::kLeftAligned    ? x + 2
                     : align == gui_button::kRightAligned ? x + g.columnWidth - width - 2
                                                          : x + (g.columnWidth - width) / 2;
      p.DrawText(at, top + r * g.rowHeight, text.c_str(), cursor ? inverse : ink, SummarySmallFont());
    }
  }
}

std::uint16_t SummaryTableWindow::GridMessage(GuiMessage& message) { return Message(message); }

// The row of a clicked cell label: the labels of a column are added at the
// front of the panel's list, so the run of its id from it toward the end
// counts its row.
static int SummaryLabelRow(const Widget* label) {
  int row = 0;
  for (const Widget* w = label; w != nullptr && w->id == label->id; w = w->NextSibling()) ++row;
  return row;
}

bool SummaryTableWindow::KeyInput(int key) {
  if (function_.empty() && key == kTableKeyLeft) key = kTableKeyUp;
  if (key == 27) {
    BcdReal none{};
    BcdMakeError(3, none);
    NotifyGraphCursor(none, 1);
    return true;
  }
  if (key >= kTableKeyUp && key <= kTableKeyRight) {
    int rows = 0;
    int columns = 0;
    TableSize(&rows, &columns);
    if (rows > 0) TableMoveCursor(grid_, key, rows, columns);
    RefreshCells();
    key = kSummaryKeyShowPoint;
  }
  if (key == kSummaryKeyShowPoint) {
    NotifyCursorColumn();
    return true;
  }
  return false;
}

// A release after the window lost the focus: the expression dragged from
// the focused widget becomes the function (it has no graph: "y=" in the
// formula line) and its table is built.
bool SummaryTableWindow::Drop() {
  CalcString text;
  if (!AppAskDraggedText(this, text)) return false;
  AppEvalStringInPlace(text);
  McsTestChangedFor(kType);
  GuiGetRoot()->SetFocus(this);
  GuiGetMessageQueue()->PurgeTarget(this);
  needsRefresh_ = false;
  function_ = text.Text();
  formula_ = "y=" + function_;
  if (function_.empty()) {
    DeleteTable();
    return true;
  }
  BuildAndShow();
  return true;
}

std::uint16_t SummaryTableWindow::Message(GuiMessage& message) {
  if (SummaryIsClickSignal(message)) {
    switch (message.code) {
      case 3114:
        // ReTable: a dropped expression is built as it is; a graph
        // function is looked up again.
        EndGraphLink();
        if (function_.empty()) return 1;
        if (formula_.rfind("y=", 0) == 0) return BuildAndShow() == 0 ? 0 : 1;
        [[fallthrough]];
      case 3102:
      case 3103:
        if (const int code = FindFunction(); code != 0) {
          DeleteTable();
          AppShowError(code, 0);
          return 1;
        }
        return BuildAndShow() == 0 ? 0 : 1;
      case 3113:
        if (SummaryConfirmDelete()) DeleteTable();
        return 1;
      case 1914:
        if (AppConfirmClearAll() == gui_id::kOk) DeleteTable();
        return 1;
      case 3097:
        AppOpenWindow(3097, nullptr, 1);
        return 1;
      case 3011:
        // Link: the graph window traces beside the table; a dropped
        // expression ("y=" in the formula line) has no graph.
        if (!SummaryItemExists()) {
          AppShowError(16, 0);
        } else if (formula_.rfind("y=", 0) != 0) {
          AppOpenWindow(3011, nullptr, 0);
        }
        return 1;
      case 3110:
        // G-Plot: the table's points go to the number table, which the
        // graph window plots.
        if (SummaryItemExists()) {
          SysSetSetupFlag(31, 0);
          if (const int code = SummaryPointsToTable(automaticLayout_ == 1); code != 0) {
            AppShowError(code, 0);
            return 1;
          }
        } else {
          McsDeleteItem("system", "\xE4\x2F");
        }
        AppOpenWindow(3110, nullptr, 1);
        return 1;
      default:
        break;
    }
  }
  if (GuiMessage::IsSignal(message.type) && GuiMessage::SignalNumber(message.type) == gui_signal::kClicked) {
    const int id = GuiMessage::SignalId(message.type);
    if (id >= TableGridPanel::kFirstCellId && id <= TableGridPanel::kLastCellId && message.source != nullptr &&
        message.source->parent == panel_) {
      CellClicked(id, SummaryLabelRow(message.source));
      return 1;
    }
    if (id >= 1201 && id <= 1203) {
      RowNameClicked(id);
      return 1;
    }
  }
  if (message.type == app_msg::kStateChanged) {
    // A settings dialog closed: the table is built again when this is the
    // current window and a table is on show.
    const int code = message.code;
    if (code == 1904 || code == 1905 || code == 1907 || code == 1911) {
      if (code == 1911) {
        if (auto* bar = dynamic_cast<ModeStatusBar*>(StatusBar())) bar->ShowModes();
      }
      AppMainWindow* owner = MainWindow();
      if (owner != nullptr && owner->MenuOwner() == this && SummaryItemExists()) {
        GuiMessage m(static_cast<std::uint16_t>(3114 * 16 + 136), this);
        m.code = 3114;
        GuiGetMessageQueue()->Push(m);
        EndGraphLink();
      }
    }
    return 1;
  }
  if (message.type == GuiMessage::kPenUp && needsRefresh_ && Drop()) return 1;
  if (message.type == GuiMessage::kFocusLost) {
    needsRefresh_ = true;
    return AppWorkWindow::Message(message);
  }
  if (message.type == GuiMessage::kFocusGained) {
    if (needsRefresh_) {
      if (SummaryItemExists() || function_.empty()) {
        RefreshCells();
      } else {
        DeleteTable();
      }
    }
    needsRefresh_ = false;
    return AppWorkWindow::Message(message);
  }
  if (message.type == GuiMessage::kKey && KeyInput(message.code)) return 1;
  return AppWorkWindow::Message(message);
}

// Signal 3187 to a graph window in the other pane: its linked trace ends.
void SummaryTableWindow::EndGraphLink() {
  AppMainWindow* main = MainWindow();
  AppWorkWindow* other = main != nullptr ? main->OtherPane(this) : nullptr;
  if (dynamic_cast<GraphWindow*>(other) == nullptr) return;
  GuiMessage m(static_cast<std::uint16_t>(kEndGraphLink * 16 + 136), other);
  m.code = kEndGraphLink;
  m.source = this;
  other->Message(m);
}

void SummaryTableRegisterWindows() {
  AppWindowRow row;
  row.type = SummaryTableWindow::kType;
  row.build = BuildSummaryTableWindow;
  AppRegisterWindow(218, row);
  AppRegisterWindow(3103, row);
}
