// The sequence history window.

#include "backup/apps/graph/sequence/seq_history_window.h"

#include <new>
#include <string>

#include "backup/apps/graph/mode_status_bar.h"
#include "backup/apps/graph/sequence/seq_history_translate.h"
#include "backup/apps/graph/sequence/seq_view_choices.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/window/graph_icon_bar.h"
#include "backup/framework/editing/edit_line.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/framework/windows/app_tool_bar.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/matheditor/edit/math_edit.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/menu.h"

namespace {

// Runs a scrolled sheet of input lines above a fixed edit line, with its own menus, icon bar and
// status bar. The menu tables serve twice: as the bar that MenuPart returns, and as the lookup
// from a clicked id to the text SeqInsertMenuText pastes. Message takes the clicks and focus
// changes it knows and leaves the rest to HistorySheetWindow. EvaluateRow gives the row a
// rewriting function, so SeqHistoryTranslate sees the input before it is evaluated. The view mode
// itself lives in the settings; chooser_ displays it.
constexpr std::uint16_t kSeqHistEntry = 0x8000;
// SeqFindMenuItem walks a table until id and flags are both 0, so a table without this entry would
// be read past its end. The Edit menu's entry with id 0 has flags 0x0100 and therefore does not
// stop the walk.
constexpr MenuFullItem kSeqHistEnd = {"", -1, 0, 0, nullptr};

// Menus are listed last entry first.
const MenuFullItem kSeqHistEdit[] = {
    {"", 48, 1914, kSeqHistEntry, nullptr}, {"", -1, 0, 0x0100, nullptr}, {"", 47, 1030, kSeqHistEntry, nullptr},
    {"", 46, 1028, kSeqHistEntry, nullptr}, {"", 45, 1027, kSeqHistEntry, nullptr},
    {"", 44, 1026, kSeqHistEntry, nullptr}, kSeqHistEnd};

// The ids run without a gap from 3159 here, through the start values, to 3182 in the Calc menu.
// Message tests that range as a whole, so an added text entry needs an id inside it or a wider
// test.
const MenuFullItem kSeqHistNames[] = {
    {"c\xEC\xFE" "E", -1, 3159, kSeqHistEntry, nullptr},
    {"b\xEC\xFE" "E", -1, 3160, kSeqHistEntry, nullptr},
    {"a\xEC\xFE" "E", -1, 3161, kSeqHistEntry, nullptr},
    {"c\xEC\xFE\xEC\xFA\xEC\xF2", -1, 3162, kSeqHistEntry, nullptr},
    {"b\xEC\xFE\xEC\xFA\xEC\xF2", -1, 3163, kSeqHistEntry, nullptr},
    {"a\xEC\xFE\xEC\xFA\xEC\xF2", -1, 3164, kSeqHistEntry, nullptr},
    {"c\xEC\xFE\xEC\xFA\xEC\xF1", -1, 3165, kSeqHistEntry, nullptr},
    {"b\xEC\xFE\xEC\xFA\xEC\xF1", -1, 3166, kSeqHistEntry, nullptr},
    {"a\xEC\xFE\xEC\xFA\xEC\xF1", -1, 3167, kSeqHistEntry, nullptr},
    {"c\xEC\xFE", -1, 3168, kSeqHistEntry, nullptr},
    {"b\xEC\xFE", -1, 3169, kSeqHistEntry, nullptr},
    {"a\xEC\xFE", -1, 3170, kSeqHistEntry, nullptr},
    {"n", -1, 3171, kSeqHistEntry, nullptr},
    kSeqHistEnd};

const MenuFullItem kSeqHistStarts[] = {
    {"c\xEC\xF2", -1, 3172, kSeqHistEntry, nullptr}, {"c\xEC\xF1", -1, 3173, kSeqHistEntry, nullptr},
    {"c\xEC\xF0", -1, 3174, kSeqHistEntry, nullptr}, {"b\xEC\xF2", -1, 3175, kSeqHistEntry, nullptr},
    {"b\xEC\xF1", -1, 3176, kSeqHistEntry, nullptr}, {"b\xEC\xF0", -1, 3177, kSeqHistEntry, nullptr},
    {"a\xEC\xF2", -1, 3178, kSeqHistEntry, nullptr}, {"a\xEC\xF1", -1, 3179, kSeqHistEntry, nullptr},
    {"a\xEC\xF0", -1, 3180, kSeqHistEntry, nullptr}, kSeqHistEnd};

const MenuFullItem kSeqHistCalc[] = {
    {"\xEE\x51", -1, 3182, kSeqHistEntry, nullptr}, {"", 790, 3181, kSeqHistEntry, nullptr}, kSeqHistEnd};

// The bar from the right: Calc, a0,a1, n,an, Edit.
const MenuFullItem kSeqHistBar[] = {{"", 116, 1, kSeqHistEntry, kSeqHistCalc},
                                    {"a\xEC\xF0,a\xEC\xF1", -1, 1, kSeqHistEntry, kSeqHistStarts},
                                    {"n,a\xEC\xFE", -1, 1, kSeqHistEntry, kSeqHistNames},
                                    {"", 41, 1, kSeqHistEntry, kSeqHistEdit},
                                    kSeqHistEnd};

constexpr std::uint16_t kSeqHistIconIds[] = {210, 3006, 1905, 1904};
constexpr int kSeqHistEditRows = 16;
constexpr std::uint16_t kSeqHistEditStyle = 0x2102;
constexpr std::uint16_t kSeqHistEditCapacity = 3072;

// A click's type is 136 + 16 * id and its code repeats the id: id 210 comes as type 3496, and
// (3496 - 136) / 16 gives 210 again. A type off that step of 16, or one that disagrees with the
// code, is some other message.
bool SeqHistIsClick(const GuiMessage& m) {
  return m.type >= 136 && (m.type - 136) % 16 == 0 && (m.type - 136) / 16 == m.code;
}

const MenuFullItem* SeqFindMenuItem(const MenuFullItem* menu, int id) {
  for (const MenuFullItem* item = menu; item != nullptr && !(item->id == 0 && item->flags == 0); ++item) {
    // An entry with a submenu is searched but its own id is not compared, so the id 1 shared by
    // the bar's headings is never found.
    if (item->submenu != nullptr) {
      if (const MenuFullItem* found = SeqFindMenuItem(item->submenu, id)) return found;
    } else if (item->id == id) {
      return item;
    }
  }
  return nullptr;
}

int SeqRewriteInput(std::string& text) { return SeqHistoryTranslate(text); }

}  // namespace

