/*
 * Runs a column of input and result rows held in rows_, and stores it as a memory item. Enter
 * reaches RunFrom through Message; it sets the Answer from the last result above the row, then
 * calls ExecuteRow row by row downward until one fails. An input is evaluated, checked for room
 * and its result placed below; a result row hands its answer to the inputs after it.
 * SetAnswerBefore must come before ExecuteRow, since it sets currentIndex_, which PlaceResult
 * reads. CheckRoom deletes the stored item after measuring it, so rows_ alone holds the history
 * until the next save.
 */
#include "backup/apps/main/history_sheet_window.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_var_bridge.h"
#include "backup/apps/main/history_answers.h"
#include "backup/apps/main/history_store.h"
#include "backup/apps/main/main_menus.h"
#include "backup/apps/varmgr/var_manager_window.h"
#include "backup/framework/controls/choice_box.h"
#include "backup/framework/controls/picture_art.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_tool_bar.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/framework/windows/main_status_bar.h"
#include "backup/matheditor/answer/answer_eval.h"
#include "backup/matheditor/edit/math_edit.h"
#include "backup/matheditor/nodes/math_text_node.h"
#include "backup/memstore/files/mcs_stream.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_memory_info.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/gui_root.h"

namespace {

using namespace history;

// Both the history item and the item with its full answers carry this type; LoadAnswers refuses an
// item of another type.
constexpr std::uint8_t kHistoryItemType = 6;
constexpr int kErrNoMemory = 4;

std::uint16_t Click(std::uint16_t id) { return GuiMessage::SignalType(id, gui_signal::kClicked); }

// When the allocation fails the handle is null; AddRow then skips the insertion and the row keeps
// the edit it was made with.
MathNodeHandle EmptyText() { return MathNodeHandle(new (std::nothrow) MathTextNode("", 0)); }

// The tree of an error text for code 4, shown where a tree cannot be.
MathNodeHandle NoMemoryText() {
  char buffer[256] = {};
  CasErrorText(buffer, kErrNoMemory);
  return AppEvalToMathNode(CalcString(buffer), true, false, 0);
}

// Estimates the bytes a tree adds to the stored history, at 14 per node, or a third of that when
// the root has type 19. Six nodes weigh 84, or 28 under such a root. A null tree weighs nothing.
std::int32_t NodeWeight(const MathNodeHandle& node) {
  if (node.Get() == nullptr) return 0;
  MathSizeCount count;
  node.Get()->CountNodes(count);
  const int d = node.Get()->TypeId() == 19 ? 3 : 1;
  return 14 * count.nodes / d;
}

constexpr char kAnswersFolder[] = "@APLWORK";

// The item beside a history that keeps its result rows' full answers.
std::string AnswersItemName(const std::string& historyItem) { return "a_" + historyItem.substr(0, 6); }

// The focus may be the edit or something inside it, so the search climbs the parents. A null
// widget, or one outside a row, gives null.
HistoryRowBox* RowOfWidget(Widget* w) {
  for (; w != nullptr; w = w->Parent()) {
    if (auto* row = dynamic_cast<HistoryRowBox*>(w)) return row;
  }
  return nullptr;
}

}  // namespace

namespace {

// The application choice among the tool bar's widgets, at any depth.
ChoiceBox* FindSheetAppChoice(Widget* root) {
  // Depth first: a child is tested, then its whole subtree, before its next sibling.
  if (root == nullptr) return nullptr;
  for (Widget* w = root->FirstChild(); w != nullptr; w = w->NextSibling()) {
    if (auto* box = dynamic_cast<ChoiceBox*>(w)) return box;
    if (ChoiceBox* inner = FindSheetAppChoice(w)) return inner;
  }
  return nullptr;
}

}  // namespace

HistorySheetWindow::HistorySheetWindow(const Rect& r, AppMainWindow* main, const char* folder, const char* item)
    : AppWorkWindow(r, nullptr, nullptr, main), folder_(folder), item_(item) {
  SetTypeCode(kTypeCode);
  SetScrollMode(1);
  if (LoadRows()) Relayout();
  // The column must end with an input to type into. A missing or unreadable item leaves rows_
  // empty, and a saved history may end with a result; both get an empty line here.
  if (rows_.empty() || rows_.back()->IsResult()) AddRow(EmptyText(), 0, 0);
  Relayout();
}

// CheckRoom may have deleted the stored item since the last save, so without this save the rows
// would be lost with the window.
HistorySheetWindow::~HistorySheetWindow() { SaveRows(); }

::StatusBar* HistorySheetWindow::CreateStatusBar() { return new (std::nothrow) MainStatusBar(); }

