// Update mode 1 against a scripted calculator: reading the calculator's
// area copies, the new table, the file data units and the written-slot map.
#include "updater/tests/support/engine_fixture.h"

namespace {

using scripted::Bytes;
using scripted::CalcScript;
using scripted::info;
using testimg::Entry;

// Plays a calculator from a script and checks what an update of the file area sends to it. The
// fixture builds an image and the calculator's table copies from two entry lists; a test may
// replace the lists, configures the engine, queues the expected traffic in order and calls
// runOnce. The engine reads both table copies, writes the new table into one, sends file data in
// 16384-byte units and finishes with a map. makeImage reads imageEntries when it is called, so a
// test must change that list first.
constexpr uint32_t kToWrite = 0x40000000;

struct FileAreaUpdate : scripted::EngineFixture {
  // Blocks are 512 bytes. a.bin takes 64 blocks from block 40, so b.bin starts at 104 and ends at
  // 136, inside the 140 blocks of makeImage.
  std::vector<Entry> imageEntries = {{0, 0xFFFF, "a.bin", 40, 64, 20000, 2, 0},
                                     {0, 0xFFFF, "b.bin", 104, 32, 100, 1, 0}};
  std::vector<Entry> deviceEntries = {{0, 0xFFFF, "a.bin", 0, 64, 1000, 1, 0}};

