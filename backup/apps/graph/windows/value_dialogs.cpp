// The value input dialogs.

#include "backup/apps/graph/windows/value_dialogs.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/apps/graph/modify/graph_controller_dialog.h"
#include "backup/apps/graph/settings/graph_store_items.h"
#include "backup/apps/graph/settings/view_window.h"
#include "backup/apps/graph/windows/graph_dialog_parts.h"
#include "backup/apps/graph/windows/graph_editor_dialogs.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/apps/graph/windows/value_widgets.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/framework/windows/app_work_window.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/widget_geometry.h"

namespace {

// Runs the modal dialogs in which the user types table ranges, single values or a short text. Two
// launchers, registered at the end under window numbers, open a dialog and, once it closes with
// OK, post a refresh to the active pane's menu owner. SeqTableInputDialog works on pointers handed
// in by its caller, so that caller stores the results; TableInputDialog reads and writes its three
// system values itself. In both, rows are edit lines with consecutive ids whose signals arrive in
// Message, which parses text, shows errors and moves the focus. The base class sees the OK click
// only after the rows have been accepted.
constexpr std::uint16_t kRowStyle = 0x2102;
constexpr std::uint16_t kValueLength = 3072;

const char* ValueMessageText(int number) { return GraphMessageText(number); }

std::string Display(const BcdReal& v) { return GraphDisplayReal(v); }

bool IsSignal(const GuiMessage& m, std::uint16_t id, int n) { return m.type == GuiMessage::SignalType(id, n); }

// Which row (by id) a signal of n came from, or -1.
int RowSignal(const GuiMessage& m, int n, std::uint16_t first, int count) {
  for (int i = 0; i < count; ++i) {
    if (IsSignal(m, static_cast<std::uint16_t>(first + i), n)) return i;
  }
  return -1;
}

}  // namespace

// The pairs join a message number for the caption with the button's id; the Message methods here
// wait for a click from kOk.
void GraphAddDialogButtons(DialogWindow* dialog) {
  GraphAddDialogButtons(dialog, 30, {{93, gui_id::kOk}, {94, gui_id::kCancel}});
}

namespace {

// A failed read is replaced by the parsed fallback text, so a dialog opens with a usable number
// even when the stored item can't be read. The parse result is ignored, which requires fallbacks
// that are plain real numbers, like the "1" and "5" passed here.
BcdReal ReadSystem(std::uint16_t code, const char* fallback) {
  BcdReal v{};
  if (GraphReadSystemReal(code, &v) != 0) GraphParseValueText(fallback, &v, true);
  return v;
}

// Queues the message instead of calling the window directly, so it is handled after the caller has
// returned to message processing. Without a main window or a menu owner there is nobody to tell
// and nothing is posted.
void PostRefresh() {
  AppMainWindow* main = AppFindMainWindow();
  if (main == nullptr || main->MenuOwner() == nullptr) return;
  GuiMessage m(app_msg::kStateChanged, main->MenuOwner());
  m.code = 1914;
  GuiGetMessageQueue()->Push(m);
}

// No values are passed in or out: the dialog loads its slots in the constructor and has already
// stored them by the time kOk comes back, so only the refresh is left to do.
void RunTableInput(int) {
  auto* dialog = new TableInputDialog();
  GuiGetRoot()->Add(dialog, 1);
  if (dialog->RunModalAndDestroy() == gui_id::kOk) PostRefresh();
}

void RunSequenceInput(int) {
  BcdReal start = ReadSystem(0xE445, "1");
  BcdReal end = ReadSystem(0xE446, "5");
  // The dialog keeps the addresses of start and end and fills them at OK. Both are locals of this
  // function, so they outlive the dialog, which is gone once RunModalAndDestroy returns.
  auto* dialog = new SeqTableInputDialog(ValueMessageText(801), ValueMessageText(717), &start, ValueMessageText(715), &end, true, true, 0);
  GuiGetRoot()->Add(dialog, 1);
  if (dialog->RunModalAndDestroy() == gui_id::kOk) {
    GraphWriteSystemReal(0xE445, start);
    GraphWriteSystemReal(0xE446, end);
    PostRefresh();
  }
}

}  // namespace


// Has to run first in each constructor, because InitClient comes before the client rectangle is
// read to place labels and rows.
void SeqTableInputDialog::AddButtons() {
  InitClient();
  GraphAddDialogButtons(this);
}

