// Marks and locks, item queries, the variable name check and the snapshot
// of folder "system".
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "backup/memstore/store/mcs_change_mask.h"
#include "backup/memstore/store/mcs_item_queries.h"
#include "backup/memstore/store/mcs_marks.h"
#include "backup/memstore/store/mcs_system_snapshot.h"
#include "backup/memstore/variables/mcs_var_name.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/tests/store_fixture.h"

namespace {

class ItemServicesTest : public storetest::StoreTest {
 protected:
  // The query's status is ignored, so a missing item reads as having no flags. Check that the item
  // exists where that difference matters.
  uint8_t ItemFlags(const char* folder, const char* name) {
    uint8_t flags = 0;
    McsGetItemFlags(folder, name, &flags);
    return flags;
  }
  uint8_t FolderFlags(const char* folder) {
    uint8_t flags = 0;
    McsGetFolderFlags(folder, &flags);
    return flags;
  }
};

// Selection is bit 0x80 and the current mark on a folder is bit 0x40; the two are set and cleared
// independently. Selecting a folder also selects the items in it, and deselecting all folders
// clears them again.
TEST_F(ItemServicesTest, SelectionAndCurrentMarks) {
  ASSERT_EQ(McsCreateFolder("f", nullptr), 0);
  ASSERT_EQ(Put("f", "a", 4), 0);
  ASSERT_EQ(Put("f", "b", 4), 0);
  EXPECT_EQ(McsSelectItem("f", "b"), 0);
  EXPECT_EQ(ItemFlags("f", "b"), 0x80);
  // 48 is the status for an item that does not exist; McsFindCurrentItem uses it as well when no
  // item in the folder is marked.
  EXPECT_EQ(McsSelectItem("f", "none"), 48);
  EXPECT_EQ(McsSelectFolder("f"), 0);
  EXPECT_EQ(FolderFlags("f") & 0x80, 0x80);
  EXPECT_EQ(ItemFlags("f", "a"), 0x80);
  McsDeselectAllFolders();
  EXPECT_EQ(FolderFlags("f") & 0x80, 0);
  EXPECT_EQ(ItemFlags("f", "a"), 0);
  McsSelectAllFolders();
  EXPECT_EQ(FolderFlags("main") & 0x80, 0x80);
  EXPECT_EQ(FolderFlags("system") & 0x80, 0);  // index 134: not a user folder

  // Room for an eight-byte name and its terminator.
  char name[9];
  EXPECT_EQ(McsFindCurrentItem("f", name), 48);
  ASSERT_EQ(McsMarkItemCurrent("f", "b"), 0);
  ASSERT_EQ(McsFindCurrentItem("f", name), 0);
  EXPECT_STREQ(name, "b");
  ASSERT_EQ(McsClearItemMarks("f"), 0);
  EXPECT_EQ(McsFindCurrentItem("f", name), 48);
  EXPECT_EQ(ItemFlags("f", "b"), 0x80);  // the selection stays

  ASSERT_EQ(McsMarkFolderCurrent("f"), 0);
  McsClearFolderCurrentMarks();
  EXPECT_EQ(FolderFlags("f") & 0x40, 0);
}

TEST_F(ItemServicesTest, FolderLocksStopAtAnItemInUse) {
  ASSERT_EQ(Put("main", "a", 4), 0);
  ASSERT_EQ(Put("main", "b", 4), 0);
  EXPECT_EQ(McsLockFolderAll("main"), 0);
  EXPECT_EQ(McsIsItemLocked("main", "a"), 1);
  EXPECT_EQ(McsIsItemLocked("main", "b"), 1);
  EXPECT_EQ(FolderFlags("main") & 1, 1);
  // The run mark makes "a" count as in use. Unlocking goes through the items in order, so it gives
  // up with 52 at "a" before it reaches "b".
  McsSetRunMark("main", "a");
  EXPECT_EQ(McsUnlockFolderAll("main"), 52);
  EXPECT_EQ(McsIsItemLocked("main", "b"), 1);  // stopped at "a"
  // Once the in-use marks are gone, the same unlock call runs to the end.
  EXPECT_EQ(McsClearInUseMarks("main"), 0);
  EXPECT_EQ(McsUnlockFolderAll("main"), 0);
  EXPECT_EQ(McsIsItemLocked("main", "a"), 0);
  // A missing item is reported as not locked, not as an error.
  EXPECT_EQ(McsIsItemLocked("main", "none"), 0);
}

TEST_F(ItemServicesTest, ChangedForClientUsesItsOwnBit) {
  // Creating the store may already have set change bits. Asking once clears them, so the answers
  // below reflect the Put alone.
  McsTestChangedFor(217);
  McsTestAndClearChanged(55);
  ASSERT_EQ(Put("main", "a", 4), 0);
  EXPECT_EQ(McsTestChangedFor(0), 1);
  EXPECT_EQ(McsTestChangedFor(0), 0);
  // Client 0 and bit 55 are the same flag: the question asked for client 0 has already cleared it.
  // Client 72 has a separate bit and still sees the change, and 73 is outside the range.
  EXPECT_EQ(McsTestAndClearChanged(55), 0);
  EXPECT_EQ(McsTestChangedFor(72), 1);
  EXPECT_EQ(McsTestChangedFor(73), -1);
}

// The application windows ask with their type codes: each has a bit of its
// own in the mask, so a window sees a change once and not again.
TEST_F(ItemServicesTest, WindowTypesHaveTheirOwnChangeBits) {
  // Asking for each type once brings its bit to zero before the item is written.
  for (int type : {201, 204, 217, 255}) McsTestChangedFor(type);
  EXPECT_EQ(McsTestChangedFor(204), 0);
  ASSERT_EQ(Put("main", "w", 4), 0);
  EXPECT_EQ(McsTestChangedFor(204), 1);
  EXPECT_EQ(McsTestChangedFor(204), 0);
  EXPECT_EQ(McsTestChangedFor(217), 1);  // untouched by 204's question
  EXPECT_EQ(McsTestChangedFor(201), 1);
  EXPECT_EQ(McsTestChangedFor(255), 1);
  EXPECT_EQ(McsTestChangedFor(0), 1);    // client 0 (bit 55) is not 201's bit 0
  EXPECT_EQ(McsTestChangedFor(256), -1);
}

TEST_F(ItemServicesTest, CountAndListItemsOfType) {
  ASSERT_EQ(Put("@REV3", "Setup", 8, 1, 85), 0);
  ASSERT_EQ(Put("@REV3", "Graph", 8, 1, 85), 0);
  ASSERT_EQ(Put("@REV3", "other", 8, 1, 5), 0);
  EXPECT_EQ(McsCountItemsOfType("@REV3", 85), 2);
  // A missing folder counts as holding no items and gives no error code.
  EXPECT_EQ(McsCountItemsOfType("nofolder", 85), 0);
  char records[kMaxListedItems][9];
  // The 0x55 pattern shows which records were written: two items match type 85, so the third
  // record must still hold it.
  std::memset(records, 0x55, sizeof records);
  ASSERT_EQ(McsListItemsOfType("@REV3", 85, records), 2);
  // The records come in name order, not in the order the items were created.
  EXPECT_STREQ(records[0], "Graph");
  EXPECT_STREQ(records[1], "Setup");
  EXPECT_EQ(records[2][0], 0x55);  // nothing written beyond
}

TEST_F(ItemServicesTest, ListingStopsAtThreeHundredRecords) {
  for (int i = 0; i < 310; ++i) ASSERT_EQ(Put("main", ("r" + std::to_string(i)).c_str(), 4, 1, 85), 0);
  // One record more than the limit serves as a guard. With 310 matching items the function must
  // stop at 300, return that number and leave the guard untouched.
  std::vector<char[9]> records(kMaxListedItems + 1);
  std::memset(records[kMaxListedItems], 0x55, 9);
  EXPECT_EQ(McsListItemsOfType("main", 85, records.data()), kMaxListedItems);
  EXPECT_EQ(records[kMaxListedItems][0], 0x55);
}

TEST_F(ItemServicesTest, FixedFolderNamesAndZeroItems) {
  struct Row {
    const char* name;
    int fixed;
  } rows[] = {{"main", 1}, {"system", 1}, {"library", 1}, {"Main", 0}, {"mains", 0}, {"", 0}, {"@REV3", 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(McsIsFixedFolderName(row.name), row.fixed);
  }
  ASSERT_EQ(Put("main", "z", 8, 9), 0);
  uint8_t* data = nullptr;
  // The item already exists with other content, so this checks that it is replaced and its bytes
  // are cleared.
  ASSERT_EQ(McsCreateZeroItem("main", "z", 7, 8, &data), 0);
  EXPECT_EQ(Read("main", "z"), std::vector<uint8_t>(8, 0));
  // A size of 6 is refused with 16, and the pointer is reset to null so that the caller cannot go
  // on using the data of the earlier call.
  EXPECT_EQ(McsCreateZeroItem("main", "z", 7, 6, &data), 16);
  EXPECT_EQ(data, nullptr);
  ASSERT_EQ(Put("system", "s", 4), 0);
  EXPECT_EQ(McsDeleteSystemItem("s"), 0);
  EXPECT_EQ(McsDeleteSystemItem("s"), 48);
}

// Status 38 covers an empty name and a bad character, 39 a name over eight characters and 35 a
// reserved name. A two-byte display letter is converted when it is the entire name; after "a" it
// is refused and the text stays as it was.
TEST_F(ItemServicesTest, VariableNameCheck) {
  struct Row {
    const char* name;
    int status;
    const char* after;
  } rows[] = {
      {"x", 0, "x"},
      {"abc_12", 0, "abc_12"},
      {"", 38, ""},
      {"1abc", 38, "1abc"},
      {"abcdefghi", 39, "abcdefghi"},
      {"sin", 35, "sin"},
      {"\xEC\xA1", 0, "A"},  // a display-page letter alone becomes ASCII
      {"\xED\xBA", 0, "z"},
      {"a\xEC\xA1", 38, "a\xEC\xA1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The check may rewrite the name in place, so it gets a writable copy of the literal.
    char buffer[16] = {};
    std::strcpy(buffer, row.name);
    EXPECT_EQ(McsCheckVarName(buffer), row.status);
    EXPECT_STREQ(buffer, row.after);
  }
  EXPECT_EQ(McsCheckVarName(nullptr), 38);
}

TEST_F(ItemServicesTest, SnapshotRestoresSystemWithItsOrderAndFlags) {
  // Both setup items must exist before a setup flag can be stored, and the restore reads the flags
  // back from them.
  ASSERT_EQ(McsWriteItem("system", "StupFLG1", 5, 40, nullptr), 0);
  ASSERT_EQ(McsWriteItem("@REV3", "StupFLG2", 5, 12, nullptr), 0);
  ASSERT_EQ(SysSetSetupFlag(2, 1), 0);
  ASSERT_EQ(Put("system", "b", 16, 2), 0);
  ASSERT_EQ(Put("system", "a", 8, 3), 0);
  const std::vector<std::string> names = Names("system");
  const std::vector<uint8_t> b = Read("system", "b");
  ASSERT_EQ(McsSnapshotSystem("@REV3", "snap"), 0);
  // Snapshot bytes: the area, the count, a zero word.
  const std::vector<uint8_t> snap = Read("@REV3", "snap");
  // Three entries of 20 bytes, data of 40, 16 and 8 bytes, and two closing words make 60 + 64 + 8
  // = 132 bytes. The count therefore sits at offset 124 and the zero word at 128.
  ASSERT_EQ(snap.size(), 3 * 20 + 40 + 16 + 8 + 8u);
  EXPECT_EQ(snap[snap.size() - 8], 3);
  EXPECT_EQ(std::vector<uint8_t>(snap.end() - 4, snap.end()), std::vector<uint8_t>(4, 0));

  // From here the folder is changed in four ways: an item removed, one added, a setup flag cleared
  // and an item locked. The restore must undo the first three, and the lock must not stop it.
  ASSERT_EQ(McsDeleteItem("system", "b"), 0);
  ASSERT_EQ(Put("system", "c", 400, 4), 0);
  ASSERT_EQ(SysSetSetupFlag(2, 0), 1 - 1);
  ASSERT_EQ(McsLockItem("system", "a"), 0);
  ASSERT_EQ(McsRestoreSystem("@REV3", "snap"), 0);
  EXPECT_EQ(Names("system"), names);
  EXPECT_EQ(Read("system", "b"), b);
  EXPECT_EQ(SysGetSetupFlag(2), 1);  // reloaded from the restored item
}

TEST_F(ItemServicesTest, SnapshotKeptInsideSystemStillRestores) {
  ASSERT_EQ(Put("system", "a", 8, 3), 0);
  ASSERT_EQ(McsSnapshotSystem("system", "snap"), 0);
  ASSERT_EQ(Put("system", "b", 8, 4), 0);
  McsRestoreSystem("system", "snap");  // setup items are missing: the reload fails, the folder is back
  // "b" came after the snapshot, and the snapshot does not contain itself, so both are gone once
  // the folder is put back.
  EXPECT_EQ(Names("system"), std::vector<std::string>{"a"});
}

TEST_F(ItemServicesTest, DamagedOrOversizedSnapshotChangesNothing) {
  ASSERT_EQ(Put("system", "a", 8, 3), 0);
  ASSERT_EQ(McsSnapshotSystem("@REV3", "snap"), 0);
  std::vector<uint8_t> bad = Read("@REV3", "snap");
  bad[12] = 0xFF;  // the entry's size runs past the area
  ASSERT_EQ(McsWriteItem("@REV3", "bad", 83, static_cast<uint32_t>(bad.size()), bad.data()), 0);
  // Four bytes cannot even hold the count and the zero word that close a snapshot.
  ASSERT_EQ(McsWriteItem("@REV3", "tiny", 83, 4, nullptr), 0);
  for (const char* name : {"bad", "tiny"}) {
    SCOPED_TRACE(name);
    // Comparing the arena before and after shows that the snapshot is checked in full before the
    // folder is touched; a refusal halfway would leave "system" partly replaced.
    const std::vector<uint8_t> before = storetest::ArenaBytesWithoutMask();
    EXPECT_EQ(McsRestoreSystem("@REV3", name), 255);
    EXPECT_EQ(storetest::ArenaBytesWithoutMask(), before);
  }
  EXPECT_EQ(McsRestoreSystem("@REV3", "none"), 48);
  // A snapshot larger than the room left.
  ASSERT_EQ(Put("system", "huge", 4000, 5), 0);
  ASSERT_EQ(McsSnapshotSystem("@REV3", "hsnap"), 0);
  ASSERT_EQ(McsDeleteItem("system", "huge"), 0);
  // Leaves roughly 1000 bytes free, too few to bring back the 4000-byte item. The mask rounds the
  // filler's size down to a multiple of four.
  ASSERT_EQ(Put("main", "filler", static_cast<uint32_t>(Free() - 1000) & ~3u), 0);
  const std::vector<uint8_t> before = storetest::ArenaBytesWithoutMask();
  EXPECT_EQ(McsRestoreSystem("@REV3", "hsnap"), kNoRoomToRestore);
  EXPECT_EQ(storetest::ArenaBytesWithoutMask(), before);
}

}  // namespace