void HistorySheetWindow::InitStatusBar(::StatusBar*) { RefreshStatus(); }

void HistorySheetWindow::RefreshStatus() {
  if (auto* bar = dynamic_cast<MainStatusBar*>(StatusBar())) bar->Update();
}

AppToolBar* HistorySheetWindow::CreateToolBar() {
  AppToolBar* bar = AppWorkWindow::CreateToolBar();
  if (bar == nullptr) return nullptr;
  // The pictures are static because the buttons are handed the address of a bitmap, which must not
  // vanish when this function returns.
  static const PictureArt toggle = PictureArt::OneBit({"##..#", "#..#.", "..#..", ".#..#", "#..##"});
  static const PictureArt insert = PictureArt::OneBit({"..#..", "..#..", "#####", "..#..", "..#.."});
  static const PictureArt manager = PictureArt::OneBit({"####", "#..#", "####", "#..#", "####"});
  const struct {
    const PictureArt* art;
    std::uint16_t id;
  } buttons[] = {{&toggle, kToggleFormat}, {&insert, kInsertUnevaluated}, {&manager, kVariableManager}};
  for (const auto& b : buttons) {
    if (auto* button = new (std::nothrow) BitmapButton(0, 0, &b.art->Bitmap(), b.id, 0x8000, 1)) bar->AddToRow(button, 0);
  }
  Rect choiceRect{0, 0, 31, 15};
  if (auto* box = new (std::nothrow) ChoiceBox(&choiceRect, ApplicationChoices(), 5, 0, 0, 0x8000)) bar->AddToRow(box, 0);
  return bar;
}

const ChoiceRecord* HistorySheetWindow::ApplicationChoices() {
  // One small picture per application; the pick's value is the window
  // type it opens: an editor shows its "=" lines, a window its drawing.
  static const PictureArt graphEditor = PictureArt::OneBit({"#.#..", "#.###", ".#...", ".#.##", "#....", });
  static const PictureArt graph = PictureArt::OneBit({"#....", "#..#.", "#.#.#", "##...", "#####"});
  static const PictureArt conics = PictureArt::OneBit({".###.", "#...#", "#...#", "#...#", ".###."});
  static const PictureArt table = PictureArt::OneBit({"#####", "#.#.#", "#####", "#.#.#", "#####"});
  static const PictureArt sequence = PictureArt::OneBit({"#....", "##...", "###..", "####.", "#####"});
  static const PictureArt geometry = PictureArt::OneBit({"..#..", ".#.#.", "#...#", "#...#", "#####"});
  static const PictureArt graph3dEditor = PictureArt::OneBit({"###..", "..###", ".#...", "#..##", "###.."});
  static const PictureArt graph3d = PictureArt::OneBit({"..###", ".#.##", "###.#", "#.##.", "###.."});
  static const PictureArt statistics = PictureArt::OneBit({"....#", "..#.#", "..#.#", "#.#.#", "#####"});
  static const PictureArt numSolve = PictureArt::OneBit({"#...#", ".#.#.", "..#..", ".#.#.", "#...#"});
  // The entry without a picture closes the list and carries the signal id in place of a window
  // type. Type 206 can be picked although OpensInPlace refuses it, so that pick acts only when a
  // pane already shows such a window.
  static const ChoiceRecord table_[] = {
      {&graphEditor.Bitmap(), 208}, {&graph.Bitmap(), 204},         {&conics.Bitmap(), 211},
      {&table.Bitmap(), 205},       {&sequence.Bitmap(), 210},      {&geometry.Bitmap(), 206},
      {&graph3dEditor.Bitmap(), 209}, {&graph3d.Bitmap(), 207},     {&statistics.Bitmap(), 212},
      {&numSolve.Bitmap(), 217},    {nullptr, kAppChoice},
  };
  return table_;
}

// ---- the row list ----

void HistorySheetWindow::AddRow(const MathNodeHandle& node, int kind, std::uint8_t flag) {
  // The new row starts one unit below the lowest existing row. Its height of 14 is provisional:
  // FitToContent sets the real one once the tree is in.
  int top = client.top;
  for (HistoryRowBox* row : rows_) top = std::max<int>(top, row->bounds.bottom + 1);
  const Rect r{client.left, static_cast<std::int16_t>(top), client.right, static_cast<std::int16_t>(top + 14)};
  auto* row = new (std::nothrow) HistoryRowBox(r, kind);
  if (row == nullptr) return;
  row->SetFormat(flag);
  if (MathEdit* edit = row->Edit()) {
    // A refused tree is replaced by the text of the memory error, so the row still exists and the
    // alternation of inputs and results holds.
    if (node.Get() != nullptr && !edit->InsertNode(node, false)) {
      AppShowCalcError(kErrNoMemory);
      edit->InsertNode(NoMemoryText(), false);
    }
  }
  row->FitToContent();
  Add(row, 1);
  rows_.push_back(row);
}

