/*
 * Builds three modal dialogs and turns their signals into answers for the caller. A constructor
 * lays out the client area and adds the field or drop-down along with OK and Cancel; Message then
 * follows what the user does. The two drop-down dialogs gather the choice in chosen_ and write it
 * through the caller's pointer on OK, while the name dialog copies straight from its field. The OK
 * message then goes on to DialogWindow::Message, so the caller's buffer has to live until the
 * modal run ends.
 */
#include "backup/apps/varmgr/var_dialogs.h"

#include <cstring>
#include <new>

#include "backup/apps/varmgr/var_item_types.h"
#include "backup/apps/varmgr/var_text_cut.h"
#include "backup/framework/controls/drop_down_list.h"
#include "backup/framework/controls/list_box.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/edit_string.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/text_box.h"

namespace {

constexpr int kOkCaption = 93;
constexpr int kCancelCaption = 94;
constexpr int kToMessage = 151;
constexpr int kTypeTitle = 179;
constexpr std::uint16_t kOkClicked = GuiMessage::SignalType(gui_id::kOk, gui_signal::kClicked);
constexpr std::uint16_t kFieldEnter = GuiMessage::SignalType(varmgr::kDialogFieldId, gui_signal::kEnter);
constexpr std::uint16_t kSelectorChosen = GuiMessage::SignalType(varmgr::kDialogFieldId, gui_signal::kClicked);

std::int16_t S(int v) { return static_cast<std::int16_t>(v); }

// Places both buttons along the bottom of the client area, 39 wide and 12 high: OK from left + 30
// to left + 69, Cancel from left + 76 to left + 115. A button that can't be allocated is skipped
// and the other is still tried.
void AddOkCancel(DialogWindow* d) {
  const Rect& c = d->client;
  for (int k = 0; k < 2; ++k) {
    const int x = c.left + (k == 0 ? 30 : 76);
    auto* b = new (std::nothrow) TextButton(Rect{S(x), S(c.bottom - 15), S(x + 39), S(c.bottom - 3)},
                                            SysMessageText(k == 0 ? kOkCaption : kCancelCaption),
                                            k == 0 ? gui_id::kOk : gui_id::kCancel, 0x8080);
    if (b == nullptr) continue;
    b->RemoveStatus(gui_status::kSelectable);
    d->Add(b, 0);
  }
}

// The text of the drop-down's chosen row, or null.
const char* ChosenText(DropDownList* list) {
  return list != nullptr && list->List() != nullptr ? list->List()->SelectedText() : nullptr;
}

}  // namespace

VarNameDialog::VarNameDialog(const char* title, const char* oldName, char* newName)
    : DialogWindow(0, 1, title, nullptr, 2, dialog_mode::kLeaveKeyboard), newName_(newName) {
  InitClient();
  const Rect c = client;
  Add(new (std::nothrow) TextLabel(c.left + 10, c.top + 5, oldName != nullptr ? oldName : "", 0, 0x2041, nullptr), 0);
  auto* to = new (std::nothrow) TextLabel(c.left + 10, c.top + 18, SysMessageText(kToMessage), 0, 0x2041, nullptr);
  // Starting point of the field if the label can't be allocated. Otherwise the field begins 3 to
  // the right of the label, so it adapts to the width of the message text.
  int x = c.left + 30;
  if (to != nullptr) {
    Add(to, 0);
    x = to->bounds.right + 3;
  }
  field_ = new (std::nothrow) EditString(Rect{S(x), S(c.top + 16), S(x + 66), S(c.top + 28)}, "",
                                         varmgr::kDialogFieldId, 0x102, 8, 1);
  AddOkCancel(this);
  if (field_ != nullptr) Add(field_, 0);
}

std::uint16_t VarNameDialog::Message(GuiMessage& m) {
  const bool hasText = field_ != nullptr && field_->Text() != nullptr && field_->Text()[0] != '\0';
  if (m.type == kOkClicked) {
    // The click ends here and does not reach the base class, so the dialog stays open until a name
    // is typed or it is cancelled.
    if (!hasText) return 0;
    if (newName_ != nullptr) VarCopyCut(newName_, field_->Text(), 8);
    return DialogWindow::Message(m);
  }
  // Enter does not accept the name. It moves the focus from a filled field to the dialog itself,
  // and leaves it in an empty field.
  if (m.type == kFieldEnter) {
    if (hasText) {
      if (GuiRoot* root = GuiGetRoot()) root->SetFocus(this);
    }
    return 0;
  }
  return DialogWindow::Message(m);
}

