/*
 * Walks token-form text whose characters take one or two bytes. The scanning loops test for a
 * terminator before each step and then move by whole characters, so the second byte of a pair is
 * not taken for a separator, a quote or a bracket. TokenAt and TerminatorLength read at a position
 * without moving.
 */
#include "backup/program/prg_scan.h"

namespace prg {

namespace {

const std::uint8_t* U(const char* p) { return reinterpret_cast<const std::uint8_t*>(p); }

}  // namespace

void SkipChar(const char** cursor) {
  const std::uint8_t b = U(*cursor)[0];
  // The cursor stays on a NUL, so Advance with too large a count ends there.
  if (b == 0) return;
  *cursor += (IsLead(b) && U(*cursor)[1] != 0) ? 2 : 1;
}

void Advance(const char** cursor, int count) {
  for (int i = 0; i < count; ++i) SkipChar(cursor);
}

void SkipBlanks(const char** cursor) {
  while (**cursor == ' ') ++*cursor;
}

std::uint16_t TokenAt(const char* text) {
  const std::uint8_t b = U(text)[0];
  if (b < 0xE0 || b > 0xEB || U(text)[1] == 0) return 0;
  return static_cast<std::uint16_t>(b << 8 | U(text)[1]);
}

int TerminatorAt(const char* text, int mode) {
  const std::uint8_t b = U(text)[0];
  if (b == 0) return kTermEnd;
  if (b == kSeparatorMark) return kTermSeparator;
  if (b == kBodyEnd) return kTermBodyEnd;
  if (mode >= kScanArrow && b == kStoreArrowMark) return kTermArrow;
  if (mode == kScanBlock && b == 0xE8 && U(text)[1] >= 0x01 && U(text)[1] <= 0x0A) return kTermBlockCode;
  return kTermNone;
}

int ScanToTerminator(const char* text, int mode, int* length) {
  const char* p = text;
  int kind = kTermNone;
  while ((kind = TerminatorAt(p, mode)) == kTermNone) SkipChar(&p);
  *length = static_cast<int>(p - text);
  return kind;
}

int TerminatorLength(const char* text) {
  switch (U(text)[0]) {
    case 0:
      return 1;
    case kSeparatorMark:
      // A separator cut short by the NUL counts one byte, so adding the length lands on the NUL
      // and not beyond it.
      return U(text)[1] != 0 ? 2 : 1;
    case kStoreArrowMark:
      return kStoreArrowBytes;
    default:
      return 0;
  }
}

// A comma ends the argument only while all three bracket counts are zero: in f(1,2),3 the comma at
// offset 3 is passed over, and the result is kTermComma with offset 6.
int ArgumentEnd(const char* text, int* offset) {
  const char* p = text;
  bool quoted = false;
  int parens = 0;
  int brackets = 0;
  int braces = 0;
  for (;;) {
    // Tested before the quote state, so an unclosed string still ends with its statement.
    if (const int kind = TerminatorAt(p, kScanPlain); kind != kTermNone) {
      *offset = static_cast<int>(p - text);
      return kind;
    }
    const char c = *p;
    if (c == '"') {
      quoted = !quoted;
    } else if (quoted) {
      // An escaped quote or backslash stays inside the string.
      if (c == '\\' && (p[1] == '"' || p[1] == '\\')) ++p;
    } else if (c == ',' && parens == 0 && brackets == 0 && braces == 0) {
      *offset = static_cast<int>(p - text);
      return kTermComma;
    } else if (c == '(') {
      ++parens;
    } else if (c == ')') {
      --parens;
    } else if (c == '[') {
      ++brackets;
    } else if (c == ']') {
      --brackets;
    } else if (c == '{') {
      ++braces;
    } else if (c == '}') {
      --braces;
    }
    SkipChar(&p);
  }
}

}  // namespace prg
