/*
 * Packs and unpacks two-byte token codes and sorts them into classes by numeric range.
 */
#include "backup/memstore/tokens/tok_code.h"

using namespace memstore;

uint16_t TokGetCode(const char* text) {
  // Without the casts to uint8_t, a signed char 0xE0 would spread its sign over the high bits.
  return static_cast<uint16_t>((static_cast<uint8_t>(text[0]) << 8) | static_cast<uint8_t>(text[1]));
}

void TokPutCode(char* text, uint16_t code) {
  text[0] = static_cast<char>(code >> 8);
  text[1] = static_cast<char>(code & 0xFF);
}

// Codes in the gaps between ranges, such as 0xE00A, give kTokClassOther.
int TokCodeKind(uint16_t code) {
  if (code == 0) return kTokClassNone;
  if (code == 1) return kTokClassGraphFunction;
  if (code >= 0xE001 && code <= 0xE009) return kTokClassOperator;
  if (code >= 0xE020 && code <= 0xE3FF) return kTokClassFunction;
  if (code >= 0xE401 && code <= 0xE40B) return kTokClassConstant;
  if (code >= 0xE410 && code <= 0xE7FF) return kTokClassSystemVariable;
  if (code >= 0xE801 && code <= 0xE80A) return kTokClassJump;
  if (code >= 0xE810 && code <= 0xEBFF) return kTokClassCommand;
  return kTokClassOther;
}
