/*
 * Finds and counts calculator characters by walking text with TxtSkipChar, so a trail byte is not
 * mistaken for a character of its own.
 */
#include "backup/memstore/text/text_search.h"

#include "backup/memstore/text/char_class.h"

bool TxtFindChar(const char* text, uint16_t code, int* offset) {
  if (offset != nullptr) *offset = 0;
  if (text == nullptr) return false;
  const bool twoBytes = (code & 0x8000) != 0;
  const auto lead = static_cast<uint8_t>(twoBytes ? code >> 8 : code);
  const auto trail = static_cast<uint8_t>(code);
  if (lead == 0) return false;
  const char* p = text;
  while (*p != 0) {
    const auto b = static_cast<uint8_t>(*p);
    const bool isPair = TxtIsLeadByte(b) && p[1] != 0;
    // A lead byte directly before the NUL is no pair, so only a one-byte code can match it.
    const bool match = twoBytes ? (isPair && b == lead && static_cast<uint8_t>(p[1]) == trail) : (!isPair && b == lead);
    if (match) {
      if (offset != nullptr) *offset = static_cast<int>(p - text);
      return true;
    }
    TxtSkipChar(&p);
  }
  return false;
}

int TxtCountChars(const char* start, const char* end) {
  if (start == nullptr || end == nullptr) return 0;
  int count = 0;
  const char* p = start;
  // Only the start of a character is compared with end, so one that straddles end is still
  // counted.
  while (p < end && *p != 0) {
    TxtSkipChar(&p);
    ++count;
  }
  return count;
}
