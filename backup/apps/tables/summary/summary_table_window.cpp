// The summary table window.

#include "backup/apps/tables/summary/summary_table_window.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/apps/graph/editor/graph_function_items.h"
#include "backup/apps/graph/mode_status_bar.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/settings/graph_store_items.h"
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

// Shows the summary matrix in a table grid and rebuilds it on commands, setting changes and
// dropped expressions. Commands arrive in Message, which looks up the selected graph function with
// FindFunction, or keeps a dropped one, and hands over to BuildAndShow. The function text, its
// formula line and the layout flag are the shared state: an empty function means there is nothing
// to build, and the layout flag tells point columns from interval columns. After the matrix
// changes, RebuildCells must run before RefreshCells, since the latter fills the labels the former
// made. Cursor moves pass the x of the column on to a graph window in the other pane.
constexpr int kSummaryNoFunctions = 49;
constexpr int kSummaryFunctionType = 117;
constexpr int kSummaryKeyShowPoint = 602;
constexpr char kSummaryCutMark[] = "\xEE\x8F";

const GuiFont* SummarySmallFont() {
  const GuiFont* font = GuiGetFont(6);
  return font != nullptr ? font : GuiDefaultFont();
}

// A click carries its id twice, in the code and as 16 * id + 136 in the type; id 3114 has type
// 49960. Both must agree, so another message with the same code is not taken for a click.
bool SummaryIsClickSignal(const GuiMessage& m) {
  return m.type >= 136 && (m.type - 136) % 16 == 0 && (m.type - 136) / 16 == m.code;
}

bool SummaryItemExists() { return GraphItemExists("system", kSummaryItem) != 0; }

// Menu tables run from the last entry on screen to the first.
constexpr std::uint16_t kSummaryOn = gui_menu::kEnabled;
const MenuFullItem kSummaryGraphMenu[] = {
    {"", 793, 3110, kSummaryOn, nullptr}, {"", 792, 3097, kSummaryOn, nullptr}, {nullptr, 0, 0, 0, nullptr}};
const MenuFullItem kSummaryTableMenu[] = {
    {"", 760, 3011, kSummaryOn, nullptr}, {"", -1, 0, gui_menu::kSeparator, nullptr},
    {"", 797, 3113, kSummaryOn, nullptr}, {"", 794, 3114, kSummaryOn, nullptr}, {nullptr, 0, 0, 0, nullptr}};
const MenuFullItem kSummaryMenuBar[] = {
    {"", 110, 0, kSummaryOn, kSummaryTableMenu}, {"", 19, 0, kSummaryOn, kSummaryGraphMenu},
    {"", 41, 0, kSummaryOn, kTableEditMenu}, {nullptr, 0, 0, 0, nullptr}};

}  // namespace

