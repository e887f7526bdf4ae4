// The drawing surface's own state: the invalid area, what may be drawn,
// bitmaps, text metrics and captures.
#include <cstring>

#include "backup/widgets/draw/tests/draw_fixture.h"

namespace {

using drawtest::Art;
using drawtest::DrawTest;
using drawtest::SetRect;

// The default font's widths of the codes 0x20 to 0x7E, and the bold
// font's, as the kit's font table fixes them.
constexpr int kDefaultWidths[95] = {
    6, 6, 4, 6, 6, 8, 8, 3, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 5, 5, 6, 6, 6, 6,
    8, 6, 6, 6, 6, 6, 6, 6, 6, 4, 5, 6, 6, 8, 7, 7, 6, 7, 6, 6, 6, 6, 6, 8, 6, 6, 6, 6, 6, 6, 6, 6,
    4, 6, 6, 6, 6, 6, 5, 6, 6, 2, 4, 5, 4, 8, 6, 6, 6, 6, 5, 6, 5, 6, 6, 8, 6, 6, 6, 6, 6, 6, 7};
// Index 0 is code 0x20, so 'A' (0x41) is at index 33: 7 wide here and 6 in the default font.
constexpr int kBoldWidths[95] = {
    7, 6, 6, 6, 8, 8, 8, 3, 7, 7, 7, 7, 6, 7, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 5, 5, 7, 7, 7, 6,
    10, 7, 7, 7, 7, 7, 7, 7, 7, 5, 6, 8, 7, 8, 8, 8, 7, 8, 7, 7, 7, 7, 8, 10, 8, 7, 7, 7, 7, 7, 7, 7,
    4, 7, 7, 7, 7, 7, 6, 7, 7, 3, 7, 7, 5, 9, 7, 7, 7, 7, 6, 6, 6, 7, 7, 8, 7, 7, 6, 6, 7, 6, 8};

// A font record of codes 0 to 0x7E with the given widths of 0x20 to 0x7E
// (control codes take no room) and a blank strip.
struct WidthFont {
  // One entry for each code from 0 to 0x7E, and one more for the end of the last glyph. A glyph is
  // as wide as the next entry less its own.
  std::uint16_t columns[0x7F + 1];
  std::vector<std::uint8_t> strip;
  GuiFont font;
  // Taking the array by reference keeps its length in the type, so a table without exactly 95
  // widths does not compile.
  explicit WidthFont(const int (&widths)[95]) {
    int x = 0;
    for (int code = 0; code <= 0x7F; ++code) {
      // The column is stored before the width is added, so it is the glyph's left edge. Codes
      // below 0x20 add nothing and share one column, which makes them zero wide.
      columns[code] = static_cast<std::uint16_t>(x);
      if (code >= 0x20 && code <= 0x7E) x += widths[code - 0x20];
    }
    font.lineHeight = 9;
    // The strip holds one bit a pixel, so the total width is rounded up to whole bytes.
    font.rowBytes = static_cast<std::uint16_t>((x + 7) / 8);
    font.firstCode = 0;
    font.lastCode = 0x7E;
    // font points into this object, here and at the strip below. The object must outlive each use
    // of font, and a copy's font would still point at the arrays of the original.
    font.columns = columns;
    strip.assign(static_cast<std::size_t>(font.rowBytes) * 9, 0);
    font.strip = strip.data();
  }
};

TEST_F(DrawTest, InvalidateReplacesAfterAResetThenWidens) {
  const Rect a = SetRect(0, 0, 3, 3), b = SetRect(100, 200, 101, 201);
  screen_.Invalidate(&a);
  // The count was zero, so the first rect is taken as it is. The second widens the area to the box
  // round both, including the space between them.
  EXPECT_EQ(screen_.InvalidArea(), a);
  screen_.Invalidate(&b);
  EXPECT_EQ(screen_.InvalidArea(), SetRect(0, 0, 101, 201));
  EXPECT_EQ(screen_.InvalidationCount(), 2);
  // Closing the outermost pass resets the count; the next Rect replaces.
  screen_.BeginDraw(root_);
  screen_.EndDraw();
  EXPECT_EQ(screen_.InvalidationCount(), 0);
  screen_.Invalidate(&b);
  EXPECT_EQ(screen_.InvalidArea(), b);
}

TEST_F(DrawTest, InvalidateKeepsWhatSticksOutAndIgnoresEmptyOrOffScreen) {
  // off begins at column 160, one past the last column. empty has its right edge, 9, before its
  // left edge, 10. Neither may raise the count, while sticking keeps its edges at 170 and 260
  // uncut.
  const Rect sticking = SetRect(150, 230, 170, 260), off = SetRect(160, 0, 170, 10), empty = SetRect(10, 10, 9, 20);
  screen_.Invalidate(&off);
  screen_.Invalidate(&empty);
  EXPECT_EQ(screen_.InvalidationCount(), 0);
  screen_.Invalidate(&sticking);
  EXPECT_EQ(screen_.InvalidArea(), sticking);
}

TEST_F(DrawTest, NothingInvalidMeansNoRedrawAndNoDrawingEvenInAPass) {
  const Rect all = SetRect(0, 0, 159, 239);
  EXPECT_FALSE(screen_.NeedsRedraw(&all));
  Rebuild();
  const ColorSet black(1, 1, ColorSet::kFilled);
  // The pass is open but the invalidation count is zero, and that alone must stop the fill.
  screen_.BeginDraw(root_);
  screen_.Rectangle(root_, &all, &black, 0, 0);
  screen_.EndDraw();
  EXPECT_EQ(drawtest::CountInk(screen_), 0);
  // Invalid but no pass open: nothing either.
  screen_.Invalidate(&all);
  screen_.Rectangle(root_, &all, &black, 0, 0);
  EXPECT_EQ(drawtest::CountInk(screen_), 0);
  // Drawing without a pass does not use up the invalid area; closing the outermost pass does.
  EXPECT_TRUE(screen_.NeedsRedraw(&all));
}

TEST_F(DrawTest, CreateBitmapRefusesAnEmptySizeAndFillsWithTheTransparentIndex) {
  EXPECT_EQ(screen_.CreateBitmap(0, 10), nullptr);
  EXPECT_EQ(screen_.CreateBitmap(10, 0), nullptr);
  GuiBitmap* b = screen_.CreateBitmap(2, 3);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->flags, 0);
  EXPECT_EQ(b->bitsPerPixel, 8);
  EXPECT_EQ(b->transparent, 255u);
  // 2 x 3 pixels at one byte each, all holding the bitmap's transparent index.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b->pixels[i], 255);
  screen_.FreeBitmap(b);
}