// Rows must be added from top to bottom: rows_ keeps that order, and Message uses id minus
// kFirstRow as the index into it. The row stretches from left to 5 short of the client's right
// edge and is 12 high.
ValueEditLine* SeqTableInputDialog::AddRow(int left, int top, std::uint16_t id, int maxLength, const char* text) {
  auto* row = new ValueEditLine(geo::Make(left, top, client.right - 5, top + 12), text, id, kRowStyle,
                                static_cast<std::uint16_t>(maxLength));
  // One bit per signal number, the layout ValueEditLine also tests for its signal 10, so this mask
  // asks for signals 11, 12 and 13.
  row->SetSignalMask(static_cast<std::uint16_t>((1u << 11) | (1u << 12) | (1u << 13)));
  Add(row, 0);
  rows_.push_back(row);
  return row;
}

SeqTableInputDialog::SeqTableInputDialog(const char* title, const char* label1, BcdReal* value1, const char* label2,
                                         BcdReal* value2, bool numeric, bool colon, int key)
    : DialogWindow(0, 1, title, nullptr, 2, 3), first_(value1), second_(value2) {
  AddButtons();
  const Rect c = client;
  auto* l1 = new TextLabel(c.left + 5, c.top + 7, label1 != nullptr ? label1 : "", 0, 0x2041, nullptr);
  auto* l2 = new TextLabel(c.left + 5, c.top + 21, label2 != nullptr ? label2 : "", 0, 0x2041, nullptr);
  Add(l1, 0);
  Add(l2, 0);
  // Both rows start at the same x, right of the wider label. If the labels end at 60 and 48, e is
  // 60; with colons these stand at 58 and the rows begin at 64, otherwise the rows begin at 60.
  const int e = std::max(l1->bounds.right, l2->bounds.right);
  int x = e;
  if (colon) {
    Add(new TextLabel(e - 2, c.top + 7, ":", 0, 0x2041, nullptr), 0);
    Add(new TextLabel(e - 2, c.top + 21, ":", 0, 0x2041, nullptr), 0);
    x = e + 4;
  }
  // A typed key is the start of row 1 even in the numeric form (the
  // integral's bounds): the user's digit is never dropped behind a value.
  const std::string t1 =
      key != 0 || !numeric || value1 == nullptr ? GraphFirstRowEntry::KeyText(key) : Display(*value1);
  // The second row never receives the typed key; it shows its current value in the numeric form
  // and starts empty in the other.
  const std::string t2 = numeric && value2 != nullptr ? Display(*value2) : "";
  ValueEditLine* first = AddRow(x, c.top + 5, kFirstRow, kValueLength, t1.c_str());
  AddRow(x, c.top + 19, kSecondRow, kValueLength, t2.c_str());
  firstRow_.Attach(*this, first, key);
}

// second_ stays null here, so Message delivers the only row's value to first_. The current value
// is not displayed; the row starts from the key's text.
SeqTableInputDialog::SeqTableInputDialog(const char* title, const char* label, BcdReal* value, int key)
    : DialogWindow(0, 1, title, nullptr, 2, 3), first_(value) {
  AddButtons();
  const Rect c = client;
  auto* l = new TextLabel(c.left + 5, c.top + 13, label != nullptr ? label : "", 0, 0x2041, nullptr);
  Add(l, 0);
  ValueEditLine* row = AddRow(l->bounds.right, c.top + 11, kFirstRow, kValueLength,
                              GraphFirstRowEntry::KeyText(key).c_str());
  firstRow_.Attach(*this, row, key);
}

// A non-null text_ is what switches Message to the text form. The caller's buffer needs kTextBytes
// + 1 bytes, whatever maxLength allows in the row. The row opens empty instead of showing the
// buffer's content, and its id lies outside the two value row ids, so its Enter is handled
// separately.
SeqTableInputDialog::SeqTableInputDialog(const char* title, const char* label, char* text, int maxLength)
    : DialogWindow(0, 1, title, nullptr, 2, 4), text_(text) {
  AddButtons();
  const Rect c = client;
  auto* l = new TextLabel(c.left + 5, c.top + 13, label != nullptr ? label : "", 0, 0x2041, nullptr);
  Add(l, 0);
  AddRow(l->bounds.right, c.top + 11, kTextRow, maxLength, "");
}

// Requires a real, finite number. On failure the user sees the error and lands in the offending
// row; callers then return 0 so that the message goes no further and the dialog stays open.
bool SeqTableInputDialog::ParseRow(ValueEditLine* row, BcdReal* value) {
  const int code = GraphParseValueText(row->Text(), value, true);
  if (code == 0) return true;
  AppShowError(code, 0);
  GuiGetRoot()->SetFocus(row);
  return false;
}

