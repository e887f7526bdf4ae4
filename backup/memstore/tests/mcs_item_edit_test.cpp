/*
 * Checks edits inside single items: deleting, inserting, removing, overwriting and reading bytes,
 * together with the lock, run and open marks that forbid them. Growing or shrinking an item shifts
 * other data in the arena, so the fixture surrounds the edited item "m" with neighbours whose
 * contents are compared afterwards. Refused edits are checked against a snapshot of the arena. The
 * last tests cover the change mark and the outputs of a failed lookup.
 */
#include <gtest/gtest.h>

#include <functional>

#include "backup/memstore/store/mcs_change_mask.h"
#include "backup/memstore/store/mcs_folder_slots.h"
#include "backup/memstore/tests/store_fixture.h"

namespace {

using namespace memstore;
using storetest::Pattern;
using storetest::StoreTest;

// Takes the first vector by value, so callers can reuse their expected data after the call.
std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// "m" lies between "a" and "z" in its folder, with further items in "@APLWORK" and "main". A shift
// by the wrong distance or in the wrong range therefore damages at least one known pattern.
class ItemEditTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_EQ(McsCreateFolder("f", nullptr), 0);
    ASSERT_EQ(Put("@APLWORK", "w", 8, 1), 0);
    ASSERT_EQ(Put("f", "a", 8, 2), 0);
    ASSERT_EQ(Put("f", "m", 16, 3), 0);
    ASSERT_EQ(Put("f", "z", 12, 4), 0);
    ASSERT_EQ(Put("main", "k", 4, 5), 0);
  }
  // Leaves out "m", whose expected contents differ per test. It can only be used while the other
  // four items still exist.
  void ExpectOthersIntact() {
    EXPECT_EQ(Read("@APLWORK", "w"), Pattern(8, 1));
    EXPECT_EQ(Read("f", "a"), Pattern(8, 2));
    EXPECT_EQ(Read("f", "z"), Pattern(12, 4));
    EXPECT_EQ(Read("main", "k"), Pattern(4, 5));
  }
};

TEST_F(ItemEditTest, DeleteFirstMiddleLast) {
  const uint32_t top = TopOfData();
  ASSERT_EQ(McsDeleteItem("f", "m"), 0);
  // The top falls by 36: 16 bytes of data plus 20 of overhead for the item.
  EXPECT_EQ(TopOfData(), top - 36);
  EXPECT_EQ(Names("f"), (std::vector<std::string>{"a", "z"}));
  ASSERT_EQ(McsDeleteItem("f", "a"), 0);
  EXPECT_EQ(Read("f", "z"), Pattern(12, 4));
  ASSERT_EQ(McsDeleteItem("f", "z"), 0);
  EXPECT_EQ(Names("f").size(), 0u);
  EXPECT_EQ(Read("@APLWORK", "w"), Pattern(8, 1));
  EXPECT_EQ(Read("main", "k"), Pattern(4, 5));
  EXPECT_EQ(McsDeleteItem("f", "z"), kItemNotFound);
  EXPECT_EQ(McsDeleteItem("nofolder", "z"), kFolderNotFound);
  // Works only because all three items are gone; a folder with items refuses deletion.
  ASSERT_EQ(McsDeleteFolder("f"), 0);
}

TEST_F(ItemEditTest, InsertBytes) {
  // Splits the 16 bytes at offset 4, giving 4 old bytes, 8 fill bytes and the 12 remaining old
  // ones, 24 in all.
  ASSERT_EQ(McsInsertBytes("f", "m", 4, 8, 0xAB), 0);
  const std::vector<uint8_t> old = Pattern(16, 3);
  std::vector<uint8_t> expected(old.begin(), old.begin() + 4);
  expected.insert(expected.end(), 8, 0xAB);
  expected.insert(expected.end(), old.begin() + 4, old.end());
  EXPECT_EQ(Read("f", "m"), expected);

  const std::vector<uint8_t> tail = Pattern(4, 77);
  ASSERT_EQ(McsInsertData("f", "m", 24, 4, tail.data()), 0);  // offset = size appends
  EXPECT_EQ(Read("f", "m"), Concat(expected, tail));
  // Offset 0 pushes the whole item back. The size has gone from 24 to 28 with the append and
  // reaches 32 here.
  ASSERT_EQ(McsInsertData("f", "m", 0, 4, tail.data()), 0);
  EXPECT_EQ(Read("f", "m"), Concat(tail, Concat(expected, tail)));
  EXPECT_EQ(McsInsertBytes("f", "m", 0, 0, 0), 0);  // count 0 does nothing
  ExpectOthersIntact();
}

