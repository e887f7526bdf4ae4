/*
 * Shows the variables of one folder and carries out the row actions and menu commands on them.
 * Message turns a signal into a store call or a public operation such as DeleteChosen, and
 * RefreshRows then rebuilds entries_ from the store and repaints the rows. Check marks and the
 * current marker are flags in the store, and the entries hold copies of them, so a change has to
 * be followed by a refresh before MarkedEntry or AnyEntryMarked can see it. Delete, lock and move
 * act on the checked items if a listed one is checked, else on the current item.
 */
#include "backup/apps/varmgr/var_list_window.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "backup/apps/varmgr/var_boxes.h"
#include "backup/apps/varmgr/var_dialogs.h"
#include "backup/apps/varmgr/var_folder_list.h"
#include "backup/apps/varmgr/var_item_types.h"
#include "backup/apps/varmgr/var_mark_ops.h"
#include "backup/apps/varmgr/var_text_cut.h"
#include "backup/apps/varmgr/var_value_dialogs.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_marks.h"
#include "backup/memstore/store/mcs_status.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/gui_root.h"

namespace {

using namespace varlist;

constexpr int kMsgAll = 112;
constexpr int kMsgDeselectAll = 181;
constexpr int kMsgSelectAll = 47;
constexpr int kMsgView = 178;
constexpr int kMsgLibrary = 180;
constexpr int kMsgVariableType = 179;
constexpr int kMsgEdit = 41;
constexpr int kMsgUnlock = 177;
constexpr int kMsgLock = 176;
constexpr int kMsgMove = 136;
constexpr int kMsgCopy = 45;
constexpr int kMsgRename = 175;
constexpr int kMsgDelete = 123;
constexpr int kMsgDeleteVariables = 196;
constexpr int kMsgCantDelete = 185;
constexpr int kMsgCantLock = 188;
constexpr int kMsgCantUnlock = 189;
constexpr int kMsgCantMove = 195;
constexpr int kMsgCantCopy = 193;
constexpr int kMsgMoveText = 194;
constexpr int kMsgCopyText = 192;
constexpr int kMsgRenameVariable = 197;
constexpr int kMsgCantRename = 187;
constexpr int kMsgLocked = 357;
constexpr int kMsgInUse = 386;
constexpr int kMsgExists = 358;
constexpr int kMsgNoMemory = 353;

const char* T(int n) { return SysMessageText(n); }

struct MenuTexts {
  MenuShortItem all[3];
  MenuShortItem view[4];
  MenuShortItem edit[7];
  MenuShortItem bar[4];
};

// The arrays are static because the bar points at the submenus and the returned pointer must stay
// valid after the call. The texts are fetched anew on each call. An element with a null text
// closes each array.
const MenuShortItem* ListMenu() {
  static MenuTexts m;
  m.all[0] = {T(kMsgDeselectAll), kDeselectAll, 0x8000, nullptr};
  m.all[1] = {T(kMsgSelectAll), kSelectAll, 0x8000, nullptr};
  m.all[2] = {nullptr, 0, 0, nullptr};
  m.view[0] = {T(kMsgLibrary), kLibraryFolder, 0x8000, nullptr};
  m.view[1] = {"", 0, 0x0100, nullptr};
  m.view[2] = {T(kMsgVariableType), kVariableType, 0x8000, nullptr};
  m.view[3] = {nullptr, 0, 0, nullptr};
  m.edit[0] = {T(kMsgUnlock), kUnlock, 0x8000, nullptr};
  m.edit[1] = {T(kMsgLock), kLock, 0x8000, nullptr};
  m.edit[2] = {T(kMsgMove), kMove, 0x8000, nullptr};
  m.edit[3] = {T(kMsgCopy), kCopy, 0x8000, nullptr};
  m.edit[4] = {T(kMsgRename), kRename, 0x8000, nullptr};
  m.edit[5] = {T(kMsgDelete), kDelete, 0x8000, nullptr};
  m.edit[6] = {nullptr, 0, 0, nullptr};
  m.bar[0] = {T(kMsgEdit), 0, 0x8000, m.edit};
  m.bar[1] = {T(kMsgView), 0, 0x8000, m.view};
  m.bar[2] = {T(kMsgAll), 0, 0x8000, m.all};
  m.bar[3] = {nullptr, 0, 0, nullptr};
  return m.bar;
}

bool FolderExists(const char* folder) { return McsFindFolder(folder, nullptr, nullptr) == memstore::kOk; }

}  // namespace

