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

constexpr char kSeqTable[] = "\xE4\x47";
// ReTableCommand() in the header returns the same number as a literal, so the two have to change
// together.
constexpr int kSeqReTable = 3115;
// Regenerate() reports this code when no sequence is selected, without trying to generate.
constexpr int kSeqNoSequences = 52;

// Menu tables run from the last entry on screen to the first.
constexpr std::uint16_t kSeqMenuOn = gui_menu::kEnabled;
const MenuFullItem kSeqGraphMenu[] = {
    {"", 793, 3112, kSeqMenuOn, nullptr}, {"", 792, 3111, kSeqMenuOn, nullptr}, {nullptr, 0, 0, 0, nullptr}};
const MenuFullItem kSeqTableMenu[] = {
    {"", 760, 3010, kSeqMenuOn, nullptr}, {"", -1, 0, gui_menu::kSeparator, nullptr},
    {"", 797, 3113, kSeqMenuOn, nullptr}, {"", 794, kSeqReTable, kSeqMenuOn, nullptr},
    {"", -1, 0, gui_menu::kSeparator, nullptr}, {"", 766, 3119, kSeqMenuOn, nullptr},
    {nullptr, 0, 0, 0, nullptr}};
const MenuFullItem kSeqMenuBar[] = {
    {"", 110, 0, kSeqMenuOn, kSeqTableMenu}, {"", 19, 0, kSeqMenuOn, kSeqGraphMenu},
    {"", 41, 0, kSeqMenuOn, kTableEditMenu}, {nullptr, 0, 0, 0, nullptr}};

// A click signal's type is 136 + 16 * id, and the id must also equal the message's code: for 3104
// the type is 136 + 49664 = 49800.
bool SeqIsClickSignal(const GuiMessage& m) {
  return m.type >= 136 && (m.type - 136) % 16 == 0 && (m.type - 136) / 16 == m.code;
}

// Falls back when the message is null or empty, so a column header is not left blank.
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

// The result selects the name's form in SeqTermName() and ColumnFormula(); a kind that is neither
// explicit nor two-term counts as 9.
int SeqKindByte(int kind) {
  if (kind == kSeqExplicit) return 11;
  return SeqIsTwoTerm(kind) ? 10 : 9;
}

AppWorkWindow* BuildSeqTableWindow(const Rect& pane, AppMainWindow* main) { return new SeqTableWindow(pane, main); }
// The cast yields null for a null pointer as well as for another window class, and both answer 0.
int SeqTableVariant(const AppWorkWindow* w) {
  const auto* table = dynamic_cast<const SeqTableWindow*>(w);
  return table != nullptr ? table->Variant() : 0;
}

}  // namespace

SeqTableWindow::SeqTableWindow(const Rect& pane, AppMainWindow* main)
    : TableWindow(pane, main, kVariant, kSeqTable) {
  // A table left from before a change of the memory store is not shown.
  if (McsTestChangedFor(kType) == 1) McsDeleteItem("system", kSeqTable);
  // This test comes after the deletion above, so a discarded table leaves the sources empty and
  // the mode and sums at their defaults. A surviving table is shown as stored; only the data its
  // headers need is collected.
  if (ItemExists()) {
    CollectSources();
    pending_ = kSeqReTable;
    viewMode_ = SeqGetViewMode();
    sums_ = SysGetSetupFlag(7) == 1;
  }
  // The cells are built here and not in the base constructor, where virtual calls would not reach
  // this class's overrides.
  RebuildCells();
  RefreshCells();
}

std::vector<std::uint16_t> SeqTableWindow::IconIds() const { return {3111, 3112, 210, 216, 3006, 1905, 1904}; }

void SeqTableWindow::CollectSources() {
  const int kind = SeqCurrentKind();
  sources_.clear();
  for (int i = 1; i <= 3; ++i) {
    std::string tokens;
    int selection = 0;
    // Skipped sequences leave no gap, so a position in sources_ is not a sequence number: with
    // only the second selected, sources_[0].number is 2.
    if (SeqQueryDefinition(i, &tokens, &selection, kind) == 0 || selection == 0) continue;
    sources_.push_back(SeqTableSource{i, SeqKindByte(kind), tokens});
  }
}

