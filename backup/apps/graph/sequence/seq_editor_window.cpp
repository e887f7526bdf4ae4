// The Sequence editor: its rows, the two-page tab selector and the window.
#include "backup/apps/graph/sequence/seq_editor_window.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/apps/graph/editor/graph_function_row.h"
#include "backup/apps/graph/editor/graph_row_store.h"
#include "backup/apps/graph/mode_status_bar.h"
#include "backup/apps/graph/sequence/seq_editor_store.h"
#include "backup/apps/graph/sequence/seq_history_window.h"
#include "backup/apps/graph/sequence/seq_view_choices.h"
#include "backup/apps/graph/sequence/sequence_definitions.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/settings/graph_store_items.h"
#include "backup/apps/graph/window/graph_icon_bar.h"
#include "backup/apps/graph/window/graph_window.h"
#include "backup/apps/graph/windows/graph_sheet_tabs.h"
#include "backup/framework/controls/choice_box.h"
#include "backup/framework/controls/picture_art.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_tool_bar.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/matheditor/edit/math_edit.h"
#include "backup/matheditor/edit/math_entry_box.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_marks.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/menu.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/message_window.h"
#include "backup/widgets/text_mixin.h"
#include "backup/widgets/widget_geometry.h"

namespace {

// Shows the stored sequence formulas and start values as editable rows and writes them back. The
// window owns the menus and the tool bar and passes commands to a two-page selector, which builds
// the rows for the current kind and rebuilds them from the store when the page or kind changes.
// Page 1 shows kSeqExplicit; page 0 takes its kind from setup flag 30. Each row stores itself on
// EXE or when SaveRows walks the list, and the commands that open another window go on only when
// SaveRows returns 0.
constexpr int kSeqRowHeight = 15;
constexpr int kSeqExeSignal = 8;
// Start value rows have no selection box, so their labels use this fixed indent instead of the box
// width.
constexpr int kSeqStartLabelIndent = 13;
constexpr std::uint16_t kSeqMenuOn = gui_menu::kEnabled;

// A click is a signal of kind 0 whose code repeats the id. Id 3121 gives type 3121 x 16 + 136 =
// 50072, and the test takes it back to 3121; a message with that type but another code is not a
// click.
bool SeqEditorIsClick(const GuiMessage& m) {
  return m.type >= 136 && (m.type - 136) % 16 == 0 && (m.type - 136) / 16 == m.code;
}

// The id of a signal of the given kind (type 16 x id + 136 + kind), else 0.
int SeqEditorSignalId(const GuiMessage& m, int kind) {
  if (!GuiMessage::IsSignal(m.type) || GuiMessage::SignalNumber(m.type) != kind) return 0;
  return GuiMessage::SignalId(m.type);
}

Widget* SeqEditorFocus() {
  GuiRoot* root = GuiGetRoot();
  return root != nullptr ? root->Focus() : nullptr;
}

// The start value stored for a row as the row shows it; empty when the
// item is missing or is no real.
bool SeqStartValueText(int index, int start, std::string* text) {
  text->clear();
  char name[3];
  SeqItemName(name, kSeqNext0, index, start);
  BcdReal value{};
  if (name[0] == '\0' || GraphReadRealItem("system", name, &value) != 0) return false;
  char out[64] = {};
  TxtFormatReal(value, out);
  *text = out;
  return true;
}

// Our own pictures: the five view modes (terms, differences, quotients,
// both, the Fibonacci ratios), the four recursion types and the letter n.
const PictureArt& SeqTypeArt(int type) {
  // The type is used as an index without a check, so it must be 0 to 3. The pictures are static
  // because the choice table keeps pointers to their bitmaps.
  static const PictureArt art[4] = {
      PictureArt::OneBit({"...........", "..#..#..##.", ".###.#.#..#", "..#..#.#..#", "......#...#",
                          ".......##..", "..........."}),
      PictureArt::OneBit({"...........", "..#..#...#.", ".###.#..##.", "..#..#...#.", ".........#.",
                          "........###", "..........."}),
      PictureArt::OneBit({"...........", "..#.##..##.", ".###..#.#.#", "..#..#..#.#", "....#...#.#",
                          "....###..#.", "..........."}),
      PictureArt::OneBit({"...........", "..#.##...#.", ".###..#.##.", "..#..#...#.", "....#....#.",
                          "....###.###", "..........."}),
  };
  return art[type];
}

const PictureArt& SeqLetterNArt() {
  static const PictureArt art = PictureArt::OneBit(
      {"...........", "...........", "...#.##....", "...##..#...", "...#...#...", "...#...#...", "..........."});
  return art;
}

// Entry t carries id 3136 + t, the same order as setup flag 30, so a chooser index, a flag value
// and an id convert by adding or subtracting 3136. The entry with the null picture ends the table.
const ChoiceRecord* SeqTypeChoices() {
  static const ChoiceRecord table[5] = {{&SeqTypeArt(0).Bitmap(), 3136},
                                        {&SeqTypeArt(1).Bitmap(), 3137},
                                        {&SeqTypeArt(2).Bitmap(), 3138},
                                        {&SeqTypeArt(3).Bitmap(), 3139},
                                        {nullptr, 0}};
  return table;
}

// Our own 8 x 7 selection box: a frame, filled inside when marked.
void SeqDrawSelectBox(Widget* w, int x, int y, bool marked) {
  const ColorSet ink(1, 1, 0);
  w->DrawLine(x, y, x + 7, y, ink, 1, 0);
  w->DrawLine(x, y + 6, x + 7, y + 6, ink, 1, 0);
  w->DrawLine(x, y, x, y + 6, ink, 1, 0);
  w->DrawLine(x + 7, y, x + 7, y + 6, ink, 1, 0);
  if (!marked) return;
  // Rows y+2 to y+4 and columns x+2 to x+5 are filled, which leaves one blank pixel between the
  // filling and the frame.
  for (int r = y + 2; r <= y + 4; ++r) w->DrawLine(x + 2, r, x + 5, r, ink, 1, 0);
}

// A flag value outside 0 to 3 counts as type 0, so kSeqNext0 plus the result is one of the four
// recursive kinds and the result is a valid index for the type chooser.
int SeqSetupType() {
  const int type = SysGetSetupFlag(30);
  return type >= 0 && type <= 3 ? type : 0;
}

}  // namespace

