/*
 * Gives the byte rules of calculator characters a pointer form that accepts null. The class tests
 * split the text into a lead and a trail and hand both to the constexpr rules in memstore, so
 * those ranges live in the header. TxtSkipChar is the step that moves a scan from one character to
 * the next; nothing is kept between calls.
 */
#include "backup/memstore/text/char_class.h"

namespace {

// The cast matters where char is signed: the byte 0xEC would otherwise compare as -20 and miss the
// ranges from 0x80 up.
uint8_t Lead(const char* text) { return static_cast<uint8_t>(text[0]); }

// The trail of a two-byte character, 0 for a single byte (never read then).
uint8_t Trail(const char* text) {
  return (Lead(text) >= 0x80 && Lead(text) <= 0xFE) ? static_cast<uint8_t>(text[1]) : 0;
}

}  // namespace

bool TxtIsLeadByte(uint8_t byte) { return byte >= 0x80 && byte <= 0xFE; }
bool TxtIsAsciiLetter(uint8_t byte) { return memstore::IsAsciiLetterByte(byte); }
bool TxtIsDigit(uint8_t byte) { return memstore::IsDigitByte(byte); }
bool TxtIsDigitOrPoint(uint8_t byte) { return memstore::IsDigitByte(byte) || byte == '.'; }
bool TxtIsSign(uint8_t byte) { return byte == '+' || byte == '-'; }
bool TxtIsOtherLead(uint8_t byte) { return (byte >= 0x80 && byte <= 0xEB) || (byte >= 0xF0 && byte <= 0xFE); }

bool TxtIsExtLetter(const char* text) { return text != nullptr && memstore::IsExtLetter(Lead(text), Trail(text)); }

bool TxtIsLetter(const char* text) {
  return text != nullptr && (memstore::IsAsciiLetterByte(Lead(text)) || TxtIsExtLetter(text));
}

bool TxtIsSpecialLetter(const char* text) {
  return text != nullptr && memstore::IsSpecialLetter(Lead(text), Trail(text));
}

bool TxtIsExtSymbol(const char* text) { return text != nullptr && memstore::IsExtSymbol(Lead(text), Trail(text)); }

bool TxtIsDelimiter(const char* text) { return text != nullptr && memstore::IsDelimiter(Lead(text), Trail(text)); }

bool TxtIsDisplayable(const char* text) {
  return text != nullptr && memstore::IsDisplayable(Lead(text), Trail(text));
}

char TxtSpecialLetterToAscii(const char* text) {
  return text == nullptr ? 0 : memstore::SpecialLetterToAscii(Lead(text), Trail(text));
}

const char* TxtSkipChar(const char** slot) {
  if (slot == nullptr || *slot == nullptr) return nullptr;
  const char* p = *slot;
  if (*p != 0) {
    // A lead byte cut off by the NUL counts as one byte; a step of 2 would jump over the NUL.
    p += (TxtIsLeadByte(Lead(p)) && p[1] != 0) ? 2 : 1;
  }
  *slot = p;
  return p;
}
