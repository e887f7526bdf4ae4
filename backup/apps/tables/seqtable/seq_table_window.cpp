// The sequence table window.

#include "backup/apps/tables/seqtable/seq_table_window.h"

#include <cstring>
#include <new>
#include <vector>

#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/apps/graph/mode_status_bar.h"
#include "backup/apps/graph/sequence/sequence_definitions.h"
#include "backup/apps/graph/sequence/sequence_table.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/window/graph_icon_bar.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/apps/tables/grid/table_cursor.h"
#include "backup/apps/tables/grid/table_grid_panel.h"
#include "backup/framework/editing/edit_line.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_tool_bar.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_marks.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/tokens/tok_expand.h"
#include "backup/memstore/tokens/tok_statement.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/message_window.h"
#include "backup/widgets/text_mixin.h"
#include "backup/widgets/widget_geometry.h"

namespace {

constexpr int kSeqEditLineRows = 16;
constexpr int kSeqTallRows = 120;
constexpr char kSeqTable[] = "\xE4\x47";
constexpr int kSeqReTable = 3115;
constexpr int kSeqDeleteTable = 3113;
constexpr int kSeqClearAll = 1914;
constexpr int kSeqNoSequences = 52;
constexpr std::uint16_t kSeqRefresh = 3841;
constexpr std::uint16_t kSeqTableIconIds[] = {3111, 3112, 210, 216, 3006, 1905, 1904};

bool SeqIsClickSignal(const GuiMessage& m) {
  return m.type >= 136 && (m.type - 136) % 16 == 0 && (m.type - 136) / 16 == m.code;
}

bool SeqConfirmDelete() {
  const char* title = SysMessageText(123);
  const char* text = SysMessageText(161);
  auto* box = new (std::nothrow) MessageWindow(title != nullptr ? title : "", text != nullptr ? text : "", 1058, 0,
                                               nullptr, nullptr);
  return box != nullptr && box->RunModalAndDestroy() == gui_id::kOk;
}

// Cell (row, column) from 1; false when the element is missing.
bool SeqCell(int row, int column, BcdReal* value) {
  std::uint32_t rows = 0, columns = 0;
  if (McsGetMatrixDims("system", kSeqTable, nullptr, nullptr, nullptr, nullptr, &rows, &columns) != 0) return false;
  if (row < 1 || column < 1 || static_cast<std::uint32_t>(row) > rows || static_cast<std::uint32_t>(column) > columns) {
    return false;
  }
  return GraphReadMatrixReal("system", kSeqTable, row, column, value) == 0;
}

std::string SeqCellText(const BcdReal& v, int digits) {
  if (BcdKindOf(v) != BcdKind::Finite) return "";
  char text[40] = {};
  TxtFormatRealAs(v, text, digits + 1, 0, digits);
  return text;
}

std::string SeqFullText(const BcdReal& v) {
  if (BcdKindOf(v) != BcdKind::Finite) return "";
  char text[40] = {};
  TxtFormatReal(v, text);
  return text;
}

const GuiFont* SeqSmallFont() {
  const GuiFont* font = GuiGetFont(6);
  return font != nullptr ? font : GuiDefaultFont();
}

std::string SeqMessage(int number, const char* fallback) {
  const char* text = SysMessageText(number);
  return text != nullptr && text[0] != '\0' ? text : fallback;
}

// a(n) or a(n)E with the source's letter.
std::string SeqTermName(int number, int kindByte) {
  std::string name(1, static_cast<char>('a' + number - 1));
  name += "\xEC\xFE";
  if (kindByte == 11) name += "E";
  return name;
}

int SeqKindByte(int kind) {
  if (kind == kSeqExplicit) return 11;
  return SeqIsTwoTerm(kind) ? 10 : 9;
}

AppWorkWindow* BuildSeqTableWindow(const Rect& pane, AppMainWindow* main) { return new SeqTableWindow(pane, main); }
int SeqTableVariant(const AppWorkWindow* w) {
  const auto* table = dynamic_cast<const SeqTableWindow*>(w);
  return table != nullptr ? table->Variant() : 0;
}

}  // namespace