TEST_F(ItemEditTest, RemoveBytes) {
  const std::vector<uint8_t> old = Pattern(16, 3);
  // Cuts offsets 4 to 11, so old bytes 0 to 3 and 12 to 15 close up into 8 bytes.
  ASSERT_EQ(McsRemoveBytes("f", "m", 4, 8), 0);
  std::vector<uint8_t> expected(old.begin(), old.begin() + 4);
  expected.insert(expected.end(), old.begin() + 12, old.end());
  EXPECT_EQ(Read("f", "m"), expected);
  // The range ends exactly at the new size of 8, so nothing follows it that would have to move
  // down.
  ASSERT_EQ(McsRemoveBytes("f", "m", 4, 4), 0);  // the tail
  EXPECT_EQ(Read("f", "m"), std::vector<uint8_t>(old.begin(), old.begin() + 4));
  EXPECT_EQ(McsRemoveBytes("f", "m", 0, 0), 0);
  ExpectOthersIntact();
}

// A removal of the full size is a deletion only from offset 0. From offset 4 it would end at 20,
// past the 16 bytes, and must fail without deleting anything.
TEST_F(ItemEditTest, RemoveWholeItem) {
  EXPECT_EQ(McsRemoveBytes("f", "m", 4, 16), kRemoveRangePastEnd);  // whole size at a non-zero offset
  EXPECT_EQ(Names("f").size(), 3u);
  ASSERT_EQ(McsRemoveBytes("f", "m", 0, 16), 0);  // at offset 0 it deletes the item
  EXPECT_EQ(Names("f"), (std::vector<std::string>{"a", "z"}));
  ExpectOthersIntact();
}

TEST_F(ItemEditTest, WriteAndReadBytes) {
  const std::vector<uint8_t> patch = Pattern(8, 50);
  ASSERT_EQ(McsWriteItemBytes("f", "m", 4, 8, patch.data()), 0);
  std::vector<uint8_t> expected = Pattern(16, 3);
  std::copy(patch.begin(), patch.end(), expected.begin() + 4);
  EXPECT_EQ(Read("f", "m"), expected);
  // Reads need no multiple of 4: 6 bytes from offset 10 end exactly at 16. Inserting 6 bytes, by
  // contrast, is refused with kBadSize.
  std::vector<uint8_t> got(6);
  ASSERT_EQ(McsReadItemBytes("f", "m", 10, 6, got.data()), 0);
  EXPECT_EQ(got, std::vector<uint8_t>(expected.begin() + 10, expected.end()));
  ExpectOthersIntact();
}

// Fixes which code wins when several limits are broken. For reads and writes a count above the
// item size is reported first, then an offset at or past the end, then a range that runs over: 12
// + 8 = 20 is more than 16. Insertion differs in that an offset equal to the size is allowed.
TEST_F(ItemEditTest, RangeCodes) {
  uint8_t buffer[64] = {};
  struct Row {
    const char* what;
    std::function<int()> op;
    int status;
  };
  // Item "m" has 16 bytes.
  const Row rows[] = {
      {"insert count 6", [] { return McsInsertBytes("f", "m", 0, 6, 0); }, kBadSize},
      {"insert offset past end", [] { return McsInsertBytes("f", "m", 20, 4, 0); }, kInsertOffsetPastEnd},
      {"insert missing item", [] { return McsInsertBytes("f", "q", 0, 4, 0); }, kItemNotFound},
      {"insert missing folder", [] { return McsInsertBytes("g", "m", 0, 4, 0); }, kFolderNotFound},
      {"insert huge count", [] { return McsInsertBytes("f", "m", 0, 0x7FFFFFFC, 0); }, kNoRoomToInsert},
      {"remove count 2", [] { return McsRemoveBytes("f", "m", 0, 2); }, kBadRemoveCount},
      {"remove offset past end", [] { return McsRemoveBytes("f", "m", 20, 4); }, kRemoveOffsetPastEnd},
      {"remove range past end", [] { return McsRemoveBytes("f", "m", 8, 12); }, kRemoveRangePastEnd},
      {"remove more than all", [] { return McsRemoveBytes("f", "m", 0, 20); }, kRemoveRangePastEnd},
      {"remove wrapping range", [] { return McsRemoveBytes("f", "m", 8, 0xFFFFFFFC); }, kRemoveRangePastEnd},
      {"remove missing", [] { return McsRemoveBytes("f", "q", 0, 4); }, kItemNotFound},
      {"write count too large", [&] { return McsWriteItemBytes("f", "m", 0, 20, buffer); }, kWriteCountTooLarge},
      {"write offset at end", [&] { return McsWriteItemBytes("f", "m", 16, 4, buffer); }, kWriteOffsetPastEnd},
      {"write range past end", [&] { return McsWriteItemBytes("f", "m", 12, 8, buffer); }, kWriteRangePastEnd},
      {"write wrapping range", [&] { return McsWriteItemBytes("f", "m", 12, 0xFFFFFFF8, buffer); }, kWriteCountTooLarge},
      {"read count too large", [&] { return McsReadItemBytes("f", "m", 0, 20, buffer); }, kReadCountTooLarge},
      {"read offset at end", [&] { return McsReadItemBytes("f", "m", 16, 4, buffer); }, kReadOffsetPastEnd},
      {"read range past end", [&] { return McsReadItemBytes("f", "m", 12, 8, buffer); }, kReadRangePastEnd},
      {"read missing", [&] { return McsReadItemBytes("f", "q", 0, 4, buffer); }, kItemNotFound},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const std::vector<uint8_t> before = storetest::ArenaBytesWithoutMask();
    EXPECT_EQ(r.op(), r.status);
    EXPECT_EQ(storetest::Check(), 0);
    EXPECT_EQ(storetest::ArenaBytesWithoutMask(), before);
  }
}