// ---- a row ---------------------------------------------------------------

SeqEditorRow::SeqEditorRow(SeqEditorTabs* tabs, const Rect& bounds, int index, int kind, int start,
                           const std::string& text, bool defined, bool selected)
    : Window(bounds, 0), tabs_(tabs), index_(index), kind_(kind), start_(start), defined_(defined) {
  SetTypeCode(kType);
  // Only a formula row with a stored definition can start out selected, whatever the caller
  // passes.
  selected_ = start == 0 && selected && defined;
  MakeLabel();
  const std::uint16_t id = start == 0 ? kFormulaBoxId : kStartBoxId;
  // The box starts on the row's full width; LayOut moves it to the right of the label. The
  // allocation may fail, so the other methods test box_ or Edit() before using them.
  box_ = new (std::nothrow)
      MathEntryBox(GuiPoint{bounds.left, bounds.top},
                   GuiPoint{bounds.right, static_cast<std::int16_t>(bounds.top + kSeqRowHeight - 1)}, 0, id, 0,
                   false, kBoxLimit, kBoxLimit);
  if (box_ != nullptr) {
    Add(box_, 0);
    // KeepsStored compares the box with this view. While the two still agree, Store and OnExe
    // write nothing, so a formula longer than the box limit is not replaced by the shortened text
    // on screen.
    cutView_ = GraphFillMathBox(box_, text.c_str(), kBoxLimit);
  }
  LayOut();
}

MathEdit* SeqEditorRow::Edit() const { return box_ != nullptr ? box_->Edit() : nullptr; }

std::string SeqEditorRow::Text() const { return GraphMathBoxText(box_, false); }

// The label ends in "=" when the row is defined and in ":" when it is not. Its width can change
// with that, so callers run LayOut after it to place the entry again.
void SeqEditorRow::MakeLabel() {
  label_ = SeqDisplayName(kind_, index_, start_) + (defined_ ? "=" : ":");
}

// The entry from the label's right to the row's right; the row as high as
// its entry.
void SeqEditorRow::LayOut() {
  const int labelLeft = bounds.left + (start_ == 0 ? kSelectBoxWidth + 3 : kSeqStartLabelIndent);
  const int boxLeft = labelLeft + TextWidth(label_.c_str(), GuiDefaultFont()) + 2;
  int height = kSeqRowHeight;
  if (box_ != nullptr) {
    // The entry decides the height, but a row is never lower than 15 pixels: an entry 11 high
    // gives 15, one 28 high gives 28. Only this row changes here; the rows below are moved by the
    // selector's Relayout.
    height = std::max(kSeqRowHeight, box_->bounds.bottom - box_->bounds.top + 1);
    box_->Resize(geo::Make(boxLeft, bounds.top, bounds.right, bounds.top + height - 1));
  }
  Rect b = bounds;
  b.bottom = static_cast<std::int16_t>(b.top + height - 1);
  if (!geo::Equal(b, bounds)) Window::Resize(b);
}

// Replaces the text in two steps, so change notices can find the entry empty in between and
// OnChanged can clear defined_. Callers therefore set defined_ after this call, not before.
void SeqEditorRow::SetText(const std::string& text) {
  MathEdit* edit = Edit();
  if (edit == nullptr) return;
  edit->SelectAll();
  edit->DeleteSelectionNow();
  edit->InsertText(CalcString(text.c_str()), false);
}

void SeqEditorRow::FocusEntry(bool selectAll) {
  MathEdit* edit = Edit();
  if (edit == nullptr) return;
  if (GuiRoot* root = GuiGetRoot()) root->SetFocus(edit);
  if (selectAll) edit->SelectAll();
}

// Writes the selection to the store at once. Start value rows ignore the call, and switching on is
// refused for an undefined or empty formula; switching off a formula row always goes through.
void SeqEditorRow::SetSelected(bool on) {
  if (start_ != 0) return;
  if (on && (!defined_ || Text().empty())) return;
  selected_ = on;
  SeqSetSelection(index_, kind_, on ? 1 : 0);
}

int SeqEditorRow::StoreText(const std::string& text, int* position) {
  *position = 0;
  if (start_ == 0) return SeqStoreFormulaText(index_, kind_, text, position);
  // The start value path reports no position, so after an error the cursor goes to position 0.
  return SeqStoreStartText(index_, start_, text);
}

bool SeqEditorRow::KeepsStored() const { return GraphBoxShowsCutView(box_, cutView_); }

void SeqEditorRow::ShowStored(const std::string& text) {
  if (start_ == 0) {
    GraphShowStoredInBox(box_, text.c_str());
    return;
  }
  std::string shown;
  // The value is read back from the store, so the entry shows the number as the formatter writes
  // it and not as it was typed.
  SeqStartValueText(index_, start_, &shown);
  // Plain text first: with little memory it stays so.
  SetText(shown);
  GraphShowStoredInBox(box_, shown.c_str());
}

