// The statistics items of "system": defaults, the result group's reset
// and footprint, and items damaged in a restored backup reading as missing.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/core/stat_items.h"
#include "backup/memstore/store/mcs_le_bytes.h"
#include "backup/memstore/tests/store_fixture.h"

namespace {

class StatItemsTest : public storetest::StoreTest {};

TEST_F(StatItemsTest, CalcStateAndAnswerRoundTrip) {
  EXPECT_EQ(StatCalcStateKind(), 0u);
  ASSERT_EQ(StatCalcStateStore(107, 0x201), 1);
  EXPECT_EQ(StatCalcStateKind(), 107u);
  EXPECT_EQ(StatCalcStateFlags(), 0x201u);
  // The footprint counts more than the payload: the sum in ResultGroupResetAndFootprint adds 28
  // for this item and 32 for the 12-byte answer.
  EXPECT_EQ(StatCalcStateFootprint(), 28u);
  const uint8_t value[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  ASSERT_EQ(StatAnsStore(value), 1);
  uint8_t back[12] = {};
  ASSERT_EQ(StatAnsLoad(back), 1);
  EXPECT_EQ(std::memcmp(value, back, 12), 0);
  StatAnsDelete();
  EXPECT_EQ(StatAnsLoad(back), 0);
  EXPECT_EQ(StatAnsFootprint(), 0u);
}

TEST_F(StatItemsTest, DamagedItemsReadAsMissing) {
  // A STATCALC of the wrong size, a STATANS of 8 bytes, a STATSYS whose
  // count announces more records than it holds.
  ASSERT_EQ(Put("system", "STATCALC", 12, 3, kStatNamedRecordType), 0);
  EXPECT_EQ(StatCalcStateKind(), 0u);
  EXPECT_EQ(StatCalcStateStore(5, 6), 1);  // replaced whole
  EXPECT_EQ(StatCalcStateKind(), 5u);
  // StatAnsLoad fills 12 bytes, so an item of 8 bytes has to be refused by its size even though
  // its type is right.
  ASSERT_EQ(Put("system", "STATANS", 8, 3, kStatRealItemType), 0);
  uint8_t back[12];
  EXPECT_EQ(StatAnsLoad(back), 0);
  // The sizes used in these tests fit a 4-byte head and 60 bytes per record: 64 bytes hold one
  // record, ten records make the 604 bytes of the defaults, and a count of 3 would need 4 + 3 * 60
  // = 184.
  std::vector<uint8_t> sys(64, 0);
  memstore::StoreLe16(sys.data(), 3);
  memstore::StoreLe16(sys.data() + 2, 1);
  ASSERT_EQ(McsWriteItem("system", "STATSYS", kStatNamedRecordType, 64, sys.data()), 0);
  EXPECT_EQ(StatSysGraphFlag(), 0);
  EXPECT_EQ(StatSysSetGraphFlag(1), 0);
  StatSysRecordImage record;
  EXPECT_FALSE(StatSysReadRecord(sys.data(), 64, 0, record));
  // Only the local copy is mended; StatSysReadRecord works on the bytes it is given. With a count
  // of 1, index 0 is valid and index 1 is past the end.
  memstore::StoreLe16(sys.data(), 1);
  EXPECT_TRUE(StatSysReadRecord(sys.data(), 64, 0, record));
  EXPECT_FALSE(StatSysReadRecord(sys.data(), 64, 1, record));
}

TEST_F(StatItemsTest, DefaultsOfStatSysAndListSys) {
  ASSERT_EQ(StatSysWriteDefaults(10), 0);
  uint8_t* data = nullptr;
  uint32_t size = 0;
  ASSERT_EQ(McsFindItem("system", "STATSYS", nullptr, nullptr, &data, &size), 0);
  EXPECT_EQ(size, 604u);
  StatSysRecordImage r0, r1, r2;
  ASSERT_TRUE(StatSysReadRecord(data, size, 0, r0));
  ASSERT_TRUE(StatSysReadRecord(data, size, 1, r1));
  ASSERT_TRUE(StatSysReadRecord(data, size, 2, r2));
  EXPECT_EQ(r0.on, 0u);
  EXPECT_EQ(r0.graphType, 0u);
  EXPECT_EQ(r1.on, 1u);
  EXPECT_EQ(r1.graphType, 1u);
  EXPECT_EQ(r2.on, 0u);
  EXPECT_STREQ(r2.xFolder, "system");
  EXPECT_STREQ(r2.yName, "\xe4\x5e");
  EXPECT_EQ(r2.mark, 1u);
  EXPECT_EQ(StatSysSetGraphFlag(1), 1);
  EXPECT_EQ(StatSysGraphFlag(), 1);
  ASSERT_EQ(ListSysEnsure(), 1);
  EXPECT_EQ(ListSysCount(), 6u);
  ASSERT_EQ(McsFindItem("system", "LISTSYS", nullptr, nullptr, &data, &size), 0);
  char folder[9], name[9];
  // Index 6 is the last filled slot and 7 is an empty one. An empty slot still reads as true, with
  // an empty folder string, so false is left for an index beyond the item, such as 100.
  ASSERT_TRUE(ListSysReadSlot(data, size, 6, folder, name));
  EXPECT_STREQ(folder, "system");
  EXPECT_STREQ(name, "\xe4\x62");
  ASSERT_TRUE(ListSysReadSlot(data, size, 7, folder, name));
  EXPECT_STREQ(folder, "");
  EXPECT_FALSE(ListSysReadSlot(data, size, 100, folder, name));
  // A LISTSYS of another size is replaced.
  McsDeleteItem("system", "LISTSYS");
  ASSERT_EQ(Put("system", "LISTSYS", 16, 2, kStatNamedRecordType), 0);
  EXPECT_EQ(ListSysCount(), 0u);
  EXPECT_EQ(ListSysEnsure(), 1);
  EXPECT_EQ(ListSysCount(), 6u);
}

TEST_F(StatItemsTest, ResultGroupResetAndFootprint) {
  BcdReal value{};
  BcdFromDouble(2.5, value);
  ASSERT_EQ(StatSysVarSetReal(0xE476, value), 1);
  ASSERT_EQ(StatSysVarSetReal(0xE4CC, value), 1);
  ASSERT_EQ(StatCalcStateStore(1, 0), 1);
  const uint8_t ans[12] = {};
  ASSERT_EQ(StatAnsStore(ans), 1);
  // The two variables and the answer take 32 bytes each and the calc state 28, which gives 124.
  // 0xE494 and 0xE495 add nothing here because they have not been written yet.
  EXPECT_EQ(StatResultGroupFootprint(), 2u * 32 + 28 + 32);
  StatResultGroupReset();
  EXPECT_EQ(StatSysVarFind(0xE476, nullptr), 0);
  EXPECT_EQ(StatSysVarFind(0xE4CC, nullptr), 0);
  EXPECT_EQ(StatCalcStateKind(), 0u);
  // The reset writes these two with 0 and 1 rather than deleting them, and it keeps the calc state
  // item with kind 0. The answer and the other variables are gone, which leaves 28 + 2 * 32 = 92
  // bytes.
  EXPECT_EQ(StatSysVarGetReal(0xE494, value), 1);
  EXPECT_EQ(BcdToDouble(value), 0.0);
  EXPECT_EQ(StatSysVarGetReal(0xE495, value), 1);
  EXPECT_EQ(BcdToDouble(value), 1.0);
  // HStart and HStep stay part of the group's footprint.
  EXPECT_EQ(StatResultGroupFootprint(), 28u + 2 * 32);
}

TEST_F(StatItemsTest, SystemVariableKinds) {
  BcdReal value{};
  // Both failures return 0, and only the error code placed in value tells them apart: 14 when the
  // item is missing, 32 when it has another type.
  EXPECT_EQ(StatSysVarGetReal(0xE49C, value), 0);
  EXPECT_EQ(BcdErrorCode(value), 14);
  char name[3];
  StatSysVarName(0xE49C, name);
  ASSERT_EQ(Put("system", name, 8, 1, 10), 0);
  EXPECT_EQ(StatSysVarGetReal(0xE49C, value), 0);
  EXPECT_EQ(BcdErrorCode(value), 32);
  EXPECT_EQ(StatSysVarSetReal(0xE49C, value), 0);  // another type is left alone
  StatSysVarName(0x41, name);
  EXPECT_STREQ(name, "A");
}

}  // namespace
