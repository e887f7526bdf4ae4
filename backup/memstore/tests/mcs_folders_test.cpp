/*
 * Checks how the store finds, creates, deletes, renames, selects and flags folders. Tests build
 * their state through the Mcs calls on the arena that the StoreTest fixture supplies, then compare
 * status codes, folder indexes and slot contents. Folder indexes run against slot order: index 1
 * is slot 133 and index 134 is slot 0. Refusals are checked by comparing arena bytes from before
 * and after the call, so a call that fails after a partial edit is caught as well as one with the
 * wrong code.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "backup/memstore/store/mcs_change_mask.h"
#include "backup/memstore/store/mcs_folder_slots.h"
#include "backup/memstore/tests/store_fixture.h"

namespace {

using namespace memstore;
using storetest::StoreTest;

// A folder's slot is 134 minus its index, so "main" with index 2 sits in slot 132 and "system"
// with index 134 in slot 0. The same rule must hold for lookup by name and by index, since both
// hand out entry pointers into one table.
TEST_F(StoreTest, FindFolderByNameAndIndex) {
  struct Row {
    const char* name;
    int status;
    int index;
  };
  const Row rows[] = {
      {"@APLWORK", 0, 1}, {"main", 0, 2}, {"@LOCAL1", 0, 90}, {"@LOCAL40", 0, 129}, {"@REV1", 0, 130},
      {"library", 0, 133}, {"system", 0, 134}, {"Main", kFolderNotFound, 0},  // names are case-sensitive
      {"nothere", kFolderNotFound, 0}, {"", kEmptyName, 0},
      {"@APLWORKxyz", 0, 1},  // cut to 8 bytes
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    McsFolderEntry* entry = nullptr;
    int index = 0;
    EXPECT_EQ(McsFindFolder(r.name, &entry, &index), r.status);
    if (r.status == 0) {
      EXPECT_EQ(index, r.index);
      EXPECT_EQ(entry, SlotEntry(134 - r.index));
    }
  }
  // A null name counts as an empty one, and lookup accepts null for outputs the caller does not
  // want.
  EXPECT_EQ(McsFindFolder(nullptr, nullptr, nullptr), kEmptyName);

  McsFolderEntry* entry = nullptr;
  EXPECT_EQ(McsFolderByIndex(1, &entry), 0);
  EXPECT_EQ(entry, SlotEntry(133));
  EXPECT_EQ(McsFolderByIndex(134, &entry), 0);
  EXPECT_EQ(entry, SlotEntry(0));
  EXPECT_EQ(McsFolderByIndex(0, &entry), kFolderIndexOutOfRange);
  EXPECT_EQ(McsFolderByIndex(135, &entry), kFolderIndexOutOfRange);
  EXPECT_EQ(McsFolderByIndex(-3, &entry), kFolderIndexOutOfRange);
  // Last means the highest slot, 133, which is the folder with the lowest index.
  McsLastFolderEntry(&entry);
  EXPECT_EQ(entry, SlotEntry(133));
}

// Indexes 1 and 2 are taken by fixed folders, so the first created folder gets 3. Deleting "alpha"
// frees 3 while "beta" keeps 4, and the next creation must fill that gap instead of moving on to
// 5.
TEST_F(StoreTest, CreateFolderTakesLowestFreeIndex) {
  int index = 0;
  ASSERT_EQ(McsCreateFolder("alpha", &index), 0);
  EXPECT_EQ(index, 3);
  ASSERT_EQ(McsCreateFolder("beta", &index), 0);
  EXPECT_EQ(index, 4);
  EXPECT_EQ(McsCreateFolder("alpha", &index), kFolderExists);
  EXPECT_EQ(McsCreateFolder("main", &index), kFolderExists);
  EXPECT_EQ(McsCreateFolder("", &index), kEmptyName);
  ASSERT_EQ(McsDeleteFolder("alpha"), 0);
  ASSERT_EQ(McsCreateFolder("gamma", &index), 0);
  EXPECT_EQ(index, 3);  // the freed slot is reused
  ASSERT_EQ(McsCreateFolder("eightchr", &index), 0);
  EXPECT_EQ(McsFindFolder("eightchrs", nullptr, nullptr), 0);  // 9 bytes cut to the same 8
}

// User folders may only occupy indexes 3 to 89, because "@LOCAL1" starts at 90. That gives 89 - 3
// + 1 = 87 places; the last loop pass, i = 86, takes index 89.
TEST_F(StoreTest, EightyEighthUserFolderHasNoSlot) {
  for (int i = 0; i < 87; ++i) {
    int index = 0;
    char name[16];
    std::snprintf(name, sizeof name, "f%d", i);
    ASSERT_EQ(McsCreateFolder(name, &index), 0) << i;
    EXPECT_EQ(index, 3 + i);
  }
  // The failing creation must not leave a half-written slot, so the bytes are compared as well as
  // the code.
  const std::vector<uint8_t> before = storetest::ArenaBytesWithoutMask();
  EXPECT_EQ(McsCreateFolder("extra", nullptr), kNoFreeFolderSlot);
  EXPECT_EQ(storetest::ArenaBytesWithoutMask(), before);
}

// Each prepared folder carries one obstacle, so a refusal can be traced to a single cause:
// "locked" and "current" are empty, and "full" is neither locked nor current. "spare" has no
// obstacle, which leaves the new name as the only reason its renames fail.
TEST_F(StoreTest, FolderEditsRefusedWithTheirCodes) {
  ASSERT_EQ(McsCreateFolder("full", nullptr), 0);
  ASSERT_EQ(Put("full", "item", 8), 0);
  ASSERT_EQ(McsCreateFolder("locked", nullptr), 0);
  ASSERT_EQ(McsSetFolderFlags("locked", kFolderFlagLocked), 0);
  ASSERT_EQ(McsCreateFolder("current", nullptr), 0);
  ASSERT_EQ(McsSetCurrentFolder("current", nullptr, nullptr), 0);
  ASSERT_EQ(McsCreateFolder("busy", nullptr), 0);
  ASSERT_EQ(Put("busy", "prog", 8), 0);
  // The run flag on an item is enough to block renaming the folder that holds it.
  ASSERT_EQ(McsSetItemFlags("busy", "prog", kItemFlagRun), 0);
  ASSERT_EQ(McsCreateFolder("spare", nullptr), 0);

  struct Row {
    const char* what;
    std::function<int()> op;
    int status;
  };
  // Renaming a folder to its own name is refused as an existing name, not accepted as a no-op. The
  // fixed folders tried as current folder are refused too, although "main", also fixed against
  // deletion, may be current.
  const Row rows[] = {
      {"delete missing", [] { return McsDeleteFolder("nothere"); }, kFolderNotFound},
      {"delete main", [] { return McsDeleteFolder("main"); }, kFixedFolder},
      {"delete @APLWORK", [] { return McsDeleteFolder("@APLWORK"); }, kFixedFolder},
      {"delete @LOCAL1", [] { return McsDeleteFolder("@LOCAL1"); }, kFixedFolder},
      {"delete @LOCAL40", [] { return McsDeleteFolder("@LOCAL40"); }, kFixedFolder},
      {"delete system", [] { return McsDeleteFolder("system"); }, kFixedFolder},
      {"delete locked", [] { return McsDeleteFolder("locked"); }, kFolderLocked},
      {"delete with items", [] { return McsDeleteFolder("full"); }, kFolderNotEmpty},
      {"delete current", [] { return McsDeleteFolder("current"); }, kFolderIsCurrent},
      {"delete empty name", [] { return McsDeleteFolder(""); }, kEmptyName},
      {"rename missing", [] { return McsRenameFolder("nothere", "x"); }, kFolderNotFound},
      {"rename main", [] { return McsRenameFolder("main", "x"); }, kFixedFolder},
      {"rename library", [] { return McsRenameFolder("library", "x"); }, kFixedFolder},
      {"rename locked", [] { return McsRenameFolder("locked", "x"); }, kFolderLocked},
      {"rename onto existing", [] { return McsRenameFolder("spare", "full"); }, kFolderExists},
      {"rename onto itself", [] { return McsRenameFolder("spare", "spare"); }, kFolderExists},
      {"rename with item in use", [] { return McsRenameFolder("busy", "x"); }, kFolderHoldsItemInUse},
      {"rename to empty", [] { return McsRenameFolder("spare", ""); }, kEmptyName},
      {"current @APLWORK", [] { return McsSetCurrentFolder("@APLWORK", nullptr, nullptr); }, kFixedFolder},
      {"current @LOCAL3", [] { return McsSetCurrentFolder("@LOCAL3", nullptr, nullptr); }, kFixedFolder},
      {"current system", [] { return McsSetCurrentFolder("system", nullptr, nullptr); }, kFixedFolder},
      {"current missing", [] { return McsSetCurrentFolder("nothere", nullptr, nullptr); }, kFolderNotFound},
      {"flags of missing", [] { return McsSetFolderFlags("nothere", 1); }, kFolderNotFound},
      {"unlock missing", [] { return McsUnlockFolder("nothere"); }, kFolderNotFound},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // The rows share one store, so the snapshot is taken anew for each row and a stray change is
    // reported under the row that made it.
    const std::vector<uint8_t> before = storetest::ArenaBytesWithoutMask();
    EXPECT_EQ(r.op(), r.status);
    EXPECT_EQ(storetest::Check(), 0);
    const std::vector<uint8_t> after = storetest::ArenaBytesWithoutMask();
    EXPECT_TRUE(after == before) << storetest::FirstDifference(before, after);
  }
}

TEST_F(StoreTest, DeleteFolderWithNonEmptyAreaIsInconsistent) {
  checkAtEnd_ = false;  // the fixture damages the arena on purpose
  ASSERT_EQ(McsCreateFolder("odd", nullptr), 0);
  // An area without items but with bytes: only a damaged image has one.
  FolderAt(3)->SetDirectoryAddress(FolderAt(3)->DirectoryAddress() - 4);
  // The folder has no items, so the refusal must come from comparing area bounds: lowering the
  // address by 4 leaves 4 bytes that no item accounts for. The folder must survive the refusal.
  EXPECT_EQ(McsDeleteFolder("odd"), kDirectoryInconsistent);
  EXPECT_EQ(McsFindFolder("odd", nullptr, nullptr), 0);
}

TEST_F(StoreTest, DeleteAndRenameFolder) {
  int index = 0;
  ASSERT_EQ(McsCreateFolder("old", &index), 0);
  ASSERT_EQ(Put("old", "v", 12, 3), 0);
  // Drops the mark left by the creation and the write, so the 1 read below can only come from the
  // rename.
  McsTestAndClearChanged(5);
  ASSERT_EQ(McsRenameFolder("old", "new"), 0);
  EXPECT_EQ(McsTestAndClearChanged(5), 1);
  EXPECT_EQ(McsFindFolder("old", nullptr, nullptr), kFolderNotFound);
  int newIndex = 0;
  ASSERT_EQ(McsFindFolder("new", nullptr, &newIndex), 0);
  // A rename keeps the slot, so the index stays valid and the items remain reachable under the new
  // folder name.
  EXPECT_EQ(newIndex, index);
  EXPECT_EQ(Read("new", "v"), storetest::Pattern(12, 3));
  // The folder must be emptied first, or the deletion would end in kFolderNotEmpty.
  ASSERT_EQ(McsDeleteItem("new", "v"), 0);
  // Gives the slot a nonzero flag byte, so the later check proves that deletion clears it.
  ASSERT_EQ(McsSetFolderFlags("new", 0x80), 0);
  ASSERT_EQ(McsDeleteFolder("new"), 0);
  EXPECT_TRUE(FolderAt(index)->IsEmptySlot());
  EXPECT_EQ(FolderAt(index)->Flags(), 0);
  // A freed slot takes the directory address of the neighbour with the next lower index, which
  // makes its area zero bytes long.
  EXPECT_EQ(FolderAt(index)->DirectoryAddress(), FolderAt(index - 1)->DirectoryAddress());
}

TEST_F(StoreTest, CurrentFolder) {
  ASSERT_EQ(McsCreateFolder("work", nullptr), 0);
  McsFolderEntry* entry = nullptr;
  int index = 0;
  McsTestAndClearChanged(9);
  ASSERT_EQ(McsSetCurrentFolder("work", &entry, &index), 0);
  EXPECT_EQ(McsTestAndClearChanged(9), 1);
  EXPECT_EQ(index, 3);
  char name8[8];
  // Filling with a visible character shows that the terminator after "work" is written by the call
  // and was not there before.
  std::memset(name8, '#', 8);
  McsFolderEntry* current = nullptr;
  int currentIndex = 0;
  ASSERT_EQ(McsGetCurrentFolder(name8, &current, &currentIndex), 0);
  EXPECT_EQ(std::string(name8, 5), std::string("work\0", 5));
  EXPECT_EQ(current, entry);
  EXPECT_EQ(currentIndex, 3);

  // A name of 8 bytes fills the buffer and leaves no room for a terminator, so callers must read
  // name8 with a length limit of 8.
  ASSERT_EQ(McsCreateFolder("abcdefgh", nullptr), 0);
  ASSERT_EQ(McsSetCurrentFolder("abcdefgh", nullptr, nullptr), 0);
  ASSERT_EQ(McsGetCurrentFolder(name8, nullptr, nullptr), 0);
  EXPECT_EQ(std::string(name8, 8), "abcdefgh");
  ASSERT_EQ(McsSetCurrentFolder("main", nullptr, nullptr), 0);

  // A header word that names no slot (a damaged image) is not followed.
  StoreLe32(McsArenaBase()->bytes + kHeaderCurrentFolder, McsArenaAddress() + 3000);
  // The slot table starts at offset 256 with 16 bytes per slot, so its 134 slots end at 2400.
  // Offset 3000 lies beyond that.
  EXPECT_EQ(McsGetCurrentFolder(name8, nullptr, nullptr), kFolderNotFound);
  // Points the header back at "main": slot 132 is at 256 + 132 * 16 = 2368.
  StoreLe32(McsArenaBase()->bytes + kHeaderCurrentFolder, McsArenaAddress() + 256 + 132 * 16);
}

// Unlocking a folder also unlocks its items, except those in use. "a" is merely locked and gets
// freed, "b" is locked and running and keeps both flags, and the folder's selection flag must
// outlive the unlock.
TEST_F(StoreTest, FolderFlagsAndUnlock) {
  ASSERT_EQ(McsCreateFolder("f", nullptr), 0);
  ASSERT_EQ(Put("f", "a", 4), 0);
  ASSERT_EQ(Put("f", "b", 4), 0);
  ASSERT_EQ(Put("f", "c", 4), 0);
  ASSERT_EQ(McsLockItem("f", "a"), 0);
  ASSERT_EQ(McsLockItem("f", "b"), 0);
  ASSERT_EQ(McsSetItemFlags("f", "b", kItemFlagLocked | kItemFlagRun), 0);
  ASSERT_EQ(McsSetFolderFlags("f", kFolderFlagLocked | kFolderFlagSelection), 0);
  uint8_t flags = 0;
  ASSERT_EQ(McsGetFolderFlags("f", &flags), 0);
  EXPECT_EQ(flags, kFolderFlagLocked | kFolderFlagSelection);

  ASSERT_EQ(McsUnlockFolder("f"), 0);
  ASSERT_EQ(McsGetFolderFlags("f", &flags), 0);
  EXPECT_EQ(flags, kFolderFlagSelection);
  ASSERT_EQ(McsGetItemFlags("f", "a", &flags), 0);
  EXPECT_EQ(flags, 0);
  ASSERT_EQ(McsGetItemFlags("f", "b", &flags), 0);
  EXPECT_EQ(flags, kItemFlagLocked | kItemFlagRun);  // in use: stays locked
}

}  // namespace
