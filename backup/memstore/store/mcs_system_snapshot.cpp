#include "backup/memstore/store/mcs_system_snapshot.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "backup/memstore/store/mcs_change_mask.h"
#include "backup/memstore/store/mcs_folder_clear.h"
#include "backup/memstore/store/mcs_folder_slots.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_free_space.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_names.h"
#include "backup/memstore/store/mcs_status.h"
#include "backup/memstore/system/sys_setup_flags.h"

using namespace memstore;

namespace {

constexpr int kSystemIndex = kLastFolderIndex;

uint32_t SystemAreaLength() {
  const McsFolderEntry* system = FolderAt(kSystemIndex);
  return AreaEnd(kSystemIndex) - system->DirectoryOffset();
}

// Whether area bytes with `count` entries form a folder the check accepts:
// entries in name order, data packed behind the directory in entry order,
// sizes non-zero multiples of 4, the last ending at the area's end. An
// image could bring any bytes; they must not become a damaged store.
bool SoundArea(const std::vector<uint8_t>& bytes, uint32_t area, uint32_t count) {
  if (area % 4 != 0) return false;
  if (count == 0) return area == 0;
  if (static_cast<uint64_t>(count) * kDirEntrySize > area) return false;
  uint32_t expected = count * kDirEntrySize;
  for (uint32_t k = 0; k < count; ++k) {
    const McsDirEntry* e = reinterpret_cast<const McsDirEntry*>(bytes.data() + k * kDirEntrySize);
    if (e->DataOffset() != expected || e->Size() == 0 || e->Size() % 4 != 0) return false;
    if (static_cast<uint64_t>(e->DataOffset()) + e->Size() > area) return false;
    if (e->Name()[0] == '\0') return false;
    if (k > 0) {
      const McsDirEntry* before = reinterpret_cast<const McsDirEntry*>(bytes.data() + (k - 1) * kDirEntrySize);
      if (CompareNames(before->Name(), e->Name()) >= 0) return false;
    }
    expected += e->Size();
  }
  return expected == area;
}

}  // namespace

int McsSnapshotSystem(const char* folder, const char* name) {
  const McsFolderEntry* system = FolderAt(kSystemIndex);
  const uint32_t area = SystemAreaLength();
  std::vector<uint8_t> bytes(area + 8, 0);
  std::memcpy(bytes.data(), LiveBytes() + system->DirectoryOffset(), area);
  StoreLe32(bytes.data() + area, system->ItemCount());
  return McsWriteItem(folder, name, kSnapshotItemType, area + 8, bytes.data());
}

int McsRestoreSystem(const char* folder, const char* name) {
  uint8_t* data = nullptr;
  uint32_t size = 0;
  char itemName[9] = {};
  const int found = McsFindItem(folder, name, nullptr, nullptr, &data, &size);
  if (found != kOk) return found;
  if (size < 8) return kDirectoryInconsistent;
  const uint32_t area = size - 8;
  // The snapshot may itself lie in "system", which is emptied below.
  std::vector<uint8_t> bytes(data, data + size);
  const uint32_t count = LoadLe32(bytes.data() + area);
  if (count > kMaxItemsPerFolder || !SoundArea(bytes, area, count)) return kDirectoryInconsistent;
  if (static_cast<int64_t>(SystemAreaLength()) + FreeSpace() < static_cast<int64_t>(area)) return kNoRoomToRestore;
  std::strncpy(itemName, name, 8);

  int status = McsUnlockFolder("system");
  if (status != kOk) return status;
  status = McsClearFolder("system");
  if (status != kOk) return status;
  if (area > 0) {
    // One item of area - 20 bytes gives "system" an area of exactly the
    // snapshot's length; its bytes are then replaced whole.
    status = McsWriteItem("system", itemName, kSnapshotItemType, area - kDirEntrySize, nullptr);
    if (status != kOk) return status;
    McsFolderEntry* system = FolderAt(kSystemIndex);
    std::memcpy(LiveBytes() + system->DirectoryOffset(), bytes.data(), area);
    system->SetItemCount(static_cast<uint16_t>(count));
    for (uint32_t k = 0; k < count; ++k) DirEntryAt(system, k)->SetFolderIndex(kSystemIndex);
  }
  McsMarkChanged();
  return SysLoadSetupFlags();
}