  Bytes makeImage() const {
    testimg::ImageSpec s;
    s.header.areaBlock = 2;
    s.header.fieldB = 1;
    s.fileBlocks = 140;
    s.entries = imageEntries;
    return testimg::image(s);
  }
  Bytes deviceHeaderA() const {
    testimg::HeaderFields f;
    f.totalBlocks = 4096;
    f.areaBlock = 100;
    f.fieldB = 1;
    return testimg::header(f);
  }
  // Connection, negotiation, loader, then both area copies.
  CalcScript& begin(CalcScript& s, const Bytes& copy0, const Bytes& copy1) {
    s.connectUsb().deviceInfo(info(0x0F, 16)).headers(deviceHeaderA(), testimg::subHeader("CY01", 1));
    s.prepare(0x2FF, loader);
    // The argument picks the copy. Both reads are scripted even when just one copy carries the
    // marker, because the engine fetches both before it chooses.
    s.send(0x86, scripted::be32(0), "read copy 0").answerBlock(copy0, "copy 0");
    s.send(0x86, scripted::be32(1), "read copy 1").answerBlock(copy1, "copy 1");
    return s;
  }
  Bytes unit(size_t imageBlock, size_t index) const {
    // A unit is 32 blocks: unit(40, 1) starts at 40 * 512 + 16384 = 36864, which is block 72. The
    // unit must end inside imageFile.
    const size_t off = imageBlock * 512 + index * 16384;
    return Bytes(imageFile.begin() + long(off), imageFile.begin() + long(off + 16384));
  }
};

TEST_F(FileAreaUpdate, WritesChangedAndNewFilesAndTheTableIntoTheOtherCopy) {
  configure(true, makeImage(), 1);
  ASSERT_EQ(engine.image().fileType, kFileAreaOnly);

  // Copy 0 lacks the marker, copy 1 has it: copy 1 is read, copy 0 written.
  Bytes expectedTable(16384, 0xFF);
  Entry a = imageEntries[0];
  a.start = 0;  // the calculator's place
  a.attributes = kToWrite;
  testimg::putEntry(&expectedTable[0], a);
  Entry b = imageEntries[1];
  b.start = 64;  // first 32-block boundary after the calculator's files
  b.attributes = kToWrite;
  testimg::putEntry(&expectedTable[64], b);
  Bytes map(248, 0);
  // One map byte stands for one table slot, not for a block or a unit: two written files mark two
  // bytes here, while the three-unit file of the next test marks one.
  map[0] = map[1] = 0xFF;

  CalcScript s(*port, false);
  begin(s, testimg::areaRegion(deviceEntries, false), testimg::areaRegion(deviceEntries, true));
  s.send(0x0B, scripted::be32(0), "table into copy 0").block(expectedTable, "new table");
  s.send(0x0D, scripted::be32(0), "a.bin unit 1").block(unit(40, 0), "a.bin 1");
  // The argument counts blocks from the start of the calculator's area, so the second unit of
  // a.bin goes to 0 + 32.
  s.send(0x0D, scripted::be32(32), "a.bin unit 2").block(unit(40, 1), "a.bin 2");
  s.send(0x0D, scripted::be32(64), "b.bin unit 1").block(unit(104, 0), "b.bin 1");
  s.send(0x0E, scripted::be32(1), "written map for copy 1").block(map, "map");

  EXPECT_EQ(engine.runOnce(), 0);
  EXPECT_EQ(reporter.statuses(), (std::vector<int>{4, 5, 3, 6, 10, 9, 8, 8}));
  EXPECT_EQ(reporter.fileTexts, (std::vector<std::string>{"Updating \\a.bin", "Updating \\b.bin"}));
  const OsAreaList* results = engine.resultList();
  ASSERT_NE(results, nullptr);
  ASSERT_EQ(results->size(), 2u);
  EXPECT_EQ((*results)[0].state, kAreaReplacedWritten);
  EXPECT_EQ((*results)[1].state, kAreaNewWritten);
}

TEST_F(FileAreaUpdate, FilesPastTheirFileSizeAreFilledWith0xFF) {
  // 96 blocks make three units, but the 100 bytes of content end inside the first. That unit is
  // taken whole from the image; the other two must arrive as 0xFF.
  imageEntries = {{0, 0xFFFF, "c.bin", 40, 96, 100, 1, 0}};
  deviceEntries = {};
  configure(true, makeImage(), 1);
  Bytes table(16384, 0xFF);
  Entry c = imageEntries[0];
  c.start = 0;
  c.attributes = kToWrite;
  testimg::putEntry(&table[0], c);
  Bytes map(248, 0);
  map[0] = 0xFF;
  CalcScript s(*port, false);
  begin(s, testimg::areaRegion({}, true), testimg::areaRegion({}, true));
  // With the marker in both copies, copy 1 is the one written and the map then names copy 0.
  s.send(0x0B, scripted::be32(1), "table into copy 1").block(table, "new table");
  s.send(0x0D, scripted::be32(0), "unit 1").block(unit(40, 0), "c.bin 1");
  s.send(0x0D, scripted::be32(32), "unit 2").block(Bytes(16384, 0xFF), "c.bin 2");
  s.send(0x0D, scripted::be32(64), "unit 3").block(Bytes(16384, 0xFF), "c.bin 3");
  s.send(0x0E, scripted::be32(0), "map").block(map, "map");
  EXPECT_EQ(engine.runOnce(), 0);
}

TEST_F(FileAreaUpdate, NothingNewerOnTheImageIsNothingToDo) {
  // This entry differs from the calculator's only in its start block, 40 against 0, so a different
  // place alone does not count as a change.
  imageEntries = {{0, 0xFFFF, "a.bin", 40, 64, 1000, 1, 0}};
  configure(true, makeImage(), 1);
  CalcScript s(*port, false);
  begin(s, testimg::areaRegion(deviceEntries, true), testimg::areaRegion(deviceEntries, true));
  port->expect(Bytes(10, 0x18), "cancel");
  EXPECT_EQ(engine.runOnce(), 2);
  EXPECT_EQ(finishedResult(), 2);
  EXPECT_EQ((*engine.resultList())[0].state, kAreaUnchanged);
}

TEST_F(FileAreaUpdate, TwoImageFilesWithOneNameFailTheRun) {
  imageEntries = {{0, 0xFFFF, "a.bin", 40, 64, 1000, 2, 0}, {0, 0xFFFF, "a.bin", 104, 32, 100, 3, 0}};
  configure(true, makeImage(), 1);
  CalcScript s(*port, false);
  begin(s, testimg::areaRegion(deviceEntries, true), testimg::areaRegion(deviceEntries, true));
  // A failed run cancels twice, whereas the run with nothing to do cancels once and ends with 2.
  // No table step is scripted, so the clash must be found before anything is written.
  port->expect(Bytes(10, 0x18), "cancel").expect(Bytes(10, 0x18), "cancel of the run");
  EXPECT_EQ(engine.runOnce(), 1);
  EXPECT_EQ(finishedResult(), 1);
}

TEST_F(FileAreaUpdate, NoValidCopyFailsTheRun) {
  configure(true, makeImage(), 1);
  CalcScript s(*port, false);
  begin(s, testimg::areaRegion(deviceEntries, false), testimg::areaRegion(deviceEntries, false));
  port->expect(Bytes(10, 0x18), "cancel").expect(Bytes(10, 0x18), "cancel of the run");
  EXPECT_EQ(engine.runOnce(), 1);
}

TEST_F(FileAreaUpdate, ImageFileWhoseDataLiesPastTheImageIsRefused) {
  // Block 0x00FFFFFF lies at byte 8589934080, far beyond this image. The table still goes out and
  // the file is announced; the run fails when its data is due.
  imageEntries = {{0, 0xFFFF, "far.bin", 0x00FFFFFF, 32, 100, 2, 0}};
  configure(true, makeImage(), 1);
  Bytes table(16384, 0xFF);
  Entry far = imageEntries[0];
  far.start = 0;
  far.attributes = kToWrite;
  testimg::putEntry(&table[0], far);
  CalcScript s(*port, false);
  begin(s, testimg::areaRegion({}, true), testimg::areaRegion({}, true));
  s.send(0x0B, scripted::be32(1), "table").block(table, "new table");
  port->expect(Bytes(10, 0x18), "cancel").expect(Bytes(10, 0x18), "cancel of the run");
  EXPECT_EQ(engine.runOnce(), 1);
  EXPECT_EQ(reporter.fileTexts, std::vector<std::string>{"Updating \\far.bin"});
}

}  // namespace
