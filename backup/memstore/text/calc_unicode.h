#pragma once
// The one table between calculator characters and Unicode, used wherever
// calculator text meets people: terminals, command lines, translations,
// generated fonts.
//
// Calculator text is walked with the general rule: a byte 0x80 to 0xFE
// leads a two-byte character (code = lead * 256 + trail); other bytes stand
// alone. ASCII bytes 0x01 to 0x7F are themselves. Codes of the table map to
// their Unicode text (one or two code points). Every other code - token
// codes, unknown symbols, the byte 0xFF, a lead byte cut off by the NUL -
// maps to the private-use code point U+F0000 + code, which converts back to
// the same bytes, so any calculator text survives a trip through UTF-8.
//
// The table is a plain array sorted by code, one entry per character, no
// two entries with the same code or the same Unicode text; new characters
// (accented letters, say) are added as further rows.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace memstore {

struct CalcUnicodeEntry {
  uint16_t code;     // lead * 256 + trail
  const char* utf8;  // its Unicode text
};

// The mapped characters, sorted by code.
std::span<const CalcUnicodeEntry> CalcUnicodeTable();

// First code point of the reversible form of unmapped codes.
constexpr char32_t kUnmappedCodeBase = 0xF0000;

// UTF-8 text of one character code (a byte, or lead * 256 + trail).
std::string CalcCharToUtf8(uint16_t code);

// UTF-8 text of calculator text up to its NUL, or of at most maxBytes bytes
// (for 8-byte store names without a NUL). Null gives "".
std::string CalcTextToUtf8(const char* text, size_t maxBytes = SIZE_MAX);

// Calculator text of UTF-8 text. Returns false for malformed UTF-8, a NUL,
// or a character that has no calculator form; errorOffset (when given)
// then receives the byte offset of the offending character in utf8 and out
// holds the text converted before it.
bool Utf8ToCalcText(std::string_view utf8, std::string* out, size_t* errorOffset = nullptr);

}  // namespace memstore
