/*
 * Checks the two ways the store records that something changed or moved. The change mask in the
 * header has 128 bits, one per client: a change sets them all, and a client reads and clears its
 * own. The tracked position, also in the header, is the address of one byte, and McsMoveBytes
 * adjusts it when the block around it moves. Both live in the arena, so the tests read them back
 * from the header after each operation.
 */
#include <gtest/gtest.h>

#include "backup/memstore/store/mcs_change_mask.h"
#include "backup/memstore/store/mcs_folder_slots.h"
#include "backup/memstore/store/mcs_move_bytes.h"
#include "backup/memstore/tests/store_fixture.h"

namespace {

using namespace memstore;
using storetest::StoreTest;

TEST_F(StoreTest, TestAndClearChangedPerClient) {
  EXPECT_EQ(McsTestAndClearChanged(0), 0);
  McsMarkChanged();
  // Both ends of the mask and the two sides of the border between its first words, 31 and 32.
  for (int bit : {0, 31, 32, 55, 127}) {
    SCOPED_TRACE(bit);
    EXPECT_EQ(McsTestAndClearChanged(bit), 1);
    EXPECT_EQ(McsTestAndClearChanged(bit), 0);
  }
  EXPECT_EQ(McsTestAndClearChanged(1), 1);  // other clients keep their bit
  EXPECT_EQ(McsTestAndClearChanged(128), -1);
  EXPECT_EQ(McsTestAndClearChanged(-1), -1);
}

TEST_F(StoreTest, ChangeMaskLayoutAndSaveRestore) {
  McsMarkChanged();
  // Bit 33 is 33 - 32 = 1 in the second word, which leaves 0xFFFFFFFD there.
  McsTestAndClearChanged(33);  // word 1, bit 1
  const uint8_t* mask = McsArenaBase()->bytes + kHeaderChangeMask;
  EXPECT_EQ(LoadLe32(mask + 4), 0xFFFFFFFDu);
  EXPECT_EQ(LoadLe32(mask), 0xFFFFFFFFu);

  uint8_t saved[16];
  McsSaveChangeMask(saved);
  McsTestAndClearChanged(0);
  // The saved copy dates from after bit 33 was cleared and before bit 0 was, so restoring sets bit
  // 0 again and leaves bit 33 clear.
  McsRestoreChangeMask(saved);
  EXPECT_EQ(McsTestAndClearChanged(0), 1);
  EXPECT_EQ(McsTestAndClearChanged(33), 0);
}

TEST_F(StoreTest, ChangeSnapshotPutsTheMaskBack) {
  McsChangeSnapshot empty;
  McsChangeSnapshot snapshot;
  EXPECT_TRUE(empty == snapshot);
  snapshot.Capture();
  EXPECT_TRUE(empty == snapshot);  // a new store's mask is clear
  // Bookkeeping writes that must not count as changes.
  ASSERT_EQ(Put("@LOCAL1", "frame", 8), 0);
  // The write above marked a change for all clients. Putting back the clear mask captured before
  // it hides that write from them; without this, client 7 would read 1.
  snapshot.Restore();
  EXPECT_EQ(McsTestAndClearChanged(7), 0);
  McsMarkChanged();
  McsChangeSnapshot marked;
  marked.Capture();
  EXPECT_FALSE(marked == empty);
}

TEST_F(StoreTest, TrackedPositionFollowsItsByteThroughMoves) {
  ASSERT_EQ(McsCreateFolder("low", nullptr), 0);  // index 3: its area lies below "main"
  ASSERT_EQ(Put("main", "prog", 32, 4), 0);
  uint8_t* data = nullptr;
  ASSERT_EQ(McsFindItem("main", "prog", nullptr, nullptr, &data, nullptr), 0);
  const uint8_t marked = data[13];
  SetHeaderWord(kHeaderTrackedPosition, AddressOf(OffsetOfPointer(data + 13)));
  // Finds the byte through the header each time, because data points to the old place once the
  // item has moved.
  const auto trackedByte = [] { return LiveBytes()[OffsetOf(HeaderWord(kHeaderTrackedPosition))]; };

  // The new item takes a 20-byte entry and 40 bytes of data, hence the shift of 60.
  ASSERT_EQ(Put("low", "x", 40, 5), 0);  // moves "main" up by 60
  EXPECT_EQ(OffsetOf(HeaderWord(kHeaderTrackedPosition)), OffsetOfPointer(data + 13) + 60);
  EXPECT_EQ(trackedByte(), marked);
  ASSERT_EQ(Put("main", "a", 4, 6), 0);  // an entry and data before it in the same folder
  EXPECT_EQ(trackedByte(), marked);
  // Bytes inserted at the start of the item push the marked byte up, and the position must go with
  // it.
  ASSERT_EQ(McsInsertBytes("main", "prog", 0, 8, 0), 0);
  EXPECT_EQ(trackedByte(), marked);
  ASSERT_EQ(McsDeleteItem("low", "x"), 0);
  EXPECT_EQ(trackedByte(), marked);
  ASSERT_EQ(McsRemoveBytes("main", "prog", 0, 4), 0);
  EXPECT_EQ(trackedByte(), marked);
  ASSERT_EQ(Put("@APLWORK", "w", 16, 7), 0);  // above: nothing of "main" moves
  EXPECT_EQ(trackedByte(), marked);
}

TEST_F(StoreTest, MoveBytesTracksFirstToOnePastLast) {
  // The store is empty, so the offsets from 2999 on lie in free space and can be overwritten
  // without harming a folder or an item.
  uint8_t* b = McsArenaBase()->bytes;
  struct Row {
    uint32_t source, destination, length, tracked, expected;
  };
  // The position moves along when source <= tracked <= source + length. The upper end counts, so a
  // position just behind the last byte, 3040 here, moves too and 3041 does not.
  const Row rows[] = {
      {3000, 3100, 40, 2999, 2999},  // before the range
      {3000, 3100, 40, 3000, 3100},  // first byte
      {3000, 3100, 40, 3039, 3139},  // last byte
      {3000, 3100, 40, 3040, 3140},  // one past the end
      {3000, 3100, 40, 3041, 3041},
      {3100, 3000, 40, 3100, 3000},  // downward moves alike
      {3100, 3000, 40, 3140, 3040},
      {3100, 3000, 40, 3099, 3099},
      {3000, 3004, 400, 3200, 3204},  // overlapping
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.source) + "->" + std::to_string(r.destination) + " at " + std::to_string(r.tracked));
    for (uint32_t i = 0; i < r.length; ++i) b[r.source + i] = static_cast<uint8_t>(i + 1);
    SetHeaderWord(kHeaderTrackedPosition, AddressOf(r.tracked));
    McsMoveBytes(b + r.source, b + r.destination, r.length);
    EXPECT_EQ(OffsetOf(HeaderWord(kHeaderTrackedPosition)), r.expected);
    // In the last row source and destination share 396 bytes, so a plain forward copy would repeat
    // the first bytes and fail here.
    for (uint32_t i = 0; i < r.length; ++i) ASSERT_EQ(b[r.destination + i], static_cast<uint8_t>(i + 1)) << i;
  }
  // A cleared tracked position (0) never moves; ranges outside the arena
  // move nothing.
  SetHeaderWord(kHeaderTrackedPosition, 0);
  McsMoveBytes(b + 2400, b + 2500, 100);
  EXPECT_EQ(HeaderWord(kHeaderTrackedPosition), 0u);
  // Just 16 bytes are left from this source to the arena's end, so a move of 100 is refused as a
  // whole.
  McsMoveBytes(b + 0x7FFF0, b + 3000, 100);
  uint8_t outside[8] = {};
  McsMoveBytes(outside, b + 3000, 8);
  // The 1 comes from the last row of the table; a refused move that had copied something would
  // have replaced it.
  EXPECT_EQ(b[3000], 1);
  std::memset(b + 2400, 0, 1000);
}

}  // namespace
