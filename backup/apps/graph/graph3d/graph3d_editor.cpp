// The 3D Graph editor: its lines, page, sheet selector and window.
#include "backup/apps/graph/graph3d/graph3d_editor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "backup/apps/graph/editor/graph_function_row.h"
#include "backup/apps/graph/editor/graph_row_store.h"
#include "backup/apps/graph/graph3d/graph3d_function_items.h"
#include "backup/apps/graph/mode_status_bar.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/window/graph_icon_bar.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/apps/graph/windows/value_dialogs.h"
#include "backup/core/graph_link_defaults.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/framework/windows/app_tool_bar.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/matheditor/edit/math_edit.h"
#include "backup/matheditor/edit/math_entry_box.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/store/mcs_marks.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/message_window.h"
#include "backup/widgets/text_mixin.h"
#include "backup/widgets/widget_geometry.h"

namespace {

constexpr int kBoxRows = 15;
constexpr int kExeSignal = 8;
constexpr const char* kSheetItem = "Sheet3D";

// The command of a click signal (type 16 x id + 136), read from the type:
// the editors' refresh signals arrive without a code. 0 for other types.
int ClickId3D(const GuiMessage& m) {
  // Reverses the packing of Graph3DPostCommand: id 3121 travels as 3121 * 16 + 136 = 50072 and
  // comes back as 3121. A type with a remainder, such as 153, is another signal and answers 0.
  return m.type >= 136 + 16 && (m.type - 136) % 16 == 0 ? (m.type - 136) / 16 : 0;
}

Widget* Focused3DWidget() {
  GuiRoot* root = GuiGetRoot();
  return root != nullptr ? root->Focus() : nullptr;
}

constexpr std::uint16_t kOn3D = gui_menu::kEnabled;
constexpr MenuFullItem kEnd3D = {nullptr, 0, 0, 0, nullptr};
const MenuFullItem kEdit3D[] = {{"", 48, 1914, kOn3D, nullptr},
                                {"", 0, 0, gui_menu::kSeparator, nullptr},
                                {"", 47, 1030, kOn3D, nullptr},
                                {"", 46, 1028, kOn3D, nullptr},
                                {"", 45, 1027, kOn3D, nullptr},
                                {"", 44, 1026, kOn3D, nullptr},
                                {"", 0, 0, gui_menu::kSeparator, nullptr},
                                {"", 123, 1029, kOn3D, nullptr},
                                kEnd3D};
const MenuFullItem kSheet3D[] = {{"", 758, 3156, kOn3D, nullptr},
                                 {"", 757, 3154, kOn3D, nullptr},
                                 kEnd3D};
// The bar's table runs from its last menu on screen to its first.
const MenuFullItem kEditorMenus3D[] = {{"", 672, 0, kOn3D, kSheet3D}, {"", 41, 0, kOn3D, kEdit3D}, kEnd3D};

constexpr std::uint16_t kEditorTools3D[6] = {3101, 3004, 1029, 203, 1904, 3122};

}  // namespace

// The id travels inside the 16-bit type, so it may be at most 4087 (4087 * 16 + 136 = 65528). The
// message queue must exist.
void Graph3DPostCommand(int id, Widget* target) {
  GuiMessage m(static_cast<std::uint16_t>(id * 16 + 136), target);
  m.code = static_cast<std::uint16_t>(id);
  GuiGetMessageQueue()->Push(m);
}

// A line.

