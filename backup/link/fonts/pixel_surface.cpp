/*
 * Holds a row-by-row array of palette indices and clips each read and write against its bounds, so
 * callers may pass coordinates that lie partly or wholly outside.
 */
#include "backup/link/fonts/pixel_surface.h"

#include <algorithm>

namespace linkfonts {

// Negative sizes become 0, giving an empty surface. The pixel count uses the clamped members, so
// they must stay declared before the array.
PixelSurface::PixelSurface(int width, int height, std::uint8_t fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * height_, fill) {}

std::uint8_t PixelSurface::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kWhite;
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void PixelSurface::Fill(const CalcRect& rect, std::uint8_t colour) {
  // An empty or inverted rectangle runs no iterations.
  for (int y = std::max(rect.top, 0); y < std::min(rect.bottom, height_); ++y) {
    for (int x = std::max(rect.left, 0); x < std::min(rect.right, width_); ++x) {
      pixels_[static_cast<std::size_t>(y) * width_ + x] = colour;
    }
  }
}

void PixelSurface::CopyBitmap(const GlyphBitmap& bitmap, int x, int y) {
  CopyBitmap(bitmap, x, y, {0, 0, width_, height_});
}

// Clip and surface are intersected first: a clip from -3 to 50 on a surface 20 wide leaves columns
// 0 to 19.
void PixelSurface::CopyBitmap(const GlyphBitmap& bitmap, int x, int y, const CalcRect& clip) {
  const int left = std::max(clip.left, 0);
  const int top = std::max(clip.top, 0);
  const int right = std::min(clip.right, width_);
  const int bottom = std::min(clip.bottom, height_);
  for (int row = 0; row < bitmap.height; ++row) {
    const int ty = y + row;
    if (ty < top || ty >= bottom) continue;
    for (int column = 0; column < bitmap.width; ++column) {
      const int tx = x + column;
      if (tx < left || tx >= right) continue;
      // Background pixels are written too, so a glyph replaces what was under it.
      pixels_[static_cast<std::size_t>(ty) * width_ + tx] =
          bitmap.Ink(column, row) ? textColour : backgroundColour;
    }
  }
}

}  // namespace linkfonts
