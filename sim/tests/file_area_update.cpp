// The calculator's side of a file-area update: reading its area copies,
// taking the new table, file data and the written-slot map, and committing.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "sim/os_blocks.h"
#include "sim/tests/sim_rig.h"

using scripted::Bytes;
using scripted::Cable;
using scripted::Host;
using scripted::SimRig;

namespace {

// One area copy: 256 slots of 64 bytes, or 32 packets of 512. The validity mark occupies the last
// 16 bytes, inside the final slot.
constexpr std::size_t kArea = 16384;

// A 64-byte entry: identifiers, name in two-byte characters, start, blocks, size, attributes.
void PutEntry(Bytes& area, std::size_t slot, std::uint16_t id, std::uint16_t parent, const std::string& name,
              std::uint32_t start, std::uint32_t blocks, std::uint32_t size, std::uint32_t attributes) {
  std::uint8_t* e = area.data() + slot * 64;
  // Clearing comes first because the area is filled with 0xFF. It also supplies the high bytes of
  // the name's characters and the fields not written below.
  std::fill(e, e + 64, 0);
  e[0] = static_cast<std::uint8_t>(id >> 8);
  e[1] = static_cast<std::uint8_t>(id);
  e[2] = static_cast<std::uint8_t>(parent >> 8);
  e[3] = static_cast<std::uint8_t>(parent);
  // The low byte of each character goes to the odd offset, from 5 up to 35 for the sixteenth, just
  // ahead of the start field at 36. Further characters are dropped.
  for (std::size_t i = 0; i < name.size() && i < 16; ++i) e[4 + 2 * i + 1] = static_cast<std::uint8_t>(name[i]);
  const auto put = [](std::uint8_t* p, std::uint32_t v) {
    const Bytes b = scripted::Be32(v);
    std::copy(b.begin(), b.end(), p);
  };
  put(e + 36, start);
  put(e + 40, blocks);
  put(e + 44, size);
  put(e + 56, attributes);
}

Bytes MarkedArea() {
  // Slot 1 names 1 as its parent, the identifier of the APPS entry in slot 0. Unused slots stay
  // 0xFF.
  Bytes area(kArea, 0xFF);
  PutEntry(area, 0, 1, 0xFFFF, "APPS", 0, 0, 0, 0x10);
  PutEntry(area, 1, 0, 1, "main.bin", 0, 32, 9000, 0);
  std::copy_n("QDOS20-VALIDAREA", 16, area.end() - 16);
  return area;
}

// Runs each test over both cables; the parameter is true for USB and false for serial. Copy 0
// starts out valid and copy 1 erased, so an update has a copy to replace and one to fill.
class FileAreaUpdate : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    rig_ = std::make_unique<SimRig>(GetParam());
    rig_->device().areaCopies[0] = MarkedArea();
    rig_->device().areaCopies[1].assign(kArea, 0xFF);
    // Process number and cable keep runs that share the temporary directory apart.
    const std::string stem = testing::TempDir() + "calcsim_" + std::to_string(::getpid()) + (GetParam() ? "_usb" : "_serial");
    areaOut_ = stem + "_area_out";
    storageOut_ = stem + "_storage_out";
    // A file left from an earlier run would defeat the check that a refused update writes none.
    std::remove(areaOut_.c_str());
    std::remove(storageOut_.c_str());
    rig_->settings.outputs.area = areaOut_;
    rig_->settings.outputs.storage = storageOut_;
  }
  void TearDown() override {
    rig_.reset();
    std::remove(areaOut_.c_str());
    std::remove(storageOut_.c_str());
  }

  // A failed ASSERT in here only leaves this helper, so the tests check HasFailure() right after
  // calling it.
  void StartFileAreaMode(Host& host) {
    host.Connect();
    host.Send(0x82, {});
    host.Expect(0x81, 16);
    host.Send(0x07, scripted::Be32(0x22FF));
    Bytes announce = scripted::Be32(600);
    // Twelve bytes in all: the image size of 600, then eight bytes of 0x8C.
    announce.resize(12, 0x8C);
    host.Send(0x04, announce);
    ASSERT_EQ(host.SendBlock(scripted::PatternImage(600, 9)), 1u);
    // Sequences start again at 0 on both sides once the image has been accepted.
    host.tx = host.rx = 0;
  }

  std::unique_ptr<SimRig> rig_;
  std::string areaOut_;
  std::string storageOut_;
};

