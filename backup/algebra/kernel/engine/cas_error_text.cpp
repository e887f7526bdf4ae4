/*
 * Turns an error code into display text in the caller's buffer. A code is looked up first in a
 * table of system message numbers, then among fixed words, and falls back to "Internal Error".
 * Failures get message 341 in front, result words stand alone.
 */
#include <cstring>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_output_buffer.h"
#include "backup/memstore/messages/language.h"

namespace {

struct CodeMessage {
  CasErrorCode code;
  int message;
};

constexpr CodeMessage kCodeMessages[] = {
    {1, 376},  {2, 345},  {4, 353},  {9, 351},  {15, 342}, {16, 349}, {17, 352}, {18, 344},
    {21, 370}, {27, 454}, {29, 457}, {43, 347}, {45, 346}, {46, 350}, {65, 387},
};

// A missing message becomes an empty string, so the appends are not handed null.
const char* MessageOrEmpty(int number) {
  const char* text = SysMessageText(number);
  return text == nullptr ? "" : text;
}

const char* TextOf(CasErrorCode code) {
  for (const CodeMessage& row : kCodeMessages)
    if (row.code == code) return MessageOrEmpty(row.message);
  switch (code) {
    case kCasErrDone:
      return "Done";
    case kCasErrOwnText:
      // The code carries its own text; without this case it would read
      // "Internal Error".
      return CasErrorMessage();
    case kCasErrUndefined:
      return "Undefined";
    case kCasErrInfinity:
      return "\xEE\x05";
    case kCasErrIdentity:
      return "Identity";
    case kCasErrTrue:
      return "true";
    case kCasErrFalse:
      return "false";
    default:
      return "Internal Error";
  }
}

}  // namespace

char* CasErrorText(char* buffer, CasErrorCode code) {
  if (buffer == nullptr) CasRaiseError(kCasErrInternal);
  CasSetOutputCount(0);
  buffer[0] = '\0';
  char* out = buffer;
  // Code 16 gives message 341 followed by 349, and 201 gives just "Undefined". Code 151 has no
  // text of its own and reads "Internal Error" without the prefix.
  const bool resultWord = code == kCasErrNoSolution || code == kCasErrDone || code == 151 || code >= 200;
  if (!resultWord) out = CasAppendOutputText(out, MessageOrEmpty(341));
  CasAppendOutputText(out, TextOf(code));
  return buffer;
}
