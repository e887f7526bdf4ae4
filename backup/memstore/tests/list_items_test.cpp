// List and matrix items: exact byte layouts of the header, the element
// words and the element data, and every refusal leaving the store as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/memstore/tests/store_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first, whatever the host's byte order: 0x0100000C becomes 0C 00 00 01.
void AppendLe32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Expected item bytes: two header half-words, the words, then the data.
Bytes Layout(uint16_t first, uint16_t second, const std::vector<uint32_t>& words, const Bytes& data) {
  // For a list the half-words are the element count and 0; for a matrix they are the rows and the
  // columns. A list of three elements therefore starts 03 00 00 00.
  Bytes b = {static_cast<uint8_t>(first), static_cast<uint8_t>(first >> 8), static_cast<uint8_t>(second),
             static_cast<uint8_t>(second >> 8)};
  // One word per element: the top byte holds a kind bit and the low 24 bits the element's offset,
  // counted from the start of the data behind the words. 0x0100000C is an element with kind bit
  // 0x01 at data offset 12.
  for (uint32_t w : words) AppendLe32(b, w);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

// Base for the list and matrix tests. They compare whole items with Layout, so a wrong count, kind
// bit, offset or data byte shows up, and they send failing calls through ExpectRefused.
class ListTest : public storetest::StoreTest {
 protected:
  // Runs an operation that must fail with `status` and leave the store as
  // it was, and checks the arena afterwards.
  void ExpectRefused(int status, const std::function<int()>& operation) {
    // The copy has to be taken before the operation runs; a status alone would not show a
    // half-finished change.
    const Bytes before = storetest::ArenaBytesWithoutMask();
    EXPECT_EQ(operation(), status);
    EXPECT_EQ(storetest::ArenaBytesWithoutMask(), before)
        << storetest::FirstDifference(before, storetest::ArenaBytesWithoutMask());
    storetest::Check();
  }
};

// Three elements of 12 bytes get the offsets 0, 12 and 24 and 36 zero bytes of data. The kind
// given to the call is not the stored bit: 1 is stored as 0x01, but 5 is stored as 0x04.
TEST_F(ListTest, CreateWritesCountWordsAndZeroedData) {
  ASSERT_EQ(McsCreateList("main", "L", 12, 3, 1), 0);
  EXPECT_EQ(Read("main", "L"), Layout(3, 0, {0x01000000, 0x0100000C, 0x01000018}, Bytes(36, 0)));
  uint8_t type = 0;
  McsFindItem("main", "L", &type, nullptr, nullptr, nullptr);
  EXPECT_EQ(type, 10);
  ASSERT_EQ(McsCreateList("main", "T", 8, 2, 5), 0);
  EXPECT_EQ(Read("main", "T"), Layout(2, 0, {0x04000000, 0x04000008}, Bytes(16, 0)));
}

TEST_F(ListTest, EmptyListThenInsertAtZero) {
  ASSERT_EQ(McsCreateList("main", "L", 12, 0, 1), 0);
  EXPECT_EQ(Read("main", "L"), Layout(0, 0, {}, {}));
  // Starts at 0xFF so that the 0 expected below proves the call wrote its result.
  uint8_t kinds = 0xFF;
  EXPECT_EQ(McsListKinds("main", "L", &kinds), 0);
  EXPECT_EQ(kinds, 0);
  // Index 0 equals the count of the empty list, so this insert is also an append.
  ASSERT_EQ(McsInsertListElement("main", "L", 12, 0, 2), 0);
  EXPECT_EQ(Read("main", "L"), Layout(1, 0, {0x02000000}, Bytes(12, 0)));
}

TEST_F(ListTest, GrowingAnElementMovesTheLaterOnesOnly) {
  ASSERT_EQ(McsCreateList("main", "L", 4, 3, 5), 0);
  const uint8_t a[4] = {'a', 0, 0, 0};
  const uint8_t c[4] = {'c', 0, 0, 0};
  ASSERT_EQ(McsSetListElement("main", "L", 4, 0, 5, a), 0);
  ASSERT_EQ(McsSetListElement("main", "L", 4, 2, 5, c), 0);
  const uint8_t big[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  // Element 1 grows from 4 to 12 bytes. Element 0 keeps offset 0, while element 2 moves up by the
  // 8 added bytes, from offset 8 to 16 (0x10), and takes its data along.
  ASSERT_EQ(McsSetListElement("main", "L", 12, 1, 1, big), 0);
  Bytes data = {'a', 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 'c', 0, 0, 0};
  EXPECT_EQ(Read("main", "L"), Layout(3, 0, {0x04000000, 0x01000004, 0x04000010}, data));
  uint8_t kinds = 0;
  EXPECT_EQ(McsListKinds("main", "L", &kinds), 0);
  // The kind bits of all elements joined by OR: 0x04 from the outer two and 0x01 from the middle
  // one.
  EXPECT_EQ(kinds, 0x05);

  // Shrinking back.
  ASSERT_EQ(McsResizeListElement("main", "L", 4, 1, 5), 0);
  data = {'a', 0, 0, 0, 1, 2, 3, 4, 'c', 0, 0, 0};
  EXPECT_EQ(Read("main", "L"), Layout(3, 0, {0x04000000, 0x04000004, 0x04000008}, data));

  uint8_t out[4] = {};
  int kind = 0;
  EXPECT_EQ(McsGetListElement("main", "L", 4, 2, &kind, out), 0);
  EXPECT_EQ(out[0], 'c');
  EXPECT_EQ(kind, 5);
  // Asking for 8 bytes of a 4-byte element is an error of its own, so the caller's 4-byte buffer
  // is not overrun by a wrong size.
  EXPECT_EQ(McsGetListElement("main", "L", 8, 2, &kind, out), kElementSmaller);
}

TEST_F(ListTest, InsertAndDeleteInTheMiddle) {
  ASSERT_EQ(McsCreateList("main", "L", 4, 2, 1), 0);
  const uint8_t x[4] = {9, 9, 9, 9};
  ASSERT_EQ(McsSetListElement("main", "L", 4, 1, 1, x), 0);
  // The new element takes index 1 at offset 4 with 8 zero bytes. The old element 1 becomes element
  // 2 and moves from offset 4 to 12.
  ASSERT_EQ(McsInsertListElement("main", "L", 8, 1, 2), 0);
  Bytes data = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 9, 9};
  EXPECT_EQ(Read("main", "L"), Layout(3, 0, {0x01000000, 0x02000004, 0x0100000C}, data));
  // An index equal to the count is allowed. Kind 18 is stored as bit 0x10, and the offset is the
  // former data length, 16.
  ASSERT_EQ(McsInsertListElement("main", "L", 4, 3, 18), 0);  // append
  data.insert(data.end(), 4, 0);
  EXPECT_EQ(Read("main", "L"), Layout(4, 0, {0x01000000, 0x02000004, 0x0100000C, 0x10000010}, data));
  // Takes out a word and 8 data bytes, so the two later elements drop from offsets 12 and 16 to 4
  // and 8.
  ASSERT_EQ(McsDeleteListElement("main", "L", 1), 0);
  data = {0, 0, 0, 0, 9, 9, 9, 9, 0, 0, 0, 0};
  EXPECT_EQ(Read("main", "L"), Layout(3, 0, {0x01000000, 0x01000004, 0x10000008}, data));
  // Indexes refer to the list as it stands after the previous delete, so 2, 0, 0 empties a list of
  // three. The item itself stays, with count 0.
  ASSERT_EQ(McsDeleteListElement("main", "L", 2), 0);
  ASSERT_EQ(McsDeleteListElement("main", "L", 0), 0);
  ASSERT_EQ(McsDeleteListElement("main", "L", 0), 0);
  EXPECT_EQ(Read("main", "L"), Layout(0, 0, {}, {}));
}

// Each call breaks one rule on a store that is otherwise in order. Sizes must be nonzero multiples
// of 4, the count at most 9999, and the kind one that is known. Status 48 is for a missing item
// and 50 for a locked one.
TEST_F(ListTest, RefusalsLeaveTheStoreAsItWas) {
  ASSERT_EQ(McsCreateList("main", "L", 4, 2, 1), 0);
  ASSERT_EQ(Put("main", "notlist", 8), 0);
  ExpectRefused(kElementSizeRefused, [] { return McsCreateList("main", "M", 6, 2, 1); });
  ExpectRefused(kElementSizeRefused, [] { return McsCreateList("main", "M", 0, 2, 1); });
  ExpectRefused(kIndexOutOfRange, [] { return McsCreateList("main", "M", 4, 10000, 1); });
  ExpectRefused(kElementKindRefused, [] { return McsCreateList("main", "M", 4, 2, 3); });
  // 1300 elements of 400 bytes are 520000 bytes of data; with 5200 bytes of words and the 4-byte
  // header that is 525204, more than the whole arena of 524288.
  ExpectRefused(memstore::kNoRoomForItem, [] { return McsCreateList("main", "M", 400, 1300, 1); });
  ExpectRefused(kNotListOrMatrix, [] { return McsInsertListElement("main", "notlist", 4, 0, 1); });
  ExpectRefused(48, [] { return McsInsertListElement("main", "none", 4, 0, 1); });
  // The list has two elements, so 2 would append and 3 is the first index past that.
  ExpectRefused(kIndexOutOfRange, [] { return McsInsertListElement("main", "L", 4, 3, 1); });
  ExpectRefused(kElementSizeRefused, [] { return McsInsertListElement("main", "L", 5, 0, 1); });
  ExpectRefused(kElementKindRefused, [] { return McsInsertListElement("main", "L", 4, 0, 7); });
  ExpectRefused(kIndexOutOfRange, [] { return McsDeleteListElement("main", "L", 2); });
  ExpectRefused(kIndexOutOfRange, [] { return McsResizeListElement("main", "L", 8, 2, 1); });
  ExpectRefused(kElementSizeRefused, [] { return McsResizeListElement("main", "L", 7, 0, 1); });
  ExpectRefused(kIndexOutOfRange, [] { return McsLocateListElement("main", "L", 2, nullptr, nullptr, nullptr); });
  // 0x80000 is a multiple of 4, so the size rule lets it through and the room check has to refuse
  // it.
  ExpectRefused(kNoRoomForElement, [] { return McsResizeListElement("main", "L", 0x80000, 0, 1); });
  // From here on the item is locked. The calls below have valid arguments, so the lock is the one
  // reason left to refuse them.
  ASSERT_EQ(McsLockItem("main", "L"), 0);
  const uint8_t v[4] = {1, 2, 3, 4};
  ExpectRefused(50, [&] { return McsSetListElement("main", "L", 4, 0, 1, v); });
  ExpectRefused(50, [] { return McsInsertListElement("main", "L", 4, 0, 1); });
  ExpectRefused(50, [] { return McsDeleteListElement("main", "L", 0); });
}

TEST_F(ListTest, FullListRefusesAnotherElement) {
  // 9999 elements take 4 + 9999 * 8 = 79996 bytes, far less than the arena holds, so the refusal
  // comes from the count limit and not from lack of room.
  ASSERT_EQ(McsCreateList("main", "L", 4, 9999, 1), 0);
  ExpectRefused(kIndexOutOfRange, [] { return McsInsertListElement("main", "L", 4, 0, 1); });
}

// Items whose words contradict their size. Row one claims 50 words, 200 bytes, in a 20-byte item;
// row two points to offset 256 in 8 bytes of data; row three has its second offset below its
// first. A call that trusted these words would read or move bytes outside the item.
TEST_F(ListTest, DamagedWordsAreRefusedNotFollowed) {
  struct Row {
    const char* what;
    Bytes item;
  } rows[] = {
      {"count beyond the item", Layout(50, 0, {0x01000000}, Bytes(12, 0))},
      {"offset past the data", Layout(2, 0, {0x01000000, 0x01000100}, Bytes(8, 0))},
      {"offsets falling", Layout(2, 0, {0x01000008, 0x01000000}, Bytes(12, 0))},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // McsWriteItem stores raw bytes as type 10, the type McsCreateList gives, so the list calls
    // accept the item and then meet the damage.
    ASSERT_EQ(McsWriteItem("main", "bad", 10, static_cast<uint32_t>(row.item.size()), row.item.data()), 0);
    uint32_t size = 0;
    EXPECT_EQ(McsLocateListElement("main", "bad", 1, &size, nullptr, nullptr), kIndexOutOfRange);
    ExpectRefused(kIndexOutOfRange, [] { return McsDeleteListElement("main", "bad", 0); });
    ExpectRefused(kIndexOutOfRange, [] { return McsInsertListElement("main", "bad", 4, 0, 1); });
  }
}

TEST_F(ListTest, EmptyFolderResolvesTheName) {
  ASSERT_EQ(McsCreateList("", "L", 4, 1, 1), 0);
  EXPECT_FALSE(Read("main", "L").empty());
  uint32_t count = 0;
  EXPECT_EQ(McsGetListHeader("", "L", nullptr, nullptr, nullptr, nullptr, &count), 0);
  EXPECT_EQ(count, 1u);
}

// McsWriteMatrixElements replaces the data of all elements in one go and leaves the header and
// words alone. It works when every element already has the given size and kind and the count is
// rows times columns.
TEST_F(ListTest, WholeMatrixWriteOfEqualElements) {
  ASSERT_EQ(McsCreateMatrix("main", "M", 12, 2, 2, 1), 0);
  uint8_t values[48];
  for (int i = 0; i < 48; ++i) values[i] = static_cast<uint8_t>(i);
  ASSERT_EQ(McsWriteMatrixElements("main", "M", 12, 1, values, 4), 0);
  EXPECT_EQ(Read("main", "M"), Layout(2, 2, {0x01000000, 0x0100000C, 0x01000018, 0x01000024}, Bytes(values, values + 48)));
  // A count that is not the element count, or an element of another size
  // or kind, is refused before anything is written.
  ExpectRefused(kIndexOutOfRange, [&] { return McsWriteMatrixElements("main", "M", 12, 1, values, 3); });
  const uint8_t wide[24] = {};
  // One element of 24 bytes among 12-byte ones is enough to have the whole write refused, even
  // though the count of 4 is right.
  ASSERT_EQ(McsSetMatrixElement("main", "M", 24, 1, 1, 1, wide), 0);
  ExpectRefused(kIndexOutOfRange, [&] { return McsWriteMatrixElements("main", "M", 12, 1, values, 4); });
  ASSERT_EQ(McsCreateMatrix("main", "K", 12, 1, 2, 1), 0);
  ASSERT_EQ(McsLockItem("main", "K"), 0);
  ExpectRefused(memstore::kItemLocked, [&] { return McsWriteMatrixElements("main", "K", 12, 1, values, 2); });
}

// Elements lie row by row, so element (r, c) has the index r * columns + c. The steps build on one
// another: widen an element, insert a row, delete rows.
TEST_F(ListTest, MatrixLayoutRowsAndRefusals) {
  ASSERT_EQ(McsCreateMatrix("main", "M", 12, 2, 3, 1), 0);
  EXPECT_EQ(Read("main", "M"),
            Layout(2, 3, {0x01000000, 0x0100000C, 0x01000018, 0x01000024, 0x01000030, 0x0100003C}, Bytes(72, 0)));
  const uint8_t v[24] = {7};
  // Element (0, 1) grows from 12 to 24 bytes, so element (0, 2) moves to offset 36 and row 1
  // starts at 48 instead of 36.
  ASSERT_EQ(McsSetMatrixElement("main", "M", 24, 0, 1, 2, v), 0);
  uint32_t size = 0;
  int kind = 0;
  ASSERT_EQ(McsLocateMatrixElement("main", "M", 1, 0, &size, nullptr, &kind), 0);
  EXPECT_EQ(size, 12u);
  // The three new elements of 4 bytes take offsets 48, 52 and 56 (0x30, 0x34, 0x38). The old row 1
  // becomes row 2 and moves from 48 to 60 (0x3C).
  ASSERT_EQ(McsInsertMatrixRow("main", "M", 4, 1, 18), 0);
  uint32_t rows = 0;
  uint32_t columns = 0;
  ASSERT_EQ(McsGetMatrixDims("main", "M", nullptr, nullptr, nullptr, nullptr, &rows, &columns), 0);
  EXPECT_EQ(rows, 3u);
  EXPECT_EQ(columns, 3u);
  Bytes data(12, 0);
  data.push_back(7);
  data.insert(data.end(), 23 + 12, 0);  // row 0 ends at 48
  data.insert(data.end(), 12 + 36, 0);       // new row of 3 x 4, then old row 1
  EXPECT_EQ(Read("main", "M"), Layout(3, 3,
                                      {0x01000000, 0x0200000C, 0x01000024, 0x10000030, 0x10000034, 0x10000038,
                                       0x0100003C, 0x01000048, 0x01000054},
                                      data));
  uint8_t kinds = 0;
  EXPECT_EQ(McsMatrixKinds("main", "M", &kinds), 0);
  // Kind bits 0x01, 0x02 and 0x10 joined: the first elements, the widened one and the new row.
  EXPECT_EQ(kinds, 0x13);
  // Row 0 holds 12 + 24 + 12 = 48 bytes, so every remaining offset drops by 48 and 48 data bytes
  // are left.
  ASSERT_EQ(McsDeleteMatrixRow("main", "M", 0), 0);
  EXPECT_EQ(Read("main", "M"),
            Layout(2, 3, {0x10000000, 0x10000004, 0x10000008, 0x0100000C, 0x01000018, 0x01000024}, Bytes(48, 0)));
  ASSERT_EQ(McsDeleteMatrixRow("main", "M", 1), 0);
  ExpectRefused(kIndexOutOfRange, [] { return McsDeleteMatrixRow("main", "M", 0); });  // the only row
  // A list may have no elements, but a matrix needs at least one row.
  ExpectRefused(kIndexOutOfRange, [] { return McsCreateMatrix("main", "N", 4, 0, 3, 1); });
  // Kind 5 is accepted for list elements, yet refused for matrix elements.
  ExpectRefused(kElementKindRefused, [] { return McsCreateMatrix("main", "N", 4, 1, 3, 5); });
  // One row is left, so 1 would append and 2 lies past the end.
  ExpectRefused(kIndexOutOfRange, [] { return McsInsertMatrixRow("main", "M", 4, 2, 1); });
  ExpectRefused(kIndexOutOfRange,
                [] { return McsLocateMatrixElement("main", "M", 0, 3, nullptr, nullptr, nullptr); });
  ASSERT_EQ(McsCreateList("main", "L", 4, 1, 1), 0);
  ExpectRefused(kNotListOrMatrix, [] { return McsInsertMatrixRow("main", "L", 4, 0, 1); });
}

}  // namespace