// For a folder that doesn't exist the window gets its name label, menu and buttons but no count
// label and no rows. RefreshRows copes with that by skipping null rows.
VarListWindow::VarListWindow(Widget* opener, const char* folder) : VarRowsDialog(nullptr), opener_(opener) {
  VarCopyCut(folder_, folder, 8);
  AddMenu(ListMenu());
  const Rect c = client;
  folderLabel_ = new (std::nothrow) TextLabel(c.left + 10, c.top + 2, folder_, 0, 0x2041, nullptr);
  // Used if the label can't be allocated, so that the rows still start below the heading.
  int labelBottom = c.top + 12;
  if (folderLabel_ != nullptr) {
    Add(folderLabel_, 0);
    labelBottom = folderLabel_->bounds.bottom;
  }
  const bool exists = FolderExists(folder_);
  if (exists) {
    countLabel_ = new (std::nothrow) TextLabel(
        Rect{static_cast<std::int16_t>(c.left + 80), static_cast<std::int16_t>(c.top + 2),
             static_cast<std::int16_t>(c.right - 5), static_cast<std::int16_t>(labelBottom)},
        "", 0, 0x2021);
    if (countLabel_ != nullptr) Add(countLabel_, 0);
  }
  AddButtons(kInputId);
  if (exists) {
    AddRows(labelBottom + 1, labelBottom + 161, false);
    RefreshRows();
  }
}

// The current marker lives in the store and would otherwise outlast the window.
VarListWindow::~VarListWindow() { McsClearItemMarks(folder_); }

// Rebuilds the entries and shows the slice that starts at Position(): at position 4 the first row
// gets entry 4 and the sixteenth entry 19. Rows past the end get an empty record and are switched
// off. Refilling entries_ invalidates pointers that MarkedEntry returned earlier.
void VarListWindow::RefreshRows() {
  VarBuildList(folder_, filter_, &entries_);
  const int count = static_cast<int>(entries_.size());
  SetEntryCount(count);
  for (int i = 0; i < kVarRows; ++i) {
    ListItem* row = rows_[i];
    if (row == nullptr) continue;
    const int k = Position() + i;
    char* record = rowRecords_[i];
    std::memset(record, 0, sizeof rowRecords_[i]);
    if (k < count) {
      const VarListEntry& e = entries_[static_cast<std::size_t>(k)];
      std::memcpy(record + listitem::kNameOffset, e.name, 9);
      // The label and size share one text, so a type 10 item with 100 bytes of data reads "LIST
      // 120".
      std::snprintf(record + listitem::kTypeOffset, sizeof rowRecords_[i] - listitem::kTypeOffset, "%s %s", e.label,
                    e.sizeText);
      row->SetVariableRecord(record);
      ShowRowMarks(row, true, (e.flags & memstore::kItemFlagSelection) != 0,
                   (e.flags & memstore::kItemFlagLocked) != 0, (e.flags & memstore::kItemFlagCurrent) != 0);
    } else {
      row->SetVariableRecord(record);
      ShowRowMarks(row, false, false, false, false);
    }
  }
  VarCountText(static_cast<unsigned>(count), countText_);
  if (countLabel_ != nullptr) countLabel_->SetText(countText_);
  RedrawIfVisible();
}

// Finds the current item among the listed entries, so one hidden by the filter gives null. The
// pointer goes into entries_ and holds until the list is next rebuilt.
const VarListEntry* VarListWindow::MarkedEntry() const {
  for (const VarListEntry& e : entries_) {
    if ((e.flags & memstore::kItemFlagCurrent) != 0) return &e;
  }
  return nullptr;
}

