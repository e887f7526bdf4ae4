/*
 * Drives the folder window: signals enter through Message, which changes marks or runs an
 * operation, and the screen then follows from the store. The flags live in the store's folder
 * slots; RefreshRows reads them into folders_, and the rows and lookups such as MarkedFolder work
 * on that copy, so a change in the store shows up there after the next RefreshRows. Locking and
 * deleting take the checked folders, or the marked one if none is checked, while renaming and
 * delivering use the marker alone. Operations that can change folder names or their number also
 * call RebuildSelector.
 */
#include "backup/apps/varmgr/var_manager_window.h"

#include <cstring>
#include <new>

#include "backup/apps/varmgr/var_boxes.h"
#include "backup/apps/varmgr/var_dialogs.h"
#include "backup/apps/varmgr/var_list_window.h"
#include "backup/apps/varmgr/var_mark_ops.h"
#include "backup/apps/varmgr/var_text_cut.h"
#include "backup/framework/controls/drop_down_list.h"
#include "backup/framework/controls/list_box.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/framework/ui/text_input_dialog.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/store/mcs_folder_slots.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_marks.h"
#include "backup/memstore/store/mcs_status.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/widget.h"

namespace {

// Numbers for SysMessageText, so they must match the system text table. Some serve twice: the
// search text, for example, names a menu, its single entry, the input dialog and the box shown
// when nothing was found.
constexpr int kManagerMsgSearch = 146;
constexpr int kManagerMsgAll = 112;
constexpr int kManagerMsgDeselectAll = 181;
constexpr int kManagerMsgSelectAll = 47;
constexpr int kManagerMsgView = 178;
constexpr int kManagerMsgLibrary = 180;
constexpr int kManagerMsgEdit = 41;
constexpr int kManagerMsgCreateFolder = 174;
constexpr int kManagerMsgUnlock = 177;
constexpr int kManagerMsgLock = 176;
constexpr int kManagerMsgRename = 175;
constexpr int kManagerMsgDelete = 123;
constexpr int kManagerMsgCurrent = 182;
constexpr int kManagerMsgFolderPrompt = 129;
constexpr int kManagerMsgVariablePrompt = 153;
constexpr int kManagerMsgReserved = 361;
constexpr int kManagerMsgExists = 358;
constexpr int kManagerMsgTooMany = 420;
constexpr int kManagerMsgCantCreate = 190;
constexpr int kManagerMsgRenameFolder = 186;
constexpr int kManagerMsgCantRename = 187;
constexpr int kManagerMsgLocked = 357;
constexpr int kManagerMsgInUse = 386;
constexpr int kManagerMsgDeleteFolders = 184;
constexpr int kManagerMsgNotFound = 370;

const char* ManagerText(int n) { return SysMessageText(n); }

// Each array has one element more than its visible entries, for the closing element with a null
// text: edit holds five commands in six places, bar four menus in five.
struct ManagerMenuTexts {
  MenuShortItem search[2];
  MenuShortItem all[3];
  MenuShortItem view[2];
  MenuShortItem edit[6];
  MenuShortItem bar[5];
};

// Built on first use, since the texts follow the current language table.
// The bar lays its menus out from the last entry, so they are listed from
// the right.
const MenuShortItem* ManagerMenu() {
  // Static because the returned bar points to the other arrays in the same struct, and these must
  // outlive the call. The fields are assigned again on every call, so the texts are fetched anew
  // each time a window is built.
  static ManagerMenuTexts m;
  m.search[0] = {ManagerText(kManagerMsgSearch), varmgr::kSearch, 0x8000, nullptr};
  m.search[1] = {nullptr, 0, 0, nullptr};
  m.all[0] = {ManagerText(kManagerMsgDeselectAll), varmgr::kDeselectAll, 0x8000, nullptr};
  m.all[1] = {ManagerText(kManagerMsgSelectAll), varmgr::kSelectAll, 0x8000, nullptr};
  m.all[2] = {nullptr, 0, 0, nullptr};
  m.view[0] = {ManagerText(kManagerMsgLibrary), varmgr::kLibraryFolder, 0x8000, nullptr};
  m.view[1] = {nullptr, 0, 0, nullptr};
  m.edit[0] = {ManagerText(kManagerMsgCreateFolder), varmgr::kCreateFolder, 0x8000, nullptr};
  m.edit[1] = {ManagerText(kManagerMsgUnlock), varmgr::kUnlock, 0x8000, nullptr};
  m.edit[2] = {ManagerText(kManagerMsgLock), varmgr::kLock, 0x8000, nullptr};
  m.edit[3] = {ManagerText(kManagerMsgRename), varmgr::kRename, 0x8000, nullptr};
  m.edit[4] = {ManagerText(kManagerMsgDelete), varmgr::kDelete, 0x8000, nullptr};
  m.edit[5] = {nullptr, 0, 0, nullptr};
  m.bar[0] = {ManagerText(kManagerMsgEdit), 0, 0x8000, m.edit};
  m.bar[1] = {ManagerText(kManagerMsgView), 0, 0x8000, m.view};
  m.bar[2] = {ManagerText(kManagerMsgAll), 0, 0x8000, m.all};
  m.bar[3] = {ManagerText(kManagerMsgSearch), 0, 0x8000, m.search};
  m.bar[4] = {nullptr, 0, 0, nullptr};
  return m.bar;
}

bool IsClick(std::uint16_t type, std::uint16_t id) {
  return type == GuiMessage::SignalType(id, gui_signal::kClicked);
}

// An exact comparison that respects case. CreateFolderNamed uses it to turn these names down
// before the store is asked.
bool IsReservedFolderName(const char* name) {
  return std::strcmp(name, "main") == 0 || std::strcmp(name, "system") == 0 || std::strcmp(name, "library") == 0;
}

// Unmarks every listed folder, "library", their items, markers and signs.
void ClearAllMarks() {
  // Works on the slots themselves rather than on a window's list, so it doesn't depend on when
  // folders_ was last refreshed. Slots that are empty or can't be read are skipped.
  for (int index = kVarFirstListedFolder; index <= kVarLastListedFolder; ++index) {
    McsFolderEntry* slot = nullptr;
    if (McsFolderByIndex(index, &slot) != memstore::kOk || slot == nullptr || slot->IsEmptySlot()) continue;
    char name[9];
    VarFolderName(slot->raw, name);
    McsDeselectFolder(name);
    McsClearItemMarks(name);
    // Masks out just the marker bit; the other flags of the folder, such as its lock, stay as they
    // are.
    slot->SetFlags(slot->Flags() & static_cast<std::uint8_t>(~memstore::kFolderFlagCurrent));
    // The spare byte holds the search sign, so zero removes the star left by an earlier search.
    slot->SetSpare(0);
  }
  // "library" is looked up by name in addition to the indexed folders, because its list can be
  // opened from the menu and SearchFor may have signed it. If it doesn't exist, there is nothing
  // to clear.
  McsFolderEntry* library = nullptr;
  if (McsFindFolder("library", &library, nullptr) == memstore::kOk && library != nullptr) {
    McsDeselectFolder("library");
    McsClearItemMarks("library");
    library->SetSpare(0);
  }
  McsClearFolderCurrentMarks();
}

// Replaces the whole spare byte, so the sign can't be combined with another value there. A folder
// that isn't found is passed over silently.
void SetSearchSign(const char* folder, bool on) {
  McsFolderEntry* slot = nullptr;
  if (McsFindFolder(folder, &slot, nullptr) != memstore::kOk || slot == nullptr) return;
  slot->SetSpare(on ? kVarSearchSign : 0);
}

}  // namespace

