// The calculator's own header blocks and what it loads from files given on
// the command line: checked, and nothing changed on a bad file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>

#include "sim/calc_device.h"
#include "sim/tests/scripted_host.h"

using scripted::Bytes;

namespace {

// Writes the low width bytes of v with the highest first: 0x200 with width 2 gives 0x02, 0x00. The
// caller has to keep at + width within the buffer.
void PutBe(Bytes& b, std::size_t at, std::uint32_t v, int width) {
  for (int i = 0; i < width; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * (width - 1 - i)));
}

// Puts the sum of a block's first 510 bytes into its last two. The sum can reach 510 * 255 =
// 130050, more than 16 bits hold, so it is cut to its low 16. Call it after the last change to the
// block, or the stored sum no longer matches.
void Seal(Bytes& b, std::size_t block) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < 510; ++i) sum += b[block * 512 + i];
  PutBe(b, block * 512 + 510, sum & 0xFFFF, 2);
}

// An OS image written byte by byte: header at block 0, sub-header at block
// 1, the file-area region at block 2 (32 blocks), then file data.
Bytes HandMadeImage(const char* code = "K701") {
  Bytes b(40 * 512, 0x6B);
  // Clears only the two header blocks. The rest keeps 0x6B, which makes file data easy to tell
  // from the area's 0xFF.
  std::fill(b.begin(), b.begin() + 2 * 512, 0);
  std::memcpy(b.data(), "ZORVAQDOS200", 12);
  PutBe(b, 12, 0x55AA, 2);
  PutBe(b, 14, 0x200, 2);
  PutBe(b, 20, 40, 4);
  // The area's first block; its length of 32 blocks follows at offset 40, and the block of the
  // sub-header at 44.
  PutBe(b, 32, 2, 4);
  PutBe(b, 36, 5, 4);
  PutBe(b, 40, 32, 4);
  PutBe(b, 44, 1, 4);
  std::memcpy(b.data() + 72, code, 4);
  // Sealed only now, since the sum covers every field written above, the code at 72 included.
  Seal(b, 0);
  std::memcpy(b.data() + 512, "ZORVAQDOS200", 12);
  std::memcpy(b.data() + 512 + 24, code, 4);
  // The revision, which the header code test expects to find unchanged later.
  PutBe(b, 512 + 36, 7, 2);
  Seal(b, 1);
  std::fill(b.begin() + 2 * 512, b.begin() + 34 * 512, 0xFF);
  // The mark fills the last 16 bytes of the region, which covers blocks 2 to 33 and so ends at 34
  // * 512.
  std::memcpy(b.data() + 34 * 512 - 16, "QDOS20-VALIDAREA", 16);
  return b;
}

// Copies one whole 512-byte block out of the image; the block has to lie fully inside it.
calcsim::HeaderBlock Block(const Bytes& b, std::size_t block) {
  calcsim::HeaderBlock out;
  std::copy_n(b.begin() + block * 512, 512, out.begin());
  return out;
}

// The process id in the name keeps test processes that run side by side apart. The stream is a
// temporary, so the file is written and closed before the path is returned.
std::string WriteTemp(const std::string& name, const Bytes& bytes) {
  const std::string path = testing::TempDir() + "calcsim_device_" + std::to_string(::getpid()) + "_" + name;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return path;
}