TEST(TextMetrics, WidthsOfBothFontsAndTheCountRule) {
  CalcScreen screen;
  const WidthFont normal(kDefaultWidths), bold(kBoldWidths);
  struct Row {
    const char* text;
    int count;
    int normalWidth, boldWidth;
  };
  // "Close" is 6 + 4 + 6 + 6 + 6 = 28 in the default font, and a count of 3 stops at 16. Count -7
  // reads the whole text as -1 does, and 0 measures nothing. The last text is split before the A,
  // which would otherwise be read as one more hex digit of the escape.
  const Row rows[] = {{"Close", -1, 28, 32}, {"Apply", -1, 28, 33}, {"", -1, 0, 0},
                      {"Close", 3, 16, 19},  {"Close", 0, 0, 0},    {"Close", -7, 28, 32},
                      {"\x01\x1F" "A", -1, 6, 7}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.text << " count " << row.count);
    EXPECT_EQ(screen.TextWidth(row.text, &normal.font, row.count), row.normalWidth);
    EXPECT_EQ(screen.TextWidth(row.text, &bold.font, row.count), row.boldWidth);
  }
  EXPECT_EQ(screen.TextWidth(nullptr, &normal.font, -1), 0);
  EXPECT_EQ(screen.TextWidth("A", nullptr, -1), 0);
  // The height comes from the font, so an empty text is still 9 high; only a null text gives 0.
  EXPECT_EQ(screen.TextHeight("", &normal.font), 9);
  EXPECT_EQ(screen.TextHeight("Close", &bold.font), 9);
  EXPECT_EQ(screen.TextHeight(nullptr, &bold.font), 0);
}

// A tiny two-record font: 'A' (3 wide) and 'B' (2 wide), then the two-byte
// characters 0xEC01 (2 wide) and 0xEC02 (3 wide); glyphs 3 rows high.
struct TinyFont {
  // A: #.. / ##. / #..   B: ## / .# / ##   (strip columns 0-2 and 3-4)
  static constexpr std::uint16_t kAsciiColumns[3] = {0, 3, 5};
  // One byte a glyph row, the leftmost pixel in the highest bit. The first byte has 100 for A in
  // columns 0 to 2, then 11 for B in columns 3 and 4; the last three bits are unused.
  static constexpr std::uint8_t kAsciiStrip[3] = {0b10011000, 0b11001000, 0b10011000};
  // 0xEC01: #. / #. / #.   0xEC02: .#. / ### / .#.
  static constexpr std::uint16_t kWideColumns[3] = {0, 2, 5};
  static constexpr std::uint8_t kWideStrip[3] = {0b10010000, 0b10111000, 0b10010000};
  GuiFont wide;
  GuiFont ascii;
  TinyFont() {
    wide.lineHeight = 3;
    wide.rowBytes = 1;
    wide.firstCode = 0xEC01;
    wide.lastCode = 0xEC02;
    wide.columns = kWideColumns;
    wide.strip = kWideStrip;
    ascii.lineHeight = 3;
    ascii.rowBytes = 1;
    ascii.firstCode = 'A';
    ascii.lastCode = 'B';
    ascii.columns = kAsciiColumns;
    // Codes outside 'A' to 'B' are looked up in the next record. Callers pass &ascii as the head
    // of the chain; starting at wide would miss the letters.
    ascii.next = &wide;
    ascii.strip = kAsciiStrip;
  }
};