// Reports the error, then takes the user back to the spot: the focus returns to the entry without
// selecting it, and the cursor goes to the position the tokeniser reached. A formula row is also
// deselected in the store, while its earlier definition stays there.
void SeqEditorRow::Failed(int code, int position) {
  AppShowError(code, 0);
  SetSelected(false);
  FocusEntry(false);
  if (Edit() != nullptr) Edit()->PlaceCursorAt(position, true);
  InvalidateBounds();
  Draw();
}

// Returns 1 when the text could not be stored, else 0, also when there was nothing to store. With
// checking, an error is shown and the stored form replaces the typed text; without it the row
// fails silently and its entry is left as it is.
int SeqEditorRow::Store(bool checking) {
  const std::string text = GraphMathBoxText(box_, true);
  // An empty formula was deleted when it was emptied: nothing to store.
  if ((start_ == 0 && text.empty()) || KeepsStored()) return 0;
  int position = 0;
  if (const int code = StoreText(text, &position); code != 0) {
    if (checking) Failed(code, position);
    return 1;
  }
  // The whole text is now in the store, so the old shortened view must no longer make KeepsStored
  // hold back a later change.
  cutView_.clear();
  if (checking) ShowStored(text);
  // The entry's own change notices saw it emptied on the way.
  defined_ = true;
  MakeLabel();
  LayOut();
  return 0;
}

// Stores the row, selects a formula that was stored or left unchanged, tells the graph window and
// moves to the next row. An empty formula stores nothing but still moves on; an error stops before
// the graph is told and keeps the focus here.
void SeqEditorRow::OnExe() {
  const std::string text = GraphMathBoxText(box_, true);
  if (KeepsStored()) {
    if (start_ == 0) SetSelected(true);
  } else if (start_ != 0 || !text.empty()) {
    int position = 0;
    if (const int code = StoreText(text, &position); code != 0) {
      Failed(code, position);
      return;
    }
    cutView_.clear();
    ShowStored(text);
    defined_ = true;
    MakeLabel();
    // Must follow the setting of defined_, because SetSelected refuses a row that is not defined.
    if (start_ == 0) SetSelected(true);
    LayOut();
  }
  SeqNotifyGraphWindow();
  InvalidateBounds();
  Draw();
  // The next row's entry is taken over with all its text selected, so typing replaces it. On the
  // last row the focus stays here with nothing newly selected.
  SeqEditorRow* next = tabs_->Neighbour(this, 1);
  (next != nullptr ? next : this)->FocusEntry(next != nullptr);
  tabs_->ScrollToFocus(false);
}

// Follows the entry while it is edited and acts only when it turns from empty to filled or back.
// Emptying a formula deletes its definition at once, which is why Store can skip an empty one.
// Filling a row only changes its label here; the text is stored later by OnExe or Store.
void SeqEditorRow::OnChanged() {
  const bool empty = Text().empty();
  if (start_ != 0) {
    if (defined_ == !empty) return;
    defined_ = !empty;
  } else if (empty && defined_) {
    SeqDeleteDefinition(index_, kind_, kind_ != kSeqExplicit);
    SetSelected(false);
    defined_ = false;
    // The start values below went back to 0 in the store.
    for (SeqEditorRow* row = tabs_->Neighbour(this, 1); row != nullptr && !row->IsFormula();
         row = tabs_->Neighbour(row, 1)) {
      row->SetText("0");
      row->defined_ = true;
      row->MakeLabel();
      row->LayOut();
      row->InvalidateBounds();
      row->Draw();
    }
  } else if (!empty && !defined_) {
    defined_ = true;
  } else {
    return;
  }
  MakeLabel();
  LayOut();
  InvalidateBounds();
  Draw();
}

std::uint16_t SeqEditorRow::Message(GuiMessage& m) {
  switch (m.type) {
    case GuiMessage::kPenDown:
      CapturePointer();
      return 0;
    case GuiMessage::kPenUp:
      // The selection toggles on release, and only when the pen went down on this row and comes up
      // inside it, over the box or at most two pixels right of the box width.
      if (HasStatus(gui_status::kCaptured)) {
        ReleasePointer();
        if (start_ == 0 && geo::ContainsXY(bounds, m.X(), m.Y()) && m.X() <= bounds.left + kSelectBoxWidth + 2) {
          SetSelected(!selected_);
          InvalidateBounds();
          Draw();
        }
      }
      return 0;
    case GuiMessage::kKey:
      // 606 goes to the previous row and 607 to the next. On the first or last row the focus
      // stays, and the message still returns 1 instead of going to the base window.
      if (m.code == 606 || m.code == 607) {
        if (SeqEditorRow* other = tabs_->Neighbour(this, m.code == 606 ? -1 : 1)) {
          other->FocusEntry(true);
          tabs_->ScrollToFocus(m.code == 606);
        }
        return 1;
      }
      return Window::Message(m);
    case math_edit_msg::kResized:
      // The order matters: this row takes its new height first, then the rows below move to fit,
      // and only then is it known whether the focused entry is still in view.
      LayOut();
      tabs_->Relayout();
      tabs_->ScrollToFocus(false);
      return 0;
    case math_edit_msg::kChanged:
      // Notices that come from any other source than this row's own entry are ignored.
      if (m.source != nullptr && m.source == Edit()) OnChanged();
      return 0;
    default:
      break;
  }
  if (m.type == GuiMessage::SignalType(kFormulaBoxId, kSeqExeSignal) ||
      m.type == GuiMessage::SignalType(kStartBoxId, kSeqExeSignal)) {
    OnExe();
    return 0;
  }
  return Window::Message(m);
}