Graph3DFunctionRow::Graph3DFunctionRow(Graph3DSheetPage* page, int left, int top, int right, int n, const char* text)
    : GraphSheetRowBase(geo::Make(left, top, right, top + kBoxRows - 1)), page_(page), number_(n) {
  SetTypeCode(kType);
  // The order counts from here: the label's ending depends on hasText_, and LayOut measures both
  // the finished label and the filled box.
  hasText_ = text != nullptr && text[0] != '\0';
  MakeLabel();
  box_ = new (std::nothrow) MathEntryBox(GuiPoint{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top)},
                                         GuiPoint{static_cast<std::int16_t>(right),
                                                  static_cast<std::int16_t>(top + kBoxRows - 1)},
                                         0, kBoxId, 0, false, kBoxLimit, kBoxLimit);
  // The box can be null when memory runs out; LayOut, Draw and Edit allow for that, and the line
  // then shows just its mark and label.
  if (box_ != nullptr) {
    Add(box_, 0);
    Fill(text);
  }
  LayOut();
}

MathEdit* Graph3DFunctionRow::Edit() const { return box_ != nullptr ? box_->Edit() : nullptr; }

void Graph3DFunctionRow::MakeLabel() {
  char text[16];
  std::snprintf(text, sizeof text, "z%d%s", number_, hasText_ ? "=" : ":");
  label_ = text;
}

std::string Graph3DFunctionRow::BoxText(bool answer) const { return GraphMathBoxText(box_, answer); }

void Graph3DFunctionRow::Fill(const char* text) { cutView_ = GraphFillMathBox(box_, text, kBoxLimit); }

// While this is true the box shows just a part of the stored text. OnExe and Store must not write
// it back then, or the part would replace the whole function.
bool Graph3DFunctionRow::KeepsStored() const { return GraphBoxShowsCutView(box_, cutView_); }

// The box from the label's right to the line's right; the line as high as
// its box.
void Graph3DFunctionRow::LayOut() {
  const int labelWidth = TextWidth(label_.c_str(), GuiDefaultFont());
  const int boxLeft = bounds.left + kMarkWidth + labelWidth + 3 + (hasText_ ? 0 : 1);
  int height = kBoxRows;
  if (box_ != nullptr) {
    height = std::max(kBoxRows, box_->bounds.bottom - box_->bounds.top + 1);
    box_->Resize(geo::Make(boxLeft, bounds.top, bounds.right - 1, bounds.top + height - 1));
  }
  Rect b = bounds;
  b.bottom = static_cast<std::int16_t>(b.top + height - 1);
  if (!geo::Equal(b, bounds)) Window::Resize(b);
}

// Asking for the state the line already has does nothing. Selecting needs a text that converts to
// tokens, or an unchanged cut view. Only deselecting redraws here, because DeselectOthers calls it
// on lines that nobody else redraws; after selecting, the caller draws.
void Graph3DFunctionRow::SetSelected(bool on) {
  if (on && !selected_) {
    if (!hasText_) return;
    CalcString tokens;
    TokStringToTokenForm(tokens, CalcString(BoxText(false).c_str()));
    // A cut view may not tokenize, but the whole stored text behind it does.
    if (tokens.ByteLength() == 0 && !KeepsStored()) return;
    // The others lose their marks before this line takes its own, so at most one line of the page
    // is marked.
    page_->DeselectOthers(this);
    selected_ = true;
    Graph3DSetSelected(number_, 1);
  } else if (!on && selected_) {
    selected_ = false;
    Graph3DSetSelected(number_, 0);
    InvalidateBounds();
    Draw();
  }
}

void Graph3DFunctionRow::ShowStored(const std::string& text) { GraphShowStoredInBox(box_, text.c_str()); }