// The marks differ in strength. A lock stops changes but not reads, the run mark also stops
// locking, and the open mark stops reads and unlocking as well.
TEST_F(ItemEditTest, LocksAndInUseMarks) {
  uint8_t buffer[16] = {};
  ASSERT_EQ(McsLockItem("f", "m"), 0);
  EXPECT_EQ(McsDeleteItem("f", "m"), kItemLocked);
  EXPECT_EQ(McsInsertBytes("f", "m", 0, 4, 0), kItemLocked);
  EXPECT_EQ(McsRemoveBytes("f", "m", 0, 4), kItemLocked);
  EXPECT_EQ(McsWriteItemBytes("f", "m", 0, 4, buffer), kItemLocked);
  EXPECT_EQ(Put("f", "m", 16), kItemLocked);
  EXPECT_EQ(McsReadItemBytes("f", "m", 0, 4, buffer), 0);  // reading a locked item is fine
  // The lock has to go before the run mark is tried, so that the next refusals are due to that
  // mark alone.
  ASSERT_EQ(McsUnlockItem("f", "m"), 0);

  // The run mark blocks changes and locking but not reading.
  McsSetRunMark("f", "m");
  EXPECT_EQ(McsDeleteItem("f", "m"), kItemInUse);
  EXPECT_EQ(McsLockItem("f", "m"), kItemInUse);
  EXPECT_EQ(McsWriteItemBytes("f", "m", 0, 4, buffer), kItemInUse);
  EXPECT_EQ(McsReadItemBytes("f", "m", 0, 4, buffer), 0);
  McsClearRunMark("f", "m");

  // The open mark blocks reading too.
  ASSERT_EQ(McsSetItemFlags("f", "m", kItemFlagOpen), 0);
  EXPECT_EQ(McsReadItemBytes("f", "m", 0, 4, buffer), kItemInUse);
  EXPECT_EQ(McsUnlockItem("f", "m"), kItemInUse);
  McsClearOpenMark("f", "m");
  // Starts from a value other than 0, so the check below proves that the call stored the flags.
  uint8_t flags = 0xFF;
  ASSERT_EQ(McsGetItemFlags("f", "m", &flags), 0);
  EXPECT_EQ(flags, 0);
  EXPECT_EQ(McsDeleteItem("f", "m"), 0);
  // Marks on absent items do nothing.
  McsSetRunMark("f", "nothere");
  McsClearOpenMark("nofolder", "m");
  // Unlike setting or clearing a mark, locking an absent item reports an error.
  EXPECT_EQ(McsLockItem("f", "nothere"), kItemNotFound);
}

