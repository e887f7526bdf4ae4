/*
 * Runs lock, unlock, delete, move and copy over the marked items of one folder. Each operation
 * asks VarMarkedItems for the names, then makes one store call per name. A status that has a
 * wording becomes a refusal box whose answer decides whether the loop goes on; other failures only
 * show their code. Nothing is rolled back, so items handled before a stop stay changed.
 */
#include "backup/apps/varmgr/var_mark_ops.h"

#include <cstring>

#include "backup/apps/varmgr/var_boxes.h"
#include "backup/memstore/store/mcs_folder_slots.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_status.h"

namespace {

constexpr int kMarkMsgCantDelete = 185;
constexpr int kMarkMsgCantLock = 188;
constexpr int kMarkMsgCantUnlock = 189;
constexpr int kMarkMsgCantMove = 195;
constexpr int kMarkMsgCantCopy = 193;
constexpr int kMarkMsgLocked = 357;
constexpr int kMarkMsgInUse = 386;
constexpr int kMarkMsgNotEmpty = 381;
constexpr int kMarkMsgCurrentFolder = 121;
constexpr int kMarkMsgNoMemory = 353;
constexpr int kMarkMsgExists = 358;

std::string Shown(const char* folder, const std::string& name, bool withPath) {
  return withPath ? std::string(folder) + "\\" + name : name;
}

}  // namespace

// Copies the names out before anything is changed, so the deletes and moves of the callers never
// run while the directory is being walked by index. A folder that is not found gives an empty
// list, and the callers' loops then do nothing.
std::vector<std::string> VarMarkedItems(const char* folder) {
  std::vector<std::string> names;
  McsFolderEntry* slot = nullptr;
  if (McsFindFolder(folder, &slot, nullptr) != memstore::kOk || slot == nullptr) return names;
  for (std::uint32_t k = 0; k < slot->ItemCount(); ++k) {
    const McsDirEntry* item = memstore::DirEntryAt(slot, k);
    if ((item->Flags() & memstore::kItemFlagSelection) == 0) continue;
    // The ninth byte stays zero and ends a name that fills all eight.
    char name[9] = {};
    std::memcpy(name, item->Name(), 8);
    names.emplace_back(name);
  }
  return names;
}

int VarLockMarked(const char* folder, bool lock, bool withPath, bool setFolderBit) {
  // The folder's bit is changed before its items. If the flags cannot be read, this step is passed
  // over silently and the items are still handled.
  if (setFolderBit) {
    std::uint8_t flags = 0;
    if (McsGetFolderFlags(folder, &flags) == memstore::kOk) {
      flags = lock ? (flags | memstore::kFolderFlagLocked) : (flags & ~memstore::kFolderFlagLocked);
      McsSetFolderFlags(folder, flags);
    }
  }
  for (const std::string& name : VarMarkedItems(folder)) {
    const int status = lock ? McsLockItem(folder, name.c_str()) : McsUnlockItem(folder, name.c_str());
    if (status == memstore::kOk) continue;
    if (status == memstore::kItemInUse) {
      if (VarRefusal(lock ? kMarkMsgCantLock : kMarkMsgCantUnlock, Shown(folder, name, withPath).c_str(), kMarkMsgInUse,
                     kVarOkCancel) != 1002) {
        return 0;
      }
      continue;
    }
    // Other failures offer no choice: the code is shown and the loop goes on, so the result can
    // still be 1.
    VarErrorCodeBox(static_cast<std::uint32_t>(status));
  }
  return 1;
}

int VarDeleteMarked(const char* folder, bool withPath, bool deleteFolder) {
  for (const std::string& name : VarMarkedItems(folder)) {
    const int status = McsDeleteItem(folder, name.c_str());
    if (status == memstore::kOk) continue;
    if (status == memstore::kItemLocked || status == memstore::kItemInUse) {
      if (VarRefusal(kMarkMsgCantDelete, Shown(folder, name, withPath).c_str(),
                     status == memstore::kItemLocked ? kMarkMsgLocked : kMarkMsgInUse, kVarOkCancel) != 1002) {
        return 0;
      }
      continue;
    }
    VarErrorCodeBox(static_cast<std::uint32_t>(status));
  }
  // Reached even when some items were refused and passed over with OK. Those items, like unmarked
  // ones, are still in the folder when its deletion is tried.
  if (!deleteFolder) return 1;
  const int status = McsDeleteFolder(folder);
  if (status == memstore::kOk) return 1;
  int message = 0;
  switch (status) {
    case memstore::kFolderNotEmpty: message = kMarkMsgNotEmpty; break;
    case memstore::kFixedFolder:
    case memstore::kFolderLocked: message = kMarkMsgLocked; break;
    case memstore::kFolderIsCurrent: message = kMarkMsgCurrentFolder; break;
    default:
      VarErrorCodeBox(static_cast<std::uint32_t>(status));
      return 0;
  }
  return VarRefusal(kMarkMsgCantDelete, folder, message, kVarOkCancel) == 1002 ? 1 : 0;
}

// The source is read once, before the first transfer. Copy and move differ only in the store call
// and the wording of the refusal.
int VarMoveCopyMarked(const char* target, const char* source, bool copy) {
  for (const std::string& name : VarMarkedItems(source)) {
    const int status = copy ? McsCopyItemToNew(source, name.c_str(), target, name.c_str())
                            : McsMoveItemToNew(source, name.c_str(), target, name.c_str());
    if (status == memstore::kOk) continue;
    int message = 0;
    switch (status) {
      case memstore::kItemInUse: message = kMarkMsgInUse; break;
      // The target folder's item of that name is kept, not overwritten.
      case memstore::kItemNameExists: message = kMarkMsgExists; break;
      case memstore::kNoRoomToMove:
      case memstore::kNoRoomForItem: message = kMarkMsgNoMemory; break;
      case memstore::kItemLocked:
      case memstore::kTypeNotReplaceable: message = kMarkMsgLocked; break;
      // This continue belongs to the for loop, so the refusal box below is skipped and never sees
      // message 0.
      default:
        VarErrorCodeBox(static_cast<std::uint32_t>(status));
        continue;
    }
    if (VarRefusal(copy ? kMarkMsgCantCopy : kMarkMsgCantMove, name.c_str(), message, kVarOkCancel) != 1002) return 0;
  }
  return 1;
}