TEST_P(FileAreaUpdate, CopiesAreReadNewTableDataAndMapCommitted) {
  Cable& cable = rig_->Start();
  Host host(cable);
  StartFileAreaMode(host);
  ASSERT_FALSE(HasFailure()) << rig_->Log();

  // A block that is a whole number of packets: 32 full ones, then the empty one.
  host.Send(0x86, scripted::Be32(0));
  Bytes sent;
  for (int packet = 0; packet < 33; ++packet) {
    // The last packet has to be empty: with 32 full ones making up all 16384 bytes, none of them
    // is short enough to show the end.
    const Bytes part = host.Expect(0x81, packet < 32 ? 512 : 0);
    sent.insert(sent.end(), part.begin(), part.end());
  }
  EXPECT_EQ(sent, MarkedArea());
  host.Send(0x86, scripted::Be32(1));
  EXPECT_EQ(host.ReceiveBlock(), Bytes(kArea, 0xFF));
  host.Send(0x86, scripted::Be32(2));
  EXPECT_TRUE(host.ReceiveBlock().empty()) << "there is no third copy";

  // New table into copy 1: the old entries and a new file in slot 2.
  Bytes table = MarkedArea();
  // The table is sent without the validity mark, yet copy 1 must be valid afterwards, so the mark
  // has to come from the commit.
  std::fill(table.end() - 16, table.end(), 0xFF);
  PutEntry(table, 2, 0, 1, "new.bin", 64, 32, 16000, 0x40000000);
  host.Send(0x0B, scripted::Be32(1));
  EXPECT_EQ(host.SendBlock(table), 1u);

  const Bytes data = scripted::PatternImage(16384, 10);
  // The argument is the first block, matching the start in slot 2's entry; at 512 bytes a block
  // the data lands at byte 32768.
  host.Send(0x0D, scripted::Be32(64));
  EXPECT_EQ(host.SendBlock(data), 1u);

  Bytes map(248, 0);
  // Byte 2 stands for slot 2. It is the only one set, hence the single unit in the log line
  // awaited below.
  map[2] = 0xFF;
  // The argument 0 is the copy being replaced, the one that must have lost its validity below.
  host.Send(0x0E, scripted::Be32(0));
  EXPECT_EQ(host.SendBlock(map), 1u);
  ASSERT_TRUE(rig_->WaitLine("ended: file area written, 1 units of file data")) << rig_->Log();

  const Bytes both = scripted::ReadFileBytes(areaOut_);
  // Both copies stand in the file one after the other. The size is asserted since the slices below
  // rely on it.
  ASSERT_EQ(both.size(), 2 * kArea);
  const Bytes copy0(both.begin(), both.begin() + kArea);
  const Bytes copy1(both.begin() + kArea, both.end());
  EXPECT_FALSE(calcsim::AreaValid(copy0)) << "the replaced copy is no longer valid";
  EXPECT_TRUE(calcsim::AreaValid(copy1));
  // Offset 184 is the attributes field of slot 2, sent as 0x40000000.
  EXPECT_EQ(scripted::FromBe32(copy1, 2 * 64 + 56), 0u) << "written slot lost its write marks";
  EXPECT_EQ(Bytes(copy1.begin(), copy1.begin() + 2 * 64), Bytes(table.begin(), table.begin() + 2 * 64));
  const Bytes storage = scripted::ReadFileBytes(storageOut_);
  ASSERT_GE(storage.size(), 64 * 512 + data.size());
  EXPECT_EQ(Bytes(storage.begin() + 64 * 512, storage.begin() + 64 * 512 + data.size()), data);
}

TEST_P(FileAreaUpdate, BadPiecesAreRefusedAndChangeNothing) {
  Cable& cable = rig_->Start();
  Host host(cable);
  StartFileAreaMode(host);
  ASSERT_FALSE(HasFailure()) << rig_->Log();

  struct Row {
    const char* name;
    std::uint8_t cmd;
    // A copy number for 0x0B and 0x0E, a first block for 0x0D.
    std::uint32_t argument;
    Bytes block;
  };
  // Each row breaks one rule. Starting at the block count less 31 leaves room for 31 blocks where
  // the data needs 32, so it overruns by exactly one.
  const Row rows[] = {
      {"table of the wrong size", 0x0B, 1, Bytes(kArea - 512, 0xFF)},
      {"table into a third copy", 0x0B, 2, Bytes(kArea, 0xFF)},
      {"file data beyond the storage", 0x0D, calcsim::kDefaultStorageBlocks - 31, Bytes(16384, 1)},
      {"short file data", 0x0D, 64, Bytes(1000, 1)},
      {"oversized file data", 0x0D, 64, Bytes(16384 + 512, 1)},
      {"map of the wrong size", 0x0E, 0, Bytes(100, 0xFF)},
      {"map for a third copy", 0x0E, 5, Bytes(248, 0xFF)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    host.Send(row.cmd, scripted::Be32(row.argument));
    // 0 is the refusal, where the accepted blocks gave 1. All rows share one connection, so each
    // also shows that the refusal before it did not end the session.
    EXPECT_EQ(host.SendBlock(row.block), 0u);
  }
  // The connection is ended before the device is inspected.
  rig_->Unplug();
  EXPECT_EQ(rig_->device().areaCopies[0], MarkedArea());
  EXPECT_EQ(rig_->device().areaCopies[1], Bytes(kArea, 0xFF));
  EXPECT_TRUE(rig_->device().storage.empty());
  EXPECT_FALSE(std::ifstream(areaOut_).good());
}

INSTANTIATE_TEST_SUITE_P(Cables, FileAreaUpdate, testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Usb" : "Serial"); });

}  // namespace