void SeqEditorRow::Draw() {
  if (!HasStatus(gui_status::kVisible)) return;
  BeginDraw();
  DrawRect(bounds, ColorSet(0, 0, 1), 1, 0);
  const int top = box_ != nullptr ? box_->bounds.top : bounds.top;
  const int bottom = box_ != nullptr ? box_->bounds.bottom : bounds.bottom;
  // The box is 7 pixels high, so starting 3 above the middle centres it: an entry from 0 to 14 has
  // its middle at 7 and the box covers 4 to 10.
  if (start_ == 0) SeqDrawSelectBox(this, bounds.left + 2, (top + bottom) / 2 - 3, selected_);
  const int textHeight = TextHeight("A", GuiDefaultFont());
  const int labelLeft = bounds.left + (start_ == 0 ? kSelectBoxWidth + 3 : kSeqStartLabelIndent);
  DrawText(labelLeft, (top + bottom + 1 - textHeight) / 2, label_.c_str(), ColorSet(1, 0, 0), GuiDefaultFont());
  DrawChildren();
  EndDraw();
}

// ---- the tab selector ----------------------------------------------------

SeqEditorTabs::SeqEditorTabs(const Rect& bounds, int page) : TabSelector(bounds, tabsel::kTextCaptions, 2, 8) {
  id = kId;
  SetPageCaption(0, SysMessageText(795));
  SetPageCaption(1, SysMessageText(796));
  // There are no rows yet, so this call ends in the base class layout. It comes before PageRect is
  // read for the page window.
  Relayout();
  rowPage_ = new (std::nothrow) Window(PageRect(), 0);
  if (rowPage_ != nullptr) {
    rowPage_->status &= static_cast<std::uint16_t>(~gui_status::kSelectable);
    rowPage_->SetScrollMode(gui_scroll::kVerticalAuto);
  }
  // One page window serves both pages.
  SetPageWindow(0, rowPage_);
  SetPageWindow(1, rowPage_);
  page_ = static_cast<std::uint8_t>(page == 1 ? 1 : 0);
  kind_ = static_cast<std::uint16_t>(page_ == 1 ? kSeqExplicit : kSeqNext0 + SeqSetupType());
  if (page_ == 1) SelectPage(1);
  // The constructor loads no rows. Whoever creates the selector adds it to its window and then
  // calls LoadRows.
  ShowCurrentPage(0);
}

// The base deletes a page window installed twice only once.
SeqEditorTabs::~SeqEditorTabs() = default;

void SeqEditorTabs::Resize(const Rect& rect) { GraphSheetResize(*this, rect); }

// The rows are children of the page window and are destroyed through it. Row pointers taken before
// this call must not be used after it.
void SeqEditorTabs::RemoveRows() {
  for (SeqEditorRow* row : rows_) {
    if (row != nullptr && rowPage_ != nullptr) rowPage_->Destroy(row);
  }
  rows_.clear();
}

// Rebuilds the rows from the store alone, so text that was typed but not stored is lost. Callers
// that need it run SaveRows first.
void SeqEditorTabs::LoadRows() {
  if (rowPage_ == nullptr) return;
  RemoveRows();
  const Rect& c = rowPage_->client;
  int top = c.top;
  for (const SeqEditorRowEntry& entry : SeqEditorRows(kind_)) {
    std::string text;
    bool defined = false;
    int selection = 0;
    if (entry.start == 0) {
      defined = SeqQueryDefinition(entry.index, nullptr, &selection, kind_) != 0;
      text = SeqFormulaText(entry.index, kind_);
    } else {
      defined = SeqStartValueText(entry.index, entry.start, &text);
    }
    auto* row = new (std::nothrow) SeqEditorRow(this, geo::Make(c.left, top, c.right - kRightMargin, top + kSeqRowHeight - 1),
                                                entry.index, kind_, entry.start, text, defined, selection != 0);
    // When memory runs out the page keeps the rows made so far, and rows_ lists just those.
    if (row == nullptr) break;
    rows_.push_back(row);
    rowPage_->Add(row, 0);
    // The bottom is read back from the row because its constructor may have made it higher. One
    // blank pixel separates rows: a row from 0 to 14 puts the next one at 16.
    top = row->bounds.bottom + 2;
  }
  rowPage_->UpdateScrollBars();
  rowPage_->InvalidateBounds();
  rowPage_->Draw();
}

// Returns the row that lies direction steps away in the list, or null past either end or when the
// row is not in the list.
SeqEditorRow* SeqEditorTabs::Neighbour(const SeqEditorRow* row, int direction) const {
  const auto it = std::find(rows_.begin(), rows_.end(), row);
  if (it == rows_.end()) return nullptr;
  const auto at = (it - rows_.begin()) + direction;
  return at >= 0 && at < static_cast<long>(rows_.size()) ? rows_[static_cast<std::size_t>(at)] : nullptr;
}

void SeqEditorTabs::Relayout() {
  if (rows_.empty() || rowPage_ == nullptr) {
    TabSelector::Relayout();
    return;
  }
  // Starts from where the first row stands now, not from the top of the page, so the scroll
  // position is kept. If a row from 0 to 14 grows to 29, the next one moves from 16 to 31, a dy of
  // 15.
  int top = rows_.front()->bounds.top;
  for (SeqEditorRow* row : rows_) {
    const int dy = top - row->bounds.top;
    if (dy != 0) row->Resize(geo::Offset(row->bounds, 0, dy));
    top = row->bounds.bottom + 2;
  }
  rowPage_->ReclipChildren();
  rowPage_->UpdateScrollBars();
  rowPage_->InvalidateBounds();
  rowPage_->Draw();
}

