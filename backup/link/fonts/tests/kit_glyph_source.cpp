// The widget kit's fonts take their glyph shapes from the two font files.
#include "backup/link/fonts/kit_glyph_source.h"

#include <gtest/gtest.h>

#include "backup/link/fonts/tests/support/font_fixture.h"
#include "backup/widgets/calc_screen.h"
#include "backup/widgets/text_mixin.h"

namespace {

// The width the kit's font gives a character (the glyph strip's columns).
int KitWidth(const GuiFont* font, unsigned code) {
  for (const GuiFont* f = font; f != nullptr; f = f->next) {
    if (code >= f->firstCode && code <= f->lastCode) {
      const unsigned i = code - f->firstCode;
      return f->columns[i + 1] - f->columns[i];
    }
  }
  return -1;
}

TEST(KitGlyphSource, TwoByteCharactersTakeTheirGlyphsWidthAndAsciiKeepsItsOwn) {
  fonttest::FontFolder folder;
  // "IDB_0XEE10": 3 columns of ink in the normal face, 5 in the bold one.
  folder.Write(linkfonts::kBasicFontFile, {{"IDB_0XEE10", fonttest::Glyph(3, 11, true)},
                                          {"IDB_0X41", fonttest::Glyph(7, 11, true)}});
  folder.Write(linkfonts::kBoldFontFile, {{"IDB_0XEE10", fonttest::Glyph(5, 11, true)}});
  std::string error;
  ASSERT_TRUE(linkfonts::InstallKitGlyphSource(folder.Path(""), &error)) << error;
  EXPECT_EQ(KitWidth(GuiDefaultFont(), 0xEE10), 4);  // three ink columns and the gap
  EXPECT_EQ(KitWidth(GuiBoldFont(), 0xEE10), 6);
  EXPECT_EQ(KitWidth(GuiDefaultFont(), 'A'), 6);  // the fixed width, whatever the glyph
  EXPECT_EQ(KitWidth(GuiDefaultFont(), 0xEE11), 6);  // no glyph: a box, never nothing
  // The glyph's ink reaches the strip: column 0 of "A" is set on row 0.
  const GuiFont* f = GuiDefaultFont();
  const int column = f->columns['A' - f->firstCode];
  EXPECT_NE(f->strip[column / 8] & (0x80 >> (column % 8)), 0);
  linkfonts::RemoveKitGlyphSource();
  EXPECT_EQ(KitWidth(GuiDefaultFont(), 0xEE10), 6);
}

TEST(KitGlyphSource, AMissingFileIsReportedAndChangesNothing) {
  fonttest::FontFolder folder;
  folder.Write(linkfonts::kBasicFontFile, {{"IDB_0XEE10", fonttest::Glyph(3, 11, true)}});
  std::string error;
  EXPECT_FALSE(linkfonts::InstallKitGlyphSource(folder.Path(""), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(KitWidth(GuiDefaultFont(), 0xEE10), 6);
}

}  // namespace