// Reuses the row below an input, so the rows after it keep their places in the list. The old full
// answer is cleared first, because it belongs to the tree being removed; ExecuteRow stores the new
// one afterwards. Format 3 marks a tree inserted without evaluation.
void HistorySheetWindow::ReplaceResult(HistoryRowBox* row, const MathNodeHandle& node, bool inserted) {
  if (row == nullptr || row->TypeCode() != kRowTypeCode) return;
  row->SetAnswerText("");
  if (MathEdit* edit = row->Edit()) {
    edit->PlaceCursorAt(0, false);
    edit->SelectAll();
    edit->DeleteSelectionNow();
    if (!edit->InsertNode(node, false)) {
      AppShowCalcError(kErrNoMemory);
      edit->InsertNode(NoMemoryText(), false);
    }
  }
  row->SetFormat(inserted ? 3 : 0);
  row->FitToContent();
}

// Stacks the rows from the top of the client area with a gap of one: with top 0 and heights of 14,
// the rows start at 0 and 15. Heights are kept, and a row is narrowed to the client's right edge
// but not widened.
void HistorySheetWindow::Relayout() {
  if (rows_.empty()) return;
  int top = client.top;
  for (HistoryRowBox* row : rows_) {
    Rect r = row->bounds;
    const int height = r.bottom - r.top;
    r.top = static_cast<std::int16_t>(top);
    r.bottom = static_cast<std::int16_t>(top + height);
    if (r.right > client.right) r.right = client.right;
    if (!(r == row->bounds)) {
      // The old rectangle is invalidated before Resize changes bounds; afterwards its position
      // would no longer be known here.
      row->InvalidateRect(row->bounds);
      row->Resize(r);
    }
    top = r.bottom + 1;
  }
  if (HistoryRowBox* current = CurrentRow()) EnsureVisible(current->bounds);
}

// Removes two rows at once, an input and its result, so that the column still begins with an
// input. Each pointer leaves rows_ before its widget is destroyed.
void HistorySheetWindow::TrimOldest() {
  if (rows_.size() < 2) return;
  for (int k = 0; k < 2; ++k) {
    HistoryRowBox* row = rows_.front();
    rows_.erase(rows_.begin());
    Destroy(row);
  }
}

HistoryRowBox* HistorySheetWindow::NextRow(const HistoryRowBox* row) const {
  // A null or unknown row is not found and gives null, so callers can chain NextRow(NextRow(row))
  // without testing the inner call.
  auto it = std::find(rows_.begin(), rows_.end(), row);
  return it == rows_.end() || it + 1 == rows_.end() ? nullptr : *(it + 1);
}

HistoryRowBox* HistorySheetWindow::PrevRow(const HistoryRowBox* row) const {
  auto it = std::find(rows_.begin(), rows_.end(), row);
  return it == rows_.end() || it == rows_.begin() ? nullptr : *(it - 1);
}

// Returns false when the rows could not be stored, which CheckRoom takes as lack of memory. Losing
// the full answers does not count as a failure.
bool HistorySheetWindow::SaveRows() {
  std::vector<HistoryRowRecord> records;
  for (HistoryRowBox* row : rows_) {
    HistoryRowRecord r;
    r.kind = row->Kind();
    r.flag = row->Format();
    if (MathEdit* edit = row->Edit()) edit->GetRoot(r.node);
    records.push_back(r);
  }
  McsStream stream;
  stream.InitWriter(item_.c_str(), folder_.c_str(), kHistoryItemType);
  // The records pass through the stream twice, before and after Finish. They are gathered
  // beforehand so that both passes write the same data.
  HistoryWriteRows(stream, records);
  stream.Finish();
  if (stream.IsWriting() == 0) return false;
  HistoryWriteRows(stream, records);
  if (stream.Ok() == 0) return false;
  SaveAnswers();
  return true;
}

