/*
 * Lets the user edit the ten values of the 3D view window in a modal dialog and asks the active
 * pane to redraw after OK. record_ holds the last accepted values, while the rows hold the text
 * being typed. Enter moves one row into record_, Initial replaces all ten, and Accept is the one
 * place that writes them to the system variables. The rows, the labels and the record share one
 * index order, that of Graph3DSlot, so a change to one has to be made in all.
 */
#include "backup/apps/graph/graph3d/graph3d_view_dialog.h"

#include <algorithm>
#include <new>
#include <string>

#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/algebra/kernel/number_text/txt_number_parse.h"
#include "backup/apps/graph/settings/view_window.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/apps/graph/windows/value_widgets.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/framework/windows/app_work_window.h"
#include "backup/memstore/messages/language.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/menu.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/widget_geometry.h"

namespace {

constexpr std::uint16_t kDialogRowStyle = 0x2101;
constexpr std::uint16_t kDialogRowLength = 3072;
constexpr int kRowPitch = 10;
// Labels of the rows, indented (true) under their first row.
constexpr struct {
  // Number of the label's text for SysMessageText.
  int message;
  bool indent;
} kRowLabels[ViewWindowDialog3D::kRows] = {{208, false}, {201, true}, {818, true}, {210, false}, {201, true},
                                           {818, true},  {817, false}, {201, true}, {819, false}, {820, false}};

std::string View3DText(const BcdReal& v) {
  char text[40] = {};
  TxtFormatReal(v, text);
  return text;
}

// The item id 3045 is the one Message answers with Initial(). Each table ends with an entry whose
// text is null, and the second hangs the first below its single menu.
constexpr MenuFullItem kView3DInitial[] = {{"", 205, 3045, gui_menu::kEnabled, nullptr}, {nullptr, 0, 0, 0, nullptr}};
constexpr MenuFullItem kView3DMenus[] = {{"", 205, 0, gui_menu::kEnabled, kView3DInitial}, {nullptr, 0, 0, 0, nullptr}};

void RunView3DDialog(int) {
  auto* dialog = new (std::nothrow) ViewWindowDialog3D();
  if (dialog == nullptr) return;
  GuiGetRoot()->Add(dialog, 1);
  // The dialog is destroyed by this call, so its pointer must not be used afterwards. Any ending
  // other than OK leaves the pane as it is.
  if (dialog->RunModalAndDestroy() != gui_id::kOk) return;
  // The active pane's window redraws with the new view.
  AppMainWindow* main = AppFindMainWindow();
  if (main == nullptr || main->MenuOwner() == nullptr) return;
  GuiMessage changed(app_msg::kStateChanged, main->MenuOwner());
  changed.code = 1905;
  GuiGetMessageQueue()->Push(changed);
}

}  // namespace

ViewWindowDialog3D::ViewWindowDialog3D() : DialogWindow(2, 1, SysMessageText(155), nullptr, 2, 3) {
  InitClient();
  Graph3DLoadViewWindow(record_);
  // A copy, so that moving its top below the menu bar leaves the dialog's own client area
  // unchanged.
  Rect c = client;
  // The menu bar of the preset (Initial 3045) above the rows.
  auto* bar = new (std::nothrow) MenuBar(kView3DMenus, gui_type::kMenuBar);
  if (bar != nullptr) {
    Add(bar, 0);
    bar->FitToParent();
    bar->Layout();
    // A bar ending at 20 moves the first row to 21; without a bar the rows start at the top of the
    // client area.
    if (bar->bounds.bottom >= c.top) c.top = static_cast<std::int16_t>(bar->bounds.bottom + 1);
  }
  // The labels are placed first to find the widest one; only then can the colons and the edit
  // fields line up in one column to its right.
  int widest = 0;
  std::vector<TextLabel*> labels;
  for (int i = 0; i < kRows; ++i) {
    const int left = c.left + 5 + (kRowLabels[i].indent ? 10 : 0);
    auto* label = new TextLabel(left, c.top + kRowPitch * i + 2, SysMessageText(kRowLabels[i].message), 0, 0x2041,
                                nullptr);
    Add(label, 0);
    labels.push_back(label);
    widest = std::max(widest, static_cast<int>(label->bounds.right));
  }
  for (int i = 0; i < kRows; ++i) {
    Add(new TextLabel(widest + 1, c.top + kRowPitch * i + 2, ":", 0, 0x2041, nullptr), 0);
    // All ten rows share kRowId, so a signal does not tell which row sent it; Message finds that
    // out from the focus.
    auto* row = new ValueEditLine(geo::Make(widest + 6, c.top + kRowPitch * i + 1, c.right - 11, c.top + kRowPitch * i + 10),
                                  View3DText(record_.v[i]).c_str(), kRowId, kDialogRowStyle, kDialogRowLength);
    row->SetSignalMask(static_cast<std::uint16_t>((1u << 11) | (1u << 12) | (1u << 13)));
    Add(row, 0);
    rows_.push_back(row);
  }
  auto* ok = new TextButton(geo::Make(c.left + 30, c.bottom - 15, c.left + 69, c.bottom - 3), SysMessageText(93),
                            gui_id::kOk, 0x8080);
  auto* cancel = new TextButton(geo::Make(c.left + 76, c.bottom - 15, c.left + 115, c.bottom - 3),
                                SysMessageText(94), gui_id::kCancel, 0x8080);
  for (Widget* b : {static_cast<Widget*>(ok), static_cast<Widget*>(cancel)}) {
    b->RemoveStatus(gui_status::kSelectable);
    Add(b, 0);
  }
  GuiGetRoot()->SetFocus(rows_.front());
}

