// Folders and whole stores: each slot's item count, each directory entry's
// data offset and size, and each item's data.
#include <cstdint>
#include <cstring>

#include "backup/memstore/byte_order/byte_order.h"
#include "backup/memstore/byte_order/byte_order_fields.h"
#include "backup/memstore/store/mcs_arena.h"
#include "backup/memstore/store/mcs_le_bytes.h"

namespace {

using memstore::kArenaSize;
using memstore::kDataAreaOffset;
using memstore::kDirEntrySize;
using memstore::kFolderEntrySize;
using memstore::kFolderSlotCount;
using memstore::kFolderTableOffset;

// Converts the folder whose slot lies at `slotOffset` of the arena bytes.
// The slot's directory address is relative to this process's arenas (an
// image is relocated before it is converted).
int ConvertFolderAt(uint8_t* arena, uint32_t slotOffset, int direction) {
  using memstore::byteorder::FieldView;
  uint8_t* slot = arena + slotOffset;
  FieldView slotView(slot, kFolderEntrySize, direction, false);
  uint32_t count = 0;
  slotView.U16(12, &count);
  if (count == 0) return 0;
  const uint32_t directory = memstore::OffsetOf(memstore::LoadLe32(slot + 8));
  const uint64_t directoryBytes = static_cast<uint64_t>(count) * kDirEntrySize;
  if (directory < kDataAreaOffset || directory > kArenaSize || directoryBytes > kArenaSize - directory) return 1;
  const uint32_t room = kArenaSize - directory;  // bytes from the directory to the arena end
  FieldView area(arena + directory, room, direction, false);
  for (uint32_t k = 0; k < count; ++k) {
    uint32_t offset = 0;
    uint32_t size = 0;
    area.PeekU32(k * kDirEntrySize + 8, &offset);
    area.PeekU32(k * kDirEntrySize + 12, &size);
    if (offset < directoryBytes || offset > room || size > room - offset) return 1;
  }

  char folderName[9] = {};
  std::memcpy(folderName, slot, 8);
  FieldView(slot, kFolderEntrySize, direction, true).U16(12);
  FieldView entries(arena + directory, room, direction, true);
  for (uint32_t k = 0; k < count; ++k) {
    uint8_t* entry = arena + directory + k * kDirEntrySize;
    uint32_t offset = 0;
    uint32_t size = 0;
    entries.U32(k * kDirEntrySize + 8, &offset);
    entries.U32(k * kDirEntrySize + 12, &size);
    char itemName[9] = {};
    std::memcpy(itemName, entry, 8);
    McsConvertItem(folderName, itemName, arena + directory + offset, entry[16], size, direction);
  }
  return 0;
}

}  // namespace

int McsConvertFolder(McsFolderEntry* slot, int direction) {
  McsArena* live = McsArenaBase();
  if (live == nullptr || slot == nullptr) return 1;
  const uintptr_t p = reinterpret_cast<uintptr_t>(slot->raw);
  const uintptr_t table = reinterpret_cast<uintptr_t>(live->bytes) + kFolderTableOffset;
  if (p < table || p >= table + kFolderSlotCount * kFolderEntrySize || (p - table) % kFolderEntrySize != 0) return 1;
  const uint32_t offset = static_cast<uint32_t>(p - reinterpret_cast<uintptr_t>(live->bytes));
  return ConvertFolderAt(live->bytes, offset, direction);
}

int McsConvertImage(McsArena* store, int direction) {
  if (store == nullptr) return 1;
  int result = 0;
  for (int slot = 0; slot < kFolderSlotCount; ++slot) {
    if (ConvertFolderAt(store->bytes, kFolderTableOffset + slot * kFolderEntrySize, direction) != 0) result = 1;
  }
  return result;
}
