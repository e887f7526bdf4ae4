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

using namespace varmgr;

constexpr int kMsgSearch = 146;
constexpr int kMsgAll = 112;
constexpr int kMsgDeselectAll = 181;
constexpr int kMsgSelectAll = 47;
constexpr int kMsgView = 178;
constexpr int kMsgLibrary = 180;
constexpr int kMsgEdit = 41;
constexpr int kMsgCreateFolder = 174;
constexpr int kMsgUnlock = 177;
constexpr int kMsgLock = 176;
constexpr int kMsgRename = 175;
constexpr int kMsgDelete = 123;
constexpr int kMsgCurrent = 182;
constexpr int kMsgFolderPrompt = 129;
constexpr int kMsgVariablePrompt = 153;
constexpr int kMsgReserved = 361;
constexpr int kMsgExists = 358;
constexpr int kMsgTooMany = 420;
constexpr int kMsgCantCreate = 190;
constexpr int kMsgRenameFolder = 186;
constexpr int kMsgCantRename = 187;
constexpr int kMsgLocked = 357;
constexpr int kMsgInUse = 386;
constexpr int kMsgDeleteFolders = 184;
constexpr int kMsgNotFound = 370;

const char* T(int n) { return SysMessageText(n); }

struct MenuTexts {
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
  static MenuTexts m;
  m.search[0] = {T(kMsgSearch), kSearch, 0x8000, nullptr};
  m.search[1] = {nullptr, 0, 0, nullptr};
  m.all[0] = {T(kMsgDeselectAll), kDeselectAll, 0x8000, nullptr};
  m.all[1] = {T(kMsgSelectAll), kSelectAll, 0x8000, nullptr};
  m.all[2] = {nullptr, 0, 0, nullptr};
  m.view[0] = {T(kMsgLibrary), kLibraryFolder, 0x8000, nullptr};
  m.view[1] = {nullptr, 0, 0, nullptr};
  m.edit[0] = {T(kMsgCreateFolder), kCreateFolder, 0x8000, nullptr};
  m.edit[1] = {T(kMsgUnlock), kUnlock, 0x8000, nullptr};
  m.edit[2] = {T(kMsgLock), kLock, 0x8000, nullptr};
  m.edit[3] = {T(kMsgRename), kRename, 0x8000, nullptr};
  m.edit[4] = {T(kMsgDelete), kDelete, 0x8000, nullptr};
  m.edit[5] = {nullptr, 0, 0, nullptr};
  m.bar[0] = {T(kMsgEdit), 0, 0x8000, m.edit};
  m.bar[1] = {T(kMsgView), 0, 0x8000, m.view};
  m.bar[2] = {T(kMsgAll), 0, 0x8000, m.all};
  m.bar[3] = {T(kMsgSearch), 0, 0x8000, m.search};
  m.bar[4] = {nullptr, 0, 0, nullptr};
  return m.bar;
}

bool IsClick(std::uint16_t type, std::uint16_t id) {
  return type == GuiMessage::SignalType(id, gui_signal::kClicked);
}

bool IsReservedFolderName(const char* name) {
  return std::strcmp(name, "main") == 0 || std::strcmp(name, "system") == 0 || std::strcmp(name, "library") == 0;
}

// Unmarks every listed folder, "library", their items, markers and signs.
void ClearAllMarks() {
  for (int index = kVarFirstListedFolder; index <= kVarLastListedFolder; ++index) {
    McsFolderEntry* slot = nullptr;
    if (McsFolderByIndex(index, &slot) != memstore::kOk || slot == nullptr || slot->IsEmptySlot()) continue;
    char name[9];
    VarFolderName(slot->raw, name);
    McsDeselectFolder(name);
    McsClearItemMarks(name);
    slot->SetFlags(slot->Flags() & static_cast<std::uint8_t>(~memstore::kFolderFlagCurrent));
    slot->SetSpare(0);
  }
  McsFolderEntry* library = nullptr;
  if (McsFindFolder("library", &library, nullptr) == memstore::kOk && library != nullptr) {
    McsDeselectFolder("library");
    McsClearItemMarks("library");
    library->SetSpare(0);
  }
  McsClearFolderCurrentMarks();
}

