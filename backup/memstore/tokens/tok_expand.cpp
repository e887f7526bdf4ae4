/*
 * Turns token bytes into text in one pass from left to right. Each character chooses a piece to
 * copy and a step to move on, and the length check and copy after the branches serve all of them.
 * Codes reach their names through TokFindCode and the name table.
 */
#include "backup/memstore/tokens/tok_expand.h"

#include <cstdint>
#include <cstring>

#include "backup/memstore/tokens/tok_code.h"
#include "backup/memstore/tokens/tok_errors.h"
#include "backup/memstore/tokens/tok_name_table.h"
#include "backup/memstore/tokens/tok_statement.h"

using namespace memstore;

int TokTokensToText(const char* tokens, char* out, int* outLength) {
  if (outLength != nullptr) *outLength = 0;
  if (tokens == nullptr || out == nullptr) return kTokErrLineTooLong;
  static const char kUnknown[] = "\xEE\x93";
  static const char kTimes[] = "\xEE\x10";
  const auto* p = reinterpret_cast<const uint8_t*>(tokens);
  int length = 0;
  int status = kTokOk;
  while (*p != 0) {
    const uint8_t b = *p;
    const char* piece = nullptr;
    int pieceLength = 0;
    int step = 1;
    if ((b >= 1 && b <= 31) || b == 0x7F || b == 0xF8) {
      // control bytes and line ends vanish
    } else if (b == '*') {
      piece = kTimes;
      pieceLength = 2;
    } else if (b < 0x80 || b == 0xFF) {
      piece = reinterpret_cast<const char*>(p);
      pieceLength = 1;
    } else if (p[1] == 0) {
      // Tested before the code is read: a step of 2 from here would jump over the NUL.
      break;  // an unfinished two-byte character ends the text
    } else if (IsTokenLead(b)) {
      const int slot = TokFindCode(TokGetCode(reinterpret_cast<const char*>(p)));
      piece = slot >= 0 ? TokNameTable()[slot].name : kUnknown;
      pieceLength = static_cast<int>(std::strlen(piece));
      step = 2;
    } else {
      piece = reinterpret_cast<const char*>(p);
      pieceLength = 2;
      step = 2;
    }
    // With >=, one byte stays free for the final NUL. Checking before the copy means a name is
    // written whole or not at all.
    if (length + pieceLength >= kTokLineBytes) {
      status = kTokErrLineTooLong;
      break;
    }
    if (pieceLength > 0) {
      std::memcpy(out + length, piece, static_cast<size_t>(pieceLength));
      length += pieceLength;
    }
    p += step;
  }
  out[length] = 0;
  if (outLength != nullptr) *outLength = length;
  return status;
}