// Decides between the bulk and the single form of an operation. It sees the flags as they were at
// the last build, for listed entries alone.
bool VarListWindow::AnyEntryMarked() const {
  for (const VarListEntry& e : entries_) {
    if ((e.flags & memstore::kItemFlagSelection) != 0) return true;
  }
  return false;
}

void VarListWindow::TakeFocus() {
  if (GuiRoot* root = GuiGetRoot()) root->SetFocus(this);
}

// Check marks are dropped along with the marker, because the bulk operations are given the folder
// and not the filter: a mark on an item that the new filter hides would still be in the store.
void VarListWindow::SetFilter(int code) {
  filter_ = code;
  McsDeselectAllItems(folder_);
  McsClearItemMarks(folder_);
  TakeFocus();
  RefreshRows();
}

void VarListWindow::SelectAll(bool on) {
  // Builds the list first so that the marks go to what the filter passes now. The second build in
  // RefreshRows is needed to copy the new flags into the entries.
  VarBuildList(folder_, filter_, &entries_);
  for (const VarListEntry& e : entries_) {
    if (on) McsSelectItem(folder_, e.storedName); else McsDeselectItem(folder_, e.storedName);
  }
  RefreshRows();
}

// The marker must be cleared while folder_ still names the old folder; afterwards neither this
// window nor its destructor would reach it. The filter goes back to 1 and the list to its top,
// since both belonged to the old folder.
void VarListWindow::SwitchToLibrary() {
  McsClearItemMarks(folder_);
  std::strcpy(folder_, "library");
  if (folderLabel_ != nullptr) folderLabel_->SetText(folder_);
  filter_ = 1;
  SetPosition(0);
  RefreshRows();
}

void VarListWindow::LockOrUnlock(bool lock) {
  // Checked items take priority and the current item is then ignored. With neither, just the
  // refresh happens.
  if (AnyEntryMarked()) {
    VarLockMarked(folder_, lock, false, false);
  } else if (const VarListEntry* e = MarkedEntry()) {
    char name[9];
    std::memcpy(name, e->storedName, 9);
    const int status = lock ? McsLockItem(folder_, name) : McsUnlockItem(folder_, name);
    // An item in use gets a box with its name; another failure has no message of its own and shows
    // its code.
    if (status == memstore::kItemInUse) {
      VarRefusal(lock ? kMsgCantLock : kMsgCantUnlock, e->name, kMsgInUse, kVarOkCancel);
    } else if (status != memstore::kOk) {
      VarErrorCodeBox(static_cast<std::uint32_t>(status));
    }
  }
  RefreshRows();
}

// Deletes without asking, since the question is put by the menu command in Message. The marker is
// cleared and the focus taken back even when the delete was refused, so the user has to select
// again.
void VarListWindow::DeleteChosen() {
  if (AnyEntryMarked()) {
    VarDeleteMarked(folder_, false, false);
  } else if (const VarListEntry* e = MarkedEntry()) {
    char name[9], shown[9];
    std::memcpy(name, e->storedName, 9);
    std::memcpy(shown, e->name, 9);
    const int status = McsDeleteItem(folder_, name);
    if (status == memstore::kItemLocked || status == memstore::kItemInUse) {
      // For a locked "a" this is title 185, the name "a" and reason 357. The display name is
      // shown, while the store call above uses the stored one.
      VarRefusal(kMsgCantDelete, shown, status == memstore::kItemLocked ? kMsgLocked : kMsgInUse, kVarOkCancel);
    } else if (status != memstore::kOk) {
      VarErrorCodeBox(static_cast<std::uint32_t>(status));
    }
  }
  McsClearItemMarks(folder_);
  TakeFocus();
  RefreshRows();
}