// Takes characters while the text plus 6 still fits, then swaps the last one for the cut mark.
// With 6 units per character and a column of 30, "abcdef" is too wide; "abc" is taken (18 + 6 is
// below 30), "abcd" is not (24 + 6), and the result is "ab" and the mark. If not even one
// character fits, the mark stands alone.
std::string SummaryFitCellText(const std::string& text, int columnWidth,
                               const std::function<int(const std::string&)>& widthOf) {
  if (widthOf(text) < columnWidth) return text;
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    // A lead byte that ends the text counts as one byte, so the step stays inside the string.
    const std::size_t step = b >= 0x80 && b != 0xFF && i + 1 < text.size() ? 2 : 1;
    const std::string next = out + text.substr(i, step);
    if (widthOf(next) + 6 >= columnWidth) break;
    out = next;
    i += step;
  }
  // The last character taken gives way to the cut mark.
  if (!out.empty()) {
    // The start of the last character is found from the front, because a trail byte may itself
    // look like a lead byte when read from the end.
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
    : TableWindow(pane, main, kType, kSummaryItem) {
  SetTypeCode(kType);
  // A table left from before a change of the memory store is not shown.
  if (McsTestChangedFor(kType) == 1) McsDeleteItem("system", kSummaryItem);
  second_ = SysGetSetupFlag(10) == 1;
  // A table may already exist, and its layout is not stored with it, so the automatic view setting
  // stands in until Build takes the layout from the analysis.
  automaticLayout_ = GraphGetAutoView() == 1 ? 1 : 0;
  // A table that is already there gets its function text and formula line back from the graph
  // functions.
  if (SummaryItemExists()) FindFunction();
  RebuildCells();
  RefreshCells();
}

const MenuFullItem* SummaryTableWindow::MenuPart() { return kSummaryMenuBar; }

void SummaryTableWindow::OnMenuOwnerGained() {
  AppWorkWindow::OnMenuOwnerGained();
  if (auto* bar = dynamic_cast<ModeStatusBar*>(StatusBar())) bar->ShowModes();
  // A function whose table is gone is dropped through DeleteTable, so no formula stays above an
  // empty grid. With a table, or with no function, the cells are just filled again.
  if (SummaryItemExists() || function_.empty()) {
    RefreshCells();
  } else {
    DeleteTable();
  }
  // The rebuild is queued as a ReTable click and runs later through Message. If the function has
  // just been cleared above, that click ends there without building.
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

std::vector<std::uint16_t> SummaryTableWindow::IconIds() const { return {3097, 3110, 208, 1905, 3005, 1904}; }

// The table shows a single function, so whatever the column, the source is the first one.
int SummaryTableWindow::ColumnToSource(int index) const {
  (void)index;
  return 0;
}

int SummaryTableWindow::SourceToColumn(int source) const {
  (void)source;
  return 1;
}

int SummaryTableWindow::ColumnsPerSource(std::uint32_t flags, bool derivatives) const {
  (void)flags;
  (void)derivatives;
  return 2;
}

// The layout goes along because it decides which columns of the matrix are points.
int SummaryTableWindow::Generate() { return SummaryPointsToTable(automaticLayout_ == 1); }

// The derivative texts stay behind until the next build; they do no harm, as CellLabelId gives out
// row-name ids just while there is a function.
void SummaryTableWindow::DropSources() {
  function_.clear();
  formula_.clear();
}

// Takes the first selected function of the active sheet. If that one has an unsupported type, the
// search ends with 117 instead of trying the next, and the old function text stays; Message then
// clears it through DeleteTable.
int SummaryTableWindow::FindFunction() {
  const int sheet = GraphGetActiveSheet();
  for (int i = 1; i <= 20; ++i) {
    // Each sheet holds 20 numbers: sheet 0 covers 1 to 20, sheet 1 covers 21 to 40.
    const int n = i + 20 * sheet;
    const char* body = nullptr;
    const char* secondBody = nullptr;
    GraphFunctionAttr attr;
    if (GraphFindFunction(n, &body, &secondBody, &attr) == 0 || attr.selected != 1) continue;
    const int kind = attr.kind;
    if (kind != 3123 && kind != 3127 && kind != 3129 && kind != 3131 && kind != 3133) return kSummaryFunctionType;
    // The body is kept in token form, while the table is built from display text, so it is
    // converted here.
    CalcString display;
    TokStringFromTokenForm(display, body != nullptr ? body : "");
    function_ = display.Text();
    char name[32] = {};
    GraphFunctionVarName(name, kind, n);
    // The relation is appended to the name in the same buffer, and the body follows it in the
    // formula line.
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
  // On failure the derivative texts and the layout keep their old values; they change together
  // after a successful build.
  if (code != 0) return code;
  first_ = result.first;
  secondText_ = result.second;
  automaticLayout_ = result.automaticLayout;
  return 0;
}

int SummaryTableWindow::BuildAndShow() {
  if (const int code = Build(); code != 0) {
    // DeleteTable also clears the function, so after a failed build ReTable does nothing until
    // command 3102 or 3103 looks the function up again.
    DeleteTable();
    AppShowError(code, 0);
    return code;
  }
  // The new table may have fewer columns or rows, so the cursor returns to its start before the
  // labels are made.
  ResetCursor();
  RebuildCells();
  RefreshCells();
  return 0;
}

void SummaryTableWindow::DeleteTable() {
  // The item must go first, because the rebuild and refresh below take their size and texts from
  // it.
  McsDeleteItem("system", kSummaryItem);
  DropSources();
  ResetCursor();
  RebuildCells();
  RefreshCells();
}

// Column 0 holds the row names. After it the automatic layout starts with an interval, making 2,
// 4, 6 the points; the fixed one starts with a point, making them 1, 3, 5.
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
    // A point cell shows its value as a formatted number; the simplified text stored beside it
    // appears in the edit line through CursorText.
    return TableCellText(value, digits_);
  }
  // Interval cells hold signs and arrows and column 0 has already returned, so it is the text that
  // is fitted here, measured in the small font.
  const Widget* measure = panel_;
  return SummaryFitCellText(text, grid_.columnWidth, [measure](const std::string& t) {
    return measure->TextWidth(t.c_str(), SummarySmallFont());
  });
}

std::uint16_t SummaryTableWindow::CellAlignment(int row, int column) const {
  if (column <= 0) return gui_button::kLeftAligned;
  const std::string text = ShownCellText(row, column);
  if (IsPointColumn(column)) {
    // "Error" is recognized by its first letter and set to the left; numbers go to the right.
    return text.rfind('E', 0) == 0 ? gui_button::kLeftAligned : gui_button::kRightAligned;
  }
  const auto lead = static_cast<unsigned char>(text.empty() ? 0 : text[0]);
  // A single sign or arrow may take one or two bytes; a cell of exactly one character gets its own
  // style, an empty or longer one is set to the left.
  const std::size_t one = lead >= 0x80 && lead != 0xFF ? 2 : 1;
  return !text.empty() && text.size() == one ? gui_button::kCaptionButton : gui_button::kLeftAligned;
}

void SummaryTableWindow::NotifyGraphCursor(const BcdReal& x, int end) {
  AppMainWindow* main = MainWindow();
  const AppWorkWindow* other = main != nullptr ? main->OtherPane(this) : nullptr;
  if (other == nullptr || other->typeCode != GraphWindow::kType) return;
  // The graph reads the x through LinkedX when the signal arrives.
  linkedX_ = x;
  // Row and column are passed as 0, since the graph takes its position from the stored x and not
  // from a cell. The x must be set before this call.
  TableWindow::NotifyGraphCursor(0, 0, end);
}

void SummaryTableWindow::NotifyCursorColumn() {
  // The column of row names has no x to trace.
  if (grid_.onVariableColumn) return;
  std::string text;
  BcdReal x{};
  // The cursor's matrix column is lowered by one to get the table column, which counts from 0. Row
  // 0 holds the x, which for an interval is its sample.
  if (!SummaryReadCell(0, TableCursorMatrixColumn(grid_) - 1, &text, &x)) return;
  NotifyGraphCursor(x, 0);
}

void SummaryTableWindow::TableSize(int* rows, int* columns) {
  // The result is not needed: without an item the sizes are still set, to one column of names, and
  // the grid takes them over.
  SummaryTableSize(second_, rows, columns);
  grid_.rows = *rows;
  grid_.columns = *columns;
}

std::string SummaryTableWindow::RowName(int row, int rows) const {
  if (row == 0) return "x";
  // The last row is tested before the middle ones, so a table of three rows goes from f'(x)
  // straight to f(x).
  if (row == rows - 1) return "f(x)";
  return row == 1 ? "f\xED\xE1(x)" : "f\xED\xE2(x)";
}

void SummaryTableWindow::RebuildCells() { RebuildLabels(false, 0xA041); }

std::uint16_t SummaryTableWindow::CellLabelId(int column, int row) const {
  // Rows count from 1 here with x as the first, so rows 2, 3 and 4 get kRowNameId, + 1 and + 2.
  // These ids let Message and CursorText tell which function a name stands for.
  if (column == 0 && row > 1 && !function_.empty()) return static_cast<std::uint16_t>(kRowNameId + row - 2);
  return TableWindow::CellLabelId(column, row);
}

std::string SummaryTableWindow::CursorText(int row, int column, std::uint16_t labelId) const {
  if (labelId == kRowNameId) return first_;
  // The second name is f'' when its row is shown; otherwise f has moved up into its place.
  if (labelId == kRowNameId + 1) return second_ ? secondText_ : function_;
  if (labelId == kRowNameId + 2) return function_;
  if (column == 0) return "x";
  std::string text;
  BcdReal value{};
  SummaryReadCell(row, column, &text, &value);
  return text;
}

void SummaryTableWindow::RefreshCells() {
  int rows = 0, columns = 0;
  TableSize(&rows, &columns);
  const bool item = SummaryItemExists();
  // If the number of labels does not match the view, they are made again and filled in a second
  // pass.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const std::vector<TextLabel*> labels = CellLabels();
    std::size_t next = 0;
    bool ranOut = false;
    for (int i = 0; i < grid_.visibleColumns && !ranOut; ++i) {
      // The names stay in the first place while the rest scrolls: with firstColumn at 3, the
      // places after it show table columns 3, 4 and so on.
      const int column = i == 0 ? 0 : grid_.firstColumn + i - 1;  // table column
      for (int j = 1; j <= grid_.visibleRows && grid_.firstRow + j - 1 <= rows; ++j) {
        if (next >= labels.size()) {
          ranOut = true;
          break;
        }
        TextLabel* label = labels[next++];
        const int row = grid_.firstRow + j - 2;  // from 0
        // Without a table the names come from RowName, so the empty grid still shows its rows.
        const std::string text =
            column == 0 ? TableShownName(item ? ShownCellText(row, 0) : RowName(row, rows)) : ShownCellText(row, column);
        const std::uint16_t bit = CellAlignment(row, column);
        // The old alignment bits are cleared first, or they would mix with the new ones.
        label->SetStyle(static_cast<std::uint16_t>((label->style & ~0x00E0) | bit));
        label->SetText(text.c_str());
        // The first place shows the cursor just while it is on the names column.
        const bool cursor = grid_.cursorColumn == i + 1 && grid_.cursorRow == j && (i != 0 || grid_.onVariableColumn);
        MarkCursorLabel(label, cursor);
        if (cursor) {
          // The edit line's font has no prime either: the row name is shown as
          // the label shows it.
          SetEditText(function_.empty() ? TableShownName(RowName(row, rows)).c_str()
                                        : CursorText(row, column, label->Id()).c_str());
        }
      }
      // The table's last column has been filled: with 6 columns and firstColumn at 1 this stops
      // after place 5.
      if (i >= columns - grid_.firstColumn) break;
    }
    // Labels left over from a larger view are made again too.
    if (!ranOut && next == labels.size()) break;
    RebuildCells();
  }
  // The test is on the function, because the formula text can outlast it when FindFunction finds
  // nothing selected.
  SetFormulaText(function_.empty() ? "" : formula_.c_str());
  editLine_->InvalidateBounds();
  ShowRefreshed();
}