VarManagerWindow::VarManagerWindow() : VarRowsDialog(nullptr) {
  AddMenu(ManagerMenu());
  const Rect c = client;
  auto* current = new (std::nothrow) TextLabel(c.left + 1, c.top + 1, ManagerText(kManagerMsgCurrent), 0, 0x41, nullptr);
  // Left edge of the selector if the label couldn't be created; otherwise it starts 3 pixels to
  // the right of the label.
  int x = c.left + 40;
  if (current != nullptr) {
    Add(current, 0);
    x = current->bounds.right + 3;
  }
  const int selectorTop = c.top + 1;
  // The first call runs while selector_ is still null, so it just fills selectorTexts_, which the
  // source below needs. The second call, after the selector exists, picks the current folder in
  // it.
  RebuildSelector();
  StringArraySource source(selectorTexts_);
  selector_ = new (std::nothrow)
      DropDownList(Rect{static_cast<std::int16_t>(x), static_cast<std::int16_t>(selectorTop),
                        static_cast<std::int16_t>(x + 66), static_cast<std::int16_t>(selectorTop + 99)},
                   varmgr::kSelectorId, &source);
  // The rows begin 12 below the selector's top, while the selector's rectangle reaches 99 below
  // it. With a top of 11, the rows span 23 to 183 and the selector 11 to 110, so the two overlap.
  AddRows(selectorTop + 12, selectorTop + 172, true);
  AddButtons(varmgr::kInputId);
  if (selector_ != nullptr) Add(selector_, 0);
  RebuildSelector();
  RefreshRows();
}

