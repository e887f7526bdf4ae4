// The Store Data and Recall Data dialog.

#include "backup/apps/graph/windows/data_select_dialog.h"

#include <algorithm>
#include <cstring>

#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/apps/graph/windows/value_dialogs.h"
#include "backup/apps/graph/windows/value_widgets.h"
#include "backup/framework/controls/selection_list.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/store/mcs_folder_slots.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/text_mixin.h"
#include "backup/widgets/widget_geometry.h"

namespace {

// Lets the user pick a folder and an item name, in a Recall form with a list of existing items or
// a Store form with a line for typing. The constructor used decides the form; Build creates the
// controls and FillFolders loads the folder names. In the Recall form a change of folder refills
// the item list. OK runs Accept, which writes the caller's two buffers, and the dialog closes only
// if that succeeds. The buffers are kept as plain pointers, so they must outlive the dialog.
constexpr int kFirstListedFolder = 2;  // main
constexpr int kLastListedFolder = 89;
constexpr std::uint8_t kListType = 10;
constexpr std::uint8_t kPictType = 77;
constexpr std::uint16_t kListStyle = 0xA041;
constexpr int kNameBytes = 8;

const char* SelectText(int number) {
  const char* text = SysMessageText(number);
  return text != nullptr ? text : "";
}

// A stored name that uses all 8 bytes has no terminator, so the length is capped instead of
// searched for.
std::string SlotName(const char* name8) { return std::string(name8, strnlen(name8, kNameBytes)); }

void AppendEntry(DropDownSelectionBox* list, const std::string& text, std::uint16_t id) {
  auto* label = new TextLabel(0, 0, text.c_str(), id, kListStyle, nullptr);
  list->AddToEnd(label, 0);
}

}  // namespace

int VarListFolderNames(char table[kDataSelectFolders * kDataSelectFolderBytes], int mode) {
  (void)mode;
  // Clearing the whole table gives each copied name its terminator, since bytes 8 to 21 of a slot
  // stay zero.
  std::memset(table, 0, kDataSelectFolders * kDataSelectFolderBytes);
  int count = 0;
  // Indices 2 to 89 give at most 88 names, so the table's 89 slots are enough.
  for (int index = kFirstListedFolder; index <= kLastListedFolder && count < kDataSelectFolders; ++index) {
    McsFolderEntry* slot = nullptr;
    // Gaps are skipped, so a name's place in the table is not its folder index: with folders at 2
    // and 5 the names stand at 0 and 1.
    if (McsFolderByIndex(index, &slot) != 0 || slot == nullptr || slot->IsEmptySlot()) continue;
    std::memcpy(table + count * kDataSelectFolderBytes, slot->Name(), kNameBytes);
    ++count;
  }
  return count;
}

int DataSelectStoreTarget(const char* typed, std::uint8_t type, const char* folder, char* folderOut, char* nameOut) {
  // At most 8 bytes, ending on a whole character: a two-byte character
  // whose second byte would fall beyond is left out entirely.
  std::size_t kept = 0;
  const std::size_t length = std::strlen(typed);
  while (kept < length) {
    // After seven single-byte characters a two-byte one would end at 9, so the name stops at 7
    // bytes. A lead byte with nothing behind it counts as one byte.
    const std::size_t step = GuiIsLeadByte(static_cast<std::uint8_t>(typed[kept])) && kept + 1 < length ? 2 : 1;
    if (kept + step > static_cast<std::size_t>(kNameBytes)) break;
    kept += step;
  }
  char name[kNameBytes + 1] = {};
  std::memcpy(name, typed, kept);
  // "list3" gives the bytes E4 5F, as 0x5D + 2 is 0x5F. The chosen folder is ignored here, and the
  // name and lock checks below are not run. The match is in lower case and needs exactly five
  // bytes.
  if (type == kListType && std::strlen(name) == 5 && std::strncmp(name, "list", 4) == 0 && name[4] >= '1' &&
      name[4] <= '6') {
    std::strcpy(folderOut, "system");
    nameOut[0] = static_cast<char>(0xE4);
    nameOut[1] = static_cast<char>(0x5D + (name[4] - '1'));
    nameOut[2] = '\0';
    return 0;
  }
  // The name is checked before the item is looked up by it. A refusal at either step leaves both
  // output buffers unwritten.
  if (AppShowNameError(name) != 0) return 1;
  if (GraphRefuseLockedItem(folder, name) != 0) return 1;
  std::strcpy(folderOut, folder);
  std::strcpy(nameOut, name);
  return 0;
}

