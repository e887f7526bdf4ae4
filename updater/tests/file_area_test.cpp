// The file-area table: names, comparison of image and calculator, the new
// table and the written-slot map.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "updater/area_build.h"
#include "updater/area_compare.h"
#include "updater/area_parse.h"
#include "updater/tests/support/os_image_builder.h"

namespace {

using testimg::Entry;

OsAreaList parse(const std::vector<Entry>& entries) {
  const auto region = testimg::areaRegion(entries);
  OsAreaList list;
  EXPECT_TRUE(ParseArea(region.data(), 31, list));
  return list;
}

const OsAreaRecord* byName(const OsAreaList& list, const std::string& name) {
  for (const auto& r : list)
    if (r.name == name) return &r;
  return nullptr;
}

TEST(ParseArea, FullNamesThroughNestedFolders) {
  const auto list = parse({{1, 0xFFFF, "sys", 0, 0, 0, 0, 0x10},
                           {2, 1, "fonts", 0, 0, 0, 0, 0x10},
                           {0, 2, "big.fnt", 100, 32, 9000, 1, 0},
                           {0, 0xFFFF, "root.txt", 200, 32, 10, 1, 0},
                           {0, 1, "a", 300, 32, 10, 1, 0}});
  ASSERT_EQ(list.size(), 5u);
  std::vector<std::string> names;
  for (const auto& r : list) names.push_back(r.name);
  EXPECT_EQ(names, (std::vector<std::string>{"\\sys", "\\sys\\fonts", "\\sys\\fonts\\big.fnt", "\\root.txt", "\\sys\\a"}));
  for (const auto& r : list) {
    EXPECT_EQ(r.link, kLinkNone);
    EXPECT_EQ(r.state, kAreaNotCompared);
  }
  EXPECT_EQ(list[2].slot, 2);
}

TEST(ParseArea, SkipsEmptySlotsAndUsesLowBytesOnly) {
  auto region = testimg::areaRegion({{0, 0xFFFF, "abc", 1, 32, 1, 0, 0}});
  // Slot 0 stays as built, slot 1 empty, slot 5 holds a name whose high
  // bytes are not zero and which ends at a zero low byte.
  testimg::putEntry(&region[5 * 64], {0, 0xFFFF, "xyz", 1, 32, 1, 0, 0});
  region[5 * 64 + 4] = 0x81;
  region[5 * 64 + 6 + 1] = 0;
  OsAreaList list;
  ASSERT_TRUE(ParseArea(region.data(), 31, list));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].slot, 5);
  EXPECT_EQ(list[1].name, "\\x");
}