// Reads the settings and sources afresh before generating, since the column names depend on them.
// On failure the table is deleted and the code shown and returned, and the steps that rebuild the
// grid are not reached here.
int SeqTableWindow::Regenerate() {
  sums_ = SysGetSetupFlag(7) == 1;
  viewMode_ = SeqGetViewMode();
  if (viewMode_ < 0 || viewMode_ > 4) viewMode_ = 0;
  CollectSources();
  int code = kSeqNoSequences;
  if (!sources_.empty()) code = Generate();
  // Runs on both paths, so the clock is stopped before an error is shown.
  SysBusyClockStop();
  if (code != 0) {
    DeleteTable();
    AppShowError(code, 0);
    return code;
  }
  // The position is settled before the cells are refilled, because RefreshCells() works from the
  // grid state's first row and column.
  ResetCursor();
  pending_ = kSeqReTable;
  RebuildCells();
  RefreshCells();
  return 0;
}

// ColumnsPerSource() and ColumnName() both use this width, which keeps the mapping from column to
// source in step with the position inside a group.
int SeqTableWindow::GroupWidth() const { return SeqGroupWidth(viewMode_, sums_); }

int SeqTableWindow::ColumnsPerSource(std::uint32_t flags, bool derivatives) const {
  (void)flags;
  (void)derivatives;
  return GroupWidth();
}

int SeqTableWindow::Generate() { return SeqTableGenerate(); }

// Column 0 is n; the others are split into groups, one per source. With sums on, view mode 3 and a
// group width of 4, index 7 has position (7 - 1) % 4 = 2, which drops to 1 after the sum column
// and gives the difference header; index 8 gives the quotient.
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
    // Takes the sum column out of the count, so the view mode's extra columns start at 1 with or
    // without sums.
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

// Only the source matters here, so every column of a group shows the same formula, sums and
// differences included.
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
  // If the conversion fails the text is emptied, and the line shows just the name and the equals
  // sign.
  if (TokTokensToText(s.tokens.c_str(), text.data(), nullptr) != 0) text[0] = '\0';
  return name + "=" + text.data();
}

const MenuFullItem* SeqTableWindow::MenuPart() { return kSeqMenuBar; }

std::uint16_t SeqTableWindow::Message(GuiMessage& message) {
  const bool click = SeqIsClickSignal(message);
  if (click && (message.code == 210 || message.code == 216 || message.code == 3006 || message.code == 3111 ||
                message.code == 3112)) {
    AppOpenWindow(message.code, nullptr, 1);
    return 1;
  }
  if (click && message.code >= 3104 && message.code <= 3108) {
    // Codes 3104 to 3108 become modes 0 to 4, so 3107 selects mode 3. The mode is stored first
    // because Regenerate() reads it back from the settings.
    SeqSetViewMode(message.code - 3104);
    return Regenerate() == 0 ? 0 : 1;
  }
  if (click && message.code == kSeqReTable) {
    EndGraphLink();
    // Regenerate() answers 0 on success or an error code, so the message result is 0 after success
    // and 1 after any failure.
    return Regenerate() == 0 ? 0 : 1;
  }
  return TableWindow::Message(message);
}

// One row serves 3003 and the five view mode ids, so all of them build the same class with variant
// 3003. The builder is not given the id; a mode is set when its click signal reaches Message().
void SeqTableRegisterWindows() {
  AppWindowRow row;
  row.type = SeqTableWindow::kType;
  row.variant = SeqTableWindow::kVariant;
  row.build = BuildSeqTableWindow;
  row.variantOf = SeqTableVariant;
  AppRegisterWindow(3003, row);
  for (int id = 3104; id <= 3108; ++id) AppRegisterWindow(id, row);
}