void Graph3DFunctionRow::OnExe() {
  SysBusyClockStart();
  const std::string text = BoxText(true);
  if (!text.empty()) {
    // Settled once, before cutView_ can be cleared below. An unchanged cut view skips the store
    // but is still selected like a stored line.
    const bool kept = KeepsStored();
    int position = 0;
    const int code = kept ? 0 : Graph3DStoreFunction(number_, text.c_str(), selected_ ? 1 : 0, &position);
    if (code != 0) {
      AppShowError(code, 0);
      SetSelected(false);
      // The cursor goes to the position the store reported, and the early return keeps the focus
      // from moving on to the next line.
      if (Edit() != nullptr) Edit()->PlaceCursorAt(position, true);
      InvalidateBounds();
      Draw();
      return;
    }
    SetSelected(true);
    page_->FocusEditor();
    if (!kept) {
      // The edited text has just been stored whole, so the old cut view must no longer make
      // KeepsStored answer true.
      cutView_.clear();
      ShowStored(text);
    }
    InvalidateBounds();
    Draw();
  }
  // An empty line comes straight here: nothing is stored and the focus just moves on. After the
  // last line there is no neighbour and the editor takes the focus.
  if (Graph3DFunctionRow* next = page_->Neighbour(this, 1)) {
    next->FocusBox(true, false);
  } else {
    // FocusBox also scrolls, so the last line comes into view before the focus leaves it.
    FocusBox(false, false);
    page_->FocusEditor();
  }
}

int Graph3DFunctionRow::Store(StoreMode mode) {
  const std::string text = BoxText(true);
  // Nothing to write in either case: OnChanged deleted the item when the box became empty, and
  // behind an unchanged cut view the full text is already stored.
  if (text.empty() || KeepsStored()) return 0;
  int position = 0;
  const int code = Graph3DStoreFunction(number_, text.c_str(), selected_ ? 1 : 0, &position);
  if (code == 0) {
    cutView_.clear();
    // Silent mode leaves the box and the error display alone, since it runs while the window is
    // being left.
    if (mode == kChecking) ShowStored(text);
    return 0;
  }
  if (mode == kChecking) {
    AppShowError(code, 0);
    SetSelected(false);
    // The focus comes without selecting all, so that the cursor placed next marks the failing
    // position.
    FocusBox(false, false);
    if (Edit() != nullptr) Edit()->PlaceCursorAt(position, true);
    InvalidateBounds();
    Draw();
  }
  return 1;
}

// Acts only when the box goes from empty to filled or back; other edits return early. Emptying
// deletes the stored function at once, while a typed text waits for OnExe or Store.
void Graph3DFunctionRow::OnChanged() {
  const bool empty = BoxText(false).empty();
  if (hasText_ && empty) {
    hasText_ = false;
    Graph3DDeleteFunction(number_);
    // The item is gone: the mark goes without touching it.
    selected_ = false;
  } else if (!hasText_ && !empty) {
    hasText_ = true;
  } else {
    return;
  }
  // The label comes first because LayOut places the box by the label's width, which changes with
  // its ending.
  MakeLabel();
  LayOut();
  InvalidateBounds();
  Draw();
}

void Graph3DFunctionRow::FocusBox(bool selectAll, bool toTop) {
  if (Edit() == nullptr) return;
  // ScrollToFocus looks at the root's focus, so the focus must be set before the scroll below.
  if (GuiRoot* root = GuiGetRoot()) root->SetFocus(Edit());
  if (selectAll) Edit()->SelectAll();
  page_->ScrollToFocus(toTop);
}

std::uint16_t Graph3DFunctionRow::Message(GuiMessage& m) {
  switch (m.type) {
    case GuiMessage::kPenDown:
      CapturePointer();
      return 0;
    case GuiMessage::kPenUp:
      if (HasStatus(gui_status::kCaptured)) {
        ReleasePointer();
        // A tap on the mark selects; a selected line stays selected.
        if (geo::ContainsXY(bounds, m.X(), m.Y()) && m.X() <= bounds.left + 9 && !selected_) {
          SetSelected(true);
          InvalidateBounds();
          Draw();
        }
      }
      return 0;
    case GuiMessage::kKey:
      // Key 606 goes to the line above and 607 to the one below; moving up asks for the top to be
      // aligned. At either end of the page the key is still answered with 1 and goes no further.
      if (m.code == 606 || m.code == 607) {
        if (Graph3DFunctionRow* other = page_->Neighbour(this, m.code == 606 ? -1 : 1)) {
          other->FocusBox(true, m.code == 606);
        }
        return 1;
      }
      return Window::Message(m);
    case math_edit_msg::kResized:
      // This line takes its new height first, because Relayout stacks the following lines from its
      // bottom.
      LayOut();
      page_->Relayout(this);
      return 0;
    case math_edit_msg::kChanged:
      OnChanged();
      return 0;
    default:
      break;
  }
  if (m.type == GuiMessage::SignalType(kBoxId, kExeSignal)) {
    OnExe();
    return 0;
  }
  return Window::Message(m);
}