// Only rows that show less than their answer need a record. A failed
// write costs digits after a read-back, never the history itself.
void HistorySheetWindow::SaveAnswers() {
  std::vector<HistoryAnswerRecord> records;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const HistoryRowBox* row = rows_[i];
    const std::string shown = RowText(row, false);
    if (!row->IsResult() || row->AnswerText().empty() || row->AnswerText() == shown) continue;
    records.push_back(HistoryAnswerRecord{static_cast<std::uint16_t>(i), shown, row->AnswerText()});
  }
  // The name is "a_" and the first six characters of the item's name: "History" gives "a_Histor".
  // Histories that agree in those six characters would share one answers item.
  const std::string name = AnswersItemName(item_);
  if (records.empty()) {
    // An item left from an earlier save would describe answers that no longer apply, so it goes
    // when there is nothing to record.
    McsDeleteItem(kAnswersFolder, name.c_str());
    return;
  }
  const std::vector<std::uint8_t> bytes = HistoryEncodeAnswers(records);
  if (McsWriteItem(kAnswersFolder, name.c_str(), kHistoryItemType, static_cast<std::uint32_t>(bytes.size()),
                   bytes.data()) != 0)
    McsDeleteItem(kAnswersFolder, name.c_str());
}

void HistorySheetWindow::LoadAnswers() {
  std::uint8_t type = 0;
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  const std::string name = AnswersItemName(item_);
  // Without a usable item the rows keep an empty answer text, and AnswerOf falls back on what they
  // show.
  if (McsFindItem(kAnswersFolder, name.c_str(), &type, nullptr, &data, &size) != 0 || type != kHistoryItemType) return;
  std::vector<HistoryAnswerRecord> records;
  if (!HistoryDecodeAnswers(data, size, &records)) return;
  for (const HistoryAnswerRecord& r : records) {
    if (r.row >= rows_.size()) continue;
    HistoryRowBox* row = rows_[r.row];
    // The two items are stored separately and may disagree. A full answer is taken only when the
    // row at that index is a result showing the same text as when the record was made.
    if (row->IsResult() && RowText(row, false) == r.shown) row->SetAnswerText(r.full);
  }
}

bool HistorySheetWindow::LoadRows() {
  McsStream stream;
  stream.InitReader(item_.c_str(), folder_.c_str(), kHistoryItemType);
  std::vector<HistoryRowRecord> records;
  if (!HistoryReadRows(stream, &records)) return false;
  for (const HistoryRowRecord& r : records) AddRow(r.node.Get() != nullptr ? r.node : EmptyText(), r.kind, r.flag);
  // The answer records name rows by index, so the rows must be in place first.
  LoadAnswers();
  return !records.empty();
}

// Decides whether a new result fits, before any row is changed. Saving first makes the stored size
// match the present rows, and the growth is the result's text length plus its tree's weight, less
// the weight of the result it replaces. If the item cannot be found after the save, there is no
// size to test and the result is let through.
bool HistorySheetWindow::CheckRoom(std::uint32_t resultLength, HistoryRowBox* next, const MathNodeHandle& node) {
  if (!SaveRows()) {
    AppShowError(kErrNoMemory, 0);
    return false;
  }
  std::uint32_t storedSize = 0;
  if (McsFindItem(folder_.c_str(), item_.c_str(), nullptr, nullptr, nullptr, &storedSize) != 0) return true;
  std::uint32_t total = 0, used = 0, free = 0;
  McsMemoryInfo(&total, &used, &free);
  // The free memory was read while the item still existed, so its old space is not part of that
  // figure; that is why only the growth is compared with it below. The item stays deleted
  // whichever way the test goes.
  McsDeleteItem(folder_.c_str(), item_.c_str());
  std::int64_t growth = resultLength + NodeWeight(node);
  if (next != nullptr && next->IsResult() && next->Edit() != nullptr) {
    MathNodeHandle replaced;
    next->Edit()->GetRoot(replaced);
    growth -= NodeWeight(replaced);
  }
  // A smaller tree may replace a larger one; the saving is not credited, so the test never assumes
  // a size below the stored one.
  if (growth < 0) growth = 0;
  // Adds 11, rounds down to a multiple of 4 and adds 20. A stored size of 1000 with growth 50
  // gives 1061, then 1060, then 1080, to be held against the limit of 20480.
  const std::int64_t newSize = (static_cast<std::int64_t>(storedSize) + growth + 11) / 4 * 4 + 20;
  if (newSize > kMaxItemBytes || static_cast<std::int64_t>(free) < growth) {
    AppShowError(kErrNoMemory, 0);
    return false;
  }
  return true;
}

// ---- evaluation ----

std::string HistorySheetWindow::StripSelect(const std::string& text) {
  std::string s = text;
  for (std::size_t at = s.find("select("); at != std::string::npos; at = s.find("select(")) {
    s.erase(at, 7);
    const std::size_t close = s.find(')', at);
    if (close == std::string::npos) break;
    s.erase(close, 1);
  }
  return s;
}

