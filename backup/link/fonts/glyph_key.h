#pragma once
// Which glyph-table entry a character of calculator text uses, and the
// name of its bitmap in a font resource file. No state.
//
// Walk: a byte 0xEC, 0xED or 0xEE takes the next byte with it and selects
// row lead + 21 (mod 256, so rows 1 to 3) at the trail byte; any other byte
// selects row 0 at that byte (so a two-byte character with another lead is
// two one-byte glyphs); NUL ends the text. A lead byte whose trail would be
// the NUL ends the text too: the walk never reads past the terminator.

#include <cstdint>
#include <string>

namespace linkfonts {

struct GlyphKey {
  int row = 0;             // 0 to 3
  std::uint8_t byte = 0;   // the character byte (row 0) or the trail byte
  bool operator==(const GlyphKey&) const = default;
};

// The row of a lead byte 0xEC to 0xEE; 0 for any other byte.
int GlyphRowOfLead(std::uint8_t lead);

// Takes the character at text[*pos], advances *pos past it and returns
// true; false at the end of the text (NUL, or a lead byte before the NUL).
bool NextGlyphKey(const char* text, std::size_t* pos, GlyphKey* key);

// "IDB_0X%.2X" with the byte for row 0, "IDB_0X%.2X%.2X" with the lead
// and trail bytes for rows 1 to 3 (uppercase hexadecimal).
std::string GlyphResourceName(GlyphKey key);

}  // namespace linkfonts
