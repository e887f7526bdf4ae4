// The kit's two fonts, each a chain of four records: codes 0x00 to 0x7E
// and the two-byte characters 0xEC01 to 0xECFE, 0xED01 to 0xEDFE and
// 0xEE01 to 0xEEAD; line height 9. The ASCII widths are fixed; the
// two-byte characters take the width of their glyph plus the one blank
// column every glyph ends with, and a character without a glyph shows a
// box, so that no character takes no room.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "backup/widgets/calc_screen.h"
#include "backup/widgets/text_mixin.h"

namespace {

constexpr int kLineHeight = 9;
constexpr int kMissingWidth = 6;
constexpr int kMaxWidth = 16;

// Widths of 0x20 to 0x7E.
constexpr std::uint8_t kDefaultWidths[95] = {
    6, 6, 4, 6, 6, 8, 8, 3, 6, 6, 6, 6, 6, 6, 6, 6,  // 0x20
    6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 5, 5, 6, 6, 6, 6,  // 0x30
    8, 6, 6, 6, 6, 6, 6, 6, 6, 4, 5, 6, 6, 8, 7, 7,  // 0x40
    6, 7, 6, 6, 6, 6, 6, 8, 6, 6, 6, 6, 6, 6, 6, 6,  // 0x50
    4, 6, 6, 6, 6, 6, 5, 6, 6, 2, 4, 5, 4, 8, 6, 6,  // 0x60
    6, 6, 5, 6, 5, 6, 6, 8, 6, 6, 6, 6, 6, 6, 7};    // 0x70
constexpr std::uint8_t kBoldWidths[95] = {
    7, 6, 6, 6, 8, 8, 8, 3, 7, 7, 7, 7, 6, 7, 6, 7,    // 0x20
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 5, 5, 7, 7, 7, 6,    // 0x30
    10, 7, 7, 7, 7, 7, 7, 7, 7, 5, 6, 8, 7, 8, 8, 8,   // 0x40
    7, 8, 7, 7, 7, 7, 8, 10, 8, 7, 7, 7, 7, 7, 7, 7,   // 0x50
    4, 7, 7, 7, 7, 7, 6, 7, 7, 3, 7, 7, 5, 9, 7, 7,    // 0x60
    7, 7, 6, 6, 6, 7, 7, 8, 7, 7, 6, 6, 7, 6, 8};      // 0x70

struct Range {
  std::uint16_t first, last;
};
constexpr Range kRanges[4] = {{0x00, 0x7E}, {0xEC01, 0xECFE}, {0xED01, 0xEDFE}, {0xEE01, 0xEEAD}};

GuiGlyphSource glyphSource = nullptr;

// One glyph brought to the record: `width` columns of which the last is
// blank, 9 rows.
struct Cell {
  int width = 0;
  std::array<std::uint16_t, kLineHeight> rows{};  // bit (15 - x) = ink at column x
};

// The source rows a glyph is drawn from, at most the line height. A glyph
// of the line height or less is drawn as it is. The generator's 11-row
// band (the baseline on row 8, two descender rows below) loses one row of
// rows 1 to 3, above every small letter's body, so that all keep one
// x-height: an empty or repeated row first, else the one least different
// from the row above, but never the glyph's top row of ink; and one descender row, the one that repeats the row
// above it, else the lowest. Any other height keeps its top rows.
constexpr int kBandHeight = 11;

std::vector<int> LineRows(const GuiGlyph& glyph, int left, int right) {
  std::vector<int> rows;
  if (glyph.height != kBandHeight) {
    for (int y = 0; y < std::min(glyph.height, kLineHeight); ++y) rows.push_back(y);
    return rows;
  }
  auto difference = [&](int y) {
    int d = 0;
    for (int x = left; x <= right; ++x) {
      d += (glyph.ink[y * glyph.width + x] != 0) != (glyph.ink[(y - 1) * glyph.width + x] != 0);
    }
    return d;
  };
  // The glyph's top row of ink is never the one given up: a round top
  // (the 0, the S of $) differs little from the blank row above it, and
  // without it the 0 reads as a U.
  int top = 0;
  while (top < kBandHeight - 1 &&
         std::all_of(glyph.ink + top * glyph.width + left, glyph.ink + top * glyph.width + right + 1,
                     [](std::uint8_t pixel) { return pixel == 0; })) {
    ++top;
  }
  int upper = top == 3 ? 2 : 3;
  for (int y = upper; y >= 1; --y) {
    if (y != top && difference(y) < difference(upper)) upper = y;
  }
  const int lower = difference(9) == 0 ? 9 : 10;
  for (int y = 0; y < kBandHeight; ++y) {
    if (y != upper && y != lower) rows.push_back(y);
  }
  return rows;
}

Cell FromSource(std::uint16_t code, bool bold, int fixedWidth) {
  Cell cell;
  GuiGlyph glyph;
  const bool have = glyphSource != nullptr && glyphSource(code, bold, &glyph) && glyph.ink != nullptr &&
                    glyph.width > 0 && glyph.height > 0;
  int left = 0, right = -1;
  if (have) {
    left = glyph.width;
    for (int y = 0; y < glyph.height; ++y) {
      for (int x = 0; x < glyph.width; ++x) {
        if (glyph.ink[y * glyph.width + x] != 0) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
      }
    }
  }
  const bool inked = have && right >= left;
  if (fixedWidth > 0) {
    cell.width = fixedWidth;
  } else if (inked) {
    cell.width = std::min(right - left + 2, kMaxWidth);
  } else if (have) {
    cell.width = std::min(glyph.width + 1, kMaxWidth);  // a blank glyph keeps its advance
  } else {
    cell.width = kMissingWidth;
  }
  if (!have) {
    if (fixedWidth == 0) {  // a box for a character without a glyph
      for (int y = 1; y <= 7; ++y) {
        for (int x = 0; x < cell.width - 1; ++x) {
          if (y == 1 || y == 7 || x == 0 || x == cell.width - 2) cell.rows[y] |= static_cast<std::uint16_t>(0x8000 >> x);
        }
      }
    }
    return cell;
  }
  if (!inked) return cell;
  // A glyph taller than the line (the generator's 11-row band: rows 0 to
  // 8 down to the baseline, two descender rows) keeps row 0 as blank as
  // the band has it (menu items share their edge rows) and loses one row
  // above the baseline and one of the descender rows, so that every glyph
  // keeps its baseline on row 7 and a descender on row 8. A glyph wider
  // than its fixed cell is narrowed by merging neighbouring columns, so
  // that no stroke is lost.
  const std::vector<int> rows = LineRows(glyph, left, right);
  const int room = cell.width - 1;
  const int inkWidth = right - left + 1;
  for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
    const std::uint8_t* source = glyph.ink + rows[static_cast<std::size_t>(y)] * glyph.width;
    for (int x = 0; x < room; ++x) {
      int from = left + x, to = left + x + 1;
      if (inkWidth > room) {
        from = left + x * inkWidth / room;
        to = std::max(from + 1, left + (x + 1) * inkWidth / room);
      }
      for (int sx = from; sx < to && sx <= right; ++sx) {
        if (source[sx] != 0) cell.rows[y] |= static_cast<std::uint16_t>(0x8000 >> x);
      }
    }
  }
  return cell;
}

