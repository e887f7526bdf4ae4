// The OS image reader over a corpus of small valid and broken files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <unistd.h>
#include <fstream>

#include "updater/tests/support/os_image_builder.h"
#include "updater/os_header.h"
#include "updater/os_image_file.h"
#include "updater/osupd_types.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds small OS images in memory, spoils chosen bytes and checks how the header checks and the
// loader judge them. The three builders give a file-area image, a system-part image and a full
// one, and the cases edit copies of their bytes. An edit inside the header is followed by seal
// when the edited value itself is to be judged, since a stale sum would otherwise be reason enough
// to refuse it. The later tests cover what a refusal leaves in an already loaded image, and
// loading from disk.
Bytes areaImage(const std::string& code = "CY01") {
  testimg::ImageSpec s;
  s.header.code = code;
  s.header.areaBlock = 2;
  s.header.fieldB = 1;
  s.fileBlocks = 40;
  s.entries = {{1, 0xFFFF, "docs", 0, 0, 0, 0, 0x10}, {0, 1, "a.txt", 34, 32, 100, 1, 0}};
  return testimg::image(s);
}

// Sets neither areaBlock nor fieldB, which is what makes the loader class the result as
// kFileSystemOnly.
Bytes systemImage(const std::string& code = "CY01") {
  testimg::ImageSpec s;
  s.header.code = code;
  s.header.systemBlocks = 4;
  s.fileBlocks = 8;
  return testimg::image(s);
}

Bytes fullImage(const std::string& code = "CY01") { return testimg::image(testimg::fullImage(64, code)); }

// n must not exceed the size of b, as the end iterator is formed without a check.
Bytes prefix(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + n); }