// Puts one obstacle on each item of "f": "a" is locked, "m" is running and "z" is open. Every row
// must return the code of its obstacle and leave the arena bytes as they were.
TEST_F(ItemEditTest, LockedAndInUseRefusalsChangeNothing) {
  ASSERT_EQ(McsLockItem("f", "a"), 0);
  McsSetRunMark("f", "m");
  ASSERT_EQ(McsSetItemFlags("f", "z", kItemFlagOpen), 0);
  uint8_t buffer[16] = {};
  struct Row {
    const char* what;
    std::function<int()> op;
    int status;
  };
  // Removing 16 bytes at offset 0 would delete "m" entirely, so that row shows that the in-use
  // test also guards the path where a removal turns into a deletion.
  const Row rows[] = {
      {"replace locked", [&] { return McsWriteItem("f", "a", 5, 32, buffer); }, kItemLocked},
      {"delete locked", [] { return McsDeleteItem("f", "a"); }, kItemLocked},
      {"grow locked", [] { return McsInsertBytes("f", "a", 0, 4, 0); }, kItemLocked},
      {"shrink locked", [] { return McsRemoveBytes("f", "a", 0, 4); }, kItemLocked},
      {"replace running", [&] { return McsWriteItem("f", "m", 5, 4, buffer); }, kItemInUse},
      {"delete running", [] { return McsDeleteItem("f", "m"); }, kItemInUse},
      {"grow running", [] { return McsInsertBytes("f", "m", 4, 4, 0); }, kItemInUse},
      {"shrink running", [] { return McsRemoveBytes("f", "m", 0, 16); }, kItemInUse},
      {"write into running", [&] { return McsWriteItemBytes("f", "m", 0, 4, buffer); }, kItemInUse},
      {"delete open", [] { return McsDeleteItem("f", "z"); }, kItemInUse},
      {"read open", [&] { return McsReadItemBytes("f", "z", 0, 4, buffer); }, kItemInUse},
      {"lock open", [] { return McsLockItem("f", "z"); }, kItemInUse},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const std::vector<uint8_t> before = storetest::ArenaBytesWithoutMask();
    EXPECT_EQ(r.op(), r.status);
    EXPECT_EQ(storetest::Check(), 0);
    EXPECT_EQ(storetest::ArenaBytesWithoutMask(), before);
  }
}

// The marks are spread over two folders to show that the call walks the whole store. On "z" only
// the run bit may go; its lock and selection must stay.
TEST_F(ItemEditTest, ClearAllRunMarks) {
  McsSetRunMark("f", "a");
  McsSetRunMark("main", "k");
  ASSERT_EQ(McsSetItemFlags("f", "z", kItemFlagRun | kItemFlagLocked | kItemFlagSelection), 0);
  McsClearAllRunMarks();
  uint8_t flags = 0;
  McsGetItemFlags("f", "a", &flags);
  EXPECT_EQ(flags, 0);
  McsGetItemFlags("main", "k", &flags);
  EXPECT_EQ(flags, 0);
  McsGetItemFlags("f", "z", &flags);
  EXPECT_EQ(flags, kItemFlagLocked | kItemFlagSelection);
}

TEST_F(ItemEditTest, ReadDoesNotMarkChanged) {
  uint8_t buffer[4];
  // Clears what the setup left behind; without this the 0 expected after the reads could not be
  // told from an old mark.
  McsTestAndClearChanged(0);
  ASSERT_EQ(McsReadItemBytes("f", "m", 0, 4, buffer), 0);
  ASSERT_EQ(McsFindItem("f", "m", nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(McsTestAndClearChanged(0), 0);
  // Writes back the bytes just read. The item's contents stay the same, yet the write still counts
  // as a change.
  ASSERT_EQ(McsWriteItemBytes("f", "m", 0, 4, buffer), 0);
  EXPECT_EQ(McsTestAndClearChanged(0), 1);
}

// The outputs start with nonzero values, and the pointers with a dummy address that is never
// followed, so the zeros after the failure must come from the call. Callers can thus test the
// outputs without finding leftovers of an earlier lookup.
TEST_F(ItemEditTest, FindItemZeroesOutputsOnFailure) {
  uint8_t type = 9;
  McsDirEntry* entry = reinterpret_cast<McsDirEntry*>(1);
  uint8_t* data = reinterpret_cast<uint8_t*>(1);
  uint32_t size = 9;
  EXPECT_EQ(McsFindItem("f", "nothere", &type, &entry, &data, &size), kItemNotFound);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(entry, nullptr);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, 0u);
  ASSERT_EQ(McsFindItem("f", "z", &type, &entry, &data, &size), 0);
  // Put was given no type in the setup, and its default is 5.
  EXPECT_EQ(type, 5);
  EXPECT_EQ(size, 12u);
  EXPECT_EQ(std::vector<uint8_t>(data, data + size), Pattern(12, 4));
  EXPECT_EQ(entry->FolderIndex(), 3);
}

}  // namespace