struct Record {
  GuiFont font;
  std::vector<std::uint16_t> columns;
  std::vector<std::uint8_t> strip;
};

struct Font {
  std::array<Record, 4> records;
};

void Build(Font* out, bool bold) {
  for (int r = 0; r < 4; ++r) {
    Record& rec = out->records[r];
    const Range range = kRanges[r];
    std::vector<Cell> cells;
    for (unsigned code = range.first; code <= range.last; ++code) {
      int fixed = 0;
      if (r == 0) fixed = code < 0x20 ? 0 : (bold ? kBoldWidths : kDefaultWidths)[code - 0x20];
      if (r == 0 && fixed == 0) {
        cells.push_back(Cell{});
        continue;
      }
      cells.push_back(FromSource(static_cast<std::uint16_t>(code), bold, fixed));
    }
    rec.columns.assign(1, 0);
    for (const Cell& c : cells) rec.columns.push_back(static_cast<std::uint16_t>(rec.columns.back() + c.width));
    const int total = rec.columns.back();
    const int rowBytes = (total + 7) / 8;
    rec.strip.assign(static_cast<std::size_t>(rowBytes) * kLineHeight, 0);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const int x0 = rec.columns[i];
      for (int y = 0; y < kLineHeight; ++y) {
        for (int x = 0; x < cells[i].width; ++x) {
          if ((cells[i].rows[y] & (0x8000 >> x)) == 0) continue;
          const int c = x0 + x;
          rec.strip[static_cast<std::size_t>(y) * rowBytes + c / 8] |= static_cast<std::uint8_t>(0x80 >> (c % 8));
        }
      }
    }
    rec.font.lineHeight = kLineHeight;
    rec.font.rowBytes = static_cast<std::uint16_t>(rowBytes);
    rec.font.firstCode = range.first;
    rec.font.lastCode = range.last;
    rec.font.columns = rec.columns.data();
    rec.font.strip = rec.strip.data();
    rec.font.next = nullptr;
  }
  for (int r = 0; r < 3; ++r) out->records[r].font.next = &out->records[r + 1].font;
}

std::unique_ptr<Font> defaultFont;
std::unique_ptr<Font> boldFont;

void EnsureBuilt() {
  if (defaultFont != nullptr) return;
  defaultFont = std::make_unique<Font>();
  boldFont = std::make_unique<Font>();
  Build(defaultFont.get(), false);
  Build(boldFont.get(), true);
}

}  // namespace

const GuiFont* GuiDefaultFont() {
  EnsureBuilt();
  return &defaultFont->records[0].font;
}

const GuiFont* GuiBoldFont() {
  EnsureBuilt();
  return &boldFont->records[0].font;
}

const GuiFont* GuiGetFont(int number) { return (number & 0xFF) == 1 ? GuiBoldFont() : GuiDefaultFont(); }

void GuiSetGlyphSource(GuiGlyphSource source) {
  glyphSource = source;
  // Rebuilt in place, so that fonts already handed out stay valid.
  if (defaultFont != nullptr) {
    Build(defaultFont.get(), false);
    Build(boldFont.get(), true);
  }
}
