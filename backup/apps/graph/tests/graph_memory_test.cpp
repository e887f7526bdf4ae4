// Graph memory items: the image layout written by a store, a round trip
// through a recall, and images from backups that must be refused before
// anything changes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "backup/apps/graph/editor/graph_function_items.h"
#include "backup/apps/graph/editor/graph_memory.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/tests/graph_fixture.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_list_items.h"

namespace {

using graphtest::D;

// Checks graph memory by treating the stored item as raw bytes: a test stores, copies the item
// out, then reads or patches fields at fixed offsets. The offsets used are 16-byte sheet names
// from 0, the active sheet word at 272, and from 288 one 9-byte record per function number,
// holding a code byte, a size word and a yt size word. The formula data comes after the 100
// records, from 1188. Recalls are judged by the live functions, sheet and view values, so each
// test changes that state between store and recall.
class GraphMemoryTest : public graphtest::GraphTest {
 protected:
  // Copies the bytes out of the store, so the result stays usable after later writes or deletes. A
  // missing item gives an empty vector, so check the size before reading offsets.
  static std::vector<std::uint8_t> Image(const char* name) {
    std::uint8_t type = 0;
    std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
    if (McsFindItem("main", name, &type, nullptr, &data, &size) != 0) return {};
    return std::vector<std::uint8_t>(data, data + size);
  }
  // Goes through memcpy because 9-byte records leave words unaligned: the yt size of record 5 is
  // at 288 + 36 + 5 = 329. The caller must keep offset + 4 within the image.
  static std::uint32_t Word(const std::vector<std::uint8_t>& image, std::size_t offset) {
    std::uint32_t v = 0;
    std::memcpy(&v, image.data() + offset, 4);
    return v;
  }
  static void PutWord(std::vector<std::uint8_t>& image, std::size_t offset, std::uint32_t v) {
    std::memcpy(image.data() + offset, &v, 4);
  }
  static bool Exists(int n) {
    const char* b1 = nullptr;
    const char* b2 = nullptr;
    return GraphFindFunction(n, &b1, &b2, nullptr) == 1;
  }
};

TEST_F(GraphMemoryTest, StoreWritesTheLayoutAndRecallBringsItBack) {
  ASSERT_EQ(GraphMemoryStore("main", "empty"), 0);
  const std::vector<std::uint8_t> empty = Image("empty");
  // 288 + 100 * 9 = 1188: header and records with no formula data.
  ASSERT_EQ(empty.size(), 1188u);
  for (int n = 1; n <= 100; ++n) {
    EXPECT_EQ(empty[288 + 9 * (n - 1)], 0) << n;
  }
  // Default names are stored empty.
  EXPECT_EQ(empty[0], 0);

  ASSERT_EQ(GraphStoreFunction(2, kPlotY, 0, "x^2", 3, 1, nullptr), 0);
  ASSERT_EQ(GraphStoreFunction(5, kPlotParam, 0, "t", 0, 1, nullptr), 0);
  ASSERT_EQ(GraphStoreFunction(5, kPlotParam, 1, "t^2", 0, 1, nullptr), 0);
  ASSERT_EQ(GraphStoreFunction(9, kPlotParam, 1, "t^3", 0, 0, nullptr), 0);  // a lone yt
  char name[16] = "mine";
  // Element 1 is the second sheet, so its name lands at byte 16 of the image.
  ASSERT_EQ(McsSetListElement("system", "Sheet", 16, 1, 5, name), 0);
  GraphSetActiveSheet(1);
  SetView(kViewXMin, "-4");
  ASSERT_EQ(GraphMemoryStore("main", "gm"), 0);
  const std::vector<std::uint8_t> image = Image("gm");
  EXPECT_STREQ(reinterpret_cast<const char*>(image.data() + 16), "mine");
  EXPECT_EQ(image[288 + 9 * 1], 1);  // y2
  EXPECT_EQ(image[288 + 9 * 4], 4);  // xt5 with yt5
  EXPECT_NE(Word(image, 288 + 9 * 4 + 5), 0u);
  EXPECT_EQ(image[288 + 9 * 8], 0);  // lone yt9: code 0, size 0, yt size
  EXPECT_EQ(Word(image, 288 + 9 * 8 + 1), 0u);
  EXPECT_NE(Word(image, 288 + 9 * 8 + 5), 0u);
  EXPECT_EQ(Word(image, 272), 1u);

  // Everything changed, then recalled: functions absent from the image go.
  ASSERT_EQ(GraphStoreFunction(30, kPlotY, 0, "x", 0, 1, nullptr), 0);
  // y2 is removed and the sheet and XMin are changed, so the values checked below can only come
  // from the image.
  GraphDeleteYXR(2);
  GraphSetActiveSheet(0);
  SetView(kViewXMin, "-1");
  ASSERT_EQ(GraphMemoryRecall("main", "gm"), 0);
  EXPECT_TRUE(Exists(2));
  EXPECT_TRUE(Exists(5));
  EXPECT_FALSE(Exists(30));
  EXPECT_EQ(GraphGetActiveSheet(), 1);
  EXPECT_DOUBLE_EQ(D(GetView(kViewXMin)), -4);
  const char* b1 = nullptr;
  const char* b2 = nullptr;
  GraphFunctionAttr attr;
  ASSERT_EQ(GraphFindFunction(2, &b1, &b2, &attr), 1);
  EXPECT_EQ(attr.lineStyle, 3);
  // The empty image brings back the default sheet names.
  ASSERT_EQ(GraphMemoryRecall("main", "empty"), 0);
  // One byte more than the 16 read, so a name that fills its slot is still terminated.
  char back[17] = {};
  int kind = 0;
  ASSERT_EQ(McsGetListElement("system", "Sheet", 16, 1, &kind, back), 0);
  EXPECT_STREQ(back, "Sheet2");
  EXPECT_FALSE(Exists(2));
}

TEST_F(GraphMemoryTest, BadImagesAreRefusedWithNothingChanged) {
  ASSERT_EQ(GraphStoreFunction(2, kPlotY, 0, "x^2", 0, 1, nullptr), 0);
  ASSERT_EQ(GraphMemoryStore("main", "gm"), 0);
  const std::vector<std::uint8_t> good = Image("gm");
  // More than 1188 bytes means y2 has formula data, which the size cases below depend on.
  ASSERT_GT(good.size(), 1188u);
  const std::uint32_t y2Size = Word(good, 288 + 9 + 1);
  struct Damage {
    const char* what;
    void (*apply)(std::vector<std::uint8_t>& image, std::uint32_t y2Size);
  };
  // Each case breaks one rule and keeps the others. Adding 4 to y2's size keeps it a multiple of
  // 4, so only the total is wrong. 0xFFFFFFFC is also a multiple of 4, and in a 32-bit sum it
  // would wrap, making the total y2Size - 4 and seem to fit.
  const Damage cases[] = {
      {"short of the header", [](std::vector<std::uint8_t>& i, std::uint32_t) { i.resize(1184); }},
      {"code 5", [](std::vector<std::uint8_t>& i, std::uint32_t) { i[288 + 9] = 5; }},
      {"a size without a code",
       [](std::vector<std::uint8_t>& i, std::uint32_t s) { i[288] = 0, PutWord(i, 288 + 1, s); }},
      {"a size not a multiple of 4", [](std::vector<std::uint8_t>& i, std::uint32_t s) { PutWord(i, 288 + 10, s - 2); }},
      {"sizes beyond the data", [](std::vector<std::uint8_t>& i, std::uint32_t s) { PutWord(i, 288 + 10, s + 4); }},
      {"a huge yt size",
       [](std::vector<std::uint8_t>& i, std::uint32_t) { PutWord(i, 288 + 9 * 50 + 5, 0xFFFFFFFCu); }},
      {"active sheet 7", [](std::vector<std::uint8_t>& i, std::uint32_t) { PutWord(i, 272, 7); }},
  };
  for (const Damage& c : cases) {
    std::vector<std::uint8_t> bad = good;
    c.apply(bad, y2Size);
    EXPECT_FALSE(GraphMemoryImageValid(bad.data(), static_cast<std::uint32_t>(bad.size()))) << c.what;
    // Type 80 carries the protection bit: the old item goes first.
    McsDeleteItem("main", "bad");
    ASSERT_EQ(McsWriteItem("main", "bad", kGraphMemoryItemType, static_cast<std::uint32_t>(bad.size()), bad.data()), 0);
    // y40 is not in the image, so a recall that began clearing functions before refusing would
    // remove it.
    ASSERT_EQ(GraphStoreFunction(40, kPlotY, 0, "x", 0, 1, nullptr), 0);
    SetView(kViewXMin, "-2");
    EXPECT_EQ(GraphMemoryRecall("main", "bad"), 32) << c.what;
    EXPECT_TRUE(Exists(40)) << c.what;
    EXPECT_DOUBLE_EQ(D(GetView(kViewXMin)), -2) << c.what;
  }
  // Another type, and a missing item.
  ASSERT_EQ(McsWriteItem("main", "list", 10, static_cast<std::uint32_t>(good.size()), good.data()), 0);
  EXPECT_EQ(GraphMemoryRecall("main", "list"), 32);
  EXPECT_EQ(GraphMemoryRecall("main", "none"), 32);
  EXPECT_TRUE(GraphMemoryImageValid(good.data(), static_cast<std::uint32_t>(good.size())));
}

TEST_F(GraphMemoryTest, AnImageStoredInSystemUnderAFunctionNameStillRestores) {
  // The recall deletes y1 before it creates it again: it works from its own
  // copy of the image.
  ASSERT_EQ(GraphStoreFunction(2, kPlotY, 0, "x^2", 0, 1, nullptr), 0);
  ASSERT_EQ(GraphMemoryStore("main", "gm"), 0);
  const std::vector<std::uint8_t> image = Image("gm");
  ASSERT_EQ(McsWriteItem("system", "y1", kGraphMemoryItemType, static_cast<std::uint32_t>(image.size()), image.data()),
            0);
  EXPECT_EQ(GraphMemoryRecall("system", "y1"), 0);
  EXPECT_TRUE(Exists(2));
}

}  // namespace