void SeqEditorTabs::ScrollToFocus(bool up) {
  Widget* focus = SeqEditorFocus();
  if (rowPage_ == nullptr || focus == nullptr || (focus->typeCode != 80 && focus->typeCode != 22)) return;
  // Only an entry of this page: the focus may sit in another pane (the
  // history opened beside the editor), whose place says nothing here.
  const Widget* owner = focus->parent;
  while (owner != nullptr && owner != rowPage_) owner = owner->parent;
  if (owner == nullptr) return;
  const Rect& c = rowPage_->client;
  if (GraphRowsInView(c, focus->bounds)) return;
  const int dy = GraphScrollDeltaToShow(c, focus->bounds, up);
  // The page's own scroll message: children move by old - new position.
  GuiMessage scroll(GuiMessage::kVScroll, rowPage_);
  scroll.code = static_cast<std::uint16_t>(c.top);
  // The new position is the old one minus dy, so that the children move by exactly dy. With the
  // client top at 0 and a dy of -20 the new position is 20, and the rows move up by 20.
  scroll.SetU32(0, static_cast<std::uint32_t>(static_cast<std::int32_t>(c.top - dy)));
  scroll.source = rowPage_;
  rowPage_->Message(scroll);
  rowPage_->UpdateScrollBars();
  rowPage_->InvalidateBounds();
  rowPage_->Draw();
}

// Runs Store on the rows through the shared helper, over a copy of the list. Callers take 0 as
// leave to go on; checking is passed down and decides whether a failing row shows its error.
int SeqEditorTabs::SaveRows(bool checking) {
  const std::vector<SeqEditorRow*> rows = rows_;
  return GraphStoreLinesInTurn(static_cast<int>(rows.size()), checking,
                               [&rows](int k, bool check) { return rows[static_cast<std::size_t>(k)]->Store(check); });
}

void SeqEditorTabs::Refresh() {
  LoadRows();
  InvalidateBounds();
  Draw();
}

void SeqEditorTabs::SetKind(int kind) {
  // An unknown kind falls back to kSeqNext0. The page and setup flag 30 are not touched here; the
  // window sets the flag in TypeChosen.
  kind_ = static_cast<std::uint16_t>(SeqIsKind(kind) ? kind : kSeqNext0);
  Refresh();
}

void SeqEditorTabs::SetPage(int page) {
  page_ = static_cast<std::uint8_t>(page == 1 ? 1 : 0);
  // After a tap on a tab the base class is already on the new page, so SelectPage is needed only
  // when the call comes from elsewhere, as from ClearAll.
  if (CurrentPage() != page_) SelectPage(page_);
  kind_ = static_cast<std::uint16_t>(page_ == 1 ? kSeqExplicit : kSeqNext0 + SeqSetupType());
  Refresh();
}

// Clears the three sequences of the kind on show, then rebuilds the rows. For the recursive kinds
// the start values go back to 0 as well.
void SeqEditorTabs::ClearSheet() {
  for (int i = 1; i <= 3; ++i) {
    SeqDeleteDefinition(i, kind_, kind_ != kSeqExplicit);
    SeqSetSelection(i, kind_, 0);
  }
  Refresh();
}

void SeqEditorTabs::ClearAll() {
  for (int i = 1; i <= 3; ++i) {
    for (int kind : {kSeqExplicit, kSeqNext0, kSeqTwoTerm0}) {
      SeqDeleteDefinition(i, kind, kind != kSeqExplicit);
      SeqSetSelection(i, kind, 0);
    }
  }
  // Returns to the recursive page, with the kind read again from setup flag 30, and rebuilds the
  // rows from the cleared store.
  SetPage(0);
}

std::uint16_t SeqEditorTabs::Message(GuiMessage& m) {
  // These two keys end here and do not reach the base selector.
  if (m.type == GuiMessage::kKey && (m.code == 608 || m.code == 609)) return 0;
  if (SeqEditorIsClick(m)) {
    const int command = m.code;
    if (command == kClearSheetCommand) {
      ClearSheet();
      return 0;
    }
    if (command == 3121) {
      Refresh();
      return 0;
    }
    if (command >= kSeqNext0 && command <= kSeqTwoTerm1) {
      SetKind(command);
      return 0;
    }
  }
  return TabSelector::Message(m);
}

// ---- the window ----------------------------------------------------------