SeqHistoryWindow::SeqHistoryWindow(const Rect& bounds, AppMainWindow* main)
    : HistorySheetWindow(bounds, main, "system", "seq_hist") {
  const Rect& c = client;
  // c refers to client itself, so the edit line must be placed before client.bottom is lowered.
  // With a bottom of 215 the line takes rows 200 to 215, and the client then ends at 199.
  editLine_ = new (std::nothrow) CopyPasteEditLine(
      Rect{c.left, static_cast<std::int16_t>(c.bottom - kSeqHistEditRows + 1), c.right, c.bottom}, "", kEditLineId,
      kSeqHistEditStyle, kSeqHistEditCapacity);
  if (editLine_ != nullptr) {
    // Outside the scrolled client: the lines scroll above it.
    editLine_->status |= gui_status::kDecoration;
    Add(editLine_, 0);
  }
  SetTypeCode(kType);
  // The InitClient override cannot run while the base class is being constructed, so the rows come
  // off here as well, even when the edit line could not be allocated.
  client.bottom = static_cast<std::int16_t>(client.bottom - kSeqHistEditRows);
  Relayout();
}

void SeqHistoryWindow::InitClient() {
  HistorySheetWindow::InitClient();
  client.bottom = static_cast<std::int16_t>(client.bottom - kSeqHistEditRows);
}

// Subtracts nothing itself: it relies on client already being 16 rows short after the base's
// resize. A client.bottom of 199 puts the edit line on rows 200 to 215, as in the constructor.
void SeqHistoryWindow::Resize(const Rect& bounds) {
  HistorySheetWindow::Resize(bounds);
  if (editLine_ != nullptr) {
    editLine_->Resize(Rect{client.left, static_cast<std::int16_t>(client.bottom + 1), client.right,
                           static_cast<std::int16_t>(client.bottom + kSeqHistEditRows)});
  }
}

::StatusBar* SeqHistoryWindow::CreateStatusBar() { return new (std::nothrow) SeqHistoryStatusBar(); }

void SeqHistoryWindow::InitStatusBar(::StatusBar*) { ShowModes(); }

void SeqHistoryWindow::ShowModes() {
  if (auto* modes = dynamic_cast<SeqHistoryStatusBar*>(StatusBar())) modes->ShowModes();
}

void SeqHistoryWindow::OnMenuOwnerGained() {
  HistorySheetWindow::OnMenuOwnerGained();
  SeqShowViewMode(chooser_);
  ShowModes();
}