namespace {

// Our own 7 x 7 round mark, filled while selected.
void DrawRoundMark(Widget* w, int x, int y, bool filled) {
  static const char* const kRing[7] = {"  ###  ", " #   # ", "#     #", "#     #", "#     #", " #   # ", "  ###  "};
  static const char* const kDisc[7] = {"  ###  ", " ##### ", "#######", "#######", "#######", " ##### ", "  ###  "};
  const ColorSet ink(1, 1, 0);
  const char* const* rows = filled ? kDisc : kRing;
  for (int r = 0; r < 7; ++r) {
    for (int c = 0; c < 7; ++c) {
      if (rows[r][c] == '#') w->DrawLine(x + c, y + r, x + c, y + r, ink, 1, 0);
    }
  }
}

}  // namespace

void Graph3DFunctionRow::Draw() {
  if (!HasStatus(gui_status::kVisible)) return;
  BeginDraw();
  DrawRect(bounds, ColorSet(0, 0, 1), 1, 0);
  const int top = box_ != nullptr ? box_->bounds.top : bounds.top;
  const int bottom = box_ != nullptr ? box_->bounds.bottom : bounds.bottom;
  // Mark and label are centred on the box: for box rows 10 to 24 the middle is 17, so the mark
  // covers rows 14 to 20.
  DrawRoundMark(this, bounds.left + 2, (top + bottom) / 2 - 3, selected_);
  const int textHeight = TextHeight("A", GuiDefaultFont());
  DrawText(bounds.left + kMarkWidth + 3, (top + bottom + 1 - textHeight) / 2, label_.c_str(), ColorSet(1, 0, 0),
           GuiDefaultFont());
  DrawChildren();
  EndDraw();
}

// The page.

void Graph3DSheetPage::Fill() {
  FillLines(Graph3DGetActiveSheet(), [this](int n, int left, int top, int right) -> GraphSheetRowBase* {
    const char* body = nullptr;
    GraphFunctionAttr attr;
    // Without a stored function the line gets a null text, which makes it an empty line.
    if (Graph3DFindFunction(n, &body, &attr) != 1) {
      return new (std::nothrow) Graph3DFunctionRow(this, left, top, right, n, nullptr);
    }
    // The store may move while the line converts the text: a copy first.
    CalcString text;
    TokStringFromTokenForm(text, body);
    auto* line = new (std::nothrow) Graph3DFunctionRow(this, left, top, right, n, text.Text());
    // SetSelected runs DeselectOthers over the lines built so far. If several stored functions of
    // the sheet carry a mark, the last one that can be selected keeps it and the earlier ones are
    // cleared in the store too.
    if (line != nullptr && attr.selected != 0) line->SetSelected(true);
    return line;
  });
}

Graph3DFunctionRow* Graph3DSheetPage::Neighbour(const Graph3DFunctionRow* row, int direction) const {
  const int at = IndexOf(row);
  return at < 0 ? nullptr : Line(at + direction);
}

// Reaches the lines of the sheet on show, not the functions of other sheets.
void Graph3DSheetPage::DeselectOthers(const Graph3DFunctionRow* keep) {
  for (int i = 0; i < kLinesPerSheet; ++i) {
    Graph3DFunctionRow* line = Line(i);
    if (line != nullptr && line != keep) line->SetSelected(false);
  }
}