TEST(OsBlocks, HandMadeHeadersAreValidAndEachFieldMatters) {
  const Bytes image = HandMadeImage();
  EXPECT_TRUE(calcsim::HeaderAValid(Block(image, 0)));
  EXPECT_TRUE(calcsim::HeaderBValid(Block(image, 1)));
  struct Row {
    const char* name;
    std::size_t offset;
    std::uint8_t value;
    // With reseal the sum is made right again, so only the changed field can cause the refusal.
    // Without it the stale sum is the fault itself.
    bool reseal;
  };
  // Each row changes one byte of a larger field. Offset 43 is the low byte of the four-byte area
  // size at 40 and turns 32 into 31; offset 14 turns a block size of 0x200 into 0x400.
  const Row rows[] = {
      {"magic", 3, 'X', true},          {"0x55AA", 13, 0xAB, true},
      {"block size", 14, 0x04, true},   {"area size 31", 43, 31, true},
      {"sum", 100, 0x01, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Bytes b = image;
    b[row.offset] = row.value;
    if (row.reseal) Seal(b, 0);
    EXPECT_FALSE(calcsim::HeaderAValid(Block(b, 0)));
  }
  Bytes b = image;
  // Flips one bit in an unused part of the sub-header without sealing it again, which leaves the
  // stored sum off by one.
  b[512 + 200] ^= 1;
  EXPECT_FALSE(calcsim::HeaderBValid(Block(b, 1))) << "sub-header sum";
}

TEST(OsBlocks, MadeHeadersPassTheChecksAndCarryTheCode) {
  const auto a = calcsim::MakeHeaderA("G000", 1000);
  const auto b = calcsim::MakeHeaderB("G000", 3);
  EXPECT_TRUE(calcsim::HeaderAValid(a));
  EXPECT_TRUE(calcsim::HeaderBValid(b));
  EXPECT_EQ(std::string(a.begin() + 72, a.begin() + 76), "G000");
  EXPECT_EQ(std::string(b.begin() + 24, b.begin() + 28), "G000");
  EXPECT_EQ(calcsim::GetBe16(b.data() + 36), 3);
}

TEST(CalcDevice, LoadsHeadersAreaAndStorageFromAnImage) {
  const Bytes image = HandMadeImage();
  const std::string path = WriteTemp("good", image);
  calcsim::CalcDevice device = calcsim::DefaultCalcDevice();
  std::string error;
  ASSERT_TRUE(calcsim::LoadDeviceFromImage(device, path, error)) << error;
  EXPECT_EQ(device.headerA, Block(image, 0));
  EXPECT_EQ(device.headerB, Block(image, 1));
  EXPECT_EQ(device.deviceInfo[0] & calcsim::kDeviceHasHeaders, calcsim::kDeviceHasHeaders);
  // The region is 32 * 512 = 16384 bytes long, the size of one copy. The image carries just this
  // one, so the second copy must not pass as valid.
  EXPECT_EQ(device.areaCopies[0], Bytes(image.begin() + 2 * 512, image.begin() + 34 * 512));
  EXPECT_FALSE(calcsim::AreaValid(device.areaCopies[1]));
  EXPECT_EQ(device.storage, image);
  // The handmade image gives 40 twice: as the number at offset 20 of its header and as its own
  // length in blocks.
  EXPECT_EQ(device.StorageLimitBlocks(), 40u);
  std::remove(path.c_str());
}

TEST(CalcDevice, BadImageFilesAreRefusedAndChangeNothing) {
  struct Row {
    const char* name;
    Bytes bytes;
  };
  Bytes badSub = HandMadeImage();
  // Spoils the sub-header and leaves block 0 intact, so the refusal has to come from checking the
  // second block too.
  badSub[512 + 3] = 'x';
  Bytes subOutside = HandMadeImage();
  // Points to block 4000 of a 40-block file. Sealing afterwards keeps the header itself valid, so
  // only the place it names is wrong.
  PutBe(subOutside, 44, 4000, 4);
  Seal(subOutside, 0);
  Bytes area31 = HandMadeImage();
  PutBe(area31, 40, 31, 4);
  Seal(area31, 0);
  const Row rows[] = {
      {"empty", {}},
      {"shorter than a block", Bytes(300, 0)},
      {"no header", Bytes(4096, 0x11)},
      {"area size 31", area31},
      {"sub-header outside the file", subOutside},
      {"sub-header spoilt", badSub},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = WriteTemp("bad", row.bytes);
    calcsim::CalcDevice device = calcsim::DefaultCalcDevice();
    const calcsim::CalcDevice before = device;
    std::string error;
    EXPECT_FALSE(calcsim::LoadDeviceFromImage(device, path, error));
    EXPECT_FALSE(error.empty());
    // The row with the spoilt sub-header has a good first header. That one must not reach the
    // device before all checks are done.
    EXPECT_EQ(device.headerA, before.headerA);
    EXPECT_EQ(device.deviceInfo, before.deviceInfo);
    EXPECT_TRUE(device.storage.empty());
    std::remove(path.c_str());
  }
  calcsim::CalcDevice device;
  std::string error;
  EXPECT_FALSE(calcsim::LoadDeviceFromImage(device, testing::TempDir() + "calcsim_no_such_file", error));
}

TEST(CalcDevice, AreaFilesOfOneOrTwoCopies) {
  struct Row {
    std::size_t size;
    bool ok;
  };
  // One copy has 16384 bytes and two have 32768. Lengths one byte short, in between or zero are
  // refused.
  for (const Row row : {Row{16384, true}, Row{32768, true}, Row{16383, false}, Row{20000, false}, Row{0, false}}) {
    SCOPED_TRACE(row.size);
    Bytes bytes(row.size, 0x22);
    // Makes the first byte of the second half differ, so a loader that used the first half twice
    // would be noticed.
    if (row.size == 32768) bytes[16384] = 0x33;
    const std::string path = WriteTemp("area", bytes);
    calcsim::CalcDevice device = calcsim::DefaultCalcDevice();
    std::string error;
    EXPECT_EQ(calcsim::LoadDeviceArea(device, path, error), row.ok) << error;
    if (row.ok) {
      EXPECT_EQ(device.areaCopies[0], Bytes(16384, 0x22));
      // With a file of one copy, the second copy starts with 0xFF instead of repeating the first.
      EXPECT_EQ(device.areaCopies[1][0], row.size == 32768 ? 0x33 : 0xFF);
    } else {
      EXPECT_TRUE(device.areaCopies[0].empty());
    }
    std::remove(path.c_str());
  }
}

TEST(CalcDevice, HeaderCodeReplacesTheCodeAndKeepsTheRest) {
  const Bytes image = HandMadeImage("K701");
  const std::string path = WriteTemp("code", image);
  calcsim::CalcDevice device = calcsim::DefaultCalcDevice();
  std::string error;
  ASSERT_TRUE(calcsim::LoadDeviceFromImage(device, path, error)) << error;
  // The sums cover the code in both headers, so replacing it means computing both again; the two
  // validity checks below depend on that.
  calcsim::SetDeviceHeaderCode(device, "Q999");
  EXPECT_TRUE(calcsim::HeaderAValid(device.headerA));
  EXPECT_TRUE(calcsim::HeaderBValid(device.headerB));
  EXPECT_EQ(std::string(device.headerA.begin() + 72, device.headerA.begin() + 76), "Q999");
  EXPECT_EQ(std::string(device.headerB.begin() + 24, device.headerB.begin() + 28), "Q999");
  EXPECT_EQ(calcsim::GetBe16(device.headerB.data() + 36), 7) << "revision kept";
  std::remove(path.c_str());
}

}  // namespace