std::string SummaryTableWindow::EditText() const {
  const char* t = editLine_->Text();
  return t != nullptr ? t : "";
}

bool SummaryTableWindow::KeyInput(GuiMessage& message) {
  if (message.code == kSummaryKeyShowPoint) {
    NotifyCursorColumn();
    return true;
  }
  // The base moves the cursor and ends the graph's link on Esc; without a
  // function the left key climbs like the up key.
  GuiMessage key = message;
  if (function_.empty() && key.code == kTableKeyLeft) key.code = kTableKeyUp;
  if (!TableWindow::KeyInput(key)) return false;
  // Other keys the base handles do not move the graph's trace from here.
  if (key.code >= kTableKeyUp && key.code <= kTableKeyRight) NotifyCursorColumn();
  return true;
}

// A release after the window lost the focus: the expression dragged from
// the focused widget becomes the function (it has no graph: "y=" in the
// formula line) and its table is built.
bool SummaryTableWindow::Drop() {
  CalcString text;
  // Without a dragged text the release is not used up, and Message passes it on to the base.
  if (!AppAskDraggedText(this, text)) return false;
  // The expression is evaluated first, so the table is built from its result and not from the text
  // as dragged.
  AppEvalStringInPlace(text);
  McsTestChangedFor(kType);
  GuiGetRoot()->SetFocus(this);
  // Messages already queued for this window are dropped, among them a ReTable that
  // OnMenuOwnerGained may have pushed; the table is built directly below.
  GuiGetMessageQueue()->PurgeTarget(this);
  needsRefresh_ = false;
  function_ = text.Text();
  // The "y=" start marks a dropped expression: ReTable then builds it without a lookup, and Link
  // opens no graph for it.
  formula_ = "y=" + function_;
  if (function_.empty()) {
    DeleteTable();
    return true;
  }
  BuildAndShow();
  return true;
}