void Graph3DSheetPage::Relayout(const Graph3DFunctionRow* from) {
  int start = 0;
  int top = client.top;
  // Lines down to and including from stay where they are. With a null line, or one not on the
  // page, IndexOf answers -1 and the whole page is restacked from the client's top.
  if (const int at = IndexOf(from); at >= 0) {
    start = at + 1;
    top = from->bounds.bottom + 2;
  }
  for (int i = start; i < kLinesPerSheet; ++i) {
    if (lines_[i] == nullptr) break;
    lines_[i]->MoveTopTo(top);
    // One row stays free: a line ending at 39 puts the next one's top at 41.
    top = lines_[i]->bounds.bottom + 2;
  }
  ReclipChildren();
  InvalidateBounds();
  Draw();
}

int Graph3DSheetPage::StoreAll(Graph3DFunctionRow::StoreMode mode) {
  return GraphStoreLinesInTurn(kLinesPerSheet, mode == Graph3DFunctionRow::kChecking, [this](int k, bool checking) {
    Graph3DFunctionRow* line = Line(k);
    return line == nullptr ? 0 : line->Store(checking ? Graph3DFunctionRow::kChecking : Graph3DFunctionRow::kSilent);
  });
}

// The sheet selector.

Graph3DSheetList::Graph3DSheetList(const Rect& bounds, Widget* editor) : GraphSheetTabs(bounds, kSheets, kSheetItem) {
  id = kId;
  const int sheet = Graph3DGetActiveSheet();
  for (int s = 0; s < kSheets; ++s) SetPageCaption(s, SheetName(s).c_str());
  Relayout();
  page_ = new Graph3DSheetPage(PageRect(), editor);
  // The five tabs share one page window, so a change of sheet means refilling its lines, as
  // SheetChanged does. The constructor itself does not call Fill; the window does so after adding
  // the list.
  for (int s = 0; s < kSheets; ++s) SetPageWindow(s, page_);
  if (sheet > 0 && sheet < kSheets) SelectPage(sheet);
  ShowCurrentPage(0);
}

void Graph3DSheetList::SheetChanged() {
  // Stored before the refill, because Fill asks Graph3DGetActiveSheet which lines to build.
  Graph3DSetActiveSheet(CurrentPage());
  page_->Fill();
  InvalidateBounds();
  Draw();
}

void Graph3DSheetList::ClearSheet() {
  // Function numbers start at 1 and run on across the sheets: page 2 clears 41 to 60.
  for (int i = 1; i <= Graph3DSheetPage::kLinesPerSheet; ++i) Graph3DDeleteFunction(i + Graph3DSheetPage::kLinesPerSheet * CurrentPage());
  // The lines still show the deleted texts until they are rebuilt from the items.
  page_->Fill();
  SetDefaultName(CurrentPage());
}

void Graph3DSheetList::ClearAll() {
  // An answer other than OK leaves functions, names and the active sheet as they are.
  if (AppConfirmClearAll() != gui_id::kOk) return;
  for (int s = 0; s < kSheets; ++s) {
    for (int i = 1; i <= Graph3DSheetPage::kLinesPerSheet; ++i) Graph3DDeleteFunction(i + Graph3DSheetPage::kLinesPerSheet * s);
    SetDefaultName(s);
  }
  Graph3DSetActiveSheet(0);
  // Sheet 1, announced even when it was current, so the lines are rebuilt.
  SelectFirstSheet();
  SheetChanged();
}

// A tap on the current tab renames its sheet, a tap on another tab selects it, and one that hits
// no tab is ignored.
void Graph3DSheetList::TabPress(int x, int y) {
  const int tab = TabAt(x, y);
  if (tab < 0) return;
  if (tab == CurrentPage()) {
    RenameCurrent();
  } else {
    SelectPage(tab);
  }
}