// With markSelection a selected part comes back inside select(...), so comparing the marked and
// the unmarked text tells whether something is selected; AnswerOf relies on this.
std::string HistorySheetWindow::RowText(const HistoryRowBox* row, bool markSelection) {
  if (row == nullptr || row->Edit() == nullptr) return "";
  CalcString text;
  row->Edit()->GetFullText(text, markSelection);
  return std::string(text.Text(), static_cast<std::size_t>(text.ByteLength()));
}

std::string HistorySheetWindow::AnswerOf(const HistoryRowBox* row) {
  const std::string shown = RowText(row, true);
  // Under Fix and Sci the row shows its answer rounded: the answer the next
  // input sees keeps every digit. A part of it that is selected is taken as
  // shown, with its selection mark.
  if (row == nullptr || row->AnswerText().empty() || shown != RowText(row, false)) return shown;
  return row->AnswerText();
}

// A null row is ignored, so callers may pass the outcome of NextRow at the end of the column
// without a test.
void HistorySheetWindow::Focus(HistoryRowBox* row) {
  if (row == nullptr || row->Edit() == nullptr) return;
  RememberFocus(row->Edit());
  if (GuiRoot* root = GuiGetRoot()) root->SetFocus(row->Edit());
}

// Rows are placed before the scroll bars are updated, since those depend on the extent of the
// rows. Drawing at once is limited to a visible window.
void HistorySheetWindow::RedrawAll() {
  Relayout();
  UpdateScrollBars();
  InvalidateClient();
  if (HasStatus(gui_status::kVisible)) Draw();
}

// Besides finding the focused row, this sets currentIndex_ to its position counted from 1.
// Relayout calls it, so RedrawAll also moves currentIndex_ to the focused row. When the focus is
// not a math edit, currentIndex_ is left alone.
HistoryRowBox* HistorySheetWindow::CurrentRow() {
  GuiRoot* root = GuiGetRoot();
  Widget* focus = root != nullptr ? root->Focus() : nullptr;
  if (focus == nullptr || focus->TypeCode() != app_type::kMathEdit) return nullptr;
  currentIndex_ = 1;
  for (HistoryRowBox* row : rows_) {
    if (row->Edit() == focus) return row;
    ++currentIndex_;
  }
  return nullptr;
}

// Makes the Answer what the target would have seen in order: the last result above it, or 0 when
// there is none. For input, result, input with the third row as target, the Answer comes from row
// 2 and currentIndex_ becomes 3. Returns null when the widget lies in no row, which callers must
// test.
HistoryRowBox* HistorySheetWindow::SetAnswerBefore(Widget* edit) {
  HistoryRowBox* target = RowOfWidget(edit);
  currentIndex_ = 1;
  HistoryRowBox* lastResult = nullptr;
  for (HistoryRowBox* row : rows_) {
    if (row == target) break;
    ++currentIndex_;
    if (row->IsResult()) lastResult = row;
  }
  if (lastResult == nullptr) {
    CasStoreAnswerText("0");
    currentIndex_ = 1;
    if (!rows_.empty() && rows_.front() != target) Focus(rows_.front());
  } else {
    CasStoreAnswerText(AnswerOf(lastResult).c_str());
  }
  return target;
}

// Returns true when a chain may go on to the next row. False stops it and leaves the later pairs
// as they were.
bool HistorySheetWindow::ExecuteRow(HistoryRowBox* row) {
  if (row == nullptr || row->Edit() == nullptr) return false;
  HistoryRowBox* next = NextRow(row);
  HistoryRowBox* afterNext = NextRow(next);
  MathEdit* edit = row->Edit();
  if (row->IsResult()) {
    // In a chain this step passes a fresh result on: the input below is evaluated next and reads
    // the Answer stored here.
    if (CasStoreAnswerText(StripSelect(AnswerOf(row)).c_str()) != 0) {
      AppShowError(kErrNoMemory, 0);
      return false;
    }
    Focus(next);
    return true;
  }
  if (RowText(row, true).empty()) {
    // Distinguishes two empty lines. A chain that has already evaluated an input ends quietly at
    // the entry line, while Enter pressed directly on that line finds chainEvaluated_ at 0 and
    // repeats the previous input.
    if (chainEvaluated_ == 1 && afterNext == nullptr) {
      Focus(next);
      return true;
    }
    // Two rows up, past the result, stands the previous input. With none there, or an empty one,
    // there is nothing to repeat.
    HistoryRowBox* earlier = PrevRow(PrevRow(row));
    if (earlier == nullptr || RowText(earlier, false).empty()) return false;
    // A private copy: the repeated input must stay editable on its own.
    MathNodeHandle tree;
    earlier->Edit()->GetRoot(tree);
    edit->PlaceCursorAt(0, false);
    edit->PasteNode(tree);
    edit->PlaceCursorAt(0, false);
    row->FitToContent();
  }
  edit->PlaceCursorAt(0, false);
  CalcString result;
  // A return of 1 may also carry the error text of codes 4, 15 and 17, which is then placed like
  // an answer. For other failures the old result below stays untouched.
  if (EvaluateRow(row, result) == 0 || result.ByteLength() == 0) return false;
  MathNodeHandle tree = AppEvalToMathNode(result, false, true, 0);
  if (tree.Get() == nullptr) return false;
  // The check must precede PlaceResult, because a refusal has to leave the column unchanged.
  if (!CheckRoom(static_cast<std::uint32_t>(result.ByteLength()), next, tree)) return false;
  chainEvaluated_ = 1;
  const std::string answer = row->AnswerText();
  const bool focused = PlaceResult(next, tree);
  // This has to follow PlaceResult: a replaced row had its answer text cleared there, and an
  // appended one did not exist before.
  if (HistoryRowBox* placed = NextRow(row); placed != nullptr && placed->IsResult()) placed->SetAnswerText(answer);
  if (focused) return true;
  Focus(NextRow(row));
  return true;
}