TEST_F(DrawTest, TextIsDrawnGlyphByGlyphWithTwoByteCharactersFromTheChain) {
  const TinyFont tiny;
  const char text[] = "AB\xEC\x02\xEC\x01Z";  // Z has no glyph: no room
  // The text has 0xEC02 before 0xEC01, so the widths 3 and 2 come in that order after A and B. Z
  // is in neither record's range and adds nothing.
  EXPECT_EQ(screen_.TextWidth(text, &tiny.ascii, -1), 3 + 2 + 3 + 2);
  Rebuild();
  const ColorSet ink(1, 0, 0);
  Pass([&] { screen_.DrawText(root_, GuiPoint{1, 1}, text, &ink, &tiny.ascii, -1); });
  EXPECT_EQ(Pic(SetRect(0, 0, 11, 4)), Art(R"(
............
.#..##.#.#..
.##..#####..
.#..##.#.#..
............
)"));
  // Count 2 stops after "AB"; a null text draws nothing.
  screen_.Clear();
  Pass([&] {
    screen_.DrawText(root_, GuiPoint{1, 1}, text, &ink, &tiny.ascii, 2);
    screen_.DrawText(root_, GuiPoint{1, 5}, nullptr, &ink, &tiny.ascii, -1);
    screen_.DrawText(root_, GuiPoint{1, 5}, text, &ink, &tiny.ascii, 0);
  });
  // A has 4 set pixels and B has 5. The null text and the count of 0 would have drawn from row 5
  // on and added to this.
  EXPECT_EQ(drawtest::CountInk(screen_), 4 + 5);
}

TEST_F(DrawTest, RunLengthBitmapDecodesRunsAndLiterals) {
  // Sixteen pixels of 1 from the run, then one literal pixel of 1.
  static const std::uint8_t coded[] = {0x0F, 0x01, 0x80, 0x01};
  GuiBitmap bitmap;
  bitmap.flags = GuiBitmap::kRunLength;
  bitmap.width = 17;
  bitmap.height = 1;
  bitmap.pixels = coded;
  Rebuild();
  Pass([&] { screen_.DrawBitmap(root_, GuiPoint{2, 3}, &bitmap, false, 0); });
  EXPECT_EQ(drawtest::CountInk(screen_), 17);
  EXPECT_EQ(Pic(SetRect(1, 3, 19, 3)), ".#################.\n");
  // Runs and literals cross row ends.
  static const std::uint8_t rows[] = {0x07, 0x01, 0x82, 0x00, 0x01, 0x00, 0x03, 0x01, 0x80, 0x02, 0x01, 0x00};
  // The copy keeps the run-length flag; only the size and the data change.
  GuiBitmap grid = bitmap;
  grid.width = 6;
  grid.height = 3;
  // The data decodes to 18 pixels, 6 x 3. The first run of eight fills row 0 and two pixels of row
  // 1, and the run of four starts on the last pixel of row 1 and goes on in row 2.
  grid.pixels = rows;
  screen_.Clear();
  Pass([&] { screen_.DrawBitmap(root_, GuiPoint{0, 0}, &grid, false, 0); });
  EXPECT_EQ(Pic(SetRect(0, 0, 5, 2)), Art(R"(
######
##.#.#
###a..
)"));
}

TEST_F(DrawTest, TransparentAndOneBitBitmaps) {
  static const std::uint8_t arrow[] = {255, 1, 255, 1, 1, 1};
  GuiBitmap up;
  up.flags = GuiBitmap::kTransparent;
  up.width = 3;
  up.height = 2;
  up.pixels = arrow;
  // Each row starts on a new byte, with the leftmost pixel in the highest bit. A set bit draws
  // index 1 and a clear bit index 0, so unlike the transparent bitmap this one covers its
  // background.
  static const std::uint8_t bits[] = {0b10100000, 0b01000000};
  GuiBitmap mono;
  mono.bitsPerPixel = 1;
  mono.width = 3;
  mono.height = 2;
  mono.pixels = bits;
  Rebuild();
  // A background of 2 tells a skipped pixel, which stays 'a', from one painted with index 0.
  screen_.Clear(2);
  Pass([&] {
    screen_.DrawBitmap(root_, GuiPoint{0, 0}, &up, false, 0);
    screen_.DrawBitmap(root_, GuiPoint{4, 0}, &mono, false, 0);
  });
  EXPECT_EQ(Pic(SetRect(0, 0, 7, 1)), Art(R"(
a#aa#.#a
###a.#.a
)"));
}

TEST_F(DrawTest, DirectBitmapIsCutToTheClientEvenInsideTheClip) {
  Widget* w = Window(SetRect(10, 10, 29, 29));
  // Only the client shrinks. The clip is still the full 10 to 29, so the 16 x 16 result can come
  // from nothing but the cut to the client, 12 to 27.
  w->client = SetRect(12, 12, 27, 27);
  Rebuild();
  GuiBitmap* square = screen_.CreateBitmap(20, 20);
  // 20 x 20 pixels at one byte each. pixels points to const, hence the cast to write to it.
  std::memset(const_cast<std::uint8_t*>(square->pixels), 1, 400);
  // Direct drawing ignores the invalid area and the pass.
  screen_.DrawBitmap(w, GuiPoint{10, 10}, square, true, 0);
  EXPECT_EQ(drawtest::CountInk(screen_), 16 * 16);
  EXPECT_EQ(screen_.At(11, 11), 0);
  EXPECT_EQ(screen_.At(12, 12), 1);
  screen_.FreeBitmap(square);
}

TEST_F(DrawTest, CaptureRestoresPixelsAndAnUnfilledCaptureDrawsNothing) {
  Rebuild();
  screen_.Set(5, 5, 1);
  screen_.Set(6, 6, 1);
  ScreenCapture capture;
  const Rect area = SetRect(4, 4, 7, 7);
  // The capture has to be taken before Clear, as it holds the pixels as they are at this moment.
  // The area is 4 x 4 and contains both set pixels.
  screen_.CaptureArea(&capture, &area);
  ASSERT_TRUE(capture.IsValid());
  screen_.Clear();
  ScreenCapture never;
  Pass([&] {
    screen_.RestoreCapture(root_, &never, false);
    // Checked between the two restores: any ink at this point could only come from the capture
    // that was never filled.
    EXPECT_EQ(drawtest::CountInk(screen_), 0);
    screen_.RestoreCapture(root_, &capture, false);
  });
  EXPECT_EQ(screen_.At(5, 5), 1);
  EXPECT_EQ(screen_.At(6, 6), 1);
  EXPECT_EQ(drawtest::CountInk(screen_), 2);
}

TEST_F(DrawTest, MovedAreasKeepTheirPixels) {
  Rebuild();
  screen_.Set(1, 1, 1);
  screen_.Set(2, 1, 1);
  // The point is where the area's top left corner goes, so the move is by (10, 20) and pixel (1,
  // 1) ends at (11, 21).
  Pass([&] { screen_.MoveArea(root_, SetRect(0, 0, 3, 3), GuiPoint{10, 20}); });
  EXPECT_EQ(screen_.At(11, 21), 1);
  EXPECT_EQ(screen_.At(12, 21), 1);
  // This moves the result of the first move on by (20, 20), so (11, 21) ends at (31, 41).
  Pass([&] { screen_.MoveAreaByCapture(root_, SetRect(10, 20, 13, 23), GuiPoint{30, 40}); });
  EXPECT_EQ(screen_.At(31, 41), 1);
  EXPECT_EQ(screen_.At(32, 41), 1);
}

TEST_F(DrawTest, BitmapModeDrawsIntoTheBitmapAlone) {
  Widget* hidden = Control(SetRect(0, 0, 159, 239), root_);
  hidden->status = static_cast<std::uint16_t>(hidden->status & ~gui_status::kVisible);
  GuiBitmap* target = screen_.CreateBitmap(4, 3);
  const ColorSet black(1, 1, ColorSet::kFilled);
  // Until EndBitmapDraw, drawing calls go to the target instead of the screen, and the bitmap's
  // extent is the clip.
  screen_.BeginBitmapDraw(hidden, target);
  // No pass, nothing invalid, a hidden widget: the bitmap is drawn anyway,
  // and only inside its extent.
  const Rect big = SetRect(-5, 1, 100, 1);
  screen_.Rectangle(hidden, &big, &black, 0, 0);
  screen_.EndBitmapDraw(target);
  // The rectangle spans columns -5 to 100 on row 1. Cut to a bitmap 4 wide it covers bytes 4 to 7,
  // and the other two rows keep the 255 that CreateBitmap put there.
  const std::uint8_t expected[12] = {255, 255, 255, 255, 1, 1, 1, 1, 255, 255, 255, 255};
  EXPECT_EQ(std::memcmp(target->pixels, expected, 12), 0);
  EXPECT_EQ(drawtest::CountInk(screen_), 0);
  screen_.FreeBitmap(target);
}

}  // namespace
