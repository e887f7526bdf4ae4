/*
 * Splits calculator text into glyph keys and turns a key into its bitmap's name, which needs the
 * lead byte recovered from the row.
 */
#include "backup/link/fonts/glyph_key.h"

#include <cstdio>

namespace linkfonts {

namespace {
constexpr int kRowOffset = 21;
}

int GlyphRowOfLead(std::uint8_t lead) {
  // 0xEC is 236, and 236 + 21 = 257 wraps to row 1.
  return (lead >= 0xEC && lead <= 0xEE) ? (lead + kRowOffset) % 256 : 0;
}

bool NextGlyphKey(const char* text, std::size_t* pos, GlyphKey* key) {
  const auto byte = static_cast<std::uint8_t>(text[*pos]);
  if (byte == 0) return false;
  const int row = GlyphRowOfLead(byte);
  if (row == 0) {
    *key = {0, byte};
    *pos += 1;
    return true;
  }
  const auto trail = static_cast<std::uint8_t>(text[*pos + 1]);
  if (trail == 0) return false;
  *key = {row, trail};
  *pos += 2;
  return true;
}

std::string GlyphResourceName(GlyphKey key) {
  char name[24];
  if (key.row == 0) {
    std::snprintf(name, sizeof name, "IDB_0X%.2X", key.byte);
  } else {
    // Row 3 gives 3 - 21 + 256 = 238, which is 0xEE; adding 256 keeps the remainder from being
    // negative.
    std::snprintf(name, sizeof name, "IDB_0X%.2X%.2X", (key.row - kRowOffset + 256) % 256, key.byte);
  }
  return name;
}

}  // namespace linkfonts