TEST(OsHeader, ValidityChecksEachField) {
  struct Case {
    const char* label;
    std::function<void(Bytes&)> spoil;
    // True recomputes the sum after the edit, so the edited field is the sole reason for refusal.
    // The sum case leaves it stale on purpose.
    bool resealed;
  } cases[] = {
      {"intact", [](Bytes&) {}, true},
      {"magic", [](Bytes& b) { b[3] = 'X'; }, true},
      {"mark", [](Bytes& b) { b[13] = 0xAB; }, true},
      {"block size", [](Bytes& b) { b[14] = 0x04; }, true},
      {"area blocks 31", [](Bytes& b) { b[43] = 31; }, true},
      {"sum", [](Bytes& b) { b[100] ^= 1; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Bytes b = testimg::header(testimg::HeaderFields{});
    c.spoil(b);
    if (c.resealed) testimg::seal(b.data());
    std::string code;
    const bool valid = OsHeaderValid(OsHeaderToHost(b.data()), &code);
    EXPECT_EQ(valid, std::string(c.label) == "intact");
    // The code is handed out even when the header is invalid, so a filled code says nothing about
    // validity.
    EXPECT_EQ(code, "CY01");
  }
  Bytes sub = testimg::subHeader("AB12", 7);
  const OsImageSubHeader s = OsSubHeaderToHost(sub.data());
  std::string code;
  EXPECT_TRUE(OsSubHeaderValid(s, &code));
  EXPECT_EQ(code, "AB12");
  EXPECT_EQ(s.revision, 7);
  sub[0] = 'z';
  EXPECT_FALSE(OsSubHeaderValid(OsSubHeaderToHost(sub.data())));
}

TEST(OsHeader, SumIgnoresItsOwnField) {
  Bytes b = testimg::header(testimg::HeaderFields{});
  const uint16_t before = OsHeaderByteSum(b.data());
  // Bytes 510 and 511 hold the stored sum. If they were counted, writing the sum would change the
  // value it has to match.
  b[510] ^= 0xFF;
  b[511] ^= 0xFF;
  EXPECT_EQ(OsHeaderByteSum(b.data()), before);
}

struct LoadCase {
  const char* label;
  // A function rather than ready bytes, so each image is built inside its own trace scope and
  // edits cannot leak between cases.
  std::function<Bytes()> make;
  int answer;
  int type;
};

TEST(LoadImageFile, ClassificationAndRefusals) {
  // kLoadBadHeader means the first 512 bytes are short or invalid; kLoadRefused means the header
  // passed but what it describes does not. Code G000 is accepted for a file area alone and refused
  // once a system part is present.
  const LoadCase cases[] = {
      {"file area only", [] { return areaImage(); }, kLoadOk, kFileAreaOnly},
      {"file area only with code G000", [] { return areaImage("G000"); }, kLoadOk, kFileAreaOnly},
      {"system part only", [] { return systemImage(); }, kLoadOk, kFileSystemOnly},
      {"system part with code G000", [] { return systemImage("G000"); }, kLoadRefused, kFileNone},
      {"full image", [] { return fullImage(); }, kLoadOk, kFileFull},
      {"full image with code G000", [] { return fullImage("G000"); }, kLoadRefused, kFileNone},
      {"area blocks 31 with a right sum",
       [] {
         Bytes f = fullImage();
         f[43] = 31;
         testimg::seal(f.data());
         return f;
       },
       kLoadBadHeader, kFileNone},
      {"header and sub-header codes differ",
       [] {
         // The new sub-header is valid by itself, so the refusal comes from ZZ99 not matching the
         // header's CY01.
         Bytes f = fullImage();
         const Bytes s = testimg::subHeader("ZZ99", 1);
         std::copy(s.begin(), s.end(), f.begin() + 512);
         return f;
       },
       kLoadRefused, kFileNone},
      {"sub-header sum wrong",
       [] {
         Bytes f = fullImage();
         // The sub-header starts at byte 512 of this image; its byte 100 changes while its sum
         // stays as it was.
         f[512 + 100] ^= 1;
         return f;
       },
       kLoadRefused, kFileNone},
      {"A, B and C all zero",
       [] {
         testimg::ImageSpec s;
         s.fileBlocks = 4;
         return testimg::image(s);
       },
       kLoadRefused, kFileNone},
      {"A zero, B set, C set",
       [] {
         testimg::ImageSpec s;
         s.header.fieldB = 1;
         s.header.systemBlocks = 2;
         s.fileBlocks = 4;
         return testimg::image(s);
       },
       kLoadRefused, kFileNone},
      {"empty file", [] { return Bytes{}; }, kLoadBadHeader, kFileNone},
      {"half a header", [] { return prefix(fullImage(), 300); }, kLoadBadHeader, kFileNone},
      {"header only, sub-header missing", [] { return prefix(fullImage(), 512); }, kLoadRefused, kFileNone},
      {"sub-header block far past the end",
       [] {
         testimg::ImageSpec s = testimg::fullImage(64);
         Bytes f = testimg::image(s);
         // Points the sub-header at a block beyond the file. The header is resealed, so the loader
         // really gets as far as using this number.
         testimg::be32(&f[44], 0x00FFFFFF);
         testimg::seal(f.data());
         return f;
       },
       kLoadRefused, kFileNone},
      {"area table far past the end",
       [] {
         Bytes f = fullImage();
         // Block 0x7FFFFFFF times 512 does not fit in 32 bits, so the range check has to hold for
         // a byte offset that large.
         testimg::be32(&f[32], 0x7FFFFFFF);
         testimg::seal(f.data());
         return f;
       },
       kLoadRefused, kFileNone},
      {"folder chain that loops",
       [] {
         testimg::ImageSpec s;
         s.header.areaBlock = 2;
         s.header.fieldB = 1;
         s.fileBlocks = 40;
         // The second field names the parent by the parent's first field, and 0xFFFF is the top.
         // Here 1 points to 2 and 2 back to 1, so a walk to the top would never end.
         s.entries = {{1, 2, "x", 0, 0, 0, 0, 0x10}, {2, 1, "y", 0, 0, 0, 0, 0x10}};
         return testimg::image(s);
       },
       kLoadRefused, kFileNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    OsImage image;
    EXPECT_EQ(LoadImageBytes(c.make(), image), c.answer);
    EXPECT_EQ(image.fileType, c.type);
  }
}

TEST(LoadImageFile, RefusalKeepsThePreviousImage) {
  OsImage image;
  const Bytes good = areaImage();
  ASSERT_EQ(LoadImageBytes(good, image), kLoadOk);
  ASSERT_EQ(image.entries.size(), 2u);
  // The loaded buffer is longer than the file by kImageSlackBytes, and that tail is filled with
  // 0xFF.
  EXPECT_EQ(image.buffer.size(), good.size() + kImageSlackBytes);
  EXPECT_TRUE(std::equal(good.begin(), good.end(), image.buffer.begin()));
  EXPECT_TRUE(std::all_of(image.buffer.begin() + good.size(), image.buffer.end(), [](uint8_t b) { return b == 0xFF; }));

  EXPECT_EQ(LoadImageBytes(fullImage("G000"), image), kLoadRefused);
  // After a refusal only the type is reset. Entries and buffer still belong to the earlier image,
  // so callers must look at fileType before using them.
  EXPECT_EQ(image.fileType, kFileNone);
  EXPECT_EQ(image.entries.size(), 2u);
  EXPECT_TRUE(std::equal(good.begin(), good.end(), image.buffer.begin()));
}

TEST(LoadImageFile, ReadsFromDiskAndRefusesMissingFiles) {
  const auto dir = std::filesystem::temp_directory_path() / ("kestrel_img_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / "os.bin";
  const Bytes file = fullImage();
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // it is loaded.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
  OsImage image;
  EXPECT_EQ(LoadImageFile(path.string(), image), kLoadOk);
  EXPECT_EQ(image.fileType, kFileFull);
  EXPECT_EQ(image.code, "CY01");
  EXPECT_EQ(image.entries.size(), 0u);
  // A full image without files still sets hasEntries; an empty list alone does not mean that the
  // table is absent.
  EXPECT_TRUE(image.hasEntries);
  EXPECT_EQ(LoadImageFile((dir / "missing.bin").string(), image), kLoadBadHeader);
  // A directory gives the same answer as a missing file.
  EXPECT_EQ(LoadImageFile(dir.string(), image), kLoadBadHeader);
  std::filesystem::remove_all(dir);
}

}  // namespace
