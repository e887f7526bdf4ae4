// fontgen on small .hex fonts: which calculator characters get which
// glyphs, the bold face, and malformed input refused without output.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "backup/link/fonts/font_resource_file.h"
#include "backup/link/fonts/font_resource_format.h"
#include "platform/tests/temp_dir.h"

using linkfonts::FontResourceFile;

namespace {

class FontgenRun : public ::testing::Test {
 protected:
  int run(const std::string& hexText) {
    const auto hex = dir_.path() / "font.hex";
    std::ofstream(hex) << hexText;
    const std::string command = std::string(ROMWRIGHT_BIN_DIR "/fontgen --hex ") + hex.string() + " --out-dir " +
                                dir_.path().string() + " >/dev/null 2>&1";
    return std::system(command.c_str());
  }
  std::optional<FontResourceFile> load(const char* name) { return FontResourceFile::Load(dir_.path() / name); }

  platform::testing::TempDir dir_;
};

// 'A' as a frame, 'x' blank, U+0304 a bar on the top row, U+03C0 a
// full block 16 wide, U+2148 a stroke three pixels wide in a 16-wide
// cell, U+0001 a control picture.
const char* kSmallFont =
    "0041:FF8181818181818181818181818181FF\n"
    "0078:00000000000000000000000000000000\n"
    "0304:FF000000000000000000000000000000\n"
    "03C0:FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF\n"
    "2148:0E000E000E000E000E000E000E000E000E000E000E000E000E000E000E000E00\n"
    "0001:FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF\n";

TEST_F(FontgenRun, CharactersGetTheGlyphsOfTheirUnicodeForms) {
  ASSERT_EQ(run(kSmallFont), 0);
  auto basic = load(linkfonts::kBasicFontFile);
  auto bold = load(linkfonts::kBoldFontFile);
  ASSERT_TRUE(basic && bold);

  auto a = basic->FindBitmap("IDB_0X41");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->width, 8);
  EXPECT_EQ(a->height, 11);
  EXPECT_TRUE(a->Ink(0, 0) && a->Ink(7, 0) && a->Ink(0, 1) && !a->Ink(1, 1));

  auto pi = basic->FindBitmap("IDB_0XEE04");  // pi of the symbol page
  ASSERT_TRUE(pi);
  EXPECT_EQ(pi->width, 16);
  // A narrow mark of a wide cell keeps its ink and one blank column on
  // each side, so that it fits a key.
  auto i = basic->FindBitmap("IDB_0XEE01");
  ASSERT_TRUE(i);
  EXPECT_EQ(i->width, 5);
  EXPECT_TRUE(!i->Ink(0, 5) && i->Ink(1, 5) && i->Ink(3, 5) && !i->Ink(4, 5));

  auto mean = basic->FindBitmap("IDB_0XEE0C");  // x with the bar over it
  ASSERT_TRUE(mean);
  EXPECT_TRUE(mean->Ink(0, 0));
  EXPECT_FALSE(mean->Ink(0, 1));

  EXPECT_FALSE(basic->FindBitmap("IDB_0X01"));   // controls get none
  EXPECT_FALSE(basic->FindBitmap("IDB_0X42"));   // the font has no B
  // A, x, pi, the imaginary unit and x with the bar; the variable letters
  // A and x, and the twenty-six icons, marks and letters drawn by the
  // generator itself (the letter pi, q and the accented O and U among them).
  EXPECT_EQ(basic->Count(), 5u + 2u + 26u);

  auto boldA = bold->FindBitmap("IDB_0X41");
  ASSERT_TRUE(boldA);
  EXPECT_EQ(boldA->width, 9);
  EXPECT_TRUE(boldA->Ink(1, 1));  // the left edge doubled
  EXPECT_TRUE(boldA->Ink(8, 5));  // and the right edge
}