// The marks are kept in the store and would outlive the window, so they are removed here,
// whichever way the window ends.
VarManagerWindow::~VarManagerWindow() { ClearAllMarks(); }

void VarManagerWindow::RebuildSelector() {
  // The text pointers set below lead into selectorFolders_, not into folders_, so RefreshRows can
  // rebuild the rows without disturbing the selector's names.
  VarBuildFolderList(&selectorFolders_, 0);
  char current[9] = {};
  McsGetCurrentFolder(current, nullptr, nullptr);
  // Stays 0, the first entry, if the current folder isn't in the list.
  int chosen = 0;
  int n = 0;
  // The limit leaves n at most kVarMaxFolders - 1, so the closing null always fits into the array
  // of kVarMaxFolders + 1 pointers.
  for (int i = 0; i < selectorFolders_.count && n < kVarMaxFolders - 1; ++i) {
    selectorTexts_[n] = selectorFolders_.entries[i].name;
    if (std::strncmp(selectorFolders_.entries[i].name, current, 8) == 0) chosen = n;
    ++n;
  }
  selectorTexts_[n] = nullptr;
  if (selector_ == nullptr || selector_->List() == nullptr) return;
  StringArraySource source(selectorTexts_);
  selector_->List()->SetSource(&source);
  selector_->List()->SetSelected(chosen);
  selector_->TakeSelection();
  selector_->Close();
}

void VarManagerWindow::RefreshRows() {
  VarBuildFolderList(&folders_, 0);
  // The count is handed over before Position() is read in the loop, so that the rows are filled
  // for the new list, which may be shorter than the last one.
  SetEntryCount(folders_.count);
  for (int i = 0; i < kVarRows; ++i) {
    ListItem* row = rows_[i];
    if (row == nullptr) continue;
    // Row i shows the entry i places after the scroll position: at position 3, the first row shows
    // entry 3. Rows beyond the end get an empty record and no marks.
    const int k = Position() + i;
    char* record = rowRecords_[i];
    // One record holds all columns at fixed offsets. Clearing it first ends each column's text
    // with zeros and removes a star or count left from the folder shown here before.
    std::memset(record, 0, sizeof rowRecords_[i]);
    if (k < folders_.count) {
      const VarFolderEntry& e = folders_.entries[k];
      std::memcpy(record, e.name, 9);
      if ((e.flags2 & kVarSearchSign) != 0) record[listitem::kColumn2Offset] = '*';
      VarCopyCut(record + listitem::kColumn3Offset, e.countText, 10);
      row->SetFolderRecord(record);
      ShowRowMarks(row, true, (e.flags & memstore::kFolderFlagSelection) != 0,
                   (e.flags & memstore::kFolderFlagLocked) != 0, (e.flags & memstore::kFolderFlagCurrent) != 0);
    } else {
      row->SetFolderRecord(record);
      ShowRowMarks(row, false, false, false, false);
    }
  }
  RedrawIfVisible();
}

// Runs to the end of the list, so the last marked entry wins. The result points into folders_,
// which the next RefreshRows overwrites; callers that go on to change the store copy the name
// first.
const VarFolderEntry* VarManagerWindow::MarkedFolder() const {
  const VarFolderEntry* found = nullptr;
  for (int i = 0; i < folders_.count; ++i) {
    if ((folders_.entries[i].flags & memstore::kFolderFlagCurrent) != 0) found = &folders_.entries[i];
  }
  return found;
}