void VarListWindow::MoveOrCopyTo(const char* target, bool copy) {
  // The listed folder as target ends the call before marks, focus or rows change. Names are
  // compared over the 8 bytes a folder name can have.
  if (target == nullptr || std::strncmp(target, folder_, 8) == 0) return;
  if (AnyEntryMarked()) {
    VarMoveCopyMarked(target, folder_, copy);
  } else if (const VarListEntry* e = MarkedEntry()) {
    char name[9], shown[9];
    std::memcpy(name, e->storedName, 9);
    std::memcpy(shown, e->name, 9);
    const int status = copy ? McsCopyItemToNew(folder_, name, target, name) : McsMoveItemToNew(folder_, name, target, name);
    // Stays 0 on success and also after the error-code box, so no second box follows.
    int message = 0;
    switch (status) {
      case memstore::kOk: break;
      case memstore::kItemInUse: message = kMsgInUse; break;
      // The target folder's item of that name is kept, not overwritten.
      case memstore::kItemNameExists: message = kMsgExists; break;
      case memstore::kNoRoomToMove: message = kMsgNoMemory; break;
      case memstore::kItemLocked:
      case memstore::kTypeNotReplaceable: message = kMsgLocked; break;
      default: VarErrorCodeBox(static_cast<std::uint32_t>(status)); break;
    }
    if (message != 0) VarRefusal(copy ? kMsgCantCopy : kMsgCantMove, shown, message, kVarOkCancel);
  }
  McsClearItemMarks(folder_);
  TakeFocus();
  RefreshRows();
}

// Renames the item that the store has as current, regardless of check marks. After a failure the
// marker is kept, so the user can try again with another name; success clears it.
void VarListWindow::RenameMarkedTo(const char* typed) {
  char oldName[9] = {};
  if (McsFindCurrentItem(folder_, oldName) != memstore::kOk) return;
  char shownOld[9];
  VarDisplayName(oldName, shownOld);
  char name[9];
  VarCopyCut(name, typed, 8);
  // The check comes after the cut, so it judges the name that would be stored. An invalid one ends
  // the call before the store is touched.
  if (AppShowNameError(name) != 0) return;
  const int status = McsRenameItem(folder_, oldName, name);
  switch (status) {
    case memstore::kOk:
      McsClearItemMarks(folder_);
      TakeFocus();
      break;
    case memstore::kItemLocked: VarRefusal(kMsgCantRename, shownOld, kMsgLocked, kVarOkOnly); break;
    // Names the new name, because that is the one already taken; the other refusals are about the
    // old item.
    case memstore::kItemNameExists: VarRefusal(kMsgCantRename, name, kMsgExists, kVarOkOnly); break;
    case memstore::kNoRoomToMove: VarRefusal(kMsgCantRename, shownOld, kMsgNoMemory, kVarOkOnly); break;
    case memstore::kItemInUse: VarRefusal(kMsgCantRename, shownOld, kMsgInUse, kVarOkOnly); break;
    default: VarErrorCodeBox(static_cast<std::uint32_t>(status)); break;
  }
  RefreshRows();
}

// Delivers the bare display name when the listed folder is the current one, else folder, backslash
// and name, as in "work\w1". With no current item it answers 0 and delivers nothing.
std::uint16_t VarListWindow::DeliverMarked() {
  const VarListEntry* e = MarkedEntry();
  if (e == nullptr) return 0;
  char current[9] = {};
  McsGetCurrentFolder(current, nullptr, nullptr);
  std::string text = std::strncmp(current, folder_, 8) == 0 ? std::string(e->name)
                                                            : std::string(folder_) + "\\" + e->name;
  return DeliverText(text.c_str(), kInputId);
}

