/*
 * Formats a memory store block and keeps the pointer to the live one. Formatting makes the block
 * live first, because the header helpers write through that pointer; it then names the fixed
 * folders, sets the data area empty, selects "main" and empties the block table. Replacing the
 * live arena frees nothing, so the old one stays with its owner.
 */
#include "backup/memstore/store/mcs_arena.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "backup/memstore/store/mcs_folder_slots.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_status.h"

namespace {

McsArena* g_liveArena = nullptr;

// Names are padded with zeros to 8 bytes. One of exactly 8, such as "@LOCAL10", fills the field
// with no terminator.
void NameSlot(int slot, const char* name) {
  char name8[8];
  std::memset(name8, 0, sizeof name8);
  std::memcpy(name8, name, std::strlen(name) < 8 ? std::strlen(name) : 8);
  memstore::SlotEntry(slot)->SetName(name8);
}

}  // namespace

int McsInitArena() {
  McsArena* arena = new (std::nothrow) McsArena;
  if (arena == nullptr) return memstore::kNoRoomForItem;
  return McsFormatArena(arena);
}

int McsFormatArena(McsArena* arena) {
  using namespace memstore;
  if (arena == nullptr) return kFolderNotFound;
  std::memset(arena->bytes, 0, kArenaSize);
  g_liveArena = arena;

  NameSlot(0, "system");
  NameSlot(1, "library");
  NameSlot(2, "@REV3");
  NameSlot(3, "@REV2");
  NameSlot(4, "@REV1");
  for (int level = 1; level <= 40; ++level) {
    char name[16];
    std::snprintf(name, sizeof name, "@LOCAL%d", level);
    NameSlot(SlotOfIndex(kFirstLocalFolderIndex - 1 + level), name);
  }
  NameSlot(SlotOfIndex(kMainFolderIndex), "main");
  NameSlot(SlotOfIndex(kWorkFolderIndex), "@APLWORK");

  // Every folder's directory starts at offset 2400, stored as 0x00100960, and the top of data is
  // the same, so no folder area takes up space yet.
  for (int slot = 0; slot < kFolderSlotCount; ++slot) SlotEntry(slot)->SetDirectoryAddress(AddressOf(kDataAreaOffset));
  SetTopOfData(kDataAreaOffset);

  McsFolderEntry* entry = nullptr;
  int index = 0;
  const int status = McsSetCurrentFolder("main", &entry, &index);
  // On failure the block is already the live arena, and the steps below have not run.
  if (status != kOk) return status;

  McsResetBlockTable();
  SetHeaderWord(kHeaderTrackedPosition, 0);
  arena->bytes[kHeaderLocalDepth] = 0;
  std::memset(arena->bytes + kHeaderChangeMask, 0, kChangeMaskSize);
  return kOk;
}

McsArena* McsArenaBase() { return g_liveArena; }

void McsSetArenaBase(McsArena* arena) { g_liveArena = arena; }

uint32_t McsArenaAddress() { return memstore::kArenaAddress; }

void McsFreeArena(McsArena* arena) {
  if (arena == nullptr) return;
  // Cleared before the delete so that LiveBytes does not return freed memory.
  if (arena == g_liveArena) g_liveArena = nullptr;
  delete arena;
}

void McsResetBlockTable() {
  using namespace memstore;
  if (LiveBytes() == nullptr) return;
  // Both words become 0x00180000, the arena's end, so there are neither blocks nor records between
  // them and it.
  SetHeaderWord(kHeaderEndOfFree, AddressOf(kArenaSize));
  SetHeaderWord(kHeaderTableBottom, AddressOf(kArenaSize));
}