// recall_ and type_ must be set before Build, which chooses its controls by them, and Build must
// run before FillItems, which needs the item list. folderBuffer is input as well here: it names
// the folder listed first.
DataSelectDialog::DataSelectDialog(const char* title, char* folderBuffer, char* nameBuffer, std::uint8_t type,
                                   int recall)
    : DialogWindow(1, 0, title, nullptr, 2, 2),
      folderBuffer_(folderBuffer),
      nameBuffer_(nameBuffer),
      recall_(recall != 0 ? 1 : 0),
      type_(type) {
  Build(title);
  FillItems(folderBuffer_);
  if (items_ != nullptr) items_->SelectIndex(0);
}

// recall_ keeps its default 0, so Build makes the name line and items_ stays null.
DataSelectDialog::DataSelectDialog(const char* title, char* folderBuffer, char* nameBuffer, std::uint8_t type)
    : DialogWindow(1, 0, title, nullptr, 2, 4), folderBuffer_(folderBuffer), nameBuffer_(nameBuffer), type_(type) {
  Build(title);
}

void DataSelectDialog::Build(const char* title) {
  (void)title;
  // Comes before client is read, as the controls are placed from that rectangle.
  InitClient();
  GraphAddDialogButtons(this);
  const Rect c = client;
  const char* caption = type_ == kPictType ? "PICT" : type_ == kListType ? "LIST" : "GMEM";
  Add(new TextLabel(c.left + 5, c.top + 10, caption, 0, 65, nullptr), 0);
  auto* folderLabel = new TextLabel(c.left + 5, c.top + 30, SelectText(129), 0, 0x2041, nullptr);
  auto* nameLabel = new TextLabel(c.left + 5, c.top + 50, SelectText(162), 0, 0x2041, nullptr);
  Add(folderLabel, 0);
  Add(nameLabel, 0);
  // The box starts just right of its label, so a caption of another length moves its left edge.
  folders_ = new DropDownSelectionBox(geo::Make(folderLabel->bounds.right + 1, folderLabel->bounds.top, c.right - 5,
                                                folderLabel->bounds.bottom + 75),
                                      kFolderListId, 2);
  // Exactly one of items_ and nameLine_ is created and the other stays null. Both use kNameId, so
  // Message has to look at recall_ to tell their signals apart.
  if (recall_ != 0) {
    items_ = new DropDownSelectionBox(
        geo::Make(nameLabel->bounds.right + 1, nameLabel->bounds.top, c.right - 5, nameLabel->bounds.bottom + 55),
        kNameId, 2);
    Add(items_, 0);
  } else {
    nameLine_ = new ValueEditLine(geo::Make(nameLabel->bounds.right + 1, nameLabel->bounds.top - 2, c.right - 5,
                                            nameLabel->bounds.bottom + 1),
                                  "", kNameId, 0x2102, kNameBytes);
    Add(nameLine_, 0);
  }
  // The folder box is added last so that, expanded, it lies over the rest.
  Add(folders_, 0);
  FillFolders();
}

Widget* DataSelectDialog::DefaultFocusChild() {
  // The Store form opens ready for typing; the Recall form keeps the usual choice.
  if (nameLine_ != nullptr) return nameLine_;
  return DialogWindow::DefaultFocusChild();
}

// Returns the status of the current-folder query, not the number of folders, which goes to
// folderCount_.
int DataSelectDialog::FillFolders() {
  folders_->Clear();
  folderCount_ = VarListFolderNames(folderTable_, 1);
  for (int i = 0; i < folderCount_; ++i) {
    AppendEntry(folders_, SlotName(folderTable_ + i * kDataSelectFolderBytes), static_cast<std::uint16_t>(i + 1));
  }
  // Exactly 8 bytes with no room for a terminator, so it is compared by memcmp over the full
  // length and must not be used as a C string.
  char current[kNameBytes] = {};
  const int status = McsGetCurrentFolder(current, nullptr, nullptr);
  // The current folder may be one that is not listed (a program can make
  // "system" current): the first entry then.
  int chosen = 0;
  for (int i = 0; i < folderCount_; ++i) {
    if (std::memcmp(folderTable_ + i * kDataSelectFolderBytes, current, kNameBytes) == 0) chosen = i;
  }
  if (folderCount_ > 0) folders_->SelectIndex(static_cast<std::uint16_t>(chosen));
  return status;
}

