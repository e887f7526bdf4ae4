/*
 * Checks McsCheckArena by damaging a small valid store in one place at a time and expecting the
 * code and position for that damage. A folder's area runs from its directory address to that of
 * the folder with the next lower index; folder 1 ends at the top of data. Directories list their
 * items in order, with the data right behind them. At the arena's other end a table of 8-byte
 * records grows downward with blocks below it. Tests restore the saved bytes or build a new state
 * on the fixture's store.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "backup/memstore/store/mcs_folder_slots.h"
#include "backup/memstore/tests/store_fixture.h"

namespace {

using namespace memstore;
using storetest::StoreTest;

uint8_t* ArenaBytes() { return McsArenaBase()->bytes; }
void SetWord(uint32_t offset, uint32_t value) { StoreLe32(ArenaBytes() + offset, value); }
uint32_t ArenaWord(uint32_t offset) { return LoadLe32(ArenaBytes() + offset); }
// Takes a folder index, not a slot, and an entry number counted from 0.
McsDirEntry* EntryOf(int folderIndex, uint32_t k) { return DirEntryAt(FolderAt(folderIndex), k); }

// Appends a block table record below the table bottom; the end of free
// space follows the bottom (callers lower it for live blocks).
void AddRecord(uint32_t address, uint32_t size) {
  // Records are stacked toward lower addresses, so the newest is at the table bottom. An address
  // of 0 marks a released record.
  const uint32_t bottom = TableBottom() - kBlockRecordSize;
  SetWord(bottom, address);
  SetWord(bottom + 4, size);
  SetWord(kHeaderTableBottom, AddressOf(bottom));
  SetWord(kHeaderEndOfFree, AddressOf(bottom));
}

class CheckTest : public StoreTest {
 protected:
  // Leaves three folders in use. From offset 2400 on come "f" with 88 bytes, "main" with 56 and
  // "@APLWORK" with 28, which puts the top of data at 2572. Folders 4 to 134 are empty and all
  // start at 2400. The damage rows depend on these indexes and on "f" having three items.
  void SetUp() override {
    StoreTest::SetUp();
    checkAtEnd_ = false;  // the tests damage the arena
    ASSERT_EQ(Put("@APLWORK", "w", 8), 0);
    ASSERT_EQ(Put("main", "a", 4), 0);
    ASSERT_EQ(Put("main", "b", 12), 0);
    ASSERT_EQ(McsCreateFolder("f", nullptr), 0);  // index 3
    ASSERT_EQ(Put("f", "x", 8), 0);
    ASSERT_EQ(Put("f", "y", 16), 0);
    ASSERT_EQ(Put("f", "z", 4), 0);
    ASSERT_EQ(McsCheckArena(nullptr), 0);
  }
};

TEST_F(CheckTest, EachDamageGivesItsCode) {
  struct Row {
    const char* what;
    std::function<void()> damage;
    int status;
    // The folder index or, for block codes, the record number; 0 when the damage belongs to the
    // arena as a whole.
    int position;
  };
  const uint32_t a = McsArenaAddress();
  const Row rows[] = {
      {"misaligned directory address", [] { FolderAt(3)->SetDirectoryAddress(FolderAt(3)->DirectoryAddress() + 2); },
       kCheckDirectoryAlignment, 3},
      {"misaligned top of data", [] { SetWord(kHeaderTopOfData, ArenaWord(kHeaderTopOfData) + 2); }, kCheckAreaEndAlignment, 1},
      {"bytes in an empty folder's area",
       [] { FolderAt(4)->SetDirectoryAddress(FolderAt(4)->DirectoryAddress() - 4); }, kCheckEmptyFolderArea, 4},
      {"area starting past its end",
       [] { FolderAt(3)->SetDirectoryAddress(FolderAt(2)->DirectoryAddress() + 4); }, kCheckAddressOrder, 3},
      {"directory below the data area", [=] { FolderAt(134)->SetDirectoryAddress(a + 2396); }, kCheckEmptyFolderArea, 134},
      {"area longer than its entries", [] { SetWord(kHeaderTopOfData, ArenaWord(kHeaderTopOfData) + 4); }, kCheckAreaLength, 1},
      {"count larger than the area", [] { FolderAt(3)->SetItemCount(1000); }, kCheckAreaLength, 3},
      {"data not right behind the directory",
       [] {
         // All three offsets move together, so they still follow one another and the gap behind
         // the directory is the one thing wrong.
         for (uint32_t k = 0; k < 3; ++k) EntryOf(3, k)->SetDataOffset(EntryOf(3, k)->DataOffset() + 4);
       },
       kCheckDirectoryLength, 3},
      {"zero size", [] { EntryOf(3, 2)->SetSize(0); }, kCheckZeroSize, 3},
      {"size not a multiple of 4", [] { EntryOf(3, 2)->SetSize(6); }, kCheckSizeAlignment, 3},
      {"offsets going down",
       [] {
         // 0xFFFFFFFC acts as -4 in 32-bit arithmetic. Offset plus size then equals the lowered
         // next offset, and the size is a multiple of 4, so it takes the order check to catch
         // this.
         EntryOf(3, 1)->SetSize(0xFFFFFFFC);
         EntryOf(3, 2)->SetDataOffset(EntryOf(3, 1)->DataOffset() - 4);
       },
       kCheckOffsetOrder, 3},
      {"misaligned first offset", [] { EntryOf(3, 0)->SetDataOffset(EntryOf(3, 0)->DataOffset() + 2); },
       kCheckOffsetAlignment, 3},
      {"broken offset chain", [] { EntryOf(3, 1)->SetDataOffset(EntryOf(3, 1)->DataOffset() + 4); }, kCheckOffsetChain, 3},
      {"top of data outside the arena", [] { SetWord(kHeaderTopOfData, 0xFFFFFFF0); }, kCheckTopOfData, 0},
      {"top of data below the data area", [=] { SetWord(kHeaderTopOfData, a + 100); }, kCheckTopOfData, 0},
      {"released record of size 0", [] { AddRecord(0, 0); }, kCheckBlockZeroSize, 1},
      {"record size not a multiple of 4", [] { AddRecord(0, 6); }, kCheckBlockSizeAlignment, 1},
      {"live blocks larger than the block region", [=] { AddRecord(a + 0x7FFF0 - 16, 16); }, kCheckBlockSizeSum, 0},
      {"end of free space below the top of data", [=] { SetWord(kHeaderEndOfFree, a + 2400); }, kCheckBlockSizeSum, 0},
      {"live block at the wrong address",
       [=] {
         // With one record the table bottom is at 0x7FFF8, so a 16-byte block belongs at 0x7FFF8 -
         // 16. This one is 4 bytes too low, while the end of free space is set right so that the
         // sizes add up.
         AddRecord(a + 0x7FFF8 - 20, 16);
         SetWord(kHeaderEndOfFree, a + 0x7FFF8 - 16);
       },
       kCheckBlockAddress, 1},
      {"table bottom between records",
       [=] {
         AddRecord(0, 8);
         // Records are 8 bytes, so a bottom 12 bytes below the end falls in the middle of the
         // second one.
         SetWord(kHeaderTableBottom, a + 0x80000 - 12);
         SetWord(kHeaderEndOfFree, a + 0x80000 - 12);
       },
       kCheckUsedFigure, 0},
      {"table bottom outside the arena", [] { SetWord(kHeaderTableBottom, 0x7FFFFFF0); }, kCheckUsedFigure, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Each row must start from the valid store, or an earlier damage would be reported in its
    // place.
    const std::vector<uint8_t> saved = storetest::ArenaBytes();
    r.damage();
    int position = -1;
    EXPECT_EQ(McsCheckArena(&position), r.status);
    EXPECT_EQ(position, r.position);
    std::memcpy(ArenaBytes(), saved.data(), saved.size());
  }
}

TEST_F(CheckTest, ValidBlockTablePasses) {
  const uint32_t a = McsArenaAddress();
  // Two live blocks and a released record, stacked below the table.
  AddRecord(a + 0x7FFE8 - 16, 16);
  // A released record keeps its place in the table but takes no room in the block region, so the
  // next live block follows directly below the first.
  AddRecord(0, 8);
  AddRecord(a + 0x7FFE8 - 16 - 32, 32);
  // Three records put the table bottom at 0x7FFE8; the live blocks of 16 and 32 bytes end 48 below
  // it. AddRecord left this word at the bottom, so it is set last.
  SetWord(kHeaderEndOfFree, a + 0x7FFE8 - 48);
  int position = -1;
  EXPECT_EQ(McsCheckArena(&position), 0) << position;
  // Blocks count as used memory.
  uint32_t used = 0;
  McsMemoryInfo(nullptr, &used, nullptr);
  // Top of data, 24 bytes of records and 48 of live blocks. The released record's size of 8 is not
  // counted.
  EXPECT_EQ(used, TopOfData() + 24 + 48);
  McsResetBlockTable();
  EXPECT_EQ(McsCheckArena(nullptr), 0);
}

TEST_F(CheckTest, EmptyStoreWithShiftedAreas) {
  ASSERT_EQ(McsFormatArena(arena_), 0);
  // Every area still has length 0 and the addresses agree with one another, but the data of an
  // empty store must end at 2400, not at 2404.
  for (int slot = 0; slot < 134; ++slot) SlotEntry(slot)->SetDirectoryAddress(McsArenaAddress() + 2404);
  SetWord(kHeaderTopOfData, McsArenaAddress() + 2404);
  EXPECT_EQ(McsCheckArena(nullptr), kCheckTopOfData);
}

TEST_F(CheckTest, DirectoryLargerThanItsAreaIsNotSearched) {
  // A damaged count would send the bisection past the arena's end.
  FolderAt(3)->SetItemCount(60000);
  // 60000 entries of 20 bytes would be 1200000 bytes, more than twice the arena. Lookup and delete
  // both refuse before using the count.
  EXPECT_EQ(McsFindItem("f", "y", nullptr, nullptr, nullptr, nullptr), kDirectoryInconsistent);
  EXPECT_EQ(McsDeleteItem("f", "y"), kDirectoryInconsistent);
  FolderAt(3)->SetItemCount(3);
  EXPECT_EQ(McsFindItem("f", "y", nullptr, nullptr, nullptr, nullptr), 0);
}

TEST_F(CheckTest, CheckFolderReportsCountAndArea) {
  uint32_t count = 0, area = 0;
  EXPECT_EQ(McsCheckFolder(3, &count, &area), 0);
  EXPECT_EQ(count, 3u);
  // Three entries of 20 bytes plus the data sizes 8, 16 and 4 give 88.
  EXPECT_EQ(area, 3u * 20 + 28);
  EXPECT_EQ(McsCheckFolder(0, &count, &area), kFolderIndexOutOfRange);
  // Valid indexes run from 1 to 134; 0 and 135 are the nearest values outside.
  EXPECT_EQ(McsCheckFolder(135, &count, &area), kFolderIndexOutOfRange);
}

// Random damage to the header, the folder table and the directories must be
// refused or accepted without any read outside the arena (the sanitizer
// build reports such a read).
TEST_F(CheckTest, RandomDamageNeverReadsOutsideTheArena) {
  // The fixed seed repeats the same damage on each run, so a failure can be reproduced.
  std::mt19937 random(12345);
  const std::vector<uint8_t> saved = storetest::ArenaBytes();
  // Covers the header, the folder table, the directories and their data, and 16 bytes of free
  // space behind them.
  const uint32_t span = TopOfData() + 16;
  int refused = 0;
  for (int round = 0; round < 3000; ++round) {
    std::memcpy(ArenaBytes(), saved.data(), saved.size());
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
      const uint32_t at = random() % span;
      ArenaBytes()[at] = static_cast<uint8_t>(random());
    }
    int position = 0;
    if (McsCheckArena(&position) != 0) ++refused;
  }
  // Some damage is harmless, for instance inside item data, so not every round is refused. The low
  // bound shows that the check does react to the damage.
  EXPECT_GT(refused, 100);
  std::memcpy(ArenaBytes(), saved.data(), saved.size());
}

}  // namespace