SeqTableWindow::SeqTableWindow(const Rect& pane, AppMainWindow* main) : AppWorkWindow(pane, nullptr, nullptr, main) {
  SetTypeCode(kType);
  const Rect& c = client;
  editLine_ = new EditLine(geo::Make(c.left, c.bottom - kSeqEditLineRows + 1, c.right, c.bottom), "", 2600, 0x2102,
                           0xC00);
  Add(editLine_, 0);
  panel_ = new TableGridPanel(geo::Make(c.left, c.top, c.right, c.bottom - kSeqEditLineRows), 0, this);
  Add(panel_, 0);
  ApplyColumnSetting();
  grid_.onVariableColumn = true;
  // A table left from before a change of the memory store is not shown.
  if (McsTestChangedFor(kType) == 1) McsDeleteItem("system", kSeqTable);
  if (McsFindItem("system", kSeqTable, nullptr, nullptr, nullptr, nullptr) == 0) {
    CollectSources();
    pending_ = kSeqReTable;
    viewMode_ = SeqGetViewMode();
    sums_ = SysGetSetupFlag(7) == 1;
  }
}

::StatusBar* SeqTableWindow::CreateStatusBar() { return new ModeStatusBar(0); }

AppToolBar* SeqTableWindow::CreateToolBar() {
  AppToolBar* bar = AppWorkWindow::CreateToolBar();
  if (bar == nullptr) return nullptr;
  for (std::uint16_t id : kSeqTableIconIds) {
    bar->AddToPage(new BitmapButton(0, 0, &GraphIconPicture(id), id, gui_button::kEnabled, 1), 0, 0);
  }
  return bar;
}

void SeqTableWindow::CollectSources() {
  const int kind = SeqCurrentKind();
  sources_.clear();
  for (int i = 1; i <= 3; ++i) {
    std::string tokens;
    int selection = 0;
    if (SeqQueryDefinition(i, &tokens, &selection, kind) == 0 || selection == 0) continue;
    sources_.push_back(SeqTableSource{i, SeqKindByte(kind), tokens});
  }
}

void SeqTableWindow::DeleteTable() {
  McsDeleteItem("system", kSeqTable);
  sources_.clear();
  pending_ = 0;
  grid_.firstRow = 1;
  grid_.cursorRow = 1;
  grid_.firstColumn = 1;
  grid_.cursorColumn = 1;
  grid_.onVariableColumn = true;
  ShowCursorValue();
  InvalidateBounds();
  Draw();
}

int SeqTableWindow::Regenerate() {
  sums_ = SysGetSetupFlag(7) == 1;
  viewMode_ = SeqGetViewMode();
  if (viewMode_ < 0 || viewMode_ > 4) viewMode_ = 0;
  CollectSources();
  int code = kSeqNoSequences;
  if (!sources_.empty()) code = SeqTableGenerate();
  SysBusyClockStop();
  if (code != 0) {
    DeleteTable();
    AppShowError(code, 0);
    return code;
  }
  grid_.firstRow = 1;
  grid_.cursorRow = 1;
  grid_.firstColumn = 1;
  grid_.cursorColumn = 1;
  grid_.onVariableColumn = true;
  pending_ = kSeqReTable;
  ShowCursorValue();
  InvalidateBounds();
  Draw();
  return 0;
}

int SeqTableWindow::GroupWidth() const { return SeqGroupWidth(viewMode_, sums_); }

std::string SeqTableWindow::ColumnName(int index) const {
  if (index <= 0) return "n";
  if (sources_.empty()) return SeqTermName(1, 9);
  const int source = ColumnToSource(index);
  if (source < 0 || source >= static_cast<int>(sources_.size())) return "";
  const SeqTableSource& s = sources_[static_cast<std::size_t>(source)];
  const std::string term = SeqTermName(s.number, s.kindByte);
  int position = (index - 1) % GroupWidth();
  if (position == 0) return term;
  if (sums_) {
    if (position == 1) return "\xEC\x78" + term;
    --position;
  }
  switch (viewMode_) {
    case 1: return SeqMessage(798, "Dfrnce");
    case 2: return SeqMessage(799, "Quot");
    case 4: return SeqMessage(800, "Sum");
    case 3: return position == 1 ? SeqMessage(798, "Dfrnce") : SeqMessage(799, "Quot");
    default: return term;
  }
}

