/*
 * Checks copying, moving and renaming of items, within a folder and across folders. A move needs
 * room for a second copy of the item, and a rename passes the item through "@APLWORK", so both can
 * fail for lack of space even though the store ends up no larger. The tests therefore look at
 * three things: data that shifts while it is being copied, work left behind in "@APLWORK", and
 * arena bytes after a refused or rolled-back call.
 */
#include <gtest/gtest.h>

#include <functional>

#include "backup/memstore/store/mcs_folder_slots.h"
#include "backup/memstore/tests/store_fixture.h"

namespace {

using namespace memstore;
using storetest::Pattern;
using storetest::StoreTest;

// Gives "src" type 12, unlike the default type 5 that other items get, so a lost type shows up.
// Each item has its own pattern seed, so data taken from the wrong item shows up too.
class CopyMoveTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_EQ(McsCreateFolder("f", nullptr), 0);  // index 3: below "main" in memory
    ASSERT_EQ(Put("f", "src", 16, 1, 12), 0);
    ASSERT_EQ(Put("f", "other", 8, 2), 0);
    ASSERT_EQ(Put("main", "m", 8, 3), 0);
  }
};

TEST_F(CopyMoveTest, CopyAcrossFoldersKeepsTypeAndData) {
  ASSERT_EQ(McsCopyItem("f", "src", "main", "copy"), 0);
  uint8_t type = 0;
  ASSERT_EQ(McsFindItem("main", "copy", &type, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(type, 12);
  EXPECT_EQ(Read("main", "copy"), Pattern(16, 1));
  EXPECT_EQ(Read("f", "src"), Pattern(16, 1));
}

TEST_F(CopyMoveTest, CopyWhoseWriteMovesTheSource) {
  // The destination folder "@APLWORK" lies above; a destination in "main"
  // sorts before... use a folder below the source so creating it moves the
  // source's data while it is being copied.
  ASSERT_EQ(McsCreateFolder("low", nullptr), 0);  // index 4: below "f"
  // Reading from a source address fetched before the destination was made would give shifted
  // bytes, so the pattern check guards against a stale pointer.
  ASSERT_EQ(McsCopyItem("f", "src", "low", "c"), 0);
  EXPECT_EQ(Read("low", "c"), Pattern(16, 1));
  // Replacing a larger destination in the same folder, before the source.
  ASSERT_EQ(Put("f", "aaa", 4, 9), 0);
  // The destination grows from 4 to 16 bytes here; the copy onto "aab" below shrinks one from 64
  // to 16. The source must be read correctly in both cases.
  ASSERT_EQ(McsCopyItem("f", "src", "f", "aaa"), 0);
  EXPECT_EQ(Read("f", "aaa"), Pattern(16, 1));
  ASSERT_EQ(Put("f", "aab", 64, 9), 0);
  ASSERT_EQ(McsCopyItem("f", "src", "f", "aab"), 0);
  EXPECT_EQ(Read("f", "aab"), Pattern(16, 1));
  EXPECT_EQ(Read("f", "src"), Pattern(16, 1));
}

TEST_F(CopyMoveTest, MoveAcrossFolders) {
  ASSERT_EQ(McsMoveItem("f", "src", "main", "moved"), 0);
  EXPECT_EQ(McsFindItem("f", "src", nullptr, nullptr, nullptr, nullptr), kItemNotFound);
  EXPECT_EQ(Read("main", "moved"), Pattern(16, 1));
  McsDirEntry* entry = nullptr;
  ASSERT_EQ(McsFindItem("main", "moved", nullptr, &entry, nullptr, nullptr), 0);
  // The directory entry records the index of its folder, so a move has to store 2 for "main" in
  // place of 3.
  EXPECT_EQ(entry->FolderIndex(), 2);
}

// With equal source and destination, deleting the source after the copy would lose the item. The
// move must succeed and leave it in place, whereas a rename onto the same name is refused.
TEST_F(CopyMoveTest, MoveOntoItselfKeepsTheItem) {
  ASSERT_EQ(McsMoveItem("f", "src", "f", "src"), 0);
  EXPECT_EQ(Read("f", "src"), Pattern(16, 1));
  ASSERT_EQ(McsMoveItem("f", "src", "f", "srcXXXXXXXX"), kOk);  // cut to 8 bytes: a new name
  EXPECT_EQ(Read("f", "srcXXXXX"), Pattern(16, 1));
}

TEST_F(CopyMoveTest, RenameItem) {
  ASSERT_EQ(McsRenameItem("f", "src", "zzz"), 0);
  EXPECT_EQ(McsFindItem("f", "src", nullptr, nullptr, nullptr, nullptr), kItemNotFound);
  EXPECT_EQ(Read("f", "zzz"), Pattern(16, 1));
  EXPECT_EQ(Names("f"), (std::vector<std::string>{"other", "zzz"}));
  EXPECT_EQ(Names("@APLWORK").size(), 0u);  // nothing left behind
  uint8_t type = 0;
  McsFindItem("f", "zzz", &type, nullptr, nullptr, nullptr);
  EXPECT_EQ(type, 12);
}

// Here the item's own folder is also the one that renames pass through. "val_ren" serves first as
// the new name and then as the old one, and neither use may collide with that intermediate step or
// leave a second item.
TEST_F(CopyMoveTest, RenameInsideTheWorkFolder) {
  ASSERT_EQ(Put("@APLWORK", "x", 8, 5), 0);
  ASSERT_EQ(McsRenameItem("@APLWORK", "x", "val_ren"), 0);
  EXPECT_EQ(Read("@APLWORK", "val_ren"), Pattern(8, 5));
  ASSERT_EQ(McsRenameItem("@APLWORK", "val_ren", "y"), 0);
  EXPECT_EQ(Read("@APLWORK", "y"), Pattern(8, 5));
  EXPECT_EQ(Names("@APLWORK"), (std::vector<std::string>{"y"}));
}

// An empty new name gets past the first move, so this failure, unlike a missing or locked source,
// has to be undone.
TEST_F(CopyMoveTest, RenameFailingHalfwayIsRolledBack) {
  // The new name is only tested by the second move: the item has already
  // gone through the work folder when it fails.
  ASSERT_EQ(McsSetItemFlags("f", "src", kItemFlagSelection | kItemFlagCurrent), 0);
  // The snapshot is taken after the flags are set, so the rollback has to bring back the whole
  // item and not just its name and data.
  const std::vector<uint8_t> before = storetest::ArenaBytesWithoutMask();
  EXPECT_EQ(McsRenameItem("f", "src", ""), kEmptyName);
  EXPECT_EQ(storetest::Check(), 0);
  const std::vector<uint8_t> after = storetest::ArenaBytesWithoutMask();
  EXPECT_TRUE(after == before) << storetest::FirstDifference(before, after);
  EXPECT_EQ(Names("@APLWORK").size(), 0u);
}

// None of these calls may alter the store. "lockdst" has the default type, which a type 12 item
// may replace, so its refusal is due to the lock alone; "prog" is unlocked, so its refusal is due
// to its type.
TEST_F(CopyMoveTest, RefusedCopiesMovesAndRenames) {
  ASSERT_EQ(Put("f", "locked", 4, 7), 0);
  ASSERT_EQ(McsLockItem("f", "locked"), 0);
  ASSERT_EQ(Put("f", "running", 4, 8), 0);
  McsSetRunMark("f", "running");
  ASSERT_EQ(Put("main", "prog", 4, 9, 71), 0);
  ASSERT_EQ(Put("main", "lockdst", 4, 9), 0);
  ASSERT_EQ(McsLockItem("main", "lockdst"), 0);

  struct Row {
    const char* what;
    std::function<int()> op;
    int status;
  };
  // An existing name stops a rename even when it is the item's own, while a move or copy may
  // replace an existing destination of a suitable type.
  const Row rows[] = {
      {"copy missing", [] { return McsCopyItem("f", "nothere", "main", "x"); }, kItemNotFound},
      {"copy from missing folder", [] { return McsCopyItem("g", "src", "main", "x"); }, kFolderNotFound},
      {"copy to missing folder", [] { return McsCopyItem("f", "src", "g", "x"); }, kFolderNotFound},
      {"copy in use", [] { return McsCopyItem("f", "running", "main", "x"); }, kItemInUse},
      {"copy onto program", [] { return McsCopyItem("f", "src", "main", "prog"); }, kTypeNotReplaceable},
      {"copy onto locked", [] { return McsCopyItem("f", "src", "main", "lockdst"); }, kItemLocked},
      {"copy empty name", [] { return McsCopyItem("f", "src", "main", ""); }, kEmptyName},
      {"move locked", [] { return McsMoveItem("f", "locked", "main", "x"); }, kItemLocked},
      {"move in use", [] { return McsMoveItem("f", "running", "main", "x"); }, kItemInUse},
      {"move missing", [] { return McsMoveItem("f", "nothere", "main", "x"); }, kItemNotFound},
      {"move to missing folder", [] { return McsMoveItem("f", "src", "g", "x"); }, kFolderNotFound},
      {"move onto program", [] { return McsMoveItem("f", "src", "main", "prog"); }, kTypeNotReplaceable},
      {"move empty name", [] { return McsMoveItem("f", "src", "main", ""); }, kEmptyName},
      {"rename locked", [] { return McsRenameItem("f", "locked", "x"); }, kItemLocked},
      {"rename in use", [] { return McsRenameItem("f", "running", "x"); }, kItemInUse},
      {"rename missing", [] { return McsRenameItem("f", "nothere", "x"); }, kItemNotFound},
      {"rename in missing folder", [] { return McsRenameItem("g", "src", "x"); }, kFolderNotFound},
      {"rename onto existing", [] { return McsRenameItem("f", "src", "other"); }, kItemNameExists},
      {"rename onto itself", [] { return McsRenameItem("f", "src", "src"); }, kItemNameExists},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Taken inside the loop because the rows run one after another on the same store.
    const std::vector<uint8_t> before = storetest::ArenaBytesWithoutMask();
    EXPECT_EQ(r.op(), r.status);
    EXPECT_EQ(storetest::Check(), 0);
    const std::vector<uint8_t> after = storetest::ArenaBytesWithoutMask();
    EXPECT_TRUE(after == before) << storetest::FirstDifference(before, after);
  }
}

// An item costs its data size plus 20 bytes, so a second copy of the 16-byte "src" needs 36. With
// 32 free, move and rename report kNoRoomToMove, while a plain copy reports kNoRoomForItem.
TEST_F(CopyMoveTest, MoveNeedsRoomForAnotherCopy) {
  const int32_t room = Free();
  // Leave less than the source's size + 20 free.
  ASSERT_EQ(McsWriteItem("main", "fill", 5, static_cast<uint32_t>(room - 20 - 32), nullptr), 0);
  // Confirms the sum: "fill" takes room - 52 bytes of data plus its 20 of overhead, which leaves
  // 32.
  ASSERT_EQ(Free(), 32);
  const std::vector<uint8_t> before = storetest::ArenaBytesWithoutMask();
  EXPECT_EQ(McsMoveItem("f", "src", "main", "x"), kNoRoomToMove);
  EXPECT_EQ(McsRenameItem("f", "src", "x"), kNoRoomToMove);
  EXPECT_EQ(McsCopyItem("f", "src", "main", "x"), kNoRoomForItem);
  EXPECT_EQ(storetest::Check(), 0);
  EXPECT_EQ(storetest::ArenaBytesWithoutMask(), before);
  // 36 bytes free: exactly enough.
  ASSERT_EQ(McsRemoveBytes("main", "fill", 0, 4), 0);
  // The rename returns the space of the intermediate copy, so 36 free bytes are needed only while
  // it runs.
  EXPECT_EQ(McsRenameItem("f", "src", "x"), 0);
  EXPECT_EQ(Read("f", "x"), Pattern(16, 1));
}

}  // namespace
