// Images of each file type read back as the updating library reads them:
// header checks, classification, the file-area table and the file data.
#include "tools/osdatagen/os_image_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace {

using osdatagen::GetBe16;
using osdatagen::GetBe32;
using Bytes = std::vector<std::uint8_t>;

// The caller makes sure that 512 bytes follow `at`. The stored sum sits at 510, behind the bytes 0
// to 509 that are summed, so it does not count itself.
bool HeaderChecks(const Bytes& image, std::size_t at) {
  std::span<const std::uint8_t> block(image.data() + at, 512);
  return std::memcmp(block.data(), "ZORVAQDOS200", 12) == 0 && GetBe16(block, 510) == osdatagen::HeaderSum(block);
}

// The type follows from which of three fields are nonzero: 32 and 36 without 48 give 1, 48 alone
// gives 2, all three give 3. Another pattern, such as 32 without 36, gives 0, which equals no type
// the test builds.
int Classify(const Bytes& image) {
  std::uint32_t a = GetBe32(image, 32), b = GetBe32(image, 36), c = GetBe32(image, 48);
  if (c == 0 && a && b) return 1;
  if (!a && !b && c) return 2;
  if (a && b && c) return 3;
  return 0;
}

// The name is read as up to 16 big-endian two-byte units from entry + 4, taking the low byte of
// each. A zero low byte ends it early; a name of 16 characters needs no terminator.
std::string EntryName(const Bytes& image, std::size_t entry) {
  std::string name;
  for (int i = 0; i < 16 && image[entry + 4 + 2 * i + 1]; ++i) name += static_cast<char>(image[entry + 4 + 2 * i + 1]);
  return name;
}

TEST(OsImageBuilder, EachTypeReadsBackAsBuilt) {
  for (int type = 1; type <= 3; ++type) {
    SCOPED_TRACE("type " + std::to_string(type));
    osdatagen::OsImageSpec spec;
    spec.fileType = type;
    spec.code = "AB12";
    spec.revision = 0x0203;
    Bytes image = osdatagen::BuildOsImage(spec);
    ASSERT_EQ(image.size() % 512, 0u);

    ASSERT_TRUE(HeaderChecks(image, 0));
    EXPECT_EQ(GetBe16(image, 12), 0x55AA);
    EXPECT_EQ(GetBe16(image, 14), 0x200);
    EXPECT_EQ(GetBe32(image, 40), 32u);
    EXPECT_EQ(GetBe32(image, 20) * 512, image.size());
    EXPECT_EQ(std::string(image.begin() + 72, image.begin() + 76), "AB12");
    EXPECT_EQ(Classify(image), type);

    std::size_t sub = GetBe32(image, 44) * 512;
    // The + 1 lets the sub-header be the last block of the image: sub + 512 may equal the size. It
    // has to stop the test, as HeaderChecks reads that whole block.
    ASSERT_LT(sub + 512, image.size() + 1);
    ASSERT_TRUE(HeaderChecks(image, sub));
    EXPECT_EQ(std::string(image.begin() + sub + 24, image.begin() + sub + 28), "AB12");
    EXPECT_EQ(GetBe16(image, sub + 36), 0x0203);

    // Type 2 has no file area and its field at 32 is zero, so the code below would read the header
    // as the table.
    if (type == 2) continue;
    std::size_t area = GetBe32(image, 32) * 512;
    // 32 blocks are 16384 bytes. The 248 slots of 64 bytes fill 15872 of them, which leaves one
    // block, and the marker is the last 16 bytes of that block.
    std::size_t region = GetBe32(image, 40) * 512;
    ASSERT_LE(area + region, image.size());
    EXPECT_EQ(std::string(image.begin() + area + region - 16, image.begin() + area + region), "QDOS20-VALIDAREA");

    // The default files: one folder and three files, data in the image.
    std::vector<std::string> names;
    // Set when the folder's entry is met, so the folder must come in an earlier slot than its
    // files; otherwise their names come out as "?".
    std::uint16_t fontsId = 0;
    for (std::size_t slot = 0; slot < 248; ++slot) {
      std::size_t e = area + slot * 64;
      bool empty = true;
      for (int i = 0; i < 64; ++i) empty = empty && image[e + i] == 0xFF;
      if (empty) continue;
      std::string name = EntryName(image, e);
      if (GetBe32(image, e + 56) & 0x10) {
        fontsId = GetBe16(image, e);
        names.push_back("\\" + name);
        continue;
      }
      std::uint16_t parent = GetBe16(image, e + 2);
      names.push_back(parent == 0xFFFF ? "\\" + name : (parent == fontsId ? "\\fonts\\" + name : "?"));
      std::uint32_t start = GetBe32(image, e + 36), blocks = GetBe32(image, e + 40), size = GetBe32(image, e + 44);
      // Space is given in steps of 32 blocks, so a file of 20000 bytes needs at least 64 blocks
      // although 40 would hold it.
      EXPECT_EQ(blocks % 32, 0u);
      EXPECT_GE(blocks * 512, size);
      EXPECT_LE((start + blocks) * 512ull, image.size());
      EXPECT_GE(start * 512ull, area + region) << "file data must not overlap the table";
      // A file that fills its blocks exactly has no unused byte, and the index would then point
      // past its own data.
      if (size < blocks * 512) {
        EXPECT_EQ(image[start * 512 + size], 0xFF) << "unused blocks are 0xFF";
      }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"\\fonts", "\\readme.txt", "\\fonts\\small.fnt", "\\fonts\\large.fnt"}));
  }
}