bool VarManagerWindow::AnyFolderMarked() const {
  for (int i = 0; i < folders_.count; ++i) {
    if ((folders_.entries[i].flags & memstore::kFolderFlagSelection) != 0) return true;
  }
  return false;
}

// The typed name is cut to 8 characters and checked, and a bad name ends the call before anything
// changes. The value -1 stands for a reserved name, so that this case shares the chain of refusals
// below. Both lists are rebuilt even after a refusal.
void VarManagerWindow::CreateFolderNamed(const char* typed) {
  char name[9];
  VarCopyCut(name, typed, 8);
  if (AppShowNameError(name) != 0) return;
  int status = IsReservedFolderName(name) ? -1 : McsCreateFolder(name, nullptr);
  if (status == -1) {
    VarRefusal(kManagerMsgCantCreate, name, kManagerMsgReserved, kVarOkOnly);
  } else if (status == memstore::kFolderExists) {
    VarRefusal(kManagerMsgCantCreate, name, kManagerMsgExists, kVarOkOnly);
  } else if (status == memstore::kNoFreeFolderSlot) {
    VarRefusal(kManagerMsgCantCreate, name, kManagerMsgTooMany, kVarOkOnly);
  } else if (status != memstore::kOk) {
    VarErrorCodeBox(static_cast<std::uint32_t>(status));
  }
  RefreshRows();
  RebuildSelector();
}

void VarManagerWindow::RenameMarkedTo(const char* typed) {
  const VarFolderEntry* marked = MarkedFolder();
  if (marked == nullptr) return;
  char oldName[9];
  // Copied because the entry belongs to folders_, while the old name is still needed for the
  // refusal texts after the store call.
  std::memcpy(oldName, marked->name, 9);
  char name[9];
  VarCopyCut(name, typed, 8);
  if (AppShowNameError(name) != 0) return;
  const int status = McsRenameFolder(oldName, name);
  switch (status) {
    case memstore::kOk:
      // After a successful rename the marker is dropped and the focus goes back to the window, so
      // a further operation needs a newly chosen row. After a refusal the marker stays, and the
      // user can try again.
      McsClearFolderCurrentMarks();
      if (GuiRoot* root = GuiGetRoot()) root->SetFocus(this);
      break;
    case memstore::kFolderExists: VarRefusal(kManagerMsgCantRename, name, kManagerMsgExists, kVarOkOnly); break;
    case memstore::kFixedFolder:
    case memstore::kFolderLocked: VarRefusal(kManagerMsgCantRename, oldName, kManagerMsgLocked, kVarOkOnly); break;
    case memstore::kFolderHoldsItemInUse: VarRefusal(kManagerMsgCantRename, name, kManagerMsgInUse, kVarOkOnly); break;
    default: VarErrorCodeBox(static_cast<std::uint32_t>(status)); break;
  }
  RefreshRows();
  RebuildSelector();
}

void VarManagerWindow::LockOrUnlock(bool lock) {
  if (AnyFolderMarked()) {
    // The loop runs on a copy, so its names and flags hold still whatever happens to folders_
    // meanwhile. With folders A, B and C, A and C checked and the marker on B, A and C are handled
    // and B is left alone.
    const VarFolderList snapshot = folders_;
    for (int i = 0; i < snapshot.count; ++i) {
      if ((snapshot.entries[i].flags & memstore::kFolderFlagSelection) == 0) continue;
      // A result of 0 stops the whole run; folders handled before it keep their new state.
      if (VarLockMarked(snapshot.entries[i].name, lock, true, true) == 0) break;
    }
  } else if (const VarFolderEntry* marked = MarkedFolder()) {
    char name[9];
    std::memcpy(name, marked->name, 9);
    VarLockMarked(name, lock, true, true);
  }
  RefreshRows();
}