// Enter on the last row gives the focus to the dialog itself, while an arrow past either end does
// nothing. With two rows, Enter in row 1 gives to = 2 and selects the dialog; moving up from row 0
// gives -1 and is ignored.
void SeqTableInputDialog::MoveFocus(int from, int delta, bool enter) {
  const int to = from + delta;
  if (to >= 0 && to < RowCount()) {
    GuiGetRoot()->SetFocus(rows_[static_cast<std::size_t>(to)]);
  } else if (delta > 0 && enter) {
    GuiGetRoot()->SetFocus(this);
  }
}

std::uint16_t SeqTableInputDialog::Message(GuiMessage& m) {
  // The first-row helper sees each message before any branch below can return.
  firstRow_.OnDialogMessage(m);
  if (IsSignal(m, gui_id::kOk, gui_signal::kClicked)) {
    if (text_ != nullptr) {
      // At most 16 bytes, never half of a two-byte character.
      const char* t = rows_.front()->Text() != nullptr ? rows_.front()->Text() : "";
      int n = 0;
      while (t[n] != '\0') {
        // A byte from 0xEC up starts a two-byte character unless the text ends right after it.
        // After 15 single bytes such a character would reach 17, so the copy stops at 15.
        const int width = static_cast<unsigned char>(t[n]) >= 0xEC && t[n + 1] != '\0' ? 2 : 1;
        if (n + width > kTextBytes) break;
        n += width;
      }
      std::memcpy(text_, t, static_cast<std::size_t>(n));
      text_[n] = '\0';
      return DialogWindow::Message(m);
    }
    if (typed_ != nullptr && rows_.front()->Text() != nullptr) *typed_ = rows_.front()->Text();
    bool firstVisited = true;
    // Runs from the last row up, so when several rows are bad the lowest one is reported first.
    // Returning 0 keeps the OK click from the base class.
    for (int i = RowCount() - 1; i >= 0; --i) {
      ValueEditLine* row = rows_[static_cast<std::size_t>(i)];
      if (row->Text() == nullptr || row->Text()[0] == '\0') return 0;
      BcdReal v{};
      if (!ParseRow(row, &v)) return 0;
      // With two rows the first pass handles row 1 and fills second_, the next handles row 0 and
      // fills first_. A single row goes straight to first_.
      BcdReal* target = firstVisited && second_ != nullptr && RowCount() == 2 ? second_ : first_;
      if (target != nullptr) *target = v;
      firstVisited = false;
    }
    return DialogWindow::Message(m);
  }
  const int entered = RowSignal(m, gui_signal::kEnter, kFirstRow, 2);
  if (entered >= 0 && entered < RowCount()) {
    ValueEditLine* row = rows_[static_cast<std::size_t>(entered)];
    if (row->Text() != nullptr && row->Text()[0] != '\0') {
      BcdReal v{};
      if (!ParseRow(row, &v)) return 0;
      // Enter only checks the entry and rewrites it in display form; the targets are left alone.
      // OK parses the row's text again, so it works from what is shown then.
      row->SetText(Display(v).c_str());
      row->InvalidateBounds();
      row->Draw();
    }
    MoveFocus(entered, 1, true);
    return 0;
  }
  if (IsSignal(m, kTextRow, gui_signal::kEnter)) {
    // The text form has one row, so this step always leads to the dialog itself; an empty row
    // keeps the focus.
    if (rows_.front()->Text() != nullptr && rows_.front()->Text()[0] != '\0') MoveFocus(0, 1, true);
    return 0;
  }
  // This signal moves one row up and the next one moves one row down. Both are consumed even at
  // the ends, where MoveFocus does nothing.
  const int up = RowSignal(m, gui_signal::kSelected, kFirstRow, 2);
  if (up >= 0) {
    MoveFocus(up, -1, false);
    return 0;
  }
  const int down = RowSignal(m, gui_signal::kDeselected, kFirstRow, 2);
  if (down >= 0) {
    MoveFocus(down, 1, false);
    return 0;
  }
  return DialogWindow::Message(m);
}