// Commands are tried first, then setting changes, clicks on row names, clicks on cells and a drop;
// what is left goes to the base. A build command answers 0 on success and 1 otherwise, and the
// DispSmryTbl program command relies on that.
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
        // The lookup comes before the build, so a changed selection or an edited function is
        // picked up.
        if (const int code = FindFunction(); code != 0) {
          DeleteTable();
          AppShowError(code, 0);
          return 1;
        }
        return BuildAndShow() == 0 ? 0 : 1;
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
        // graph window plots. A failed generation ends as every failed
        // table generation does: the table goes, then the code is shown,
        // and no graph opens.
        if (SummaryItemExists()) {
          SysSetSetupFlag(31, 0);
          if (const int code = Generate(); code != 0) {
            DeleteTable();
            AppShowError(code, 0);
            return 1;
          }
        } else {
          // Without a summary table the number table is removed, so the graph window opened next
          // finds no points from an earlier one.
          McsDeleteItem("system", "\xE4\x2F");
        }
        AppOpenWindow(3110, nullptr, 1);
        return 1;
      default:
        break;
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
      // A window that is not current does nothing here.
      if (owner != nullptr && owner->MenuOwner() == this && SummaryItemExists()) {
        GuiMessage m(static_cast<std::uint16_t>(3114 * 16 + 136), this);
        m.code = 3114;
        // The rebuild waits in the queue as a ReTable click, while the graph link is ended at
        // once.
        GuiGetMessageQueue()->Push(m);
        EndGraphLink();
      }
    }
    return 1;
  }
  if (SummaryIsClickSignal(message) && message.code >= kRowNameId && message.code <= kRowNameId + 2) {
    // A row name: the cursor goes onto it, the edit line shows its function.
    grid_.cursorColumn = 1;
    // The first row name below x belongs to row 2, matching the ids given out by CellLabelId.
    grid_.cursorRow = message.code - kRowNameId + 2;
    grid_.onVariableColumn = true;
    RefreshCells();
    return 1;
  }
  if (SummaryIsClickSignal(message) && message.code >= kCellId && message.code <= TableGridPanel::kLastCellId) {
    // A cell: the base moves the cursor onto it; the graph beside follows.
    const std::uint16_t handled = TableWindow::Message(message);
    NotifyCursorColumn();
    return handled;
  }
  if (message.type == GuiMessage::kPenUp && needsRefresh_ && Drop()) return 1;
  return TableWindow::Message(message);
}

void SummaryTableRegisterWindows() {
  // Both requests share one row and so lead to the same window type; the program command opens the
  // window with 218 and then sends it 3103 to build.
  const AppWindowRow row = AppWindowRowOf<SummaryTableWindow>(SummaryTableWindow::kType);
  AppRegisterWindow(218, row);
  AppRegisterWindow(3103, row);
}
