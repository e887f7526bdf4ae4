// The glyph cache of a calculator font: use counts, loading and releasing,
// measuring and drawing with the ellipsis, and changing the font file.
#include "backup/link/fonts/calc_font.h"

#include <gtest/gtest.h>

#include <string>

#include "backup/link/fonts/tests/support/font_fixture.h"

using fonttest::Glyph;
using linkfonts::CalcRect;
using linkfonts::GlyphKey;
using linkfonts::PixelSurface;

namespace {

constexpr GlyphKey kA{0, 'A'};
constexpr GlyphKey kB{0, 'B'};
constexpr GlyphKey kC{0, 'C'};

// A font with 'A' 5 wide, 'B' 6 wide, 'C' 3 wide, '.' 1 wide and 3 high,
// the two one-byte glyphs 0xE5 (4 wide) and 0x41, and the symbol 0xEE 0x03
// (7 wide, 9 high); no 'Z'.
class CalcFontTest : public ::testing::Test {
 protected:
  std::string basicFont() {
    return folder_.Write("basic", {{"IDB_0X41", Glyph(5, 8)},
                                   {"IDB_0X42", Glyph(6, 8)},
                                   {"IDB_0X43", Glyph(3, 8)},
                                   {"IDB_0X2E", Glyph(1, 3, true)},
                                   {"IDB_0XE5", Glyph(4, 8, true)},
                                   {"IDB_0XEE03", Glyph(7, 9)}});
  }
  // Text in use and loaded.
  void use(const char* text) {
    font_.AddText(text);
    font_.LoadGlyphsInUse();
  }

