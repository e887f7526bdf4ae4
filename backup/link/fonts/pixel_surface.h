#pragma once
// An in-memory drawing surface of 8-bit palette indices (0 white, 1
// black): what the dialogs draw calculator text on. Every drawing call is
// clipped to the surface. Not thread-safe.

#include <cstdint>
#include <vector>

#include "backup/link/fonts/glyph_bitmap.h"

namespace linkfonts {

inline constexpr std::uint8_t kWhite = 0;
inline constexpr std::uint8_t kBlack = 1;

// A rectangle with exclusive right and bottom edges.
struct CalcRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const CalcRect&) const = default;
};

class PixelSurface {
 public:
  PixelSurface(int width, int height, std::uint8_t fill = kWhite);

  int Width() const { return width_; }
  int Height() const { return height_; }
  std::uint8_t At(int x, int y) const;  // kWhite outside the surface

  // The colours a glyph copy uses for ink and for the rest, and the
  // background colour that fills use.
  std::uint8_t textColour = kBlack;
  std::uint8_t backgroundColour = kWhite;

  void Fill(const CalcRect& rect, std::uint8_t colour);
  // Copies the bitmap unscaled with its top-left corner at (x, y): ink in
  // the text colour, the rest in the background colour. Only the part
  // inside `clip` (and the surface) is written.
  void CopyBitmap(const GlyphBitmap& bitmap, int x, int y);
  void CopyBitmap(const GlyphBitmap& bitmap, int x, int y, const CalcRect& clip);

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace linkfonts