void VarManagerWindow::DeleteChosen() {
  if (AnyFolderMarked()) {
    const VarFolderList snapshot = folders_;
    for (int i = 0; i < snapshot.count; ++i) {
      if ((snapshot.entries[i].flags & memstore::kFolderFlagSelection) == 0) continue;
      if (VarDeleteMarked(snapshot.entries[i].name, true, true) == 0) break;
    }
  } else if (const VarFolderEntry* marked = MarkedFolder()) {
    char name[9];
    std::memcpy(name, marked->name, 9);
    VarDeleteMarked(name, true, true);
  }
  // Done even if nothing was deleted or the run was stopped, since the marked folder may be gone.
  // The selector is rebuilt as well, so that it doesn't offer a deleted folder.
  McsClearFolderCurrentMarks();
  if (GuiRoot* root = GuiGetRoot()) root->SetFocus(this);
  RefreshRows();
  RebuildSelector();
}

void VarManagerWindow::SearchFor(const char* typed) {
  char name[9];
  VarCopyCut(name, typed, 8);
  if (AppShowNameError(name) != 0) return;
  VarFolderList all{};
  // A separate list built with 1, where the displayed lists use 0, so the search isn't tied to the
  // rows on screen.
  VarBuildFolderList(&all, 1);
  bool any = false;
  for (int i = 0; i < all.count; ++i) {
    const bool holds = McsFindItem(all.entries[i].name, name, nullptr, nullptr, nullptr, nullptr) == memstore::kOk;
    // Set or removed for each folder searched, which also wipes the signs of the previous search.
    // If A held the last name and only B holds this one, the star moves from A to B.
    SetSearchSign(all.entries[i].name, holds);
    any = any || holds;
  }
  if (!any) VarRefusal(kManagerMsgSearch, name, kManagerMsgNotFound, kVarOkOnly);
  RefreshRows();
}

std::uint16_t VarManagerWindow::DeliverMarked() {
  const VarFolderEntry* marked = MarkedFolder();
  if (marked == nullptr) return 0;
  return DeliverText(marked->name, varmgr::kInputId);
}

// Copies the name before the modal list runs, as the caller's pointer may lead into data that
// changes meanwhile. A delivery there (2504) becomes this window's own 1022, so both windows close
// in turn. After a plain close the rows are refreshed, since counts and locks may have changed.
std::uint16_t VarManagerWindow::OpenFolder(const char* folder) {
  char name[9];
  VarCopyCut(name, folder, 8);
  auto* list = new (std::nothrow) VarListWindow(this, name);
  if (list == nullptr) return 0;
  const std::uint16_t result = list->RunModalAndDestroy();
  if (result == varlist::kInputId) return varmgr::kInputId;
  RefreshRows();
  return 0;
}

// Changes the store's current folder; the marker and the check marks in the rows aren't touched.
void VarManagerWindow::ChooseCurrentFolder() {
  if (selector_ == nullptr || selector_->List() == nullptr) return;
  const char* chosen = selector_->List()->SelectedText();
  if (chosen != nullptr) McsSetCurrentFolder(chosen, nullptr, nullptr);
}