SeqEditorWindow::SeqEditorWindow(const Rect& pane, AppMainWindow* main) : AppWorkWindow(pane, nullptr, nullptr, main) {
  SetTypeCode(kType);
  McsTestChangedFor(kType);
  // Menus: the bar's table runs from its last menu on screen to its first,
  // and so does every menu's.
  clearMenu_ = {MenuFullItem{"", 758, 3156, kSeqMenuOn, nullptr}, MenuFullItem{nullptr, 0, 0, 0, nullptr}};
  static const char* const kNames[13] = {"n",
                                         "a\xEC\xFE",
                                         "b\xEC\xFE",
                                         "c\xEC\xFE",
                                         "a\xEC\xFE\xEC\xFA\xEC\xF1",
                                         "b\xEC\xFE\xEC\xFA\xEC\xF1",
                                         "c\xEC\xFE\xEC\xFA\xEC\xF1",
                                         "a\xEC\xFE\xEC\xFA\xEC\xF2",
                                         "b\xEC\xFE\xEC\xFA\xEC\xF2",
                                         "c\xEC\xFE\xEC\xFA\xEC\xF2",
                                         "a\xEC\xFE" "E",
                                         "b\xEC\xFE" "E",
                                         "c\xEC\xFE" "E"};
  // The names are put in from the end: "n" lands in slot 12 with id 3171 and the last name in slot
  // 0 with id 3159. UpdateMenus enables the names by these id ranges, so the order of kNames and
  // the ids must stay in step.
  for (int i = 0; i < 13; ++i) {
    namesMenu_[static_cast<std::size_t>(12 - i)] =
        MenuFullItem{kNames[i], -1, static_cast<std::uint16_t>(3171 - i), kSeqMenuOn, nullptr};
  }
  namesMenu_[13] = MenuFullItem{nullptr, 0, 0, 0, nullptr};
  for (int t = 0; t < 4; ++t) {
    typeMenu_[static_cast<std::size_t>(3 - t)] =
        MenuFullItem{"", 803 + t, static_cast<std::uint16_t>(3136 + t), kSeqMenuOn | gui_menu::kRadio, nullptr};
  }
  typeMenu_[4] = MenuFullItem{nullptr, 0, 0, 0, nullptr};
  editMenu_ = {MenuFullItem{"", 48, 1914, kSeqMenuOn, nullptr},
               MenuFullItem{"", 0, 0, gui_menu::kSeparator, nullptr},
               MenuFullItem{"", 47, 1030, kSeqMenuOn, nullptr},
               MenuFullItem{"", 46, 1028, kSeqMenuOn, nullptr},
               MenuFullItem{"", 45, 1027, kSeqMenuOn, nullptr},
               MenuFullItem{"", 44, 1026, kSeqMenuOn, nullptr},
               MenuFullItem{nullptr, 0, 0, 0, nullptr}};
  // The bar points into the member tables instead of copying them, so a flag changed by
  // SetMenuFlag is found there when a menu is opened later. A null text ends each table.
  bar_ = {MenuFullItem{"\xEE\x83", -1, 0, kSeqMenuOn, clearMenu_.data()},
          MenuFullItem{"n,a\xEC\xFE", -1, 0, kSeqMenuOn, namesMenu_.data()},
          MenuFullItem{"", 719, 0, kSeqMenuOn, typeMenu_.data()},
          MenuFullItem{"", 41, 0, kSeqMenuOn, editMenu_.data()},
          MenuFullItem{nullptr, 0, 0, 0, nullptr}};
  tabs_ = new SeqEditorTabs(client, SeqGetEditorForm() == 1 ? 1 : 0);
  Add(tabs_, 0);
  tabs_->LoadRows();
}

void SeqEditorWindow::Resize(const Rect& r) {
  AppWorkWindow::Resize(r);
  if (tabs_ != nullptr) tabs_->Resize(client);
}

Widget* SeqEditorWindow::DefaultFocusChild() {
  const auto& rows = tabs_->Rows();
  if (!rows.empty() && rows.front()->Edit() != nullptr) return rows.front()->Edit();
  return tabs_;
}

::StatusBar* SeqEditorWindow::CreateStatusBar() { return new (std::nothrow) ModeStatusBar(0); }

const MenuFullItem* SeqEditorWindow::MenuPart() { return bar_.data(); }

void SeqEditorWindow::CreateChildren() {
  AppWorkWindow::CreateChildren();
  // Runs after the base class has made its children, because SetMenuFlag also updates items that
  // are already on the bar.
  UpdateMenus();
}

void SeqEditorWindow::AddTools(AppToolBar* bar) {
  // Both pointers are cleared first: during a rebuild the old choosers have already been
  // destroyed, and a new one may be missing because of its page or for want of memory.
  typeChooser_ = nullptr;
  viewChooser_ = nullptr;
  Rect r = geo::Make(0, 0, 21, 15);
  viewChooser_ = new (std::nothrow) ChoiceBox(&r, SeqViewChoices(), kSeqViewModes, 0, choice::kRowByRow, gui_button::kEnabled);
  if (viewChooser_ != nullptr) {
    SeqShowViewMode(viewChooser_);
    bar->AddToRow(viewChooser_, 0);
  }
  const auto button = [bar](const GuiBitmap& picture, std::uint16_t id) {
    if (auto* b = new (std::nothrow) BitmapButton(0, 0, &picture, id, gui_button::kEnabled, 1)) bar->AddToRow(b, 0);
  };
  button(GraphIconPicture(216), 216);
  // The recursive page gets the type chooser; the explicit page gets a button for the letter n,
  // with the same id 3171 as the menu entry.
  if (tabs_->Page() == 0) {
    Rect t = geo::Make(0, 0, 21, 15);
    typeChooser_ = new (std::nothrow) ChoiceBox(&t, SeqTypeChoices(), 4, 0, choice::kRowByRow, gui_button::kEnabled);
    if (typeChooser_ != nullptr) {
      typeChooser_->Select(SeqSetupType());
      bar->AddToRow(typeChooser_, 0);
    }
  } else {
    button(SeqLetterNArt().Bitmap(), 3171);
  }
  for (std::uint16_t id : {1029, 3006, 1904, 3122}) button(GraphIconPicture(id), id);
}

AppToolBar* SeqEditorWindow::CreateToolBar() {
  AppToolBar* bar = AppWorkWindow::CreateToolBar();
  if (bar != nullptr) AddTools(bar);
  return bar;
}