// The one-sided limit marks (from the right 0xECEA and 0xEDFA, from the
// left 0xECEB and 0xEDFB) draw as small plus and minus signs, never as the
// box of a character without a glyph.
TEST_F(FontgenRun, TheLimitDirectionMarksGetPlusAndMinusGlyphs) {
  ASSERT_EQ(run("02D6:0000000000000010107C101000000000\n"
                "02D7:0000000000000000007C000000000000\n"
                "207A:0000000010107C101000000000000000\n"
                "207B:0000000000007C000000000000000000\n"),
            0);
  auto basic = load(linkfonts::kBasicFontFile);
  ASSERT_TRUE(basic);
  struct Mark {
    const char* name;
    bool plus;
  };
  for (const Mark m : {Mark{"IDB_0XECEA", true}, Mark{"IDB_0XEDFA", true}, Mark{"IDB_0XECEB", false},
                       Mark{"IDB_0XEDFB", false}}) {
    auto glyph = basic->FindBitmap(m.name);
    ASSERT_TRUE(glyph) << m.name;
    int inkedRows = 0;
    for (int y = 0; y < glyph->height; ++y) {
      bool any = false;
      for (int x = 0; x < glyph->width; ++x) any = any || glyph->Ink(x, y);
      inkedRows += any ? 1 : 0;
    }
    // A plus has its upright stroke over several rows, a minus one row.
    EXPECT_EQ(inkedRows > 1, m.plus) << m.name << " rows " << inkedRows;
    EXPECT_GE(inkedRows, 1) << m.name;
  }
}

// Rows of a glyph as hexadecimal bytes (8-pixel glyphs).
std::string rowBytes(const linkfonts::GlyphBitmap& g) {
  std::string out;
  char byte[4];
  for (int y = 0; y < g.height; ++y) {
    int value = 0;
    for (int x = 0; x < 8 && x < g.width; ++x) value |= g.Ink(x, y) ? 0x80 >> x : 0;
    std::snprintf(byte, sizeof byte, "%02X ", value);
    out += byte;
  }
  return out;
}

