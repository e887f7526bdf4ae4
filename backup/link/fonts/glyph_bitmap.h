#pragma once
// One monochrome glyph as the fonts keep it in memory: one byte per pixel,
// row by row from the top, 1 for ink and 0 for background.

#include <cstdint>
#include <vector>

namespace linkfonts {

struct GlyphBitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> ink;  // width * height entries

  bool Ink(int x, int y) const { return ink[static_cast<std::size_t>(y) * width + x] != 0; }
  bool operator==(const GlyphBitmap&) const = default;
};

}  // namespace linkfonts