// Returns true when it has already set the focus and redrawn, so ExecuteRow need not. Without a
// result below, it appends the result and a new entry line.
bool HistorySheetWindow::PlaceResult(HistoryRowBox* next, const MathNodeHandle& node) {
  if (next == nullptr || !next->IsResult()) {
    AddRow(node, 1, 0);
    // Trimming comes between the two additions. With 61 rows, the new result makes 62, the oldest
    // pair goes, and the new entry line brings the count back to 61.
    if (RowCount() > kMaxRowsBeforeTrim) TrimOldest();
    AddRow(EmptyText(), 0, 0);
    return false;
  }
  ReplaceResult(next, node, false);
  // True when the replaced result is the last row: with 2 rows and the input at index 1, 1 <= 1
  // holds. With an entry line below there are 3 rows, 2 <= 1 fails, and the chain moves on.
  if (RowCount() - 1 <= currentIndex_) {
    Focus(next);
    RedrawAll();
    return true;
  }
  return false;
}

void HistorySheetWindow::RunFrom(Widget* focus) {
  // Zero lets the first row, if empty, repeat the input above. ExecuteRow sets it to 1 after its
  // first placed result, so the entry line reached later is not filled in turn.
  chainEvaluated_ = 0;
  HistoryRowBox* row = SetAnswerBefore(focus);
  if (row != nullptr) {
    for (auto it = std::find(rows_.begin(), rows_.end(), row); it != rows_.end();) {
      HistoryRowBox* current = *it;
      if (!ExecuteRow(current)) break;
      ++currentIndex_;
      // Rows may have been added or trimmed: find the row after it again.
      it = std::find(rows_.begin(), rows_.end(), current);
      // The input now stands behind its result: an Undo after Enter must
      // not take back its last key and leave the result stale. (After an
      // error the row keeps its Undo, for mending the input.)
      if (current == row && it != rows_.end() && !row->IsResult() && row->Edit() != nullptr) row->Edit()->ReleaseUndo();
      if (it != rows_.end()) ++it;
    }
  }
  // Restored even when the chain stopped early, since RunAfterCommand runs outside a chain and
  // expects 1.
  chainEvaluated_ = 1;
  RedrawAll();
}

// Executes one row only; later pairs are not recomputed. On success the focus passes over the
// result to the input below it, if there is one.
void HistorySheetWindow::RunAfterCommand(Widget* focus) {
  HistoryRowBox* row = SetAnswerBefore(focus);
  if (row != nullptr && ExecuteRow(row)) {
    if (HistoryRowBox* below = NextRow(NextRow(row))) Focus(below);
  }
  RedrawAll();
}

