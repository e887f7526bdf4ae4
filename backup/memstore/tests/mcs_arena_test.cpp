/*
 * Checks the arena as a whole: the layout of a new one, the memory figures, switching between
 * arenas, and formatting a used one. The store calls work on whichever arena is live, the one
 * McsArenaBase returns, so the swap and free tests change what all later calls see. Header words
 * and directory addresses hold the arena's address plus an offset, which is why expected values
 * are built on McsArenaAddress.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "backup/memstore/store/mcs_change_mask.h"
#include "backup/memstore/store/mcs_folder_slots.h"
#include "backup/memstore/tests/store_fixture.h"

namespace {

using namespace memstore;
using storetest::StoreTest;

uint32_t Word(uint32_t offset) { return LoadLe32(McsArenaBase()->bytes + offset); }

std::string SlotName(int slot) {
  const McsFolderEntry* f = SlotEntry(slot);
  // A name field has 8 bytes and no terminator when full, as with "@LOCAL40", so the length is
  // capped at 8.
  return std::string(f->Name(), strnlen(f->Name(), 8));
}

TEST_F(StoreTest, NewArenaLayout) {
  const uint32_t base = McsArenaAddress();
  // 2400 is where data may start: 256 bytes of header plus 134 folder slots of 16 bytes.
  EXPECT_EQ(Word(kHeaderTopOfData), base + 2400);
  EXPECT_EQ(Word(kHeaderEndOfFree), base + 0x80000);
  EXPECT_EQ(Word(kHeaderTableBottom), base + 0x80000);
  EXPECT_EQ(Word(kHeaderTrackedPosition), 0u);
  // "main" (index 2, slot 132) is current: its slot's address.
  EXPECT_EQ(Word(kHeaderCurrentFolder), base + 256 + 132 * 16);
  for (uint32_t i = 20; i < 256; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(McsArenaBase()->bytes[i], 0);  // depth, mask, flags and padding all clear
  }
  for (int slot = 0; slot < 134; ++slot) {
    SCOPED_TRACE(slot);
    // With no items all areas have length 0, so every slot points to the same address, the start
    // of the data.
    EXPECT_EQ(SlotEntry(slot)->DirectoryAddress(), base + 2400);
    EXPECT_EQ(SlotEntry(slot)->ItemCount(), 0);
    EXPECT_EQ(SlotEntry(slot)->Flags(), 0);
  }

  struct Row {
    int slot;
    const char* name;
  };
  // Slots run against folder indexes: slot = 134 - index. "main" with index 2 is in slot 132, and
  // "system" in slot 0 has index 134.
  const Row fixed[] = {{0, "system"}, {1, "library"}, {2, "@REV3"},    {3, "@REV2"},    {4, "@REV1"},
                       {5, "@LOCAL40"}, {44, "@LOCAL1"}, {43, "@LOCAL2"}, {132, "main"}, {133, "@APLWORK"}};
  for (const Row& r : fixed) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(SlotName(r.slot), r.name);
  }
  int named = 0;
  for (int slot = 0; slot < 134; ++slot) named += SlotEntry(slot)->IsEmptySlot() ? 0 : 1;
  // "@APLWORK", "main", three "@REV" folders, "library", "system" and the
  // 40 local folders.
  EXPECT_EQ(named, 7 + 40);
  for (int level = 1; level <= 40; ++level) {
    int index = 0;
    char name[16];
    std::snprintf(name, sizeof name, "@LOCAL%d", level);
    ASSERT_EQ(McsFindFolder(name, nullptr, &index), 0) << name;
    // Level 1 has index 90 and so slot 44; level 40 has index 129 and slot 5.
    EXPECT_EQ(index, 89 + level);
  }
  // The 87 slots between the local folders and "main" stay free for folders created later: 134 -
  // 47 = 87.
  for (int slot = 45; slot <= 131; ++slot) EXPECT_TRUE(SlotEntry(slot)->IsEmptySlot()) << slot;

  char name8[8];
  int index = 0;
  ASSERT_EQ(McsGetCurrentFolder(name8, nullptr, &index), 0);
  // Compares four characters by length, since the 8-byte name buffer need not end in a 0.
  EXPECT_EQ(std::string(name8, 4), "main");
  EXPECT_EQ(index, 2);

  int position = -1;
  EXPECT_EQ(McsCheckArena(&position), 0);
  EXPECT_EQ(McsTestAndClearChanged(0), 0);  // set-up leaves the mask clear
}

TEST_F(StoreTest, MemoryFigures) {
  uint32_t total = 0, used = 0, free = 0, top = 0;
  EXPECT_EQ(McsMemoryInfo(&total, &used, &free), 0);
  EXPECT_EQ(total, 524288u);
  EXPECT_EQ(free, 524288u - 2400u);
  EXPECT_EQ(used, 2400u);
  ASSERT_EQ(Put("main", "a", 100), 0);
  // An item costs its data and a 20-byte directory entry: 100 + 20 = 120.
  EXPECT_EQ(McsFreeBytes(&top), static_cast<int32_t>(524288 - 2400 - 120));
  EXPECT_EQ(top, McsArenaAddress() + 2400 + 120);
  McsMemoryInfo(&total, &used, &free);
  EXPECT_EQ(used + free, total);
}

TEST_F(StoreTest, LiveArenaCanBeSwapped) {
  ASSERT_EQ(Put("main", "x", 8, 1), 0);
  McsArena* first = McsArenaBase();
  // Creates another arena and makes it the live one. The first stays intact, and the saved pointer
  // is the way back to it.
  ASSERT_EQ(McsInitArena(), 0);
  McsArena* second = McsArenaBase();
  EXPECT_NE(first, second);
  EXPECT_EQ(McsFindItem("main", "x", nullptr, nullptr, nullptr, nullptr), kItemNotFound);
  ASSERT_EQ(Put("main", "y", 8, 2), 0);
  McsSetArenaBase(first);
  EXPECT_EQ(McsFindItem("main", "x", nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(McsFindItem("main", "y", nullptr, nullptr, nullptr, nullptr), kItemNotFound);
  // By now the first arena is live again, so the block freed here is one no call is working on.
  McsFreeArena(second);
  EXPECT_EQ(McsArenaBase(), first);  // freeing another arena leaves the live one
}

TEST_F(StoreTest, FreeingTheLiveArenaLeavesNone) {
  // There will be no arena left for the fixture to check at the end, and arena_ is cleared below
  // so that no pointer to the freed block remains.
  checkAtEnd_ = false;
  McsFreeArena(arena_);
  arena_ = nullptr;
  EXPECT_EQ(McsArenaBase(), nullptr);
  // Operations without a store refuse instead of touching memory.
  EXPECT_EQ(McsFindFolder("main", nullptr, nullptr), kFolderNotFound);
  EXPECT_EQ(McsWriteItem("main", "a", 5, 4, "abcd"), kFolderNotFound);
  EXPECT_EQ(McsFindItem("main", "a", nullptr, nullptr, nullptr, nullptr), kFolderNotFound);
  EXPECT_NE(McsCheckArena(nullptr), 0);
}

TEST_F(StoreTest, FormatArenaResetsAUsedBlock) {
  ASSERT_EQ(Put("main", "x", 64), 0);
  ASSERT_EQ(McsCreateFolder("f", nullptr), 0);
  // Formats the same block in place: the item and the folder are gone and all space above the
  // first 2400 bytes is free again.
  ASSERT_EQ(McsFormatArena(arena_), 0);
  EXPECT_EQ(Names("main").size(), 0u);
  EXPECT_EQ(McsFindFolder("f", nullptr, nullptr), kFolderNotFound);
  EXPECT_EQ(Free(), static_cast<int32_t>(524288 - 2400));
}

TEST_F(StoreTest, ResetBlockTable) {
  uint8_t* b = McsArenaBase()->bytes;
  // Pretends that the top 4096 bytes are in use for blocks; the reset must bring both words back
  // to the arena's end.
  StoreLe32(b + kHeaderEndOfFree, McsArenaAddress() + 0x7F000);
  StoreLe32(b + kHeaderTableBottom, McsArenaAddress() + 0x7F000);
  McsResetBlockTable();
  EXPECT_EQ(Word(kHeaderEndOfFree), McsArenaAddress() + 0x80000);
  EXPECT_EQ(Word(kHeaderTableBottom), McsArenaAddress() + 0x80000);
}

}  // namespace
