// The font resource file: what the writer makes the reader gives back, and
// broken files are refused (or their broken bitmaps not found), never read
// out of bounds.
#include "backup/link/fonts/font_resource_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "backup/link/fonts/font_resource_format.h"
#include "backup/link/fonts/tests/support/font_fixture.h"

using linkfonts::FontResourceFile;
using linkfonts::GlyphBitmap;
using linkfonts::NamedBitmap;

namespace {

// Stores v with its least significant byte first, over bytes that must already exist: the vector
// is indexed and not grown, so at + 4 may not exceed its size.
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Fills the ink row by row, shifting the pattern by one cell every three, so that moved or swapped
// pixels tend to show up in a comparison. A 3 by 3 bitmap gets 1 0 0, 0 0 1, 0 1 0; at i = 5, for
// example, (35 + 1) % 3 is 0 and the cell is ink.
GlyphBitmap pattern(int width, int height) {
  GlyphBitmap g;
  g.width = width;
  g.height = height;
  for (int i = 0; i < width * height; ++i) g.ink.push_back((i * 7 + i / 3) % 3 == 0);
  return g;
}

// Two resources: "IDB_0X41" (first in the directory) and "IDB_0XEE03".
std::vector<std::uint8_t> twoGlyphFile() {
  // The names go in out of order and the writer sorts them: '4' comes before 'E', so the 5 by 7
  // bitmap gets entry 0 and the 9 by 3 one entry 1. The cases that patch directory entries rely on
  // this.
  return fonttest::Encode({{"IDB_0XEE03", pattern(9, 3)}, {"IDB_0X41", pattern(5, 7)}});
}

// Within an entry the cases patch the 16-byte name at 0, the bitmap's offset at 16 and its size at
// 20.
constexpr std::size_t kEntry0 = linkfonts::kFontFileHeaderBytes;
constexpr std::size_t kEntry1 = kEntry0 + linkfonts::kFontDirEntryBytes;

TEST(FontResourceFile, GivesBackWhatWasWritten) {
  // At one bit per pixel, widths 1, 5, 9 and 17 end their rows inside a byte; 64 is the largest
  // side accepted, since 65 is refused in the tests further down.
  std::vector<NamedBitmap> resources = {
      {"IDB_0X41", pattern(5, 7)}, {"IDB_0XEE03", pattern(9, 3)}, {"IDB_0X2E", pattern(1, 1)},
      {"WIDE", pattern(64, 64)},   {"ODD", pattern(17, 2)},
  };
  auto file = FontResourceFile::Parse(fonttest::Encode(resources));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Count(), resources.size());
  for (const auto& r : resources) {
    SCOPED_TRACE(r.name);
    auto bitmap = file->FindBitmap(r.name);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(*bitmap, r.bitmap);
  }
  EXPECT_FALSE(file->FindBitmap("IDB_0X42"));
  EXPECT_FALSE(file->FindBitmap(""));
  // A prefix of the stored "IDB_0X41" must not match: names are compared whole.
  EXPECT_FALSE(file->FindBitmap("IDB_0X4"));
}

TEST(FontResourceFile, EmptyFileOfNoResourcesIsSound) {
  auto file = FontResourceFile::Parse(fonttest::Encode({}));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Count(), 0u);
  EXPECT_FALSE(file->FindBitmap("IDB_0X41"));
}