std::uint16_t Graph3DSheetList::Message(GuiMessage& m) {
  // Only a pen press above the page's top belongs to the tabs; others go on to TabSelector.
  if (m.type == GuiMessage::kPenDown && m.Y() < PageRect().top) {
    TabPress(m.X(), m.Y());
    return 0;
  }
  // Answering these two keys here keeps them from TabSelector.
  if (m.type == GuiMessage::kKey && (m.code == 608 || m.code == 609)) return 0;
  if (ClickId3D(m) != 0) {
    switch (ClickId3D(m)) {
      case 1914: ClearAll(); return 1;
      // The list's own click signal reports a new current page. In contrast, 3121 below refills
      // the lines without touching the active sheet.
      case kId: SheetChanged(); return 1;
      case 3121:
        page_->Fill();
        InvalidateBounds();
        Draw();
        return 1;
      case 3154: SetDefaultName(CurrentPage()); return 1;
      case 3155: RenameCurrent(); return 1;
      case 3157: ClearSheet(); return 1;
      default: break;
    }
  }
  return TabSelector::Message(m);
}

// The window.

Graph3DEditorWindow::Graph3DEditorWindow(const Rect& pane, AppMainWindow* main)
    : AppWorkWindow(pane, nullptr, nullptr, main) {
  SetTypeCode(kType);
  McsTestChangedFor(kType);
  // Element 5 of the sheet names holds the word default names were made
  // from: names still in that form follow a change of language.
  char base[17] = {};
  int kind = 0;
  if (McsGetListElement("system", kSheetItem, 16, 5, &kind, base) == 0 && base[0] != '\0') {
    GraphRenameDefaultSheets(base);
  }
  char word[16] = {};
  // The old word was read above before this one replaces it. The copy is cut to 15 bytes and a
  // zero, and the list is built after the renaming so that its captions show the new names.
  std::snprintf(word, sizeof word, "%s", SysMessageText(774));
  McsSetListElement("system", kSheetItem, 16, 5, 5, word);
  sheets_ = new Graph3DSheetList(client, this);
  Add(sheets_, 0);
  sheets_->Page().Fill();
}

void Graph3DEditorWindow::Resize(const Rect& rect) {
  // The base goes first, because the list takes its rectangle from the window's client; the null
  // test covers a resize before the list exists.
  AppWorkWindow::Resize(rect);
  if (sheets_ != nullptr) sheets_->Resize(client);
}

Widget* Graph3DEditorWindow::DefaultFocusChild() {
  Graph3DFunctionRow* first = Page().Line(0);
  return first != nullptr && first->Edit() != nullptr ? static_cast<Widget*>(first->Edit()) : static_cast<Widget*>(&Page());
}

::StatusBar* Graph3DEditorWindow::CreateStatusBar() { return new ModeStatusBar(0); }

const MenuFullItem* Graph3DEditorWindow::MenuPart() { return kEditorMenus3D; }

AppToolBar* Graph3DEditorWindow::CreateToolBar() {
  AppToolBar* bar = AppWorkWindow::CreateToolBar();
  if (bar == nullptr) return bar;
  bar->SetButtonShape(ToolButtonShape{21, 15, gui_type::kBitmapButton});
  for (std::uint16_t id : kEditorTools3D) {
    auto* button = new (std::nothrow) BitmapButton(0, 0, &GraphIconPicture(id, 19, 13), id, gui_button::kEnabled, 1);
    if (button != nullptr) bar->AddToPage(button, 0, 0);
  }
  return bar;
}

void Graph3DEditorWindow::OnMenuOwnerGained() {
  AppWorkWindow::OnMenuOwnerGained();
  // The cast gives null both for a missing status bar and for one of another class, so a single
  // test covers the two.
  if (auto* bar = dynamic_cast<ModeStatusBar*>(StatusBar())) bar->ShowModes();
}

void Graph3DEditorWindow::OnMenuOwnerLost() {
  AppWorkWindow::OnMenuOwnerLost();
  McsTestChangedFor(kType);
}