void HistorySheetWindow::DeletePair() {
  HistoryRowBox* row = CurrentRow();
  if (row == nullptr) return;
  HistoryRowBox* target = nullptr;
  if (!row->IsResult()) {
    HistoryRowBox* result = NextRow(row);
    // The row to focus is looked up while the pair is still in the list; after the erasures its
    // neighbours could not be found from it.
    target = NextRow(result);
    if (result != nullptr) {
      rows_.erase(std::find(rows_.begin(), rows_.end(), result));
      rows_.erase(std::find(rows_.begin(), rows_.end(), row));
      Destroy(result);
      Destroy(row);
    } else {
      rows_.erase(std::find(rows_.begin(), rows_.end(), row));
      Destroy(row);
      // An input without a result is replaced by a fresh empty line at the end, so deleting the
      // entry line amounts to clearing it.
      AddRow(EmptyText(), 0, 0);
      target = rows_.back();
    }
  } else {
    HistoryRowBox* input = PrevRow(row);
    target = NextRow(row);
    rows_.erase(std::find(rows_.begin(), rows_.end(), row));
    Destroy(row);
    if (input != nullptr) {
      rows_.erase(std::find(rows_.begin(), rows_.end(), input));
      Destroy(input);
    }
  }
  if (rows_.empty() || rows_.back()->IsResult()) AddRow(EmptyText(), 0, 0);
  Focus(target != nullptr ? target : rows_.back());
  RedrawAll();
  HistoryRowBox* lastResult = nullptr;
  for (HistoryRowBox* r : rows_) {
    if (r->IsResult()) lastResult = r;
  }
  // The deleted pair may have supplied the Answer, so it is taken again from the last result still
  // in the column, or set to 0.
  CasStoreAnswerText(lastResult != nullptr ? AnswerOf(lastResult).c_str() : "0");
}

void HistorySheetWindow::ClearAll() {
  if (AppConfirmClearAll() == gui_id::kOk) ClearLines();
}

void HistorySheetWindow::ClearLines() {
  for (HistoryRowBox* row : rows_) Destroy(row);
  rows_.clear();
  McsDeleteItem(folder_.c_str(), item_.c_str());
  // Both items go: the answers item is useless without the rows it refers to by index.
  McsDeleteItem(kAnswersFolder, AnswersItemName(item_).c_str());
  CasStoreAnswerText("0");
  AddRow(EmptyText(), 0, 0);
  RedrawAll();
  Focus(rows_.back());
  // The application choice shows its first entry again. The bar keeps
  // its row in a page panel, so the box is looked for at any depth.
  if (ChoiceBox* box = FindSheetAppChoice(ToolBar())) box->Select(0);
}

void HistorySheetWindow::InsertUnevaluated() {
  HistoryRowBox* row = CurrentRow();
  if (row == nullptr || row->IsResult()) return;
  const std::string text = StripSelect(RowText(row, true));
  if (text.empty()) return;
  row->Edit()->PlaceCursorAt(0, false);
  MathNodeHandle tree = AppEvalToMathNode(CalcString(text.c_str()), true, false, 1);
  // Text that yields no tree is still inserted, as a plain text node.
  if (tree.Get() == nullptr) tree = MathNodeHandle(new (std::nothrow) MathTextNode(text.c_str(), 0));
  HistoryRowBox* next = NextRow(row);
  if (!CheckRoom(static_cast<std::uint32_t>(text.size()), next, tree)) return;
  HistoryRowBox* target = nullptr;
  if (next == nullptr || !next->IsResult()) {
    AddRow(tree, 1, 3);
    if (RowCount() > kMaxRowsBeforeTrim) TrimOldest();
    AddRow(EmptyText(), 0, 0);
    target = rows_.back();
  } else {
    ReplaceResult(next, tree, true);
    // currentIndex_ was set by CurrentRow above. With input, result, entry line and the focus on
    // row 1, 1 < 2 holds and the entry line gets the focus; otherwise it stays on the input.
    if (currentIndex_ < RowCount() - 1) target = NextRow(next);
  }
  Focus(target != nullptr ? target : row);
  RedrawAll();
}

void HistorySheetWindow::ToggleAndRerun() {
  GuiRoot* root = GuiGetRoot();
  HistoryRowBox* row = RowOfWidget(root != nullptr ? root->Focus() : nullptr);
  if (row == nullptr) return;
  // On a result row the command applies to the input above, whose format decides how that result
  // is computed.
  if (row->IsResult()) row = PrevRow(row);
  if (row == nullptr) return;
  // The Answer must be reset to the one this input originally saw; otherwise a rerun would use the
  // Answer left by a later row.
  SetAnswerBefore(row->Edit());
  row->CycleFormat();
  if (ExecuteRow(row)) {
    if (HistoryRowBox* below = NextRow(NextRow(row))) Focus(below);
  }
  RedrawAll();
}

bool HistorySheetWindow::OpensInPlace(int typeCode) {
  switch (typeCode) {
    case 204: case 205: case 207: case 208: case 209: case 210: case 211: case 212: case 217:
      return true;
    default:
      return false;
  }
}