  fonttest::FontFolder folder_;
  CalcFont font_;
};

TEST_F(CalcFontTest, NothingLoadsWithoutALibrary) {
  use("AB");
  EXPECT_FALSE(font_.HasLibrary());
  EXPECT_EQ(font_.Entry(kA).useCount, 1);
  EXPECT_FALSE(font_.Entry(kA).bitmap);
  EXPECT_EQ(font_.Measure("AB"), (CalcTextSize{0, 0}));
  PixelSurface surface(20, 10);
  CalcRect rect{0, 0, 20, 10};
  font_.Draw("AB", surface, rect);
  EXPECT_EQ(rect.left, 0);
}

TEST_F(CalcFontTest, AddTextCountsEveryCharacterAndLoadsOnlyWhatIsInUse) {
  ASSERT_EQ(font_.SetLibrary(basicFont()), 1);
  EXPECT_EQ(font_.Entry({0, '.'}).useCount, 1);  // kept for the ellipsis
  use("A\xEE\x03" "A");
  EXPECT_EQ(font_.Entry(kA).useCount, 2);
  EXPECT_EQ(font_.Entry({3, 0x03}).useCount, 1);
  ASSERT_TRUE(font_.Entry(kA).bitmap);
  EXPECT_EQ(font_.Entry(kA).width, 5);
  EXPECT_EQ(font_.Entry({3, 0x03}).width, 7);
  EXPECT_EQ(font_.Entry({3, 0x03}).height, 9);
  EXPECT_TRUE(font_.Entry({0, '.'}).bitmap);
  EXPECT_FALSE(font_.Entry(kB).bitmap);
}

TEST_F(CalcFontTest, MeasureAddsOnePixelPerGlyphAndTakesTheTallest) {
  ASSERT_EQ(font_.SetLibrary(basicFont()), 1);
  use("ABC.\xEE\x03\xE5Z");
  struct Case {
    const char* text;
    CalcTextSize size;
  };
  const Case cases[] = {
      {"AB", {13, 8}},
      {"A\xEE\x03", {14, 9}},
      {"", {0, 0}},
      {".", {2, 3}},
      {"Z", {0, 0}},          // no glyph: takes no room
      {"AZB", {13, 8}},
      {"\xE5" "A", {11, 8}},  // lead 0xE5: two one-byte glyphs
      {"A\xEE", {6, 8}},      // a lead cut off by the terminator ends the text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(font_.Measure(c.text), c.size);
  }
  EXPECT_EQ(font_.Measure(nullptr), (CalcTextSize{0, 0}));
}

// Column x of the surface holds ink in its top row: where a glyph of the
// fixture (ink in its left column) starts.
std::string inkColumns(const PixelSurface& s, int row = 0) {
  std::string out;
  for (int x = 0; x < s.Width(); ++x) out += s.At(x, row) == linkfonts::kBlack ? '#' : '.';
  return out;
}

TEST_F(CalcFontTest, DrawPlacesGlyphsOnePixelApartFromTheTopAndAdvancesTheRectangle) {
  ASSERT_EQ(font_.SetLibrary(basicFont()), 1);
  use("ABC\xE5");
  PixelSurface surface(30, 12);
  CalcRect rect{2, 1, 30, 12};
  font_.Draw("AB\xE5" "C", surface, rect);
  EXPECT_EQ(rect.left, 2 + 6 + 7 + 5 + 4);
  EXPECT_EQ(rect.top, 1);
  EXPECT_EQ(inkColumns(surface, 0), std::string(30, '.'));  // the top row is left alone
  EXPECT_EQ(inkColumns(surface, 1), "..#.....#......####.#.........");
  EXPECT_EQ(inkColumns(surface, 8), inkColumns(surface, 1));
  EXPECT_EQ(inkColumns(surface, 9), std::string(30, '.'));  // glyphs are 8 high
}

// Glyphs taller than the rectangle (9 and 8 rows in a 4-row band) are cut
// at its bottom, and the ellipsis stays inside it too: nothing outside the
// rectangle changes.
TEST_F(CalcFontTest, DrawingNeverLeavesTheRectangle) {
  ASSERT_EQ(font_.SetLibrary(basicFont()), 1);
  use("A\xEE\x03");
  constexpr std::uint8_t kMarker = 9;
  const struct {
    const char* label;
    const char* text;
    CalcRect rect;
  } cases[] = {
      {"fits across", "A\xEE\x03", {3, 2, 30, 6}},
      {"cut with dots", "A\xEE\x03" "A\xEE\x03" "A", {3, 2, 20, 6}},
      {"one row high", "AA", {0, 11, 30, 12}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    PixelSurface surface(32, 14, kMarker);
    CalcRect rect = c.rect;
    font_.Draw(c.text, surface, rect);
    int drawn = 0;
    for (int y = 0; y < surface.Height(); ++y) {
      for (int x = 0; x < surface.Width(); ++x) {
        const bool inside = x >= c.rect.left && x < c.rect.right && y >= c.rect.top && y < c.rect.bottom;
        if (!inside) {
          ASSERT_EQ(surface.At(x, y), kMarker) << "at " << x << "," << y;
        } else if (surface.At(x, y) != kMarker) {
          ++drawn;
        }
      }
    }
    // The glyphs' rows inside the rectangle are all there: the first
    // glyph's left column runs down to the rectangle's bottom row.
    EXPECT_EQ(surface.At(c.rect.left, c.rect.bottom - 1), linkfonts::kBlack);
    EXPECT_GT(drawn, 0);
  }
}

TEST_F(CalcFontTest, TextWiderThanTheRectangleEndsWithThreeDotsAndNoCutCharacter) {
  ASSERT_EQ(font_.SetLibrary(basicFont()), 1);
  use("AB");
  // "ABAB" measures 26; 20 columns leave 20 - 3 * 2 = 14 for characters:
  // A (0..4), B (6..11), and the next A would need 5 where 1 is left; the
  // dots follow at 13, 15 and 17.
  PixelSurface surface(20, 8);
  CalcRect rect{0, 0, 20, 8};
  font_.Draw("ABAB", surface, rect);
  EXPECT_EQ(inkColumns(surface, 0), "#.....#......#.#.#..");
  EXPECT_EQ(inkColumns(surface, 5), "#.....#.............");  // the dots are 3 high
  EXPECT_EQ(rect.left, 19);

  // A text that fits gets no dots.
  PixelSurface fits(13, 8);
  CalcRect whole{0, 0, 13, 8};
  font_.Draw("AB", fits, whole);
  EXPECT_EQ(inkColumns(fits, 0), "#.....#......");
}

TEST_F(CalcFontTest, GlyphWiderThanTheRoomLeftIsNotDrawnAtAll) {
  ASSERT_EQ(font_.SetLibrary(basicFont()), 1);
  use("\xEE\x03" "A");
  // "A" + symbol measure 14; 12 columns: dots reserve 6, 6 remain: A fits
  // (5), the 7-wide symbol does not.
  PixelSurface surface(12, 9);
  CalcRect rect{0, 0, 12, 9};
  font_.Draw("A\xEE\x03", surface, rect);
  EXPECT_EQ(inkColumns(surface, 0), "#.....#.#.#.");
  EXPECT_EQ(inkColumns(surface, 7), "#...........");
  EXPECT_EQ(inkColumns(surface, 8), "............");  // the 9-high symbol was not drawn
}

TEST_F(CalcFontTest, GlyphStillUsedByAnotherTextKeepsItsBitmapAfterRelease) {
  ASSERT_EQ(font_.SetLibrary(basicFont()), 1);
  use("AB");
  use("BC");
  font_.RemoveText("AB");
  font_.ReleaseUnused();
  EXPECT_FALSE(font_.Entry(kA).bitmap);
  ASSERT_TRUE(font_.Entry(kB).bitmap);
  EXPECT_EQ(font_.Entry(kB).useCount, 1);
  EXPECT_TRUE(font_.Entry(kC).bitmap);
  EXPECT_TRUE(font_.Entry({0, '.'}).bitmap);  // held by the font itself
  EXPECT_EQ(font_.Measure("BC"), (CalcTextSize{11, 8}));
}

TEST_F(CalcFontTest, RemovingATextNeverAddedLeavesNoNegativeCount) {
  ASSERT_EQ(font_.SetLibrary(basicFont()), 1);
  font_.RemoveText("AA");
  EXPECT_EQ(font_.Entry(kA).useCount, 0);
  use("A");
  EXPECT_TRUE(font_.Entry(kA).bitmap);
  font_.RemoveText(nullptr);
  font_.AddText(nullptr);
}

TEST_F(CalcFontTest, NewLibraryReloadsLoadedGlyphsAndABadOneKeepsTheOld) {
  ASSERT_EQ(font_.SetLibrary(basicFont()), 1);
  use("AB");
  const std::string other = folder_.Write("other", {{"IDB_0X41", Glyph(2, 4)}, {"IDB_0X43", Glyph(9, 9)}});
  ASSERT_EQ(font_.SetLibrary(other), 1);
  EXPECT_EQ(font_.Entry(kA).width, 2);
  EXPECT_EQ(font_.Entry(kA).height, 4);
  EXPECT_FALSE(font_.Entry(kB).bitmap);  // the new file has no B
  EXPECT_FALSE(font_.Entry(kC).bitmap);  // C was not loaded, so it is not now
  EXPECT_EQ(font_.Measure("AB"), (CalcTextSize{3, 4}));

  const std::string broken = folder_.WriteRaw("broken", {'R', 'W', 'F', 'O', 'N', 'T', 'R', 'S', 9});
  EXPECT_EQ(font_.SetLibrary(broken), 0);
  EXPECT_EQ(font_.SetLibrary(folder_.Path("missing").string()), 0);
  EXPECT_EQ(font_.SetLibrary(""), 0);
  EXPECT_TRUE(font_.HasLibrary());
  EXPECT_EQ(font_.Entry(kA).width, 2);
  use("C");
  EXPECT_EQ(font_.Entry(kC).width, 9);  // still read from the previous file
}

}  // namespace