TEST(ParseArea, BrokenFolderChainsAreRefused) {
  struct Case {
    const char* label;
    std::vector<Entry> entries;
  } cases[] = {
      {"folder in itself", {{3, 3, "self", 0, 0, 0, 0, 0x10}}},
      {"two folders in each other", {{1, 2, "x", 0, 0, 0, 0, 0x10}, {2, 1, "y", 0, 0, 0, 0, 0x10}}},
      {"missing containing folder", {{0, 9, "orphan", 0, 32, 1, 0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto region = testimg::areaRegion(c.entries);
    OsAreaList list;
    EXPECT_FALSE(ParseArea(region.data(), 31, list));
    EXPECT_TRUE(list.empty());
  }
}

TEST(ParseArea, LongNamesAreCutTo254) {
  std::vector<Entry> entries;
  uint16_t parent = 0xFFFF;
  for (uint16_t id = 1; id <= 20; ++id) {
    entries.push_back({id, parent, "abcdefghijklmnop", 0, 0, 0, 0, 0x10});
    parent = id;
  }
  const auto list = parse(entries);
  EXPECT_EQ(list.back().name.size(), 254u);
}

TEST(AreaValid, MarkerAtTheEndOfTheRegion) {
  auto region = testimg::areaRegion({});
  EXPECT_TRUE(AreaValid(region.data(), region.size(), 32));
  EXPECT_FALSE(AreaValid(region.data(), region.size(), 33));  // past the region
  region[region.size() - 1] = 'a';
  EXPECT_FALSE(AreaValid(region.data(), region.size(), 32));
}

TEST(BcdVersion, PackedDigitsComparedAsNumbers) {
  const uint8_t a[8] = {0, 0, 0, 0, 0, 0, 0x01, 0x02};
  const uint8_t b[8] = {0, 0, 0, 0, 0, 0, 0x00, 0x99};
  const uint8_t c[8] = {0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x34, 0x56};
  EXPECT_EQ(BcdBytesToInt64(a), 102);
  EXPECT_EQ(BcdBytesToInt64(b), 99);
  EXPECT_EQ(BcdBytesToInt64(c), 1234567890123456);
}

// Calculator: files end at block 100 (last one allocated 0, sized 4 blocks).
std::vector<Entry> deviceEntries() {
  return {{1, 0xFFFF, "sys", 0, 0, 0, 0, 0x10},
          {0, 1, "same.bin", 40, 32, 1000, 0x0100, 0},
          {0, 1, "old.bin", 0, 32, 1000, 0x0100, 0},
          {0, 0xFFFF, "small.bin", 72, 32, 1000, 0x0100, 0},
          {0, 0xFFFF, "empty.bin", 96, 0, 2048, 0x0100, 0}};
}

// Image: folder ids differ from the calculator's.
std::vector<Entry> imageEntries() {
  return {{7, 0xFFFF, "sys", 0, 0, 0, 0, 0x10},
          {0, 7, "same.bin", 64, 32, 1000, 0x0100, 0},
          {0, 7, "old.bin", 96, 32, 1200, 0x0200, 0},
          {0, 0xFFFF, "small.bin", 128, 64, 20000, 0x0200, 0},
          {0, 0xFFFF, "empty.bin", 192, 32, 10, 0x0200, 0},
          {0, 0xFFFF, "zero.bin", 224, 0, 10, 0x0200, 0},
          {8, 7, "newdir", 0, 0, 0, 0, 0x10},
          {0, 8, "n1.bin", 256, 32, 100, 1, 0},
          {0, 0xFFFF, "n2.bin", 288, 64, 100, 1, 0}};
}

std::map<std::string, int> states(const OsAreaList& list) {
  std::map<std::string, int> m;
  for (const auto& r : list) m[r.name] = r.state;
  return m;
}

TEST(CompareAreas, MatchesByFullName) {
  auto image = parse(imageEntries());
  auto device = parse(deviceEntries());
  // old.bin and same.bin match, newdir, n1 and n2 are new: 5. small.bin is
  // larger than its place and is not counted here (the new table places it);
  // empty.bin's place has no blocks; zero.bin has none itself.
  EXPECT_EQ(CompareAreas(&image, &device), 5);
  const auto s = states(image);
  EXPECT_EQ(s.at("\\small.bin"), kAreaTooLarge);
  EXPECT_EQ(s.at("\\empty.bin"), kAreaSkipped);
  EXPECT_EQ(s.at("\\zero.bin"), kAreaSkipped);
  EXPECT_EQ(s.at("\\sys\\newdir"), kAreaNew);
  EXPECT_EQ(byName(image, "\\sys")->link, 0 + kLinkFolderBase);
  EXPECT_EQ(byName(image, "\\sys\\old.bin")->link, 2);
  EXPECT_EQ(byName(device, "\\sys\\old.bin")->link, byName(image, "\\sys\\old.bin")->slot);
}

TEST(CompareAreas, EdgeAnswers) {
  auto device = parse(deviceEntries());
  OsAreaList empty;
  EXPECT_EQ(CompareAreas(&empty, &device), 0);
  EXPECT_EQ(CompareAreas(nullptr, &device), -1);
  EXPECT_EQ(CompareAreas(&empty, nullptr), -1);
  // Two image files with one full name claim the same calculator file.
  auto twins = parse({{0, 0xFFFF, "small.bin", 1, 32, 10, 1, 0}, {0, 0xFFFF, "small.bin", 2, 32, 10, 1, 0}});
  EXPECT_EQ(CompareAreas(&twins, &device), -1);
}

struct Built {
  OsAreaList image, device;
  NewAreaTable table;
  int count;
};

Built build(bool force, uint32_t totalBlocks = 4096, std::vector<Entry> img = imageEntries()) {
  Built b;
  b.image = parse(img);
  b.device = parse(deviceEntries());
  EXPECT_GT(CompareAreas(&b.image, &b.device), 0);
  AreaBuildLimits limits;
  limits.totalBlocks = totalBlocks;
  limits.force = force;
  b.count = BuildNewArea(b.image, b.device, limits, b.table);
  return b;
}

OsAreaDirEntry slotEntry(const NewAreaTable& t, int slot) {
  OsAreaDirEntry e;
  std::copy_n(t.bytes.begin() + slot * 64, 64, e.bytes.begin());
  return e;
}

TEST(BuildNewArea, ReplacesNewerFilesInPlaceAndPlacesNewOnesAfterTheCalculatorsFiles) {
  const Built b = build(false);
  const auto s = states(b.image);
  EXPECT_EQ(s.at("\\sys\\same.bin"), kAreaUnchanged);
  EXPECT_EQ(s.at("\\sys\\old.bin"), kAreaReplaces);
  EXPECT_EQ(s.at("\\small.bin"), kAreaNewPlaced);
  EXPECT_EQ(s.at("\\sys\\newdir"), kAreaNewPlaced);
  EXPECT_EQ(s.at("\\sys\\newdir\\n1.bin"), kAreaNewPlaced);
  EXPECT_EQ(s.at("\\n2.bin"), kAreaNewPlaced);
  EXPECT_EQ(b.count, 5);
  ASSERT_EQ(b.table.bytes.size(), 16384u);
  EXPECT_TRUE(std::all_of(b.table.bytes.end() - 16, b.table.bytes.end(), [](uint8_t x) { return x == 0xFF; }));

  // The replaced file keeps the calculator's place and folder.
  const auto old = slotEntry(b.table, 2);
  EXPECT_EQ(old.startBlock(), 0u);
  EXPECT_EQ(old.allocatedBlocks(), 32u);
  EXPECT_EQ(old.parentId(), 1);
  EXPECT_EQ(old.sizeBytes(), 1200u);
  EXPECT_TRUE(old.attributes() & kAttrToWrite);
  // Unchanged entries stay as the calculator had them.
  EXPECT_EQ(slotEntry(b.table, 1).attributes(), 0u);

  // New entries from slot 5 on, in image order. The calculator's files end
  // at block 100 (empty.bin counts its size), so new data starts at 128,
  // each new file on its own 32-block boundary.
  const auto small = slotEntry(b.table, 5);
  EXPECT_EQ(AreaEntryName(small), "small.bin");
  EXPECT_EQ(small.startBlock(), 128u);
  const auto newdir = slotEntry(b.table, 6);
  EXPECT_EQ(newdir.folderId(), 8 + 2);  // own id + (highest calculator folder id 1) + 1
  EXPECT_EQ(newdir.parentId(), 1);      // below the calculator's "sys"
  const auto n1 = slotEntry(b.table, 7);
  EXPECT_EQ(n1.parentId(), 10);
  EXPECT_EQ(n1.startBlock(), 192u);
  const auto n2 = slotEntry(b.table, 8);
  EXPECT_EQ(n2.startBlock(), 224u);
  EXPECT_EQ(n2.parentId(), 0xFFFF);

  // New files never overlap one another or the calculator's files.
  std::vector<std::pair<uint32_t, uint32_t>> ranges;
  for (const auto& r : b.table.entries)
    if (!r.entry.isFolder() && r.entry.allocatedBlocks())
      ranges.emplace_back(r.entry.startBlock(), r.entry.startBlock() + r.entry.allocatedBlocks());
  std::sort(ranges.begin(), ranges.end());
  for (size_t i = 1; i < ranges.size(); ++i) EXPECT_LE(ranges[i - 1].second, ranges[i].first);

  // The new table reads back with the same names.
  EXPECT_NE(byName(b.table.entries, "\\sys\\newdir\\n1.bin"), nullptr);
  // Image records keep their own start block: the data is read from there.
  EXPECT_EQ(byName(b.image, "\\n2.bin")->entry.startBlock(), 288u);
}

TEST(BuildNewArea, SameVersionIsLeftAloneUnlessForced) {
  EXPECT_EQ(states(build(false).image).at("\\sys\\same.bin"), kAreaUnchanged);
  const Built forced = build(true);
  EXPECT_EQ(states(forced.image).at("\\sys\\same.bin"), kAreaReplaces);
  EXPECT_EQ(forced.count, 6);
}

TEST(BuildNewArea, ACalculatorEntryStillMarkedToWriteIsRewritten) {
  Built b;
  auto dev = deviceEntries();
  dev[1].attributes = kAttrToWrite;
  b.image = parse(imageEntries());
  b.device = parse(dev);
  CompareAreas(&b.image, &b.device);
  AreaBuildLimits limits;
  limits.totalBlocks = 4096;
  BuildNewArea(b.image, b.device, limits, b.table);
  EXPECT_EQ(states(b.image).at("\\sys\\same.bin"), kAreaReplaces);
}

TEST(BuildNewArea, FilesBeyondTheTotalSizeGetNoRoom) {
  // 128 + 64 = 192 fits; n1 would end at 224 > 200.
  const Built b = build(false, 200);
  const auto s = states(b.image);
  EXPECT_EQ(s.at("\\small.bin"), kAreaNewPlaced);
  EXPECT_EQ(s.at("\\sys\\newdir\\n1.bin"), kAreaNoRoom);
  EXPECT_EQ(s.at("\\n2.bin"), kAreaNoRoom);
  EXPECT_EQ(byName(b.image, "\\n2.bin")->link, kLinkNone);
  // The refused files took no slot: slots 8 and on stay empty.
  EXPECT_TRUE(slotEntry(b.table, 7).empty());
}

TEST(BuildNewArea, TableFullLeavesTheRestWithoutRoom) {
  std::vector<Entry> img;
  for (int i = 0; i < 250; ++i) img.push_back({0, 0xFFFF, "f" + std::to_string(i), 0, 32, 10, 1, 0});
  // Only 248 slots exist in an image table, so the image list holds 248;
  // with 5 calculator entries, 243 of them fit.
  const Built b = build(false, 1u << 30, img);
  int placed = 0, noRoom = 0;
  for (const auto& r : b.image) {
    placed += r.state == kAreaNewPlaced;
    noRoom += r.state == kAreaNoRoom;
  }
  EXPECT_EQ(placed, 243);
  EXPECT_EQ(noRoom, 5);
}

TEST(BuildWrittenMap, MarksSlotsBothToWriteAndWritten) {
  std::vector<uint8_t> table(16384, 0xFF);
  testimg::putEntry(&table[0], {0, 0xFFFF, "a", 0, 32, 1, 0, kAttrToWrite | kAttrWritten});
  testimg::putEntry(&table[64], {0, 0xFFFF, "b", 0, 32, 1, 0, kAttrToWrite});
  testimg::putEntry(&table[128], {0, 0xFFFF, "c", 0, 32, 1, 0, kAttrWritten});
  testimg::putEntry(&table[247 * 64], {0, 0xFFFF, "d", 0, 32, 1, 0, kAttrToWrite | kAttrWritten | 0x10});
  const auto map = BuildWrittenMap(table);
  ASSERT_EQ(map.size(), 248u);
  EXPECT_EQ(map[0], 0xFF);
  EXPECT_EQ(map[1], 0);
  EXPECT_EQ(map[2], 0);
  EXPECT_EQ(map[247], 0xFF);
  EXPECT_EQ(std::count(map.begin(), map.end(), 0xFF), 2);
}

}  // namespace
