// The store helpers of the graph applications: items by type, size and
// data, and the system variables as 12-byte reals, over missing, foreign
// and short items as restored backups may hold them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "backup/apps/graph/settings/graph_store_items.h"
#include "backup/apps/graph/tests/graph_fixture.h"
#include "backup/memstore/store/mcs_items.h"

namespace {

using graphtest::D;
using graphtest::Real;
using StoreItems = graphtest::GraphTest;

TEST_F(StoreItems, TypeSizeAndDataOfAnItemOrNothingWhenMissing) {
  const std::uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_EQ(McsWriteItem("main", "blob", 77, sizeof bytes, bytes), 0);
  EXPECT_EQ(GraphItemExists("main", "blob"), 1);
  EXPECT_EQ(GraphItemType("main", "blob"), 77);
  EXPECT_EQ(GraphItemSize("main", "blob"), 8u);
  std::uint32_t size = 0;
  const std::uint8_t* data = GraphItemData("main", "blob", &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(std::memcmp(data, bytes, sizeof bytes), 0);

  size = 99;
  EXPECT_EQ(GraphItemExists("main", "none"), 0);
  EXPECT_EQ(GraphItemType("main", "none"), 0);
  EXPECT_EQ(GraphItemSize("main", "none"), 0u);
  EXPECT_EQ(GraphItemData("main", "none", &size), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(GraphItemData("no folder", "blob"), nullptr);
}

TEST_F(StoreItems, TypedDataNeedsTheTypeAndTheBytes) {
  const std::uint8_t bytes[8] = {};
  ASSERT_EQ(McsWriteItem("main", "blob", 77, sizeof bytes, bytes), 0);
  struct Case {
    std::uint8_t type;
    std::uint32_t minSize;
    bool found;
  };
  for (const Case& c : {Case{77, 0, true}, Case{77, 8, true}, Case{77, 9, false}, Case{72, 0, false}}) {
    std::uint32_t size = 99;
    const std::uint8_t* data = GraphItemDataOfType("main", "blob", c.type, c.minSize, &size);
    EXPECT_EQ(data != nullptr, c.found) << int(c.type) << " " << c.minSize;
    EXPECT_EQ(size, c.found ? 8u : 0u);
  }
}

// A real item: 0 with the value; 48 missing; 32 for another type or fewer
// than 12 bytes (the value untouched).
TEST_F(StoreItems, RealItemsAreReadOnlyWhenTheyAreTwelveByteReals) {
  const BcdReal five = Real("5");
  ASSERT_EQ(McsWriteItem("main", "r", 1, 12, five.bytes), 0);
  ASSERT_EQ(McsWriteItem("main", "short", 1, 8, five.bytes), 0);
  ASSERT_EQ(McsWriteItem("main", "text", 5, 12, five.bytes), 0);
  struct Case {
    const char* name;
    int status;
  };
  for (const Case& c : {Case{"r", 0}, Case{"none", 48}, Case{"short", 32}, Case{"text", 32}}) {
    BcdReal v = Real("-1");
    EXPECT_EQ(GraphReadRealItem("main", c.name, &v), c.status) << c.name;
    EXPECT_DOUBLE_EQ(D(v), c.status == 0 ? 5 : -1) << c.name;
  }
}

// The system variables are read and written in place: a missing or short
// item is refused, leaves the value as it was and is not created.
TEST_F(StoreItems, SystemRealsByNameAndCode) {
  ASSERT_EQ(GraphWriteSystemReal(0xE430, Real("2.5")), 0);  // xc
  BcdReal v{};
  ASSERT_EQ(GraphReadSystemReal("\xE4\x30", &v), 0);
  EXPECT_DOUBLE_EQ(D(v), 2.5);
  ASSERT_EQ(GraphWriteSystemReal("\xE4\x30", Real("-4")), 0);
  ASSERT_EQ(GraphReadSystemReal(0xE430, &v), 0);
  EXPECT_DOUBLE_EQ(D(v), -4);

  const std::uint8_t four[4] = {};
  ASSERT_EQ(McsWriteItem("system", "tiny", 1, sizeof four, four), 0);
  for (const char* name : {"tiny", "absent"}) {
    BcdReal kept = Real("7");
    EXPECT_NE(GraphReadSystemReal(name, &kept), 0) << name;
    EXPECT_DOUBLE_EQ(D(kept), 7) << name;
    EXPECT_NE(GraphWriteSystemReal(name, Real("1")), 0) << name;
  }
  EXPECT_EQ(GraphItemExists("system", "absent"), 0);
  EXPECT_EQ(GraphItemSize("system", "tiny"), 4u);
}

}  // namespace