void SetSearchSign(const char* folder, bool on) {
  McsFolderEntry* slot = nullptr;
  if (McsFindFolder(folder, &slot, nullptr) != memstore::kOk || slot == nullptr) return;
  slot->SetSpare(on ? kVarSearchSign : 0);
}

}  // namespace

VarManagerWindow::VarManagerWindow() : VarRowsDialog(nullptr) {
  AddMenu(ManagerMenu());
  const Rect c = client;
  auto* current = new (std::nothrow) TextLabel(c.left + 1, c.top + 1, T(kMsgCurrent), 0, 0x41, nullptr);
  int x = c.left + 40;
  if (current != nullptr) {
    Add(current, 0);
    x = current->bounds.right + 3;
  }
  const int selectorTop = c.top + 1;
  RebuildSelector();
  StringArraySource source(selectorTexts_);
  selector_ = new (std::nothrow)
      DropDownList(Rect{static_cast<std::int16_t>(x), static_cast<std::int16_t>(selectorTop),
                        static_cast<std::int16_t>(x + 66), static_cast<std::int16_t>(selectorTop + 99)},
                   kSelectorId, &source);
  AddRows(selectorTop + 12, selectorTop + 172, true);
  AddButtons(kInputId);
  if (selector_ != nullptr) Add(selector_, 0);
  RebuildSelector();
  RefreshRows();
}

VarManagerWindow::~VarManagerWindow() { ClearAllMarks(); }