void DataSelectDialog::FillItems(const char* folder) {
  if (items_ == nullptr) return;
  // Cleared before the folder is looked up, so a null or unknown folder leaves an empty list and
  // not the previous folder's items.
  items_->Clear();
  McsFolderEntry* slot = nullptr;
  if (folder == nullptr || McsFindFolder(folder, &slot, nullptr) != 0 || slot == nullptr) return;
  std::uint16_t id = 1;
  for (std::uint32_t k = 0; k < slot->ItemCount(); ++k) {
    const McsDirEntry* item = memstore::DirEntryAt(slot, k);
    // Accept turns the chosen position back into an item by the same walk and the same filter.
    // Changing one without the other would recall the wrong item.
    if (item->Type() != type_) continue;
    AppendEntry(items_, SlotName(item->Name()), id++);
  }
}

std::string DataSelectDialog::SelectedFolder() {
  const std::uint16_t index = folders_->CurrentIndex();
  // An empty string stands for no choice, and Accept refuses it.
  if (index == sellist::kNone || index >= folderCount_) return {};
  return SlotName(folderTable_ + index * kDataSelectFolderBytes);
}

bool DataSelectDialog::Accept() {
  const std::string folder = SelectedFolder();
  if (folder.empty()) return false;
  if (recall_ != 0) {
    const std::uint16_t chosen = items_->CurrentIndex();
    if (chosen == sellist::kNone) return false;
    McsFolderEntry* slot = nullptr;
    if (McsFindFolder(folder.c_str(), &slot, nullptr) != 0 || slot == nullptr) return false;
    // position counts matching items only. For type 77 and stored types 77, 10, 77, choice 1
    // passes over k = 0, skips k = 1 and takes k = 2.
    int position = 0;
    for (std::uint32_t k = 0; k < slot->ItemCount(); ++k) {
      const McsDirEntry* item = memstore::DirEntryAt(slot, k);
      if (item->Type() != type_) continue;
      if (position++ != chosen) continue;
      std::strcpy(folderBuffer_, folder.c_str());
      // The stored name may fill all 8 bytes, so the terminator is written separately into the
      // ninth.
      std::memcpy(nameBuffer_, item->Name(), kNameBytes);
      nameBuffer_[kNameBytes] = '\0';
      return true;
    }
    // Reached when the folder now holds fewer matching items than the list showed.
    return false;
  }
  const char* typed = nameLine_->Text();
  if (typed == nullptr || typed[0] == '\0') return false;
  return DataSelectStoreTarget(typed, type_, folder.c_str(), folderBuffer_, nameBuffer_) == 0;
}

std::uint16_t DataSelectDialog::Message(GuiMessage& message) {
  if (message.type == GuiMessage::SignalType(gui_id::kOk, gui_signal::kClicked)) {
    // The base class sees OK only once the buffers are filled. Otherwise the answer 0 keeps the
    // dialog open for another try.
    if (Accept()) return DialogWindow::Message(message);
    return 0;
  }
  // A handler's answer ends the modal run: these signals are handled and
  // the run goes on (a non-zero answer would close it without a choice).
  if (message.type == GuiMessage::SignalType(kFolderListId, 13) && recall_ != 0) {
    // The old entries belong to the previous folder, so the list is refilled before its first
    // entry is chosen.
    FillItems(SelectedFolder().c_str());
    if (items_ != nullptr) items_->SelectIndex(0);
    return 0;
  }
  // Enter in the Store form's name line hands the focus to the dialog. The
  // Recall form's name box sends the same signal at each choice; taking its
  // focus there left every later key off the box, so the keys moved it once.
  if (message.type == GuiMessage::SignalType(kNameId, 13)) {
    if (recall_ == 0) {
      if (GuiRoot* root = GuiGetRoot()) root->SetFocus(this);
    }
    return 0;
  }
  return DialogWindow::Message(message);
}
