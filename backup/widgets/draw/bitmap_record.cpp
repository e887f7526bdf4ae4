/*
 * Fills in the record of a one-bit picture: clears it whole, then stores width and height low byte
 * first, so a width of 300 becomes bytes 44 and 1.
 */
#include "backup/widgets/draw/bitmap_record.h"

#include <cstring>

namespace {
constexpr std::uint8_t kOneBitPerPixel = 1;
constexpr std::uint8_t kNoTransparentColour = 255;
}  // namespace

void GuiWriteBitmapRecord(std::uint8_t* out, int width, int height) {
  std::memset(out, 0, kBitmapRecordBytes);
  out[1] = kOneBitPerPixel;
  out[2] = static_cast<std::uint8_t>(width & 0xFF);
  out[3] = static_cast<std::uint8_t>((width >> 8) & 0xFF);
  out[4] = static_cast<std::uint8_t>(height & 0xFF);
  out[5] = static_cast<std::uint8_t>((height >> 8) & 0xFF);
  out[8] = kNoTransparentColour;
}
