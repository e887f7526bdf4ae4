#pragma once
// Token codes: unsigned 16-bit values written into calculator text
// big-endian, lead byte first. Leads 0xE0 to 0xEB are token leads. No state.

#include <cstdint>

namespace memstore {

// Classes of token codes (TokCodeKind).
enum TokClass : int {
  kTokClassNone = 0,
  kTokClassOperator = 1,
  kTokClassFunction = 2,
  kTokClassConstant = 3,
  kTokClassSystemVariable = 4,
  kTokClassJump = 5,      // compiled jump codes, only in compiled programs
  kTokClassCommand = 6,
  kTokClassGraphFunction = 7,  // the pseudo-code 1 of a graph-function name
  kTokClassOther = 8,
};

constexpr bool IsTokenLead(uint8_t b) { return b >= 0xE0 && b <= 0xEB; }

}  // namespace memstore

// The two bytes at `text` as a code (lead byte high).
uint16_t TokGetCode(const char* text);

// Writes the code as two bytes at `text`.
void TokPutCode(char* text, uint16_t code);

// Class 0 to 8 of a code (memstore::TokClass).
int TokCodeKind(uint16_t code);
