/*
 * Exercises writing, replacing and refusing items through McsWriteItem and the fixture's Put, and
 * looks at the raw arena as well as at the stored bytes. A new item costs its data size plus a
 * 20-byte directory entry, and the expected tops, offsets and free counts follow from that sum.
 * Accepted writes are read back against Pattern with the size and seed given to Put; refused ones
 * are matched with an error code, and in the capacity tests with an unchanged copy of the arena. A
 * separate table at the end pins the display names of item type codes.
 */
#include <gtest/gtest.h>

#include "backup/memstore/store/mcs_change_mask.h"
#include "backup/memstore/store/mcs_folder_slots.h"
#include "backup/memstore/tests/store_fixture.h"

namespace {

using namespace memstore;
using storetest::Pattern;
using storetest::StoreTest;

// Looks the entry up afresh on each call, since a write can move directories. The result code is
// dropped, so callers ask for items they have just stored.
const McsDirEntry* Entry(const char* folder, const char* name) {
  McsDirEntry* entry = nullptr;
  McsFindItem(folder, name, nullptr, &entry, nullptr, nullptr);
  return entry;
}

// The gain of 60 is 40 data bytes plus one 20-byte directory entry. Folder a at index 3 is empty,
// yet its area shifts too, because it lies above the one that grows.
TEST_F(StoreTest, WriteIntoEmptyMiddleFolderMovesLaterAreas) {
  ASSERT_EQ(McsCreateFolder("a", nullptr), 0);  // index 3
  ASSERT_EQ(McsCreateFolder("b", nullptr), 0);  // index 4
  ASSERT_EQ(Put("@APLWORK", "w", 16, 1), 0);
  ASSERT_EQ(Put("main", "m", 8, 2), 0);
  const uint32_t top = TopOfData();
  std::vector<uint32_t> before(135);
  for (int i = 1; i <= 134; ++i) before[i] = FolderAt(i)->DirectoryOffset();

  ASSERT_EQ(Put("b", "x", 40, 3), 0);
  EXPECT_EQ(TopOfData(), top + 60);
  for (int i = 1; i <= 134; ++i) {
    SCOPED_TRACE(i);
    // Indexes below 4 lie above its area and move; 4 and above stay.
    EXPECT_EQ(FolderAt(i)->DirectoryOffset(), before[i] + (i < 4 ? 60 : 0));
  }
  EXPECT_EQ(AreaEnd(3), FolderAt(3)->DirectoryOffset());  // index 3 still empty
  EXPECT_EQ(Read("@APLWORK", "w"), Pattern(16, 1));
  EXPECT_EQ(Read("main", "m"), Pattern(8, 2));
  EXPECT_EQ(Read("b", "x"), Pattern(40, 3));
  EXPECT_EQ(Entry("b", "x")->FolderIndex(), 4);
  EXPECT_EQ(Entry("main", "m")->FolderIndex(), 2);
}

TEST_F(StoreTest, DirectoryAndDataFollowNameOrder) {
  ASSERT_EQ(Put("main", "b", 8, 1), 0);
  ASSERT_EQ(Put("main", "a", 12, 2), 0);
  EXPECT_EQ(Names("main"), (std::vector<std::string>{"a", "b"}));
  // Data follows the two 20-byte entries, so the first item in name order starts at 40; b was
  // written first but comes 12 bytes later, at 52.
  EXPECT_EQ(Entry("main", "a")->DataOffset(), 40u);
  EXPECT_EQ(Entry("main", "b")->DataOffset(), 40u + 12u);
  EXPECT_EQ(Read("main", "a"), Pattern(12, 2));
  EXPECT_EQ(Read("main", "b"), Pattern(8, 1));

  // Insert in the middle and at the end; order is by unsigned bytes.
  ASSERT_EQ(Put("main", "\xEC\x41", 4, 3), 0);
  ASSERT_EQ(Put("main", "B", 4, 4), 0);
  ASSERT_EQ(Put("main", "ab", 4, 5), 0);
  // The first bytes are 0x42, 0x61, 0x61, 0x62 and 0xEC. A signed comparison would put the 0xEC
  // name in front.
  EXPECT_EQ(Names("main"), (std::vector<std::string>{"B", "a", "ab", "b", "\xEC\x41"}));
  EXPECT_EQ(Read("main", "ab"), Pattern(4, 5));
  EXPECT_EQ(Read("main", "\xEC\x41"), Pattern(4, 3));
}

TEST_F(StoreTest, ReplaceExistingItem) {
  ASSERT_EQ(Put("main", "a", 8, 1), 0);
  ASSERT_EQ(Put("main", "v", 16, 2), 0);
  ASSERT_EQ(Put("main", "z", 8, 3), 0);
  uint8_t* data = nullptr;
  ASSERT_EQ(McsFindItem("main", "v", nullptr, nullptr, &data, nullptr), 0);
  const uint32_t top = TopOfData();

  // Same size: nothing moves.
  ASSERT_EQ(McsWriteItem("main", "v", 3, 16, Pattern(16, 9).data()), 0);
  EXPECT_EQ(TopOfData(), top);
  EXPECT_EQ(Read("main", "v"), Pattern(16, 9));

  // Larger: the data address stays and the later item moves.
  ASSERT_EQ(McsWriteItem("main", "v", 4, 32, Pattern(32, 8).data()), 0);
  uint8_t* after = nullptr;
  uint8_t type = 0;
  ASSERT_EQ(McsFindItem("main", "v", &type, nullptr, &after, nullptr), 0);
  EXPECT_EQ(after, data);
  EXPECT_EQ(type, 4);
  EXPECT_EQ(TopOfData(), top + 16);
  EXPECT_EQ(Read("main", "v"), Pattern(32, 8));
  EXPECT_EQ(Read("main", "z"), Pattern(8, 3));

  // Smaller.
  ASSERT_EQ(McsWriteItem("main", "v", 5, 4, Pattern(4, 7).data()), 0);
  // Going from 32 to 4 bytes gives back 28, and top + 16 - 28 is top - 12.
  EXPECT_EQ(TopOfData(), top - 12);
  EXPECT_EQ(Read("main", "v"), Pattern(4, 7));
  EXPECT_EQ(Read("main", "a"), Pattern(8, 1));
  EXPECT_EQ(Read("main", "z"), Pattern(8, 3));

  // No source: zeros.
  ASSERT_EQ(McsWriteItem("main", "n", 5, 8, nullptr), 0);
  EXPECT_EQ(Read("main", "n"), std::vector<uint8_t>(8, 0));
}

TEST_F(StoreTest, ProgramMustBeDeletedBeforeRewrite) {
  ASSERT_EQ(Put("main", "prog", 8, 1, 71), 0);
  // The stored type 71 causes the refusal; an item of type 5 could be replaced. The old bytes have
  // to survive.
  EXPECT_EQ(Put("main", "prog", 8, 2, 5), kTypeNotReplaceable);
  EXPECT_EQ(Read("main", "prog"), Pattern(8, 1));
  ASSERT_EQ(McsDeleteItem("main", "prog"), 0);
  ASSERT_EQ(Put("main", "prog", 12, 2, 71), 0);
  EXPECT_EQ(Read("main", "prog"), Pattern(12, 2));
}

TEST_F(StoreTest, SizeMustBeNonZeroMultipleOfFour) {
  // The last size would wrap in 32-bit sums: 0xFFFFFFFF + 20 gives 19, which would look like a
  // small request.
  for (uint32_t size : {0u, 1u, 2u, 3u, 6u, 10u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(size);
    EXPECT_EQ(McsWriteItem("main", "x", 5, size, nullptr), kBadSize);
  }
  EXPECT_EQ(Names("main").size(), 0u);
}

TEST_F(StoreTest, FullArenaRefusesNewItem) {
  // Fill the arena to the last bytes.
  const int32_t room = Free();
  // Takes the 20-byte entry and all room but 24 bytes, so the requests below can be set against
  // exactly 24: a new 8-byte item needs 28.
  ASSERT_EQ(McsWriteItem("main", "big", 5, static_cast<uint32_t>(room - 20 - 24), nullptr), 0);
  EXPECT_EQ(Free(), 24);
  const std::vector<uint8_t> before = storetest::ArenaBytesWithoutMask();
  EXPECT_EQ(McsWriteItem("main", "more", 5, 8, nullptr), kNoRoomForItem);
  EXPECT_EQ(McsWriteItem("nofolder", "more", 5, 8, nullptr), kNoRoomForItem);  // room is tested first
  EXPECT_EQ(McsInsertBytes("main", "big", 0, 28, 0), kNoRoomToInsert);
  // Growing an item needs no second entry, so the 28 extra bytes alone are held against the 24
  // left.
  EXPECT_EQ(McsWriteItem("main", "big", 5, static_cast<uint32_t>(room - 20 - 24) + 28, nullptr), kNoRoomToInsert);
  EXPECT_EQ(storetest::Check(), 0);
  EXPECT_EQ(storetest::ArenaBytesWithoutMask(), before);
  // Exactly the room that is left still fits.
  ASSERT_EQ(McsWriteItem("main", "last", 5, 4, nullptr), 0);
  EXPECT_EQ(Free(), 0);
  EXPECT_EQ(McsWriteItem("main", "zz", 5, 4, nullptr), kNoRoomForItem);
}

TEST_F(StoreTest, FolderWith65535ItemsRefusesNewItem) {
  checkAtEnd_ = false;  // the count is set by hand, so the arena is not consistent
  ASSERT_EQ(Put("main", "a", 4), 0);
  // 65535 is the largest count that fits in 16 bits; one more would wrap to 0. Index 2 is main.
  FolderAt(2)->SetItemCount(65535);
  const std::vector<uint8_t> before = storetest::ArenaBytesWithoutMask();
  EXPECT_EQ(Put("main", "b", 4), kFolderFull);
  EXPECT_EQ(storetest::ArenaBytesWithoutMask(), before);
}

TEST_F(StoreTest, WriteToMissingFolderOrEmptyName) {
  // With room in the arena the missing folder is reported, whereas in a full arena the lack of
  // room comes first.
  EXPECT_EQ(Put("nofolder", "a", 4), kFolderNotFound);
  EXPECT_EQ(Put("main", "", 4), kEmptyName);
  EXPECT_EQ(Put("", "a", 4), kEmptyName);
  EXPECT_EQ(McsWriteItem("main", nullptr, 5, 4, nullptr), kEmptyName);
}

TEST_F(StoreTest, WriteMarksChanged) {
  // Clears a mark left by the setup, so that the 1 read below comes from the Put.
  McsTestAndClearChanged(3);
  ASSERT_EQ(Put("main", "a", 4), 0);
  EXPECT_EQ(McsTestAndClearChanged(3), 1);
  EXPECT_EQ(McsTestAndClearChanged(3), 0);
  ASSERT_EQ(Put("main", "a", 4), 0);
  EXPECT_EQ(McsTestAndClearChanged(3), 1);
}

TEST_F(StoreTest, NamesLongerThanEightBytesAreCut) {
  ASSERT_EQ(Put("main", "abcdefghXYZ", 4, 1), 0);
  EXPECT_EQ(Read("main", "abcdefgh"), Pattern(4, 1));
  EXPECT_EQ(Names("main"), (std::vector<std::string>{"abcdefgh"}));
}

}  // namespace

#include "backup/memstore/store/mcs_item_type.h"

namespace {

TEST(McsItemTypeNames, DisplayNames) {
  struct Row {
    // An int, so that SCOPED_TRACE prints a number; a uint8_t would be streamed as a character.
    int code;
    const char* name;
  };
  const Row rows[] = {{0, "Folder"},   {1, "Expression"}, {2, "Expression"}, {3, "Integer"},   {4, "Float"},
                      {5, "String"},   {6, "Expression"}, {9, "File"},       {10, "List"},     {11, "Vector"},
                      {12, "Matrix"},  {18, "Expression"}, {71, "Program"},  {72, "Function"}, {77, "Picture"},
                      {78, "Mem"},     {79, "Exe"},       {80, "GMem"},      {81, "G3D"},      {83, "Container"},
                      {84, "Geometry"}, {85, "Registry"}, {7, "Unknown"},    {82, "Unknown"},  {255, "Unknown"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    EXPECT_STREQ(McsItemTypeName(static_cast<uint8_t>(r.code)), r.name);
  }
}

}  // namespace