// The order matters: row keys first, then row signals, the scroll bar, the selector, the delivery
// button and the menu commands. What none of them handles goes to the base class.
std::uint16_t VarManagerWindow::Message(GuiMessage& m) {
  if (HandleRowKey(m)) return 0;
  int n = 0;
  const int row = RowOfSignal(m.type, &n);
  // Rows count from 1, with 0 for no row. The scroll bar's click is kept out so that it reaches
  // its own branch below.
  if (row != 0 && m.type != GuiMessage::SignalType(kVarScrollBarId, gui_signal::kClicked)) {
    // At position 5, a signal from row 1 means entry 5. A row beyond the last folder gives a null
    // name, and the cases that need one then do nothing.
    const int k = Position() + row - 1;
    const char* name = k < folders_.count ? folders_.entries[k].name : nullptr;
    switch (n) {
      case gui_signal::kFocusOut:
        McsClearFolderCurrentMarks();
        RefreshRows();
        return 0;
      case gui_signal::kClicked:
        // Opens the marked folder, not the one worked out from the row number, so a click without
        // a marker has no effect.
        if (const VarFolderEntry* marked = MarkedFolder()) {
          char folder[9];
          std::memcpy(folder, marked->name, 9);
          return OpenFolder(folder);
        }
        return 0;
      case gui_signal::kOn:
      case gui_signal::kOff:
        if (name == nullptr) return 0;
        {
          char folder[9];
          std::memcpy(folder, name, 9);
          if (n == gui_signal::kOn) McsSelectFolder(folder); else McsDeselectFolder(folder);
          // Checking or unchecking a row also moves the marker to it. The old marker is cleared
          // first, so that one folder at a time carries it.
          McsClearFolderCurrentMarks();
          McsMarkFolderCurrent(folder);
        }
        RefreshRows();
        return 0;
      case gui_signal::kSelected:
        if (name == nullptr) return 0;
        {
          char folder[9];
          std::memcpy(folder, name, 9);
          McsClearFolderCurrentMarks();
          McsMarkFolderCurrent(folder);
        }
        RefreshRows();
        return 0;
      default:
        break;
    }
  }
  if (IsClick(m.type, kVarScrollBarId)) {
    if (bar_ != nullptr) SetPosition(bar_->Info().position);
    RefreshRows();
    return 0;
  }
  if (m.type == GuiMessage::SignalType(varmgr::kSelectorId, gui_signal::kEnter) || IsClick(m.type, varmgr::kSelectorId)) {
    ChooseCurrentFolder();
    return 0;
  }
  if (IsClick(m.type, varmgr::kInputId)) return DeliverMarked();
  if (GuiMessage::IsSignal(m.type) && GuiMessage::SignalNumber(m.type) == gui_signal::kClicked) {
    const std::uint16_t command = GuiMessage::SignalId(m.type);
    switch (command) {
      case varmgr::kSelectAll:
        McsSelectAllFolders();
        RefreshRows();
        return 0;
      case varmgr::kDeselectAll:
        McsDeselectAllFolders();
        RefreshRows();
        return 0;
      case varmgr::kLibraryFolder:
        return OpenFolder("library");
      case varmgr::kCreateFolder: {
        char name[9] = {};
        auto* d = new (std::nothrow) TextInputDialog(ManagerText(kManagerMsgCreateFolder), ManagerText(kManagerMsgFolderPrompt), name, 8,
                                                     dialog_mode::kLeaveKeyboard);
        if (d != nullptr && d->RunModalAndDestroy() == gui_id::kOk) CreateFolderNamed(name);
        return 0;
      }
      case varmgr::kRename: {
        // Asked here so that no dialog opens without a marked folder. RenameMarkedTo looks the
        // marker up again after the dialog has closed.
        const VarFolderEntry* marked = MarkedFolder();
        if (marked == nullptr) return 0;
        char oldName[9];
        std::memcpy(oldName, marked->name, 9);
        char name[9] = {};
        auto* d = new (std::nothrow) VarNameDialog(ManagerText(kManagerMsgRenameFolder), oldName, name);
        if (d != nullptr && d->RunModalAndDestroy() == gui_id::kOk) RenameMarkedTo(name);
        return 0;
      }
      case varmgr::kLock:
      case varmgr::kUnlock:
        LockOrUnlock(command == varmgr::kLock);
        return 0;
      case varmgr::kDelete:
        // The refusal box serves as the question here: with OK and Cancel as its buttons, only OK
        // leads to the deletion.
        if (VarRefusal(kManagerMsgDelete, "", kManagerMsgDeleteFolders, kVarOkCancel) == gui_id::kOk) DeleteChosen();
        return 0;
      case varmgr::kSearch: {
        char name[9] = {};
        auto* d = new (std::nothrow) TextInputDialog(ManagerText(kManagerMsgSearch), ManagerText(kManagerMsgVariablePrompt), name, 8,
                                                     dialog_mode::kLeaveKeyboard);
        if (d != nullptr && d->RunModalAndDestroy() == gui_id::kOk) SearchFor(name);
        return 0;
      }
      default:
        break;
    }
  }
  return VarRowsDialog::Message(m);
}

// Returns 0 if the window couldn't be created. The main window passed in isn't used.
std::uint16_t VarRunManager(AppMainWindow*) {
  auto* window = new (std::nothrow) VarManagerWindow();
  if (window == nullptr) return 0;
  return window->RunModalAndDestroy();
}