namespace {

const char* const* FilterTexts() {
  // Static, because a pointer to the array is handed out. The source gets no count, so the one
  // extra element, which stays null, marks the end.
  static const char* texts[kVarFilterCount + 1] = {};
  for (int code = 1; code <= kVarFilterCount; ++code) texts[code - 1] = VarFilterName(code);
  return texts;
}

}  // namespace

VarTypeDialog::VarTypeDialog(int* filter)
    : DialogWindow(1, 1, SysMessageText(kTypeTitle), nullptr, 2, dialog_mode::kLeaveKeyboard), filter_(filter) {
  InitClient();
  const Rect c = client;
  StringArraySource source(FilterTexts());
  selector_ = new (std::nothrow) DropDownList(Rect{S(c.left + 35), S(c.top + 8), S(c.left + 102), S(c.top + 88)},
                                              varmgr::kDialogFieldId, &source);
  AddOkCancel(this);
  if (selector_ != nullptr) {
    Add(selector_, 0);
    selector_->TakeSelection();
    selector_->Close();
  }
}

std::uint16_t VarTypeDialog::Message(GuiMessage& m) {
  if (m.type == kSelectorChosen) {
    // Rows count from 0 and filter codes from 1: row 0 is code 1, "ALL", and row 2 is code 3,
    // "LIST".
    if (selector_ != nullptr && selector_->List() != nullptr) chosen_ = selector_->List()->Selected() + 1;
    return 0;
  }
  if (m.type == kOkClicked && filter_ != nullptr) *filter_ = chosen_;
  return DialogWindow::Message(m);
}

VarTargetFolderDialog::VarTargetFolderDialog(char* folder, const char* title, const char* text)
    : DialogWindow(1, 1, title, nullptr, 2, dialog_mode::kLeaveKeyboard), folder_(folder) {
  InitClient();
  const Rect c = client;
  auto* box = new (std::nothrow) TextBox(Rect{S(c.left + 5), S(c.top + 3), S(c.right - 5), S(c.top + 33)}, 1025,
                                         0x0002, text != nullptr ? text : "", 1000);
  if (box != nullptr) Add(box, 0);
  auto* to = new (std::nothrow) TextLabel(c.left + 5, c.top + 38, SysMessageText(kToMessage), 0, 0x2041, nullptr);
  if (to != nullptr) Add(to, 0);
  VarBuildFolderList(&folders_, 1);
  char current[9] = {};
  McsGetCurrentFolder(current, nullptr, nullptr);
  int preselected = 0;
  for (int i = 0; i < folders_.count; ++i) {
    // Points into the folders_ member, so the names last as long as the dialog. At most 89 of the
    // 90 pointers are filled, which leaves a null at the end.
    texts_[i] = folders_.entries[i].name;
    if (std::strncmp(folders_.entries[i].name, current, 8) == 0) preselected = i;
  }
  VarCopyCut(chosen_, current, 8);
  StringArraySource source(texts_);
  const int x = to != nullptr ? to->bounds.right + 3 : c.left + 30;
  selector_ = new (std::nothrow)
      DropDownList(Rect{S(x), S(c.top + 36), S(x + 66), S(c.top + 96)}, varmgr::kDialogFieldId, &source);
  AddOkCancel(this);
  if (selector_ != nullptr) {
    Add(selector_, 0);
    if (selector_->List() != nullptr) selector_->List()->SetSelected(preselected);
    selector_->TakeSelection();
    selector_->Close();
  }
}

std::uint16_t VarTargetFolderDialog::Message(GuiMessage& m) {
  if (m.type == kSelectorChosen) {
    if (const char* name = ChosenText(selector_)) VarCopyCut(chosen_, name, 8);
    return 0;
  }
  // Copies the whole buffer with its NUL, so the target must hold 9 bytes even for a short name.
  if (m.type == kOkClicked && folder_ != nullptr) std::memcpy(folder_, chosen_, 9);
  return DialogWindow::Message(m);
}
