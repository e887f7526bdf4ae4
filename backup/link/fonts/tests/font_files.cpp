// The font files the build writes beside the library: both faces read,
// the calculator's characters found under their resource names, and a
// relative name taken from the library's own folder.
#include <gtest/gtest.h>

#include <string>

#include "backup/link/fonts/calc_font.h"
#include "backup/link/fonts/font_resource_file.h"
#include "backup/link/fonts/font_resource_format.h"
#include "backup/link/fonts/glyph_key.h"
#include "backup/memstore/text/calc_unicode.h"

using linkfonts::FontResourceFile;
using linkfonts::GlyphBitmap;

namespace {

// The build must have written the font files to this directory before the tests run.
std::filesystem::path binFile(const char* name) { return std::filesystem::path(ROMWRIGHT_BIN_DIR) / name; }

// Adds the pixel values up, which equals the number of ink pixels because ink is stored as 1.
int inkCount(const GlyphBitmap& g) {
  int n = 0;
  for (auto p : g.ink) n += p;
  return n;
}

// Loads both faces afresh for each test. A failed assertion in SetUp keeps the test body from
// running, so the bodies can dereference the two optionals without checking them.
class FontFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    auto basic = FontResourceFile::Load(binFile(linkfonts::kBasicFontFile), &error);
    ASSERT_TRUE(basic) << error;
    auto bold = FontResourceFile::Load(binFile(linkfonts::kBoldFontFile), &error);
    ASSERT_TRUE(bold) << error;
    basic_.emplace(std::move(*basic));
    bold_.emplace(std::move(*bold));
  }
  std::optional<FontResourceFile> basic_;
  std::optional<FontResourceFile> bold_;
};

TEST_F(FontFiles, EveryPrintableAsciiCharacterHasAGlyphAndControlsHaveNone) {
  for (int c = 0x20; c < 0x7F; ++c) {
    SCOPED_TRACE(c);
    auto g = basic_->FindBitmap(linkfonts::GlyphResourceName({0, static_cast<std::uint8_t>(c)}));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->height, 11);  // the dialogs' text band
    // Works in both directions: the space must have a bitmap without ink, and every other
    // character must have some ink.
    EXPECT_EQ(inkCount(*g) == 0, c == ' ');
  }
  EXPECT_FALSE(basic_->FindBitmap("IDB_0X0A"));
  EXPECT_FALSE(basic_->FindBitmap("IDB_0X7F"));
}

// True when the UTF-8 text has a character beyond the font's plane.
bool beyondBasicPlane(const char* utf8) {
  for (const char* p = utf8; *p; ++p) {
    // A four-byte UTF-8 sequence starts with the bits 11110, which encode code points from U+10000
    // up. Continuation bytes start with 10 and cannot match the mask.
    if ((static_cast<unsigned char>(*p) & 0xF8) == 0xF0) return true;
  }
  return false;
}

TEST_F(FontFiles, TableCharactersOfTheThreeSymbolPagesHaveGlyphs) {
  int checked = 0;
  for (const auto& entry : memstore::CalcUnicodeTable()) {
    // The high byte of the code is the lead. One-byte codes have 0 there, get row 0 and are
    // skipped with the other pages.
    const int row = linkfonts::GlyphRowOfLead(static_cast<std::uint8_t>(entry.code >> 8));
    if (row == 0 || beyondBasicPlane(entry.utf8)) continue;
    SCOPED_TRACE(linkfonts::GlyphResourceName({row, static_cast<std::uint8_t>(entry.code)}));
    auto g = basic_->FindBitmap(linkfonts::GlyphResourceName({row, static_cast<std::uint8_t>(entry.code)}));
    ASSERT_TRUE(g);
    EXPECT_GT(inkCount(*g), 0);
    ++checked;
  }
  // Guards against the loop passing because it skipped nearly everything.
  EXPECT_GT(checked, 40);
  // Token codes have no glyph of their own.
  EXPECT_FALSE(basic_->FindBitmap("IDB_0XE0"));
  EXPECT_FALSE(basic_->FindBitmap("IDB_0XEE93"));
}

TEST_F(FontFiles, LetterWithACombiningMarkIsTheLetterWithTheMarkOver) {
  auto x = basic_->FindBitmap("IDB_0X78");
  auto mean = basic_->FindBitmap("IDB_0XEE0C");  // x with a bar
  ASSERT_TRUE(x && mean);
  ASSERT_EQ(x->width, mean->width);
  // Pixels are stored row by row, so with equal widths the same index is the same position in both
  // glyphs. Each ink pixel of the plain letter must survive under the mark.
  for (std::size_t p = 0; p < x->ink.size(); ++p) {
    if (x->ink[p]) {
      EXPECT_TRUE(mean->ink[p]);
    }
  }
  // Together with the loop above, this shows that the mark added ink instead of replacing some.
  EXPECT_GT(inkCount(*mean), inkCount(*x));

  // The inverse mark is one narrow mark, so that its key can show it.
  auto inverse = basic_->FindBitmap("IDB_0XEDFC");
  ASSERT_TRUE(inverse);
  EXPECT_LE(inverse->width, 8);
  EXPECT_GT(inkCount(*inverse), 0);
}

TEST_F(FontFiles, BoldFaceIsTheNormalFaceOnePixelHeavier) {
  for (const char* name : {"IDB_0X41", "IDB_0X2E", "IDB_0XEE04", "IDB_0XEC67"}) {
    SCOPED_TRACE(name);
    auto normal = basic_->FindBitmap(name);
    auto bold = bold_->FindBitmap(name);
    ASSERT_TRUE(normal && bold);
    EXPECT_EQ(bold->width, normal->width + 1);
    EXPECT_EQ(bold->height, normal->height);
    for (int y = 0; y < normal->height; ++y) {
      for (int x = 0; x < normal->width; ++x) {
        if (!normal->Ink(x, y)) continue;
        EXPECT_TRUE(bold->Ink(x, y));
        // Each ink pixel must also appear one column to the right. The bold glyph is one column
        // wider, so x + 1 stays inside the row even for the normal face's last column.
        EXPECT_TRUE(bold->Ink(x + 1, y));
      }
    }
  }
  // Only four glyphs are compared pixel by pixel; equal counts extend the check to the size of the
  // whole set.
  EXPECT_EQ(basic_->Count(), bold_->Count());
}

// Uses the font class itself instead of the fixture, since the lookup of a name without a folder
// happens inside SetLibrary.
TEST(FontFileNames, BareNameIsTakenFromTheLibrarysFolder) {
  CalcFont font;
  ASSERT_EQ(font.SetLibrary(linkfonts::kBasicFontFile), 1);
  font.AddText("Pi \xEE\x04");
  font.LoadGlyphsInUse();
  EXPECT_EQ(font.Measure("Pi \xEE\x04").height, 11);
  // The five bytes make four characters, as 0xEE takes 0x04 with it. The expected width is 36, an
  // average of 9 per character including the one-pixel gap that measuring adds after each glyph.
  EXPECT_EQ(font.Measure("Pi \xEE\x04").width, 4 * 9);
  EXPECT_EQ(font.SetLibrary("no-such-font"), 0);
}

}  // namespace