// Removes the buttons and choice boxes from both pages of the bar and adds the set for the current
// page. The selector must already be on its new page, since AddTools and UpdateMenus read it.
void SeqEditorWindow::RebuildToolbar() {
  AppToolBar* bar = ToolBar();
  if (bar == nullptr) return;
  for (int page = 0; page < 2; ++page) {
    AppPanel* panel = bar->Page(page);
    if (panel == nullptr) continue;
    for (Widget* c = panel->FirstChild(); c != nullptr;) {
      // The next sibling is fetched before the widget may be destroyed.
      Widget* next = c->NextSibling();
      if (c->TypeCode() == app_type::kToolButton || c->TypeCode() == app_type::kChoiceBox) panel->Destroy(c);
      c = next;
    }
  }
  AddTools(bar);
  UpdateMenus();
  bar->InvalidateBounds();
  bar->Draw();
}

MenuFullItem* SeqEditorWindow::FindMenuEntry(int id) {
  for (MenuFullItem* table : {namesMenu_.data(), typeMenu_.data(), editMenu_.data(), clearMenu_.data()}) {
    for (MenuFullItem* e = table; e->text != nullptr; ++e) {
      // Id 0 never matches, because separators carry it. Their text is empty but not null, so the
      // search passes over them and does not stop there.
      if (e->id == id && id != 0) return e;
    }
  }
  return nullptr;
}

const MenuFullItem* SeqEditorWindow::FindMenuEntry(int id) const {
  return const_cast<SeqEditorWindow*>(this)->FindMenuEntry(id);
}

bool SeqEditorWindow::MenuItemEnabled(int id) const {
  const MenuFullItem* e = FindMenuEntry(id);
  return e != nullptr && (e->flags & gui_menu::kEnabled) != 0;
}

bool SeqEditorWindow::MenuItemChecked(int id) const {
  const MenuFullItem* e = FindMenuEntry(id);
  return e != nullptr && (e->flags & gui_menu::kSelected) != 0;
}

// The description keeps the state for menus opened later; an item already
// on the bar follows at once.
void SeqEditorWindow::SetMenuFlag(int id, std::uint16_t bit, bool on) {
  MenuFullItem* e = FindMenuEntry(id);
  if (e == nullptr) return;
  e->flags = static_cast<std::uint16_t>(on ? (e->flags | bit) : (e->flags & ~bit));
  ::MenuBar* bar = MenuBar();
  Widget* w = bar != nullptr ? bar->FindById(static_cast<std::uint16_t>(id), 1) : nullptr;
  if (w == nullptr || (w->TypeCode() != gui_type::kMenuItem && w->TypeCode() != gui_type::kOnDemandMenuItem)) return;
  auto* item = static_cast<MenuItem*>(w);
  // Any bit other than kEnabled is handled as the selected mark.
  if (bit == gui_menu::kEnabled) {
    item->SetEnabled(on ? 1 : 0);
  } else {
    SetMenuItemSelected(static_cast<std::uint16_t>(id), on ? 1 : 0);
  }
}

void SeqEditorWindow::UpdateMenus() {
  const bool explicitPage = tabs_->Page() == 1;
  const int type = SeqSetupType();
  for (int t = 0; t < 4; ++t) {
    SetMenuFlag(3136 + t, gui_menu::kEnabled, !explicitPage);
    SetMenuFlag(3136 + t, gui_menu::kSelected, !explicitPage && t == type);
  }
  // The letter n (3171) is on for both pages. The explicit page adds 3159 to 3161; the recursive
  // page adds 3168 to 3170, and types 2 and 3 also 3165 to 3167. All other names are switched off.
  for (int id = 3159; id <= 3171; ++id) {
    bool on = id == 3171;
    if (explicitPage) {
      on = on || (id >= 3159 && id <= 3161);
    } else {
      on = on || (id >= 3168 && id <= 3170) || (type >= 2 && id >= 3165 && id <= 3167);
    }
    SetMenuFlag(id, gui_menu::kEnabled, on);
  }
  if (::MenuBar* bar = MenuBar()) {
    bar->InvalidateBounds();
    bar->Draw();
  }
}

// The settings may have changed while another window had the menus, so the status bar, menu marks
// and choosers are read again from the stored flags.
void SeqEditorWindow::OnMenuOwnerGained() {
  AppWorkWindow::OnMenuOwnerGained();
  if (auto* bar = dynamic_cast<ModeStatusBar*>(StatusBar())) bar->ShowModes();
  UpdateMenus();
  if (typeChooser_ != nullptr) typeChooser_->Select(SeqSetupType());
  SeqShowViewMode(viewChooser_);
}

void SeqEditorWindow::TypeChosen(int id) {
  // The flag is written first because UpdateMenus reads the type back from it. Id 3138 stores 2
  // and marks the third type.
  SysSetSetupFlag(30, static_cast<std::uint8_t>(id - 3136));
  UpdateMenus();
  tabs_->SetKind(id);
  // A choice from the menu shows in the chooser too.
  if (typeChooser_ != nullptr && typeChooser_->CurrentIndex() != id - 3136) typeChooser_->Select(id - 3136);
}

