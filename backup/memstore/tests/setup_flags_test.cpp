// Setup flags: the table, its two mirror items and the default values.
#include <gtest/gtest.h>

#include <vector>

#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/tests/store_fixture.h"

namespace {

// Checks the 52 setup flags, held in a table in memory and mirrored in two stored items: flags 0
// to 39 in StupFLG1 and 40 to 51 in StupFLG2. Setting a flag updates the table and, where the item
// has that byte, the item too; loading goes the other way. SetUp creates both items before it
// loads, because a missing item makes the load fail.
class SetupFlagsTest : public storetest::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_EQ(McsWriteItem("system", "StupFLG1", 5, 40, nullptr), 0);
    ASSERT_EQ(McsWriteItem("@REV3", "StupFLG2", 5, 12, nullptr), 0);
    ASSERT_EQ(SysLoadSetupFlags(), 0);
  }
};

TEST_F(SetupFlagsTest, DefaultsGiveTheExactItemBytes) {
  SysDefaultSetupFlags();
  const std::vector<uint8_t> first = {0, 1, 1, 2, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 1, 0, 1, 0, 0, 0,
                                      0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const std::vector<uint8_t> second = {0, 0, 0, 0, 4, 1, 0, 2, 2, 1, 0, 0};
  EXPECT_EQ(Read("system", "StupFLG1"), first);
  EXPECT_EQ(Read("@REV3", "StupFLG2"), second);
  for (int n = 0; n < kSetupFlagCount; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(SysGetSetupFlag(n), n < 40 ? first[n] : second[n - 40]);
  }
}

TEST_F(SetupFlagsTest, SetReportsWhetherTheStoredByteAlreadyHeldTheValue) {
  SysDefaultSetupFlags();
  // The result is 1 only when the stored byte already equals the new value; a real change gives 0.
  EXPECT_EQ(SysSetSetupFlag(2, 1), 1);  // radians already set
  EXPECT_EQ(SysGetSetupFlag(2), 1);
  EXPECT_EQ(SysSetSetupFlag(2, 0), 0);
  EXPECT_EQ(Read("system", "StupFLG1")[2], 0);
  // Flag 45 lies in the second item at offset 45 - 40 = 5.
  EXPECT_EQ(SysSetSetupFlag(45, 7), 0);
  EXPECT_EQ(Read("@REV3", "StupFLG2")[5], 7);
}

TEST_F(SetupFlagsTest, MissingItemChangesOnlyTheTable) {
  ASSERT_EQ(McsDeleteItem("@REV3", "StupFLG2"), 0);
  EXPECT_EQ(SysSetSetupFlag(47, 9), 0);
  EXPECT_EQ(SysGetSetupFlag(47), 9);
  EXPECT_EQ(SysSetSetupFlag(47, 9), 0);  // no stored byte to compare with
}

TEST_F(SetupFlagsTest, LoadReadsBothItemsAndReportsMissingOnes) {
  const std::vector<uint8_t> first = storetest::Pattern(40, 3);
  ASSERT_EQ(McsWriteItem("system", "StupFLG1", 5, 40, first.data()), 0);
  EXPECT_EQ(SysLoadSetupFlags(), 0);
  EXPECT_EQ(SysGetSetupFlag(39), first[39]);
  ASSERT_EQ(McsDeleteItem("system", "StupFLG1"), 0);
  // A failed load leaves the earlier table values in place.
  EXPECT_EQ(SysLoadSetupFlags(), 48);
  EXPECT_EQ(SysGetSetupFlag(39), first[39]);  // kept
  // A short item (from an image) is refused rather than read past its end.
  ASSERT_EQ(McsWriteItem("system", "StupFLG1", 5, 8, nullptr), 0);
  EXPECT_NE(SysLoadSetupFlags(), 0);
  // Offset 20 is past the end of the 8-byte item, so the set must neither write there nor make the
  // item grow.
  EXPECT_EQ(SysSetSetupFlag(20, 1), 0);
  EXPECT_EQ(Read("system", "StupFLG1").size(), 8u);
}

TEST_F(SetupFlagsTest, FlagNumbersOutsideTheTableAreIgnored) {
  for (int n : {-1, 52, 1000}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(SysSetSetupFlag(n, 5), 0);
    EXPECT_EQ(SysGetSetupFlag(n), 0);
  }
}

}  // namespace
