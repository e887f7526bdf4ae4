/*
 * Checks the small process-wide settings behind the Sys functions. The softkey word comes from the
 * item store, so its test builds an arena and changes the item step by step. The debug mode, the
 * exclusive flag and the com mode byte keep their value between calls, so their checks depend on
 * what the call before left behind.
 */
#include "backup/memstore/system/system_flags.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backup/memstore/store/mcs_arena.h"
#include "backup/memstore/store/mcs_items.h"

namespace {

TEST(SystemFlags, SoftkeyWordIsTheItemsFirstWordOrOne) {
  ASSERT_EQ(McsArenaBase(), nullptr);
  EXPECT_EQ(SysSoftkeyWord(), 1u) << "no store at all";

  ASSERT_EQ(McsInitArena(), 0);
  EXPECT_EQ(SysSoftkeyWord(), 1u) << "no softkey item";

  // The item's first four bytes are read lowest first, so 78 56 34 12 gives 0x12345678, and the
  // last four play no part.
  const std::uint8_t bytes[8] = {0x78, 0x56, 0x34, 0x12, 0xAA, 0xBB, 0xCC, 0xDD};
  ASSERT_EQ(McsWriteItem("@REV3", "softkey", 5, 8, bytes), 0);
  EXPECT_EQ(SysSoftkeyWord(), 0x12345678u);

  const std::uint8_t zero[4] = {};
  ASSERT_EQ(McsWriteItem("@REV3", "softkey", 5, 4, zero), 0);
  EXPECT_EQ(SysSoftkeyWord(), 0u) << "a stored 0 is read, not replaced by the default";

  // The copy in main goes in before the delete, so a search through other folders would find
  // 0x12345678 and fail the check.
  ASSERT_EQ(McsWriteItem("main", "softkey", 5, 8, bytes), 0);
  ASSERT_EQ(McsDeleteItem("@REV3", "softkey"), 0);
  EXPECT_EQ(SysSoftkeyWord(), 1u) << "only folder @REV3 counts";

  McsFreeArena(McsArenaBase());
}

TEST(SystemFlags, DebugModeHoldsWhatIsSet) {
  SysSetDebugMode(1);
  EXPECT_EQ(SysIsDebugMode(), 1);
  SysSetDebugMode(0);
  EXPECT_EQ(SysIsDebugMode(), 0);
}

TEST(SystemFlags, ExclusiveFlagStoresOnlyZeroOrOne) {
  struct Row {
    int value;
    int returned;
    int storedAfter;
  };
  SysExclusiveFlag(0);
  const std::vector<Row> rows = {
      {1, 0, 1}, {1, 1, 1}, {2, 1, 1}, {-1, 1, 1}, {0, 1, 0}, {255, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("value " + std::to_string(row.value));
    EXPECT_EQ(SysExclusiveFlag(row.value), row.returned);
    // A value other than 0 and 1 leaves the flag alone and returns it, so 7 serves as a read.
    EXPECT_EQ(SysExclusiveFlag(7), row.storedAfter);
  }
}

TEST(SystemFlags, ComModeByteReadsOnFFAndStoresAnythingElse) {
  EXPECT_EQ(SysComModeByte(0x00), 0xFF);
  EXPECT_EQ(SysComModeByte(0xFF), 0x00);
  EXPECT_EQ(SysComModeByte(0x42), 0xFF);
  EXPECT_EQ(SysComModeByte(0xFF), 0x42);
  EXPECT_EQ(SysComModeByte(0xFE), 0xFF);
  EXPECT_EQ(SysComModeByte(0xFF), 0xFE);
}

TEST(SystemFlags, HardwareQueriesAnswerNothingAndConstantsHold) {
  for (int query : {0, 13, 15, -1, 1000}) {
    EXPECT_EQ(SysHardwareQueryStub(query), 0) << "query " << query;
  }
  EXPECT_EQ(SysHardwareQueryStub(), 0);
  EXPECT_EQ(SysWaitScale(), 720);
}

}  // namespace