TEST(OsImageBuilder, VersionsArePackedDecimalDigits) {
  osdatagen::OsImageSpec spec;
  // The version has 16 digits, two to a byte, so the first byte is 0x12 and not the binary value
  // 12. The file lies in the root and needs no folder entry, which makes slot 0 its own.
  spec.files = {{"", "a", 1, 1234567890123456ull}};
  Bytes image = osdatagen::BuildOsImage(spec);
  std::size_t e = GetBe32(image, 32) * 512;
  const std::uint8_t expected[8] = {0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x34, 0x56};
  EXPECT_EQ(std::memcmp(image.data() + e + 48, expected, 8), 0);
}

TEST(OsImageBuilder, SameSpecSameBytesOtherSeedOtherBytes) {
  osdatagen::OsImageSpec spec;
  Bytes first = osdatagen::BuildOsImage(spec);
  EXPECT_EQ(osdatagen::BuildOsImage(spec), first);
  spec.seed = 2;
  Bytes other = osdatagen::BuildOsImage(spec);
  // The seed changes content and not layout, so both sizes must agree before a difference in bytes
  // says anything.
  ASSERT_EQ(other.size(), first.size());
  EXPECT_NE(other, first);
}

TEST(OsImageBuilder, RefusesSpecsItCannotBuild) {
  struct Case {
    const char* name;
    osdatagen::OsImageSpec spec;
  };
  // Each case spoils one field of an otherwise default spec, so that the exception can be put down
  // to that field.
  std::vector<Case> cases(6);
  cases[0] = {"type 0", {}};
  cases[0].spec.fileType = 0;
  cases[1] = {"type 4", {}};
  cases[1].spec.fileType = 4;
  cases[2] = {"code of three characters", {}};
  cases[2].spec.code = "ABC";
  cases[3] = {"no system part", {}};
  cases[3].spec.systemBlocks = 0;
  cases[4] = {"name of 17 characters", {}};
  cases[4].spec.files = {{"", "abcdefghijklmnopq", 1, 1}};
  cases[5] = {"more entries than slots", {}};
  // 249 is one more than the 248 slots; as the files lie in the root, no folder entry adds to the
  // count.
  cases[5].spec.files.assign(249, {"", "f", 1, 1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(osdatagen::BuildOsImage(c.spec), std::invalid_argument);
  }
}

TEST(OsImageBuilder, LoaderStartsWithItsLeadText) {
  Bytes loader = osdatagen::BuildLoader(4000);
  ASSERT_EQ(loader.size(), 4000u);
  EXPECT_EQ(std::string(loader.begin(), loader.begin() + 9), "romwright");
  // A size shorter than the nine characters of the lead text must still be met exactly.
  EXPECT_EQ(osdatagen::BuildLoader(5).size(), 5u);
}

}  // namespace