void VarManagerWindow::RebuildSelector() {
  VarBuildFolderList(&selectorFolders_, 0);
  char current[9] = {};
  McsGetCurrentFolder(current, nullptr, nullptr);
  int chosen = 0;
  int n = 0;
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
  SetEntryCount(folders_.count);
  for (int i = 0; i < kVarRows; ++i) {
    ListItem* row = rows_[i];
    if (row == nullptr) continue;
    const int k = Position() + i;
    char* record = rowRecords_[i];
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

void VarManagerWindow::CreateFolderNamed(const char* typed) {
  char name[9];
  VarCopyCut(name, typed, 8);
  if (AppShowNameError(name) != 0) return;
  int status = IsReservedFolderName(name) ? -1 : McsCreateFolder(name, nullptr);
  if (status == -1) {
    VarRefusal(kMsgCantCreate, name, kMsgReserved, kVarOkOnly);
  } else if (status == memstore::kFolderExists) {
    VarRefusal(kMsgCantCreate, name, kMsgExists, kVarOkOnly);
  } else if (status == memstore::kNoFreeFolderSlot) {
    VarRefusal(kMsgCantCreate, name, kMsgTooMany, kVarOkOnly);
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
  std::memcpy(oldName, marked->name, 9);
  char name[9];
  VarCopyCut(name, typed, 8);
  if (AppShowNameError(name) != 0) return;
  const int status = McsRenameFolder(oldName, name);
  switch (status) {
    case memstore::kOk:
      McsClearFolderCurrentMarks();
      if (GuiRoot* root = GuiGetRoot()) root->SetFocus(this);
      break;
    case memstore::kFolderExists: VarRefusal(kMsgCantRename, name, kMsgExists, kVarOkOnly); break;
    case memstore::kFixedFolder:
    case memstore::kFolderLocked: VarRefusal(kMsgCantRename, oldName, kMsgLocked, kVarOkOnly); break;
    case memstore::kFolderHoldsItemInUse: VarRefusal(kMsgCantRename, name, kMsgInUse, kVarOkOnly); break;
    default: VarErrorCodeBox(static_cast<std::uint32_t>(status)); break;
  }
  RefreshRows();
  RebuildSelector();
}

void VarManagerWindow::LockOrUnlock(bool lock) {
  if (AnyFolderMarked()) {
    const VarFolderList snapshot = folders_;
    for (int i = 0; i < snapshot.count; ++i) {
      if ((snapshot.entries[i].flags & memstore::kFolderFlagSelection) == 0) continue;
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
  VarBuildFolderList(&all, 1);
  bool any = false;
  for (int i = 0; i < all.count; ++i) {
    const bool holds = McsFindItem(all.entries[i].name, name, nullptr, nullptr, nullptr, nullptr) == memstore::kOk;
    SetSearchSign(all.entries[i].name, holds);
    any = any || holds;
  }
  if (!any) VarRefusal(kMsgSearch, name, kMsgNotFound, kVarOkOnly);
  RefreshRows();
}

std::uint16_t VarManagerWindow::DeliverMarked() {
  const VarFolderEntry* marked = MarkedFolder();
  if (marked == nullptr) return 0;
  return DeliverText(marked->name, kInputId);
}

std::uint16_t VarManagerWindow::OpenFolder(const char* folder) {
  char name[9];
  VarCopyCut(name, folder, 8);
  auto* list = new (std::nothrow) VarListWindow(this, name);
  if (list == nullptr) return 0;
  const std::uint16_t result = list->RunModalAndDestroy();
  if (result == varlist::kInputId) return kInputId;
  RefreshRows();
  return 0;
}

void VarManagerWindow::ChooseCurrentFolder() {
  if (selector_ == nullptr || selector_->List() == nullptr) return;
  const char* chosen = selector_->List()->SelectedText();
  if (chosen != nullptr) McsSetCurrentFolder(chosen, nullptr, nullptr);
}

std::uint16_t VarManagerWindow::Message(GuiMessage& m) {
  if (HandleRowKey(m)) return 0;
  int n = 0;
  const int row = RowOfSignal(m.type, &n);
  if (row != 0 && m.type != GuiMessage::SignalType(kVarScrollBarId, gui_signal::kClicked)) {
    const int k = Position() + row - 1;
    const char* name = k < folders_.count ? folders_.entries[k].name : nullptr;
    switch (n) {
      case gui_signal::kFocusOut:
        McsClearFolderCurrentMarks();
        RefreshRows();
        return 0;
      case gui_signal::kClicked:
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
  if (m.type == GuiMessage::SignalType(kSelectorId, gui_signal::kEnter) || IsClick(m.type, kSelectorId)) {
    ChooseCurrentFolder();
    return 0;
  }
  if (IsClick(m.type, kInputId)) return DeliverMarked();
  if (GuiMessage::IsSignal(m.type) && GuiMessage::SignalNumber(m.type) == gui_signal::kClicked) {
    const std::uint16_t command = GuiMessage::SignalId(m.type);
    switch (command) {
      case kSelectAll:
        McsSelectAllFolders();
        RefreshRows();
        return 0;
      case kDeselectAll:
        McsDeselectAllFolders();
        RefreshRows();
        return 0;
      case kLibraryFolder:
        return OpenFolder("library");
      case kCreateFolder: {
        char name[9] = {};
        auto* d = new (std::nothrow) TextInputDialog(T(kMsgCreateFolder), T(kMsgFolderPrompt), name, 8,
                                                     dialog_mode::kLeaveKeyboard);
        if (d != nullptr && d->RunModalAndDestroy() == gui_id::kOk) CreateFolderNamed(name);
        return 0;
      }
      case kRename: {
        const VarFolderEntry* marked = MarkedFolder();
        if (marked == nullptr) return 0;
        char oldName[9];
        std::memcpy(oldName, marked->name, 9);
        char name[9] = {};
        auto* d = new (std::nothrow) VarNameDialog(T(kMsgRenameFolder), oldName, name);
        if (d != nullptr && d->RunModalAndDestroy() == gui_id::kOk) RenameMarkedTo(name);
        return 0;
      }
      case kLock:
      case kUnlock:
        LockOrUnlock(command == kLock);
        return 0;
      case kDelete:
        if (VarRefusal(kMsgDelete, "", kMsgDeleteFolders, kVarOkCancel) == gui_id::kOk) DeleteChosen();
        return 0;
      case kSearch: {
        char name[9] = {};
        auto* d = new (std::nothrow) TextInputDialog(T(kMsgSearch), T(kMsgVariablePrompt), name, 8,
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

std::uint16_t VarRunManager(AppMainWindow*) {
  auto* window = new (std::nothrow) VarManagerWindow();
  if (window == nullptr) return 0;
  return window->RunModalAndDestroy();
}
