// Text mixin storage steps, the character-set helpers and the two fonts.
#include "backup/widgets/text_mixin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/widgets/tests/kit_fixture.h"

namespace {

TEST(TextMixin, OwnedCopiesGrowInStepsAndShrinkToNothing) {
  TextMixin m(1, 0);
  EXPECT_EQ(m.Text(), nullptr);
  m.SetText("0123456789");
  EXPECT_EQ(m.Capacity(), 43);
  EXPECT_EQ(m.TextSize(), 11);
  const char* buffer = m.Text();
  m.SetText(std::string(40, 'x').c_str());
  EXPECT_EQ(m.Capacity(), 43);
  EXPECT_EQ(m.Text(), buffer);
  m.SetText(std::string(50, 'y').c_str());
  EXPECT_EQ(m.Capacity(), 83);
  m.SetText("short");
  EXPECT_EQ(m.Capacity(), 83);
  EXPECT_STREQ(m.Text(), "short");
  m.SetText("");
  EXPECT_EQ(m.Capacity(), 0);
  EXPECT_EQ(m.Text(), nullptr);
  EXPECT_EQ(m.TextSize(), 0);
}

TEST(TextMixin, ConstructedCopyHasSixteenSpareAndBorrowingKeepsThePointer) {
  char text[] = "abc";
  TextMixin owned(text, 1, 0);
  EXPECT_EQ(owned.Capacity(), 4 + 16);
  EXPECT_NE(owned.Text(), text);
  TextMixin borrowed(text, 0, 0);
  EXPECT_EQ(borrowed.Text(), text);
  EXPECT_EQ(borrowed.TextSize(), 4);
  borrowed.TakeCopy();
  EXPECT_TRUE(borrowed.Owns());
  EXPECT_NE(borrowed.Text(), text);
  EXPECT_STREQ(borrowed.Text(), "abc");
  TextMixin empty("", 1, 0);
  EXPECT_EQ(empty.Text(), nullptr);
}

TEST(TextMixin, CharacterCountsAndFirstLines) {
  EXPECT_EQ(GuiCharCount("a\xEC\x41" "b"), 3);
  EXPECT_EQ(GuiCharCount("\xF0" "a"), 1);  // every byte from 0xEC up leads
  EXPECT_EQ(GuiCharCount("ab\xED"), 3);    // a lead byte before the end counts once
  EXPECT_EQ(GuiCharCount(nullptr), 0);
  EXPECT_EQ(GuiCharsToBytes("\xEC\x41xy", 2), 3);
  EXPECT_EQ(GuiCharsToBytes(nullptr, 2), 0);
  EXPECT_EQ(GuiFirstLineLength("ab\r\ncd"), 2);
  EXPECT_EQ(GuiFirstLineLength("\r\nx"), 0);
  EXPECT_EQ(GuiFirstLineLength("a\xEC\r\nb\r\nc"), 5);  // that CR belongs to a character
  EXPECT_EQ(GuiFirstLineLength("abc"), 3);
  char buffer[16];
  EXPECT_STREQ(GuiCopyFirstLine(buffer, "one\r\ntwo"), "one");
  std::unique_ptr<char[]> dup(GuiDupFirstLine("x\r\ny"));
  EXPECT_STREQ(dup.get(), "x");
  EXPECT_TRUE(GuiIsTextCode(0xEE10));
  EXPECT_FALSE(GuiIsTextCode(0x7F));
  EXPECT_TRUE(GuiIsLeadBytePtr("\xEE"));
}

TEST(Fonts, TheTableGivesBoldAtOneAndTheDefaultElsewhere) {
  EXPECT_EQ(GuiGetFont(1), GuiBoldFont());
  EXPECT_EQ(GuiGetFont(6), GuiDefaultFont());
  EXPECT_EQ(GuiGetFont(0), GuiDefaultFont());
  EXPECT_EQ(GuiGetFont(257), GuiBoldFont());  // the low 8 bits
  EXPECT_NE(GuiDefaultFont(), GuiBoldFont());
  int records = 0;
  for (const GuiFont* f = GuiDefaultFont(); f != nullptr; f = f->next) {
    ++records;
    EXPECT_EQ(f->lineHeight, 9);
  }
  EXPECT_EQ(records, 4);
}

using kittest::KitTest;

TEST_F(KitTest, TextWidthOfCloseAndApplyInBothFonts) {
  Screen* s = GuiGetScreen();
  EXPECT_EQ(s->TextWidth("Close", GuiDefaultFont(), -1), 28);
  EXPECT_EQ(s->TextWidth("Close", GuiBoldFont(), -1), 32);
  EXPECT_EQ(s->TextWidth("Apply", GuiDefaultFont(), -1), 28);
  EXPECT_EQ(s->TextWidth("Apply", GuiBoldFont(), -1), 33);
  EXPECT_EQ(s->TextWidth("Close", GuiDefaultFont(), 3), 6 + 4 + 6);
  EXPECT_EQ(s->TextWidth("", GuiDefaultFont(), -1), 0);
  EXPECT_EQ(s->TextHeight("", GuiBoldFont()), 9);
}

TEST_F(KitTest, TwoByteCharactersAlwaysTakeRoom) {
  Screen* s = GuiGetScreen();
  // Without glyph shapes a two-byte character is a box of width 6.
  EXPECT_EQ(s->TextWidth("\xEE\x10", GuiDefaultFont(), -1), 6);
  EXPECT_EQ(s->TextWidth("a\xEC\x41" "b", GuiDefaultFont(), -1), 6 + 6 + 6);
  static const std::uint8_t ink[2 * 11] = {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0};
  GuiSetGlyphSource([](std::uint16_t code, bool, GuiGlyph* g) {
    if (code != 0xEE10) return false;
    g->width = 2;
    g->height = 11;
    g->ink = ink;
    return true;
  });
  EXPECT_EQ(s->TextWidth("\xEE\x10", GuiDefaultFont(), -1), 3);  // two ink columns and the gap
  EXPECT_EQ(s->TextWidth("Close", GuiDefaultFont(), -1), 28);    // fixed widths stay
  GuiSetGlyphSource(nullptr);
  EXPECT_EQ(s->TextWidth("\xEE\x10", GuiDefaultFont(), -1), 6);
}

// The kit font's rows of one character, '#' for ink, without the blank
// last column.
std::vector<std::string> KitRows(const GuiFont* font, std::uint16_t code) {
  for (; font != nullptr; font = font->next) {
    if (code < font->firstCode || code > font->lastCode) continue;
    const int i = code - font->firstCode;
    std::vector<std::string> rows;
    for (int y = 0; y < font->lineHeight; ++y) {
      std::string row;
      for (int x = font->columns[i]; x + 1 < font->columns[i + 1]; ++x) {
        row += (font->strip[y * font->rowBytes + x / 8] & (0x80 >> (x % 8))) != 0 ? '#' : '.';
      }
      rows.push_back(row);
    }
    return rows;
  }
  return {};
}

// Glyphs of the generator's 11-row band (baseline on row 8, two descender
// rows) come to the 9-row line with one row gone above the small letters'
// body and one descender row gone: the baseline on row 7 for every glyph,
// the descender on row 8, and row 0 and the top row of ink as the band has them.
TEST_F(KitTest, BandGlyphsKeepTheirDescendersOnTheNineRowLine) {
  struct Band {
    std::uint16_t code;
    const char* rows[11];
    const char* line[9];
  };
  static const Band kBands[] = {
      // p: repeated stem in the descender, the lower one goes.
      {0xEC01,
       {"...", "...", "...", "...", "##.", "#.#", "#.#", "#.#", "##.", "#..", "#.."},
       {"...", "...", "...", "##.", "#.#", "#.#", "#.#", "##.", "#.."}},
      // y: the stem repeats the baseline row, so the hook stays.
      {0xEC02,
       {"...", "...", "...", "...", "#.#", "#.#", "#.#", ".##", "..#", "..#", "##."},
       {"...", "...", "...", "#.#", "#.#", "#.#", ".##", "..#", "##."}},
      // A capital-like E with a mark on row 0: of rows 1 to 3 the one most
      // like the row above goes, row 0 stays.
      {0xEC03,
       {"#..", "###", "#..", "#..", "##.", "#..", "#..", "#..", "###", "...", "..."},
       {"#..", "###", "#..", "##.", "#..", "#..", "#..", "###", "..."}},
      // A round top, least different from the blank row above: it stays
      // (else the 0 reads as a U) and the next least different row goes.
      {0xEC04,
       {"...", ".#.", "#.#", "##.", "#.#", "#.#", ".##", "#.#", ".#.", "...", "..."},
       {"...", ".#.", "#.#", "#.#", "#.#", ".##", "#.#", ".#.", "..."}},
  };
  static const auto source = [](std::uint16_t code, bool, GuiGlyph* g) {
    static std::uint8_t ink[3 * 11];
    for (const Band& b : kBands) {
      if (b.code != code) continue;
      for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 3; ++x) ink[y * 3 + x] = b.rows[y][x] == '#' ? 1 : 0;
      }
      g->width = 3;
      g->height = 11;
      g->ink = ink;
      return true;
    }
    return false;
  };
  GuiSetGlyphSource(source);
  for (const Band& b : kBands) {
    const std::vector<std::string> rows = KitRows(GuiDefaultFont(), b.code);
    ASSERT_EQ(rows.size(), 9u);
    for (int y = 0; y < 9; ++y) EXPECT_EQ(rows[static_cast<std::size_t>(y)], b.line[y]) << std::hex << b.code << " row " << y;
  }
  GuiSetGlyphSource(nullptr);
}

}  // namespace