// The chooser sits on the icon bar, so the pointer is cleared before the bars go. SeqShowViewMode
// accepts the null; a stale pointer would be used the next time the mode is shown.
void SeqHistoryWindow::ReleaseBars() {
  chooser_ = nullptr;
  HistorySheetWindow::ReleaseBars();
}

AppToolBar* SeqHistoryWindow::CreateToolBar() {
  AppToolBar* bar = AppWorkWindow::CreateToolBar();
  if (bar == nullptr) return nullptr;
  chooser_ = SeqAddViewChooser(bar);
  for (std::uint16_t id : kSeqHistIconIds) {
    bar->AddToPage(new BitmapButton(0, 0, &GraphIconPicture(id), id, gui_button::kEnabled, 1), 0, 0);
  }
  return bar;
}

const MenuFullItem* SeqHistoryMenus() { return kSeqHistBar; }

const MenuFullItem* SeqHistoryWindow::MenuPart() { return kSeqHistBar; }

int SeqHistoryWindow::EvaluateRow(HistoryRowBox* row, CalcString& out) {
  return row->Evaluate(out, true, &SeqRewriteInput);
}

bool SeqInsertMenuText(const MenuFullItem* menu, int id) {
  GuiRoot* root = GuiGetRoot();
  Widget* focus = root != nullptr ? root->Focus() : nullptr;
  if (focus == nullptr || focus->TypeCode() != app_type::kMathEdit) return false;
  const MenuFullItem* item = SeqFindMenuItem(menu, id);
  if (item == nullptr) return false;
  // A message item takes its text from SysMessageText and falls back to the entry's own text when
  // there is none. Id 3182 has message -1, so its two bytes are used directly.
  std::string text = item->message >= 0 && SysMessageText(item->message) != nullptr ? SysMessageText(item->message)
                                                                                      : item->text;
  if (id == 3181 || id == 3182) text += "(";
  auto* edit = const_cast<MathEdit*>(MathEditOf(*focus));
  if (edit == nullptr || text.empty()) return false;
  edit->PasteText(CalcString(text.c_str()));
  return true;
}

std::uint16_t SeqHistoryWindow::Message(GuiMessage& message) {
  if (SeqHistIsClick(message)) {
    const int id = message.code;
    if (id == 210 || id == 3006) {
      AppOpenWindow(id, nullptr, 1);
      return 1;
    }
    // The id encodes the mode: 3106 - 3104 stores mode 2, the quotients. The mode is stored first,
    // so it is already in the settings when the window opens.
    if (id >= 3104 && id <= 3108) {
      SeqSetViewMode(id - 3104);
      AppOpenWindow(id, nullptr, 1);
      return 1;
    }
    // Any answer but OK consumes the click and changes nothing. After the clearing, the mode is
    // set to 0 before the chooser is refreshed, because SeqShowViewMode reads it back from the
    // settings.
    if (id == 1914) {
      if (AppConfirmClearAll() != gui_id::kOk) return 1;
      if (editLine_ != nullptr) {
        editLine_->SetText("");
        editLine_->Redraw();
      }
      ClearLines();
      SeqSetViewMode(0);
      SeqShowViewMode(chooser_);
      return 1;
    }
    // Taken here just when the edit line has the focus; otherwise the command falls through to the
    // sheet.
    if (id == history::kSelectAll && editLine_ != nullptr && GuiGetRoot() != nullptr &&
        GuiGetRoot()->Focus() == editLine_) {
      editLine_->SelectAll();
      return 1;
    }
    // The click counts as handled even if nothing was inserted, for instance because the focus is
    // not on a math edit.
    if (id >= 3159 && id <= 3182) {
      SeqInsertMenuText(kSeqHistBar, id);
      return 1;
    }
  }
  if (message.type == math_edit_msg::kFocusIn && message.source != nullptr && editLine_ != nullptr) {
    // A line took the focus: its text goes to the edit line.
    if (auto* edit = const_cast<MathEdit*>(MathEditOf(*message.source))) {
      CalcString text;
      edit->GetFullText(text, false);
      // An empty line leaves the edit line's earlier text in place, so moving to a fresh line does
      // not wipe what was there to copy.
      if (text.ByteLength() > 0) {
        editLine_->SetText(text.Text());
        editLine_->Redraw();
      }
    }
    return 0;
  }
  return HistorySheetWindow::Message(message);
}

void SeqHistoryRegisterWindow() {
  const AppWindowRow row = AppWindowRowOf<SeqHistoryWindow>(SeqHistoryWindow::kType);
  AppRegisterWindow(216, row);
}