// Characters without a Unicode form: a variable letter is its letter
// emboldened, a mark takes the glyph of its look-alike, and each icon is a
// picture of its own that is neither blank nor the frame the kit draws for
// a missing glyph.
TEST_F(FontgenRun, CharactersWithoutAUnicodeFormGetDrawnGlyphs) {
  // 'x' a diagonal cross; U+25B8 a right-pointing triangle, and the same
  // bitmap as the multiplication sign (0xEE10) to compare with.
  ASSERT_EQ(run("0078:00000000000000004224181824420000\n"
                "25B8:00000000000000406070604000000000\n"
                "00D7:00000000000000406070604000000000\n"),
            0);
  auto basic = load(linkfonts::kBasicFontFile);
  auto bold = load(linkfonts::kBoldFontFile);
  ASSERT_TRUE(basic && bold);

  auto x = basic->FindBitmap("IDB_0X78");
  auto variableX = basic->FindBitmap("IDB_0XEDB8");
  ASSERT_TRUE(x && variableX);
  ASSERT_EQ(variableX->width, x->width + 1);
  for (int y = 0; y < x->height; ++y) {
    for (int c = 0; c < variableX->width; ++c) {
      const bool inked = (c < x->width && x->Ink(c, y)) || (c > 0 && x->Ink(c - 1, y));
      EXPECT_EQ(variableX->Ink(c, y), inked) << "column " << c << " row " << y;
    }
  }
  auto boldVariableX = bold->FindBitmap("IDB_0XEDB8");
  ASSERT_TRUE(boldVariableX);
  EXPECT_EQ(boldVariableX->width, variableX->width + 1);

  auto triangle = basic->FindBitmap("IDB_0XEE86");
  auto times = basic->FindBitmap("IDB_0XEE10");
  ASSERT_TRUE(triangle && times);
  EXPECT_EQ(*triangle, *times);  // brought to the band as every glyph is
  EXPECT_FALSE(basic->FindBitmap("IDB_0XEE88"));  // its look-alike is not in this font

  std::vector<linkfonts::GlyphBitmap> icons;
  for (const char* name : {"IDB_0XEE7B", "IDB_0XEE83", "IDB_0XEE9C", "IDB_0XEE9D", "IDB_0XEEA0", "IDB_0XEEA1",
                           "IDB_0XEEA4"}) {
    SCOPED_TRACE(name);
    auto icon = basic->FindBitmap(name);
    ASSERT_TRUE(icon);
    ASSERT_TRUE(bold->FindBitmap(name));
    int left = icon->width, right = -1, top = icon->height, bottom = -1;
    for (int y = 0; y < icon->height; ++y) {
      for (int c = 0; c < icon->width; ++c) {
        if (!icon->Ink(c, y)) continue;
        left = std::min(left, c), right = std::max(right, c), top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
    ASSERT_GE(right, left);
    EXPECT_LE(bottom, 8);  // inside the rows the kit shows
    bool frameOnly = true;
    for (int y = top; y <= bottom; ++y) {
      for (int c = left; c <= right; ++c) {
        const bool edge = y == top || y == bottom || c == left || c == right;
        frameOnly = frameOnly && icon->Ink(c, y) == edge;
      }
    }
    EXPECT_FALSE(frameOnly);
    for (const auto& other : icons) EXPECT_FALSE(other == *icon);
    icons.push_back(*icon);
  }
}

// The 16-row cells become 11 rows on one baseline: the empty rows above
// the ascenders go, two body rows go (repeated or empty ones first, else
// fixed ones), the baseline and descender rows stay, and a mark above the
// ascenders costs rows above the body.
TEST_F(FontgenRun, GlyphsFitTheElevenRowBandOnOneBaseline) {
  const struct {
    const char* label;
    const char* hexLine;
    const char* name;
    const char* rows;
  } cases[] = {
      {"descender; repeated body rows go", "0070:0000000000007C4242424242427C4040\n", "IDB_0X70",
       "00 00 00 7C 42 42 42 42 7C 40 40 "},
      {"no repeated body row: fixed rows go", "0073:0000000000003C4240300C02423C0000\n", "IDB_0X73",
       "00 00 00 3C 42 30 0C 42 3C 00 00 "},
      {"mark on the top row", "0045:800000007E4040407C404040407E0000\n", "IDB_0X45",
       "80 00 7E 40 40 7C 40 40 7E 00 00 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(run(c.hexLine), 0);
    auto basic = load(linkfonts::kBasicFontFile);
    ASSERT_TRUE(basic);
    auto glyph = basic->FindBitmap(c.name);
    ASSERT_TRUE(glyph);
    EXPECT_EQ(glyph->height, 11);
    EXPECT_EQ(rowBytes(*glyph), c.rows);
  }
}

TEST_F(FontgenRun, MalformedLinesAreRefusedAndNothingIsWritten) {
  const char* cases[] = {
      "0041:FF\n",                                    // too few digits
      "41:00000000000000000000000000000000\n",        // code too short
      "0041 00000000000000000000000000000000\n",      // no colon
      "0041:0000000000000000000000000000000G\n",      // not hexadecimal
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    EXPECT_NE(run(c), 0);
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / linkfonts::kBasicFontFile));
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / linkfonts::kBoldFontFile));
  }
  const std::string missing = std::string(ROMWRIGHT_BIN_DIR "/fontgen --hex ") + (dir_.path() / "none").string() +
                              " --out-dir " + dir_.path().string() + " >/dev/null 2>&1";
  EXPECT_NE(std::system(missing.c_str()), 0);
  EXPECT_NE(std::system((std::string(ROMWRIGHT_BIN_DIR "/fontgen >/dev/null 2>&1")).c_str()), 0);
}

}  // namespace
