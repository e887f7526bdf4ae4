// Owner drawing of a dialog's message: centred in the bottom 11 pixels of
// the control, never left of it, cut with the font's ellipsis.
#include <gtest/gtest.h>

#include "backup/link/dialogs/error_dialog.h"
#include "backup/link/dialogs/tests/support/dialog_fixture.h"

using linkfonts::CalcRect;
using linkfonts::PixelSurface;

namespace {

// Columns of row y where ink is, from `left` to before `right`.
std::vector<int> inkAt(const PixelSurface& s, int y, int left = 0, int right = -1) {
  std::vector<int> xs;
  for (int x = left; x < (right < 0 ? s.Width() : right); ++x) {
    if (s.At(x, y) == linkfonts::kBlack) xs.push_back(x);
  }
  return xs;
}

struct DrawCase {
  const char* label;
  const char* text;
  CalcRect control;
  std::vector<int> inkColumns;  // in the band's top row
  int bandTop;
};

TEST(DrawMessage, TextIsCentredInTheBottomBandAndNeverLeftOfTheControl) {
  dialogtest::ScopedBasicFont basic;
  const DrawCase cases[] = {
      // "AB" measures 13: 10 + 100 / 2 - 13 / 2 = 54.
      {"centred", "AB", {10, 0, 110, 20}, {54, 60}, 9},
      // Odd widths halve downwards: 0 + 15 / 2 - 7 / 2 = 4.
      {"odd halves", "B", {0, 5, 15, 25}, {4}, 14},
      // "ABABAB" measures 39 in a 20-wide control: from its left edge, cut
      // with three dots (A at 3, B at 9; dots at 16, 18, 20).
      {"too wide", "ABABAB", {3, 0, 23, 11}, {3, 9, 16, 18, 20}, 0},
      // The measure counts a pixel after the last glyph too: "A" (6) does
      // not fit 5 columns and becomes three dots.
      {"one pixel short at the surface edge", "A", {0, 0, 5, 11}, {0, 2, 4}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ErrorDialog dialog;
    dialog.SetText(c.text);
    PixelSurface surface(40 + c.control.right, 30);
    surface.Fill({0, 0, surface.Width(), surface.Height()}, linkfonts::kBlack);
    dialog.DrawMessage(surface, c.control);
    EXPECT_EQ(inkAt(surface, c.bandTop, c.control.left, c.control.right), c.inkColumns);
    // Above the band the control is only filled; outside it nothing changed.
    if (c.bandTop > c.control.top) {
      EXPECT_TRUE(inkAt(surface, c.bandTop - 1, c.control.left, c.control.right).empty());
    }
    if (c.control.left > 0) {
      EXPECT_EQ(surface.At(c.control.left - 1, c.bandTop), linkfonts::kBlack);
    }
    EXPECT_EQ(surface.At(c.control.right, c.bandTop), linkfonts::kBlack);
  }
}

// Glyphs taller than the 11-pixel band are cut at the control's bottom:
// whatever lies below the control or beside it keeps its pixels.
TEST(DrawMessage, GlyphsTallerThanTheBandDrawNothingOutsideTheControl) {
  dialogtest::ScopedBasicFont basic;
  constexpr std::uint8_t kMarker = 7;
  const struct {
    const char* label;
    const char* text;
    CalcRect control;
  } cases[] = {
      {"tall glyphs centred", "TAT", {10, 4, 60, 20}},
      {"tall glyphs cut with the ellipsis", "TTTTTTTT", {5, 0, 25, 11}},
      {"control at the surface's bottom", "T", {0, 19, 30, 30}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ErrorDialog dialog;
    dialog.SetText(c.text);
    PixelSurface surface(70, 30, kMarker);
    dialog.DrawMessage(surface, c.control);
    int inkInBand = 0;
    for (int y = 0; y < surface.Height(); ++y) {
      for (int x = 0; x < surface.Width(); ++x) {
        const bool inside = x >= c.control.left && x < c.control.right && y >= c.control.top && y < c.control.bottom;
        if (!inside) {
          ASSERT_EQ(surface.At(x, y), kMarker) << "at " << x << "," << y;
        } else if (surface.At(x, y) == linkfonts::kBlack) {
          EXPECT_GE(y, c.control.bottom - 11) << "at " << x << "," << y;
          ++inkInBand;
        }
      }
    }
    // The tall glyphs still fill the band down to its last row.
    EXPECT_GE(inkInBand, 11);
    EXPECT_FALSE(inkAt(surface, c.control.bottom - 1, c.control.left, c.control.right).empty());
  }
}

TEST(DrawMessage, WithoutAFontTheControlIsOnlyFilled) {
  ErrorDialog dialog;
  dialog.SetText("AB");
  PixelSurface surface(20, 20, linkfonts::kBlack);
  dialog.DrawMessage(surface, {2, 2, 18, 18});
  EXPECT_TRUE(inkAt(surface, 10) == (std::vector<int>{0, 1, 18, 19}));
}

}  // namespace
