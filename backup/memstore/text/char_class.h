#pragma once
// Character classes of calculator text. A character is one byte, or two
// bytes after a lead byte (0x80 to 0xFE). The pointer forms read the byte
// at the pointer and, only when that byte is a lead byte, the byte after it
// (within any NUL-terminated text, since a lead byte is never the NUL). The
// two-byte forms in namespace memstore take the bytes themselves, for
// scanners that keep their own bounds; `trail` is ignored for a single byte.
//
// No I/O, no allocation, no state.

#include <cstdint>

namespace memstore {

constexpr bool IsAsciiLetterByte(uint8_t b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }
constexpr bool IsDigitByte(uint8_t b) { return b >= '0' && b <= '9'; }
constexpr bool IsLetterPage(uint8_t lead) { return lead == 0xEC || lead == 0xED; }

// Lead 0xEC or 0xED with a trail 0x01 to 0xDF: a letter of the display pages.
constexpr bool IsExtLetter(uint8_t lead, uint8_t trail) {
  return IsLetterPage(lead) && trail >= 0x01 && trail <= 0xDF;
}
// The calculator's alternative forms of 'A'..'Z' (0xEC) and 'a'..'z' (0xED).
constexpr bool IsSpecialLetter(uint8_t lead, uint8_t trail) {
  return IsLetterPage(lead) && trail >= 0xA1 && trail <= 0xBA;
}
constexpr bool IsExtSymbol(uint8_t lead, uint8_t trail) {
  return IsLetterPage(lead) && trail >= 0xE0 && trail <= 0xFE;
}
// 'A'..'Z' or 'a'..'z' for a special letter, else 0.
constexpr char SpecialLetterToAscii(uint8_t lead, uint8_t trail) {
  if (!IsSpecialLetter(lead, trail)) return 0;
  return static_cast<char>(lead == 0xEC ? trail - 96 : trail - 64);
}

// The delimiters that end a name: single bytes other than digits, ASCII
// letters and '_' below 0x80, the byte 0xFF, the special letters, and the
// operator and symbol characters of the 0xEE page.
constexpr bool IsDelimiter(uint8_t lead, uint8_t trail) {
  if (lead < 0x80) return !IsDigitByte(lead) && !IsAsciiLetterByte(lead) && lead != '_';
  if (lead == 0xFF) return true;
  if (IsSpecialLetter(lead, trail)) return true;
  if (lead == 0xEE) return (trail >= 0x01 && trail <= 0x0B) || (trail >= 0x0F && trail <= 0x56) || trail == 0x92;
  return false;
}

constexpr bool IsDisplayable(uint8_t lead, uint8_t trail) {
  if (lead >= 0x20 && lead <= 0x7E) return true;
  if (IsLetterPage(lead)) {
    if (trail >= 0x01 && trail <= 0xBA) return true;
    if (trail >= 0xE0 && trail <= (lead == 0xEC ? 0xEB : 0xEA)) return true;
    return trail >= 0xF0 && trail <= 0xFE;
  }
  if (lead == 0xEE) return (trail >= 0x01 && trail <= 0x49) || (trail >= 0x4B && trail <= 0xAD);
  return false;
}

}  // namespace memstore

bool TxtIsLeadByte(uint8_t byte);
bool TxtIsAsciiLetter(uint8_t byte);
bool TxtIsDigit(uint8_t byte);
bool TxtIsDigitOrPoint(uint8_t byte);
bool TxtIsSign(uint8_t byte);
// A lead byte 0x80 to 0xEB or 0xF0 to 0xFE.
bool TxtIsOtherLead(uint8_t byte);

// Classes of the character at `text`; a null pointer is in no class.
bool TxtIsExtLetter(const char* text);
bool TxtIsLetter(const char* text);
bool TxtIsSpecialLetter(const char* text);
bool TxtIsExtSymbol(const char* text);
bool TxtIsDelimiter(const char* text);
bool TxtIsDisplayable(const char* text);

// The plain letter a special letter stands for, else 0.
char TxtSpecialLetterToAscii(const char* text);

// Advances the position held in `slot` by one character (two bytes after a
// lead byte, unless the trail is the NUL) and returns the new position. A
// position at the NUL does not move.
const char* TxtSkipChar(const char** slot);