// Tries row keys first, then signals from rows, then clicks of the scroll bar, buttons and menu
// commands. What is left over goes to the base class. Handled messages answer 0, apart from the
// input command, which passes on the result of the delivery.
std::uint16_t VarListWindow::Message(GuiMessage& m) {
  if (HandleRowKey(m)) return 0;
  int n = 0;
  const int row = RowOfSignal(m.type, &n);
  if (row != 0) {
    const std::size_t k = static_cast<std::size_t>(Position() + row - 1);
    // Null for a row past the end of the list. The cases below check it before using the name.
    const VarListEntry* e = k < entries_.size() ? &entries_[k] : nullptr;
    char name[9] = {};
    // The name is copied out because RefreshRows refills entries_, which e points into.
    if (e != nullptr) std::memcpy(name, e->storedName, 9);
    switch (n) {
      case gui_signal::kFocusOut:
        McsClearItemMarks(folder_);
        RefreshRows();
        return 0;
      case gui_signal::kClicked:
        if (e != nullptr) VarShowValue(folder_, name);
        return 0;
      case gui_signal::kOn:
      case gui_signal::kOff:
        if (e == nullptr) return 0;
        if (n == gui_signal::kOn) McsSelectItem(folder_, name); else McsDeselectItem(folder_, name);
        // Changing a check mark also makes that row current. The old marker goes first, so that
        // one item at a time carries it.
        McsClearItemMarks(folder_);
        McsMarkItemCurrent(folder_, name);
        RefreshRows();
        return 0;
      case gui_signal::kSelected:
        if (e == nullptr) return 0;
        McsClearItemMarks(folder_);
        McsMarkItemCurrent(folder_, name);
        RefreshRows();
        return 0;
      default:
        break;
    }
  }
  if (GuiMessage::IsSignal(m.type) && GuiMessage::SignalNumber(m.type) == gui_signal::kClicked) {
    const std::uint16_t command = GuiMessage::SignalId(m.type);
    switch (command) {
      case kVarScrollBarId:
        // The position is taken over before the refresh, which reads it to choose the entries to
        // show.
        if (bar_ != nullptr) SetPosition(bar_->Info().position);
        RefreshRows();
        return 0;
      case kInputId:
        return DeliverMarked();
      case kSelectAll:
      case kDeselectAll:
        SelectAll(command == kSelectAll);
        return 0;
      case kLibraryFolder:
        SwitchToLibrary();
        return 0;
      case kVariableType: {
        int filter = 1;
        auto* d = new (std::nothrow) VarTypeDialog(&filter);
        // Anything but OK leaves the filter and the marks as they were. OK applies the code even
        // if it is the same one, which drops the marks.
        if (d != nullptr && d->RunModalAndDestroy() == gui_id::kOk) SetFilter(filter);
        return 0;
      }
      case kDelete:
        // A box that could not be opened gives an id other than OK, so nothing is deleted without
        // a confirmation.
        if (VarRefusal(kMsgDelete, "", kMsgDeleteVariables, kVarOkCancel) == gui_id::kOk) DeleteChosen();
        return 0;
      case kLock:
      case kUnlock:
        LockOrUnlock(command == kLock);
        return 0;
      case kMove:
      case kCopy: {
        char target[9] = {};
        const bool copy = command == kCopy;
        auto* d = new (std::nothrow) VarTargetFolderDialog(target, T(copy ? kMsgCopy : kMsgMove),
                                                           T(copy ? kMsgCopyText : kMsgMoveText));
        if (d != nullptr && d->RunModalAndDestroy() == gui_id::kOk) MoveOrCopyTo(target, copy);
        return 0;
      }
      case kRename: {
        char oldName[9] = {};
        // Without a current item no dialog opens. RenameMarkedTo looks the item up again after the
        // dialog, so the marker in the store has to be still set by then.
        if (McsFindCurrentItem(folder_, oldName) != memstore::kOk) return 0;
        char shown[9];
        VarDisplayName(oldName, shown);
        char name[9] = {};
        auto* d = new (std::nothrow) VarNameDialog(T(kMsgRenameVariable), shown, name);
        if (d != nullptr && d->RunModalAndDestroy() == gui_id::kOk) RenameMarkedTo(name);
        return 0;
      }
      default:
        break;
    }
  }
  return VarRowsDialog::Message(m);
}