void SeqEditorWindow::Command(int id) {
  switch (id) {
    case 1029:
      if (Widget* focus = SeqEditorFocus(); focus != nullptr && focus->typeCode == 80) {
        GuiMessage clear(GuiMessage::kClear, focus);
        focus->Message(clear);
      }
      return;
    case 1914:
      if (AppConfirmClearAll() != gui_id::kOk) return;
      // The flags are reset before ClearAll, since its SetPage reads flag 30 to choose the kind of
      // the new rows. The tool bar comes last because it depends on the page that is then current.
      SysSetSetupFlag(30, 0);
      SeqSetViewMode(0);
      SeqSetEditorForm(0);
      tabs_->ClearAll();
      RebuildToolbar();
      return;
    case SeqEditorTabs::kId:
      // The selector has already changed its tab here. The new page is stored as the editor form,
      // then the rows and the tool bar are rebuilt to match it.
      SeqSetEditorForm(tabs_->CurrentPage());
      tabs_->SetPage(tabs_->CurrentPage());
      RebuildToolbar();
      return;
    case 216:
    case 3006:
      // The other window opens only when the rows were stored; otherwise the failing row has shown
      // its error and the editor stays.
      if (tabs_->SaveRows(true) == 0) AppOpenWindow(id, nullptr, 1);
      return;
    case 3121: {
      if (ToolBar() != nullptr && IsMenuOwner()) RebuildToolbar();
      const int form = SeqGetEditorForm() == 1 ? 1 : 0;
      if (tabs_->Page() != form) {
        // A new selector on the stored form, with new rows.
        auto* tabs = new (std::nothrow) SeqEditorTabs(client, form);
        // The old selector is destroyed only once the new one exists, so a failed allocation
        // leaves the editor as it was.
        if (tabs == nullptr) return;
        Destroy(tabs_);
        tabs_ = tabs;
        Add(tabs_, 0);
        tabs_->LoadRows();
        UpdateMenus();
        InvalidateBounds();
        Draw();
      } else {
        tabs_->SetPage(form);
      }
      return;
    }
    case 3122:
      tabs_->SaveRows(true);
      return;
    case 3156: {
      auto* box = new (std::nothrow) MessageWindow(SysMessageText(758), SysMessageText(161), 1058, 0, nullptr, this);
      if (box != nullptr && box->RunModalAndDestroy() == gui_id::kOk) {
        // Queued as a click on the selector: the type is built from the id and the code repeats
        // it, the form SeqEditorIsClick tests for. The selector then clears the sheet in its own
        // Message.
        GuiMessage clear(static_cast<std::uint16_t>(SeqEditorTabs::kClearSheetCommand * 16 + 136), tabs_);
        clear.code = SeqEditorTabs::kClearSheetCommand;
        GuiGetMessageQueue()->Push(clear);
      }
      return;
    }
    default:
      break;
  }
  if (id >= 3104 && id <= 3108) {
    // Ids 3104 to 3108 stand for view modes 0 to 4, so 3106 sets mode 2. The same id then opens
    // the window for that mode.
    SeqSetViewMode(id - 3104);
    if (tabs_->SaveRows(true) == 0) AppOpenWindow(id, nullptr, 1);
    return;
  }
  if (id >= 3136 && id <= 3139) {
    TypeChosen(id);
    return;
  }
  if (id >= 3159 && id <= 3171) SeqInsertMenuText(bar_.data(), id);
  // The start values, rSolve and the sum sign are the history's menus.
  if (id >= 3172 && id <= 3182) SeqInsertMenuText(SeqHistoryMenus(), id);
}

std::uint16_t SeqEditorWindow::Message(GuiMessage& m) {
  if (m.type == GuiMessage::kQuit || m.type == GuiMessage::kForward || m.type == app_msg::kMayClose) {
    // Leaving the application or the window: every row is stored first.
    tabs_->SaveRows(false);
    return AppWorkWindow::Message(m);
  }
  if (m.type == app_msg::kStateChanged && (m.code == 1907 || m.code == 1911)) {
    if (auto* bar = dynamic_cast<ModeStatusBar*>(StatusBar())) bar->ShowModes();
    return 1;
  }
  // The id is 0 for any message that is not a selection signal, which keeps it outside the range
  // of the four types.
  if (const int chosen = SeqEditorSignalId(m, gui_signal::kSelected); chosen >= 3136 && chosen <= 3139) {
    TypeChosen(chosen);
    return 1;
  }
  if (SeqEditorIsClick(m)) {
    const int id = m.code;
    // The range is wider than the set of ids that Command handles; an id it does not know does
    // nothing there and still returns 1.
    if (id == 1029 || id == 1914 || id == 216 || id == SeqEditorTabs::kId || (id >= 3006 && id <= 3182)) {
      Command(id);
      return 1;
    }
  }
  return AppWorkWindow::Message(m);
}

// Asks a graph window in one of the panes to follow the changed definitions. The request is
// queued, not carried out here, and nothing is sent unless the window's draw id is 3135 or 3183 to
// 3185.
void SeqNotifyGraphWindow() {
  AppMainWindow* main = AppFindMainWindow();
  AppWorkWindow* shown = main != nullptr ? main->FindPaneByType(GraphWindow::kType) : nullptr;
  if (shown == nullptr) return;
  // The cast relies on the search above having asked for GraphWindow::kType.
  const int id = static_cast<GraphWindow*>(shown)->ProgramDrawId();
  if (id != 3135 && (id < 3183 || id > 3185)) return;
  GuiMessage refresh(app_msg::kStateChanged, shown);
  refresh.code = 1914;
  GuiGetMessageQueue()->Push(refresh);
}

// Enters the editor under window id 210, with the row that AppWindowRowOf makes from its class and
// type code.
void SeqEditorRegisterWindow() {
  const AppWindowRow row = AppWindowRowOf<SeqEditorWindow>(SeqEditorWindow::kType);
  AppRegisterWindow(210, row);
}