Widget* ViewWindowDialog3D::DefaultFocusChild() {
  // front() on an empty vector is undefined, so the base class answers until the first row has
  // been added.
  return rows_.empty() ? DialogWindow::DefaultFocusChild() : rows_.front();
}

// *value may already be overwritten when the range check fails, so callers pass a temporary or a
// copy and not record_ itself.
bool ViewWindowDialog3D::CheckRow(int index, BcdReal* value) {
  ValueEditLine* row = rows_[static_cast<std::size_t>(index)];
  int code = GraphParseViewValue(row->Text(), value);
  if (code == 0) code = GraphCheckRange(*value);
  if (code == 0) return true;
  AppShowError(code, 0);
  GuiGetRoot()->SetFocus(row);
  return false;
}

// Shows the value held in record_, so record_ has to be updated first. The typed text is thereby
// replaced by its formatted form.
void ViewWindowDialog3D::Rewrite(int index) {
  ValueEditLine* row = rows_[static_cast<std::size_t>(index)];
  row->SetText(View3DText(record_.v[index]).c_str());
  row->InvalidateBounds();
  row->Draw();
}

// Gives -1 when the focus is on something else, such as a button or the dialog itself. Needs all
// ten rows to exist.
int ViewWindowDialog3D::FocusedRow() const {
  GuiRoot* root = GuiGetRoot();
  Widget* focus = root != nullptr ? root->Focus() : nullptr;
  for (int i = 0; i < kRows; ++i) {
    if (rows_[static_cast<std::size_t>(i)] == focus) return i;
  }
  return -1;
}

void ViewWindowDialog3D::Initial() {
  // In slot order: three values for x, three for y, two for z, then theta 20 and phi 70. They
  // reach only record_ and the rows; the system variables wait for OK.
  static const char* const kInitial[kRows] = {"-3", "3", "25", "-3", "3", "25", "-3", "3", "20", "70"};
  for (int i = 0; i < kRows; ++i) {
    TxtParseReal(kInitial[i], record_.v[i]);
    Rewrite(i);
  }
  GuiGetRoot()->SetFocus(rows_.front());
  InvalidateBounds();
  Draw();
}

bool ViewWindowDialog3D::Accept() {
  // Checked from the last row up, so that the first bad row keeps the focus.
  View3DRecord record = record_;
  for (int i = kRows - 1; i >= 0; --i) {
    const char* text = rows_[static_cast<std::size_t>(i)]->Text();
    // An empty row is no error: it keeps the value already in record_.
    if (text == nullptr || text[0] == '\0') continue;
    if (!CheckRow(i, &record.v[i])) return false;
  }
  // Reached only when no row failed, so a refused OK leaves both record_ and the system variables
  // unchanged. Each value was checked on its own; relations such as xmin below xmax, and the grid
  // count limits, are tested by Graph3DCheckView.
  record_ = record;
  Graph3DStoreViewWindow(record_);
  return true;
}

std::uint16_t ViewWindowDialog3D::Message(GuiMessage& m) {
  if (m.type == GuiMessage::SignalType(gui_id::kOk, gui_signal::kClicked)) {
    // Answering 0 keeps the dialog open with the entries as typed.
    if (!Accept()) return 0;
    return DialogWindow::Message(m);
  }
  if (m.type == GuiMessage::SignalType(3045, gui_signal::kClicked)) {
    Initial();
    return 0;  // a modal dialog ends on a non-zero answer
  }
  const int row = FocusedRow();
  if (m.type == GuiMessage::SignalType(kRowId, gui_signal::kEnter) && row >= 0) {
    const char* text = rows_[static_cast<std::size_t>(row)]->Text();
    // Enter on an empty row skips the check and just moves on, leaving the row empty and record_
    // as it was.
    if (text != nullptr && text[0] != '\0') {
      BcdReal v{};
      if (!CheckRow(row, &v)) return 0;
      record_.v[row] = v;
      Rewrite(row);
    }
    if (row + 1 < kRows) {
      GuiGetRoot()->SetFocus(rows_[static_cast<std::size_t>(row + 1)]);
    } else {
      // After the last row the focus goes to the dialog itself, so FocusedRow() then gives -1.
      GuiGetRoot()->SetFocus(this);
    }
    return 0;
  }
  // This signal steps to the row above and the next one to the row below. At the first or last row
  // there is nowhere to go, and the base class gets the message.
  if (m.type == GuiMessage::SignalType(kRowId, gui_signal::kSelected) && row > 0) {
    GuiGetRoot()->SetFocus(rows_[static_cast<std::size_t>(row - 1)]);
    return 0;
  }
  if (m.type == GuiMessage::SignalType(kRowId, gui_signal::kDeselected) && row >= 0 && row + 1 < kRows) {
    GuiGetRoot()->SetFocus(rows_[static_cast<std::size_t>(row + 1)]);
    return 0;
  }
  return DialogWindow::Message(m);
}

void Graph3DRegisterViewDialog() {
  AppWindowRow row;
  row.runDialog = RunView3DDialog;
  AppRegisterWindow(3004, row);
}
