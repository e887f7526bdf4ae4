/*
 * Moves the calculator's system state between its live items and copies kept in the store. Packing
 * takes a snapshot of "system", notes the current folder, re-initialises "system" and enters the
 * work folder; unpacking brings the snapshot and the folder back and removes what packing left.
 * Small helpers copy, rename and replace single items, and the setup copies carry flags across a
 * re-initialisation. Status 0 is success, while 1 from the copy and rename helpers means that the
 * source is missing.
 */
#include "backup/core/system_context.h"

#include <cstring>
#include <initializer_list>
#include <vector>

#include "backup/memstore/store/mcs_folder_clear.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_status.h"
#include "backup/memstore/store/mcs_system_snapshot.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/core/link_registry.h"

namespace {

constexpr const char* kStateFolder = "@REV3";

// Gives the first non-zero status in list order. The statuses are computed before the call, so the
// steps behind them have all run by then.
int FirstFailure(std::initializer_list<int> statuses) {
  for (int s : statuses) {
    if (s != 0) return s;
  }
  return 0;
}

// A missing source is no failure for the copies (they return 1).
int CopyStatus(int status) { return status == 1 ? 0 : status; }

}  // namespace

int SysWriteOrReplace(const char* folder, const char* name, uint8_t type, uint32_t size, const void* data) {
  // A size of 5 becomes 8 and a size of 8 stays 8. The added bytes are zero, and null data gives
  // an item of zeros.
  const uint32_t rounded = (size + 3) & ~3u;
  std::vector<uint8_t> bytes(rounded, 0);
  if (data != nullptr && size > 0) std::memcpy(bytes.data(), data, size);
  uint8_t haveType = 0;
  uint32_t haveSize = 0;
  if (McsFindItem(folder, name, &haveType, nullptr, nullptr, &haveSize) == 0) {
    if (haveType == type && haveSize == rounded &&
        McsWriteItemBytes(folder, name, 0, rounded, bytes.data()) == 0) {
      return 0;
    }
    McsDeleteItem(folder, name);
  }
  return McsWriteItem(folder, name, type, rounded, bytes.data());
}

int SysCopyIfExists(const char* sourceFolder, const char* sourceName, const char* destinationFolder,
                    const char* destinationName) {
  // Tested before the delete, so a missing source leaves the destination as it was. Source and
  // destination must be different items, since the delete would otherwise remove the source.
  if (McsFindItem(sourceFolder, sourceName, nullptr, nullptr, nullptr, nullptr) != 0) return 1;
  McsDeleteItem(destinationFolder, destinationName);
  return McsCopyItem(sourceFolder, sourceName, destinationFolder, destinationName);
}

int SysRenameIfExists(const char* folder, const char* name, const char* newName) {
  if (McsFindItem(folder, name, nullptr, nullptr, nullptr, nullptr) != 0) return 1;
  McsDeleteItem(folder, newName);
  return McsRenameItem(folder, name, newName);
}

int SysSaveContext() {
  char name[8] = {};
  if (McsGetCurrentFolder(name, nullptr, nullptr) != 0) return 1;
  return SysWriteOrReplace(kStateFolder, "SaveContext", 5, 8, name);
}

int SysRestoreContext() {
  uint8_t* data = nullptr;
  uint32_t size = 0;
  // The size is tested before the first byte is read, so an empty item is never read from.
  if (McsFindItem(kStateFolder, "SaveContext", nullptr, nullptr, &data, &size) != 0 || size == 0 || data[0] == 0) {
    return 0;
  }
  // The ninth byte stays zero and terminates a name that fills all eight stored bytes.
  char folder[9] = {};
  std::memcpy(folder, data, size < 8 ? size : 8);
  int status = McsSetCurrentFolder(folder, nullptr, nullptr);
  if (status != 0) status = McsSetCurrentFolder("main", nullptr, nullptr);
  McsDeleteItem(kStateFolder, "SaveContext");
  return status;
}

int SysSaveSetupCopies(bool both) {
  if (both) {
    const int status = CopyStatus(SysCopyIfExists("system", "StupFLG1", kStateFolder, "StupCPY1"));
    if (status != 0) return status;
  }
  return CopyStatus(SysCopyIfExists(kStateFolder, "StupFLG2", kStateFolder, "StupCPY2"));
}

int SysRestoreSetupCopies(bool both) {
  if (both) {
    const int status = CopyStatus(SysCopyIfExists(kStateFolder, "StupCPY1", "system", "StupFLG1"));
    if (status != 0) return status;
  }
  const int status = CopyStatus(SysCopyIfExists(kStateFolder, "StupCPY2", kStateFolder, "StupFLG2"));
  if (status != 0) return status;
  // The reload comes last so that it works from the restored items; a failed copy returns before
  // it.
  return SysLoadSetupFlags();
}

int SysRestoreSetupAndDropCopy(bool both) {
  const int restored = SysRestoreSetupCopies(both);
  const int dropped = McsDeleteItem(kStateFolder, "StupCPY1");
  // "StupCPY1" need not exist, for example when the flags were saved with both false, so its
  // absence counts as success.
  return FirstFailure({restored, dropped == memstore::kItemNotFound ? 0 : dropped});
}

int SysInitSystem() {
  if (McsFindItem(kStateFolder, "InitSystem", nullptr, nullptr, nullptr, nullptr) == 0 &&
      McsRestoreSystem(kStateFolder, "InitSystem") == 0) {
    return 0;
  }
  // The main history would go with the reset of the main application.
  SysRenameIfExists("@APLWORK", "History", "SaveHist");
  // The full reset below gives "StupFLG2" its defaults again, so the user's flags are copied
  // first.
  int status = SysSaveSetupCopies(false);
  if (status != 0) return status;
  status = McsUnlockFolder("system");
  if (status != 0) return status;
  status = McsClearFolder("system");
  if (status != 0) return status;
  LinkProcessAll();
  SysRenameIfExists("@APLWORK", "SaveHist", "History");
  SysRestoreSetupAndDropCopy(false);
  // Taken last, so that the snapshot holds "system" after the reset has filled it and can replace
  // this whole path next time.
  McsSnapshotSystem(kStateFolder, "InitSystem");
  return 0;
}

int SysPackData() {
  // The snapshot must come before SysInitSystem, which replaces the contents of "system", and the
  // context is saved before "wLor" becomes current.
  int status = McsSnapshotSystem(kStateFolder, "PackData");
  if (status != 0) return status;
  status = SysSaveContext();
  if (status != 0) return status;
  status = SysInitSystem();
  if (status != 0) return status;
  const int created = McsCreateFolder("wLor", nullptr);
  if (created != 0 && created != memstore::kFolderExists) return created;
  return McsSetCurrentFolder("wLor", nullptr, nullptr);
}

int SysUnpackData() {
  const int a = McsRestoreSystem(kStateFolder, "PackData");
  const int b = McsDeleteItem(kStateFolder, "PackData");
  // The saved folder becomes current again before "wLor" is emptied and deleted.
  const int c = SysRestoreContext();
  McsUnlockFolder("wLor");
  const int d = McsDeleteAllItems("wLor", true);
  McsDeleteFolder("wLor");
  // Without its snapshot the next SysInitSystem rebuilds "system" from the LINK entries.
  const int e = McsDeleteItem(kStateFolder, "InitSystem");
  return FirstFailure({a, b, c, d, e});
}