TableInputDialog::TableInputDialog() : DialogWindow(1, 0, ValueMessageText(302), nullptr, 2, 3) {
  InitClient();
  GraphAddDialogButtons(this);
  slots_[0] = ReadSystem(0xE42C, "1");
  slots_[1] = ReadSystem(0xE42D, "5");
  slots_[2] = ReadSystem(0xE42E, "1");
  const Rect c = client;
  const int labels[3] = {717, 715, 802};
  int widest = 0;
  for (int i = 0; i < 3; ++i) {
    auto* l = new TextLabel(c.left + 5, c.top + 32 + 15 * i, ValueMessageText(labels[i]), 0, 0x2041, nullptr);
    Add(l, 0);
    // The colons and the edit boxes are placed in later loops because their column depends on the
    // widest of all three labels.
    widest = std::max<int>(widest, l->bounds.right);
  }
  for (int i = 0; i < 3; ++i) Add(new TextLabel(widest, c.top + 32 + 15 * i, ":", 0, 0x2041, nullptr), 0);
  for (int i = 0; i < 3; ++i) {
    rows_[i] = new ValueEditLine(geo::Make(widest + 6, c.top + 30 + 15 * i, c.right - 6, c.top + 43 + 15 * i),
                                 Display(slots_[i]).c_str(), static_cast<std::uint16_t>(3000 + i), kRowStyle,
                                 kValueLength);
    rows_[i]->SetSignalMask(static_cast<std::uint16_t>((1u << 11) | (1u << 12) | (1u << 13)));
    Add(rows_[i], 0);
  }
  // Start takes the focus when the dialog opens (the child list holds the
  // last added row first).
  RememberFocus(rows_[0]);
}

std::uint16_t TableInputDialog::Message(GuiMessage& m) {
  auto parse = [&](int i, BcdReal* into) {
    const int code = GraphParseValueText(rows_[i]->Text(), into, true);
    if (code == 0) return true;
    AppShowError(code, 0);
    GuiGetRoot()->SetFocus(rows_[i]);
    return false;
  };
  if (IsSignal(m, gui_id::kOk, gui_signal::kClicked)) {
    // Parsing goes into a copy because a failed parse overwrites its output with an error value.
    // One bad row thus leaves slots_ and the system values as they were.
    BcdReal values[3] = {slots_[0], slots_[1], slots_[2]};
    for (int i = 0; i < 3; ++i) {
      // An empty row is no error here: its slot keeps the last accepted value, and that value is
      // written back.
      if (rows_[i]->Text() == nullptr || rows_[i]->Text()[0] == '\0') continue;
      if (!parse(i, &values[i])) return 0;
    }
    for (int i = 0; i < 3; ++i) slots_[i] = values[i];
    GraphWriteSystemReal(0xE42C, slots_[0]);
    GraphWriteSystemReal(0xE42D, slots_[1]);
    GraphWriteSystemReal(0xE42E, slots_[2]);
    return DialogWindow::Message(m);
  }
  const int entered = RowSignal(m, gui_signal::kEnter, 3000, 3);
  if (entered >= 0) {
    if (rows_[entered]->Text() != nullptr && rows_[entered]->Text()[0] != '\0') {
      BcdReal v{};
      if (!parse(entered, &v)) return 0;
      // Enter commits to the dialog's own slot only; the system values change at OK. Clearing the
      // row afterwards still leaves this number in use.
      slots_[entered] = v;
      rows_[entered]->SetText(Display(v).c_str());
      InvalidateBounds();
      Draw();
    }
    GuiGetRoot()->SetFocus(entered < 2 ? static_cast<Widget*>(rows_[entered + 1]) : this);
    return 0;
  }
  const int up = RowSignal(m, gui_signal::kSelected, 3000, 3);
  // Unlike in SeqTableInputDialog, a move past the first or last row is not consumed but passed on
  // to the base class.
  if (up > 0) {
    GuiGetRoot()->SetFocus(rows_[up - 1]);
    return 0;
  }
  const int down = RowSignal(m, gui_signal::kDeselected, 3000, 3);
  if (down >= 0 && down < 2) {
    GuiGetRoot()->SetFocus(rows_[down + 1]);
    return 0;
  }
  return DialogWindow::Message(m);
}

// Must run before windows 3005 and 3006 are requested by number, since this is where their
// launchers are tied to those numbers.
void GraphRegisterDialogs() {
  AppWindowRow table;
  table.runDialog = RunTableInput;
  AppRegisterWindow(3005, table);
  AppWindowRow sequence;
  sequence.runDialog = RunSequenceInput;
  AppRegisterWindow(3006, sequence);
  // The graph window's controller command asks for the ranges first.
  GraphInstallControllerDialog(GraphRunControllerDialogWindow);
}