void HistorySheetWindow::OpenApplication(int typeCode) {
  AppMainWindow* main = MainWindow();
  if (main == nullptr) return;
  // A pane already shows it: the factory brings it forward.
  if (main->FindPaneByType(static_cast<std::uint8_t>(typeCode)) != nullptr) {
    AppOpenWindow(typeCode, nullptr, 1);
    return;
  }
  if (!OpensInPlace(typeCode)) return;
  AppWorkWindow* active = main->MenuOwner();
  if (active == nullptr) return;
  AppWorkWindow* window = AppBuildWindow(typeCode, active->bounds, main);
  if (window == nullptr) return;
  // The new window takes the active pane in place of its window; when
  // that is this sheet, it is deleted once the replacement is done, so
  // nothing of it may be touched afterwards.
  WorkWindowRef hold(active);
  main->ReplaceWindow(active, window, 1);
}

void HistorySheetWindow::MoveFocus(int delta) {
  HistoryRowBox* row = CurrentRow();
  if (row == nullptr) return;
  HistoryRowBox* target = delta < 0 ? PrevRow(row) : NextRow(row);
  if (target == nullptr) return;
  Focus(target);
  target->Edit()->PlaceCursorAt(0, false);
  // Moving up selects the whole row, so that typing replaces it; moving down onto an empty entry
  // line has nothing to select and just leaves the cursor there.
  if (delta < 0 || !RowText(target, false).empty()) target->Edit()->SelectAll();
  RedrawAll();
}

const MenuFullItem* HistorySheetWindow::MenuPart() { return MainMenuDescription(); }

std::uint16_t HistorySheetWindow::Message(GuiMessage& m) {
  GuiRoot* root = GuiGetRoot();
  Widget* focus = root != nullptr ? root->Focus() : nullptr;
  // Commands are offered the focused widget before the sheet looks at the message. An interactive
  // one may have changed the row, so that row is evaluated afterwards.
  if (ActionCommand(focus, m.type)) return 0;
  if (InteractiveCommand(focus, m.type)) {
    RunAfterCommand(focus);
    return 0;
  }
  switch (m.type) {
    case GuiMessage::kParentResized:
      Relayout();
      return Widget::Message(m);
    case GuiMessage::kKey:
      // Up and Down move between rows only while a row's edit has the focus; otherwise they go on
      // to the base window.
      if (m.code == gui_key::kUp || m.code == gui_key::kDown) {
        if (CurrentRow() != nullptr) {
          MoveFocus(m.code == gui_key::kUp ? -1 : 1);
          return 0;
        }
      }
      return AppWorkWindow::Message(m);
    case GuiMessage::kQuit:
    case GuiMessage::kForward:
      SaveRows();
      return AppWorkWindow::Message(m);
    case app_msg::kStateChanged:
      // These two codes affect the status bar only; the rows are not recomputed.
      if (m.code == 1907 || m.code == 1911) RefreshStatus();
      return 0;
    case app_msg::kKeepInView:
      Relayout();
      return AppWorkWindow::Message(m);
    default:
      break;
  }
  // The signal of a row's edit, sent on Enter, starts the chain at the focused row.
  if (m.type == GuiMessage::SignalType(kEditId, gui_signal::kClicked)) {
    RunFrom(focus);
    return 0;
  }
  if (m.type == Click(kSelectAll)) {
    if (HistoryRowBox* row = CurrentRow()) {
      row->Edit()->PlaceCursorAt(0, false);
      row->Edit()->SelectAll();
    }
    return 0;
  }
  if (m.type == Click(kDelete)) {
    DeletePair();
    return 0;
  }
  if (m.type == Click(kClearAll)) {
    ClearAll();
    return 0;
  }
  if (m.type == Click(kAppChoice)) {
    // The copy posted below names this sheet as its source, which tells the second arrival from
    // the first and keeps it from being posted again.
    if (m.source == this) {
      OpenApplication(m.code);  // this sheet may be gone now
      return 0;
    }
    // The choice comes through the tool bar, which the new window's pane
    // takes down: it is carried out once that path has returned.
    GuiMessage again(m.type, this);
    again.code = m.code;
    again.source = this;
    GuiPost(again);
    return 0;
  }
  if (m.type == Click(kInsertUnevaluated)) {
    InsertUnevaluated();
    return 0;
  }
  if (m.type == Click(kToggleFormat)) {
    ToggleAndRerun();
    return 0;
  }
  if (m.type == Click(kVariableManager)) {
    VarRunManager(MainWindow());
    return 0;
  }
  return AppWorkWindow::Message(m);
}

AppWorkWindow* MainMakeHistoryWindow(AppMainWindow* main, const Rect& rect, void*) {
  // Gives null when the window cannot be allocated; the last parameter is not used.
  return new (std::nothrow) HistorySheetWindow(rect, main, "@APLWORK", "History");
}