// Builds the whole selector anew, so the captions and the current tab are read from the settings
// again. Nothing is stored first: the lines come back from the items, and a text not yet stored is
// gone.
void Graph3DEditorWindow::Rebuild() {
  Remove(sheets_, 0);
  delete sheets_;
  sheets_ = new Graph3DSheetList(client, this);
  Add(sheets_, 0);
  sheets_->Page().Fill();
  InvalidateBounds();
  Draw();
}

void Graph3DEditorWindow::Command(int id) {
  switch (id) {
    case 3101:
      // The window opens only when all lines are stored. Otherwise the failing line has already
      // shown its error and placed the cursor.
      if (Page().StoreAll(Graph3DFunctionRow::kChecking) == 0) AppOpenWindow(3101, nullptr, 1);
      return;
    case 3004:
    case 203:
      AppOpenWindow(id, nullptr, 1);
      return;
    case 3122:
      Page().StoreAll(Graph3DFunctionRow::kChecking);
      return;
    case 3121:
      // While the tab on show is still the active sheet, refilling its lines is enough; otherwise
      // the selector is rebuilt on the sheet that is active now.
      if (sheets_->CurrentPage() == Graph3DGetActiveSheet()) {
        GuiMessage m(static_cast<std::uint16_t>(3121 * 16 + 136), sheets_);
        m.code = 3121;
        // Handed over directly instead of queued, so the lines are rebuilt by the time Command
        // returns.
        sheets_->Message(m);
      } else {
        Rebuild();
      }
      return;
    case 3188:
      Rebuild();
      return;
    case 3154:
    case 1914:
    case Graph3DSheetList::kId: {
      GuiMessage m(static_cast<std::uint16_t>(id * 16 + 136), sheets_);
      m.code = static_cast<std::uint16_t>(id);
      sheets_->Message(m);
      return;
    }
    case 3156: {
      auto* box = new (std::nothrow) MessageWindow(SysMessageText(758), SysMessageText(161), 1058, 0, nullptr, this);
      // Only OK clears the sheet, and the clearing is queued, so it runs after this command is
      // done with the dialog.
      if (box != nullptr && box->RunModalAndDestroy() == gui_id::kOk) Graph3DPostCommand(3157, sheets_);
      return;
    }
    case 1029: {
      Widget* focus = Focused3DWidget();
      // Clears only a focused math edit (type 80); with the focus elsewhere the command does
      // nothing.
      if (focus != nullptr && focus->typeCode == 80) {
        GuiMessage clear(GuiMessage::kClear, focus);
        focus->Message(clear);
      }
      return;
    }
    default:
      return;
  }
}

std::uint16_t Graph3DEditorWindow::Message(GuiMessage& m) {
  const int id = ClickId3D(m);
  // Ids 2550 to 3839 are answered with 1 even when Command has no case for them, so they do not
  // reach the base class.
  if (id == 203 || id == 1029 || id == 1914 || (id >= 2550 && id < 3840)) {
    Command(id);
    return 1;
  }
  if (m.type == GuiMessage::kQuit || m.type == GuiMessage::kForward || m.type == app_msg::kMayClose) {
    // Leaving the application or the window: every line is stored first.
    Page().StoreAll(Graph3DFunctionRow::kSilent);
    return AppWorkWindow::Message(m);
  }
  if (m.type == app_msg::kStateChanged) {
    // Codes 1907 and 1911 refresh the modes in the status bar; other state changes are taken
    // without any action.
    if ((m.code == 1907 || m.code == 1911) && StatusBar() != nullptr) {
      if (auto* bar = dynamic_cast<ModeStatusBar*>(StatusBar())) bar->ShowModes();
    }
    return 1;
  }
  return AppWorkWindow::Message(m);
}

void Graph3DEditorRegisterWindow() {
  const AppWindowRow row = AppWindowRowOf<Graph3DEditorWindow>(Graph3DEditorWindow::kType);
  AppRegisterWindow(209, row);
}
