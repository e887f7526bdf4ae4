/*
 * Turns rows of text into pixel buffers in one of two layouts, packed bits or one byte a pixel
 * with a transparent colour, and fills in the bitmap header that points at them. The first row
 * sets the width: a shorter row leaves its remainder empty, a longer one is cut off.
 */
#include "backup/framework/controls/picture_art.h"

#include <cstring>

PictureArt PictureArt::OneBit(std::initializer_list<const char*> rows) {
  PictureArt art;
  const int width = rows.size() == 0 ? 0 : static_cast<int>(std::strlen(*rows.begin()));
  // Each row starts on a byte boundary: width 7 takes 1 byte, width 9 takes 2.
  const int rowBytes = (width + 7) / 8;
  art.pixels_.assign(static_cast<std::size_t>(rowBytes) * rows.size(), 0);
  int y = 0;
  for (const char* row : rows) {
    for (int x = 0; x < width && row[x] != '\0'; ++x) {
      // The leftmost pixel is the top bit: x = 10 sets 0x20 in the row's second byte.
      if (row[x] == '#') art.pixels_[static_cast<std::size_t>(y * rowBytes + x / 8)] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
    }
    ++y;
  }
  art.bitmap_.flags = 0;
  art.bitmap_.bitsPerPixel = 1;
  art.bitmap_.width = static_cast<std::uint16_t>(width);
  art.bitmap_.height = static_cast<std::uint16_t>(rows.size());
  art.bitmap_.pixels = art.pixels_.data();
  return art;
}

PictureArt PictureArt::Transparent(std::initializer_list<const char*> rows) {
  PictureArt art;
  const int width = rows.size() == 0 ? 0 : static_cast<int>(std::strlen(*rows.begin()));
  art.pixels_.assign(static_cast<std::size_t>(width) * rows.size(), 255);
  int y = 0;
  for (const char* row : rows) {
    for (int x = 0; x < width && row[x] != '\0'; ++x) {
      if (row[x] == '#') art.pixels_[static_cast<std::size_t>(y * width + x)] = 1;
    }
    ++y;
  }
  art.bitmap_.flags = GuiBitmap::kTransparent;
  art.bitmap_.bitsPerPixel = 8;
  art.bitmap_.width = static_cast<std::uint16_t>(width);
  art.bitmap_.height = static_cast<std::uint16_t>(rows.size());
  art.bitmap_.transparent = 255;
  art.bitmap_.pixels = art.pixels_.data();
  return art;
}
