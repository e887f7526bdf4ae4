// The shared pieces of the graph dialogs.

#include "backup/apps/graph/windows/graph_dialog_parts.h"
#include <new>
#include "backup/widgets/gui_root.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/apps/graph/windows/data_select_dialog.h"

#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/core/core_stop_resets.h"
#include "backup/framework/windows/dialog_window.h"
#include "backup/memstore/messages/language.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/widget_geometry.h"

// Holds pieces shared by the graph dialogs: message texts that are never null, number formatting,
// a row of buttons, a scrolling panel for rows, and the modal run of the Store and Recall dialog.
// The panel passes its children's signals up to its parent, so the dialog handles them as if the
// rows were its own. GraphSelectData owns both the dialog and the buffers it writes to.
const char* GraphMessageText(int number) {
  const char* text = SysMessageText(number);
  return text != nullptr ? text : "";
}

std::string GraphDisplayReal(const BcdReal& value) {
  char text[40] = {};
  TxtFormatReal(value, text);
  return text;
}

void GraphAddDialogButtons(DialogWindow* dialog, int firstX,
                           std::initializer_list<std::pair<int, std::uint16_t>> buttons) {
  const Rect& c = dialog->client;
  // Buttons are 39 wide and 46 apart, leaving a gap of 7: a firstX of 5 puts them at 5, 51 and 97.
  int x = c.left + firstX;
  for (const auto& [caption, id] : buttons) {
    auto* b = new TextButton(geo::Make(x, c.bottom - 15, x + 39, c.bottom - 3), GraphMessageText(caption), id, 0x8080);
    b->RemoveStatus(gui_status::kSelectable);
    dialog->Add(b, 0);
    x += 46;
  }
}

GraphRowsPanel::GraphRowsPanel(const Rect& bounds) : Window(bounds, 0) {}

std::uint16_t GraphRowsPanel::Message(GuiMessage& m) {
  // The panel's own signals are left out and go to Window. A copy is forwarded, so the caller's
  // message keeps its target, and the parent's answer is returned.
  if (GuiMessage::IsSignal(m.type) && parent != nullptr && m.source != this) {
    GuiMessage forwarded = m;
    forwarded.target = parent;
    return parent->Message(forwarded);
  }
  return Window::Message(m);
}

void GraphRowsPanel::ShowChild(Widget* child) {
  if (child == nullptr) return;
  // A child ending at 70 in a client ending at 60 gives -10, which moves the rows up. If it sticks
  // out at both ends, the bottom edge decides.
  int dy = 0;
  if (child->bounds.top < client.top) dy = client.top - child->bounds.top;
  if (child->bounds.bottom > client.bottom) dy = client.bottom - child->bounds.bottom;
  if (dy != 0) ScrollChildren(0, dy, 1);
}

int GraphSelectData(int titleMessage, int itemType, std::string* folder, std::string* name) {
  char folderBuffer[9] = {};
  char nameBuffer[9] = {};
  // Filled in beforehand because the Recall form lists this folder's items when it opens.
  McsGetCurrentFolder(folderBuffer, nullptr, nullptr);
  const auto type = static_cast<std::uint8_t>(itemType);
  const char* title = GraphMessageText(titleMessage);
  // Any title other than the recall one gives the Store form.
  auto* dialog = titleMessage == kGraphRecallDataTitle
                     ? new (std::nothrow) DataSelectDialog(title, folderBuffer, nameBuffer, type, 1)
                     : new (std::nothrow) DataSelectDialog(title, folderBuffer, nameBuffer, type);
  GuiRoot* root = GuiGetRoot();
  if (dialog == nullptr || root == nullptr) {
    // Either of the two may be missing; deleting a null dialog does nothing.
    delete dialog;
    return 0;
  }
  root->Add(dialog, 1);
  // The dialog holds pointers to this frame's buffers: it is taken off the
  // screen and deleted here, whatever ended its run, so it never outlives
  // them.
  const std::uint16_t answer = dialog->RunModalKeep(1);
  if (Widget* parent = dialog->Parent()) parent->Remove(dialog, 1);
  delete dialog;
  // On any other answer the caller's strings stay unchanged.
  if (answer != gui_id::kOk) return 0;
  *folder = folderBuffer;
  *name = nameBuffer;
  return gui_id::kOk;
}