std::string SeqTableWindow::ColumnFormula(int index) const {
  if (index <= 0 || grid_.onVariableColumn || sources_.empty()) return "";
  const int source = ColumnToSource(index);
  if (source < 0 || source >= static_cast<int>(sources_.size())) return "";
  const SeqTableSource& s = sources_[static_cast<std::size_t>(source)];
  std::string name(1, static_cast<char>('a' + s.number - 1));
  name += "\xEC\xFE";
  if (s.kindByte == 9) name += "\xEC\xFA\xEC\xF1";
  if (s.kindByte == 10) name += "\xEC\xFA\xEC\xF2";
  if (s.kindByte == 11) name += "E";
  std::vector<char> text(kTokLineBytes + 1, '\0');
  if (TokTokensToText(s.tokens.c_str(), text.data(), nullptr) != 0) text[0] = '\0';
  return name + "=" + text.data();
}

void SeqTableWindow::ApplyColumnSetting() {
  const int flag = SysGetSetupFlag(6);
  grid_.visibleColumns = flag == 1 ? 3 : flag == 2 ? 4 : 2;
  grid_.columnWidth = (geo::Width(panel_->bounds) - 23) / grid_.visibleColumns;
  digits_ = flag == 0 ? 9 : flag == 1 ? 6 : 4;
  grid_.visibleRows = VisibleRows();
}

int SeqTableWindow::VisibleRows() const { return geo::Height(bounds) >= kSeqTallRows ? 16 : 5; }

void SeqTableWindow::Resize(const Rect& rect) {
  AppWorkWindow::Resize(rect);
  if (panel_ == nullptr || editLine_ == nullptr) return;
  const Rect& c = client;
  editLine_->Resize(geo::Make(c.left, c.bottom - kSeqEditLineRows + 1, c.right, c.bottom));
  panel_->Resize(geo::Make(c.left, c.top, c.right, c.bottom - kSeqEditLineRows));
  ApplyColumnSetting();
  if (grid_.cursorRow > grid_.visibleRows) {
    grid_.firstRow += grid_.cursorRow - grid_.visibleRows;
    grid_.cursorRow = grid_.visibleRows;
  }
  RefreshCells();
}

void SeqTableWindow::TableSize(int* rows, int* columns) {
  std::uint32_t r = 0, n = 0;
  if (pending_ == 0 || McsGetMatrixDims("system", kSeqTable, nullptr, nullptr, nullptr, nullptr, &r, &n) != 0) {
    r = 0;
    n = 0;
  }
  grid_.rows = static_cast<int>(r);
  grid_.columns = static_cast<int>(n);
  *rows = grid_.rows;
  *columns = grid_.columns;
}

void SeqTableWindow::ShowCursorValue() {
  if (editLine_ == nullptr) return;
  BcdReal v{};
  const int row = grid_.firstRow + grid_.cursorRow - 1;
  const int column = TableCursorMatrixColumn(grid_);
  editLine_->SetText(pending_ != 0 && SeqCell(row, column, &v) ? SeqFullText(v).c_str() : "");
  if (panel_ != nullptr && panel_->FormulaLine() != nullptr) {
    panel_->FormulaLine()->SetText(pending_ != 0 ? ColumnFormula(column - 1).c_str() : "");
  }
}

void SeqTableWindow::RefreshCells() {
  ShowCursorValue();
  InvalidateBounds();
  Draw();
}

void SeqTableWindow::FocusFromGrid() {
  AppMainWindow* main = MainWindow();
  if (main != nullptr && main->MenuOwner() != this) MoveFocusTo(this);
}

std::uint16_t SeqTableWindow::GridMessage(GuiMessage& message) { return Message(message); }