TEST(FontResourceFile, WriterRefusesWhatTheReaderWouldNot) {
  struct Case {
    const char* label;
    std::vector<NamedBitmap> resources;
  };
  // Leaves 15 ink cells for 16 pixels.
  GlyphBitmap shortInk = pattern(4, 4);
  shortInk.ink.pop_back();
  // The 16-character name would fill the whole name field and leave no byte for the terminator, so
  // 15 characters are the most a name can have.
  const std::vector<Case> cases = {
      {"duplicate name", {{"A", pattern(1, 1)}, {"A", pattern(2, 2)}}},
      {"empty name", {{"", pattern(1, 1)}}},
      {"name of 16 bytes", {{"IDB_0X0123456789", pattern(1, 1)}}},
      {"name with a space", {{"IDB 0X41", pattern(1, 1)}}},
      {"zero width", {{"A", GlyphBitmap{0, 1, {}}}}},
      {"too tall", {{"A", pattern(1, 65)}}},
      {"ink of the wrong size", {{"A", shortInk}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Known bytes in the output show that a refusal neither clears it nor leaves a partial file in
    // it.
    std::vector<std::uint8_t> out = {1, 2, 3};
    EXPECT_FALSE(linkfonts::EncodeFontResources(c.resources, &out));
    EXPECT_EQ(out, (std::vector<std::uint8_t>{1, 2, 3}));
  }
}

TEST(FontResourceFile, BrokenHeaderOrDirectoryRefusesTheFile) {
  struct Case {
    const char* label;
    std::function<void(std::vector<std::uint8_t>&)> breakIt;
  };
  // The version sits at byte 8 and the count at 12, so a cut to 15 bytes loses the last byte of
  // the count. Turning the 'E' at kEntry1 + 6 into '0' makes the second name "IDB_0X0E03", which
  // sorts before "IDB_0X41" and breaks the ascending order.
  const std::vector<Case> cases = {
      {"empty", [](auto& b) { b.clear(); }},
      {"header cut short", [](auto& b) { b.resize(15); }},
      {"wrong magic", [](auto& b) { b[0] = 'X'; }},
      {"unknown version", [](auto& b) { put32(b, 8, 2); }},
      {"count beyond the limit", [](auto& b) { put32(b, 12, linkfonts::kMaxFontResources + 1); }},
      {"count beyond the file", [](auto& b) { put32(b, 12, 1000); }},
      {"count near 2^32", [](auto& b) { put32(b, 12, 0xFFFFFFFF); }},
      {"directory cut short", [](auto& b) { b.resize(kEntry1 + 10); }},
      {"name without terminator", [](auto& b) { std::fill_n(b.begin() + kEntry0, 16, 'A'); }},
      {"empty name", [](auto& b) { b[kEntry0] = 0; }},
      {"names out of order", [](auto& b) { b[kEntry1 + 6] = '0'; }},
      {"duplicate names", [](auto& b) { std::copy_n(b.begin() + kEntry0, 16, b.begin() + kEntry1); }},
      {"offset past the end", [](auto& b) { put32(b, kEntry1 + 16, static_cast<std::uint32_t>(b.size())); }},
      {"size past the end", [](auto& b) { put32(b, kEntry1 + 20, 0x7FFFFFFF); }},
      {"offset and size wrap around", [](auto& b) {
         // 0xFFFFFFF0 + 0x20 is 0x10 in 32 bits, which lies inside the file, so a bounds check on
         // the wrapped sum would accept this entry.
         put32(b, kEntry1 + 16, 0xFFFFFFF0);
         put32(b, kEntry1 + 20, 0x20);
       }},
      {"file cut inside the last bitmap", [](auto& b) { b.pop_back(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto bytes = twoGlyphFile();
    c.breakIt(bytes);
    // Made anew for each case, so that a message left by the previous one cannot satisfy the check
    // below.
    std::string error;
    EXPECT_FALSE(FontResourceFile::Parse(bytes, &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(FontResourceFile, BrokenBitmapIsNotFoundButTheOthersAre) {
  struct Case {
    const char* label;
    std::function<void(std::vector<std::uint8_t>&, std::size_t bitmapAt)> breakIt;
  };
  // From the bitmap's start, the width is at 0, the height at 2 and the bits per pixel at 4.
  // Raising the height from 7 to 8 asks for one row more than the entry's size holds.
  const std::vector<Case> cases = {
      {"zero width", [](auto& b, std::size_t at) { b[at] = 0; }},
      {"width above the limit", [](auto& b, std::size_t at) { b[at] = 65; }},
      {"zero height", [](auto& b, std::size_t at) { b[at + 2] = 0; }},
      {"two bits per pixel", [](auto& b, std::size_t at) { b[at + 4] = 2; }},
      {"rows longer than the bitmap", [](auto& b, std::size_t at) { b[at + 2] = 8; }},
      {"size below the bitmap header", [](auto& b, std::size_t) { put32(b, kEntry0 + 20, 7); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto bytes = twoGlyphFile();
    // The low two bytes of entry 0's offset are enough, because this small file keeps its bitmaps
    // well below 65536.
    const std::size_t at = bytes[kEntry0 + 16] | bytes[kEntry0 + 17] << 8;
    c.breakIt(bytes, at);
    auto file = FontResourceFile::Parse(bytes);
    // A bad bitmap does not fail the parse: it shows only when its own name is looked up, and the
    // other glyph stays usable.
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->FindBitmap("IDB_0X41"));
    EXPECT_TRUE(file->FindBitmap("IDB_0XEE03"));
  }
}

// Every cut and many random changes of a sound file: parsed or refused,
// every lookup answered, nothing read out of bounds (run under the
// sanitizers).
TEST(FontResourceFile, TruncatedAndScrambledFilesNeverCrash) {
  const auto sound = twoGlyphFile();
  auto probe = [](const std::vector<std::uint8_t>& bytes) {
    if (auto file = FontResourceFile::Parse(bytes)) {
      (void)file->FindBitmap("IDB_0X41");
      (void)file->FindBitmap("IDB_0XEE03");
      (void)file->FindBitmap("IDB_0X7A");
    }
  };
  for (std::size_t size = 0; size < sound.size(); ++size) {
    // Each cut gets a vector of its own, so a read past the cut leaves the vector's data instead
    // of landing in the rest of the sound file.
    probe(std::vector<std::uint8_t>(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(size)));
  }
  // The fixed seed repeats the same changes on each run, so a failing round can be reproduced.
  std::mt19937 random(12345);
  for (int round = 0; round < 3000; ++round) {
    auto bytes = sound;
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes; ++i) bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
    probe(bytes);
  }
}

TEST(FontResourceFile, LoadReportsMissingAndUnreadableFiles) {
  fonttest::FontFolder folder;
  std::string error;
  EXPECT_FALSE(FontResourceFile::Load(folder.Path("none"), &error));
  EXPECT_NE(error.find("cannot open"), std::string::npos);
  // Sixteen bytes reach to the end of the count field, so the expected message is about the
  // content and not about a short header.
  const auto path = folder.WriteRaw("junk", {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't', ' ', 'f', 'i', 'l', 'e', '!'});
  EXPECT_FALSE(FontResourceFile::Load(path, &error));
  EXPECT_EQ(error, "not a font resource file");
  // An empty name gives the folder itself. Some systems let a folder be opened and fail only when
  // it is read, so Load has to notice that too.
  EXPECT_FALSE(FontResourceFile::Load(folder.Path(""), &error));  // a folder
  auto good = FontResourceFile::Load(folder.Write("good", {{"IDB_0X41", pattern(3, 3)}}));
  ASSERT_TRUE(good);
  EXPECT_EQ(good->FindBitmap("IDB_0X41"), pattern(3, 3));
}

}  // namespace