void SeqTableWindow::Draw() {
  int rows = 0, columns = 0;
  TableSize(&rows, &columns);
  panel_->UpdateScrollBars();
  AppWorkWindow::Draw();
}

void SeqTableWindow::DrawCells(Widget& p) {
  const TableGridState& g = grid_;
  const ColorSet ink(1, 0, ColorSet::kFilled);
  const ColorSet inverse(0, 1, ColorSet::kFilled);
  const int left = panel_->bounds.left + 6;
  const int top = panel_->bounds.top + 10;
  for (int i = 0; i < g.visibleColumns && (i == 0 || g.firstColumn + i <= g.columns); ++i) {
    const int col = i == 0 ? 0 : g.firstColumn + i - 1;
    const int x = left + i * g.columnWidth;
    p.DrawText(x + 2, top, ColumnName(col).c_str(), ink, SeqSmallFont());
    p.DrawLine(x + 2, top + g.rowHeight, x + g.columnWidth - 3, top + g.rowHeight, ColorSet(1, 0, 0));
    for (int r = 0; r < g.visibleRows && g.firstRow + r <= g.rows; ++r) {
      BcdReal v{};
      if (!SeqCell(g.firstRow + r, col + 1, &v)) continue;
      const bool cursor = r + 1 == g.cursorRow && i + 1 == g.cursorColumn && (i > 0 || g.onVariableColumn);
      p.DrawText(x + 2, top + g.rowHeight + 3 + r * g.rowHeight, SeqCellText(v, digits_).c_str(),
                 cursor ? inverse : ink, SeqSmallFont());
    }
  }
}

std::uint16_t SeqTableWindow::Message(GuiMessage& message) {
  const bool click = SeqIsClickSignal(message);
  if (click && (message.code == 210 || message.code == 216 || message.code == 3006 || message.code == 3111 ||
                message.code == 3112)) {
    AppOpenWindow(message.code, nullptr, 1);
    return 1;
  }
  if (message.type == kSeqRefresh) {
    const int code = message.code;
    if (code == 1907 || code == 1911) {
      if (auto* bar = dynamic_cast<ModeStatusBar*>(StatusBar())) bar->ShowModes();
    }
    if (code == 1904 || code == 1907 || code == 1910 || code == 1911 || code == 1914) {
      AppMainWindow* main = MainWindow();
      if (main != nullptr && main->MenuOwner() == this && GuiGetMessageQueue()->QuitFlag() == 0) {
        GuiMessage retable(static_cast<std::uint16_t>(kSeqReTable * 16 + 136), this);
        retable.code = kSeqReTable;
        GuiGetMessageQueue()->Push(retable);
      }
      return 1;
    }
    return AppWorkWindow::Message(message);
  }
  if (click && message.code >= 3104 && message.code <= 3108) {
    SeqSetViewMode(message.code - 3104);
    return Regenerate() == 0 ? 0 : 1;
  }
  if (click && message.code == kSeqReTable) return Regenerate() == 0 ? 0 : 1;
  if (click && message.code == kSeqDeleteTable) {
    if (SeqConfirmDelete()) DeleteTable();
    return 1;
  }
  if (click && message.code == kSeqClearAll) {
    if (AppConfirmClearAll() == gui_id::kOk) DeleteTable();
    return 1;
  }
  if (message.type == GuiMessage::kKey && message.code >= kTableKeyUp && message.code <= kTableKeyRight) {
    int rows = 0, columns = 0;
    TableSize(&rows, &columns);
    if (rows > 0) TableMoveCursor(grid_, message.code, rows, columns);
    panel_->UpdateScrollBars();
    RefreshCells();
    return 1;
  }
  return AppWorkWindow::Message(message);
}

void SeqTableRegisterWindows() {
  AppWindowRow row;
  row.type = SeqTableWindow::kType;
  row.variant = SeqTableWindow::kVariant;
  row.build = BuildSeqTableWindow;
  row.variantOf = SeqTableVariant;
  AppRegisterWindow(3003, row);
  for (int id = 3104; id <= 3108; ++id) AppRegisterWindow(id, row);
}
