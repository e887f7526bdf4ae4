/*
 * Decides whether bytes may serve as a variable name and answers with a token error code. The
 * variable check looks for system names first, then measures the text and passes it to
 * TxtCheckName, which walks it character by character. A separate scan looks for special letters
 * anywhere in a text.
 */
#include "backup/memstore/text/name_check.h"

#include <cstring>

#include "backup/memstore/text/char_class.h"
#include "backup/memstore/tokens/tok_errors.h"
#include "backup/memstore/tokens/tok_system_name.h"

using namespace memstore;

namespace {

constexpr int kMaxNameBytes = 8;

// A further character of a name: its byte count, or 0 when it may not stand
// in a name (including a lead byte whose trail lies outside the name).
int FurtherCharBytes(const uint8_t* p, int left) {
  const uint8_t b = p[0];
  if (IsAsciiLetterByte(b) || IsDigitByte(b) || b == '_') return 1;
  // The left < 2 test must precede the reads of p[1], which would lie outside the name.
  if (b < 0x80 || b == 0xFF || left < 2) return 0;
  return (IsExtLetter(b, p[1]) || IsExtSymbol(b, p[1])) ? 2 : 0;
}

}  // namespace

int TxtCheckName(const char* text, int n, int* specialFlag) {
  if (specialFlag != nullptr) *specialFlag = 0;
  if (text == nullptr || n <= 0) return kTokErrInvalidName;
  // Length is judged before content, so nine bytes of any kind give "too long", not "invalid".
  if (n > kMaxNameBytes) return kTokErrNameTooLong;
  const auto* p = reinterpret_cast<const uint8_t*>(text);
  // Special letters also satisfy IsExtLetter (trails 0xA1 to 0xBA lie within 0x01 to 0xDF), so
  // this test has to come first to hold them to standing alone.
  if (n >= 2 && IsSpecialLetter(p[0], p[1])) {
    if (n != 2) return kTokErrInvalidName;
    if (specialFlag != nullptr) *specialFlag = 1;
    return kTokOk;
  }
  int i = 0;
  if (IsAsciiLetterByte(p[0])) {
    i = 1;
  } else if (n >= 2 && IsExtLetter(p[0], p[1])) {
    i = 2;
  } else {
    return kTokErrInvalidName;
  }
  while (i < n) {
    const int step = FurtherCharBytes(p + i, n - i);
    if (step == 0) return kTokErrInvalidName;
    i += step;
  }
  return kTokOk;
}

int TxtCheckNameText(const char* name, int* specialFlag) {
  if (name == nullptr) {
    if (specialFlag != nullptr) *specialFlag = 0;
    return kTokErrInvalidName;
  }
  // Only whether the name exceeds 8 bytes matters; never measure further.
  const int n = static_cast<int>(strnlen(name, kMaxNameBytes + 1));
  return TxtCheckName(name, n, specialFlag);
}

int TxtCheckVariableName(const char* name, int* specialFlag) {
  char stored[9];
  if (name != nullptr && TokSystemVariableName(name, stored) == 1) {
    if (specialFlag != nullptr) *specialFlag = 0;
    return kTokErrReservedName;
  }
  return TxtCheckNameText(name, specialFlag);
}

int TxtCheckNoSpecialLetters(const char* text, int n) {
  if (text == nullptr) return kTokOk;
  const auto* p = reinterpret_cast<const uint8_t*>(text);
  int i = 0;
  // Stopping at n - 1 keeps p[i + 1] inside the n bytes.
  while (i < n - 1 && p[i] != 0) {
    if (IsSpecialLetter(p[i], p[i + 1])) return kTokErrInvalidName;
    i += (TxtIsLeadByte(p[i]) && p[i + 1] != 0) ? 2 : 1;
  }
  return kTokOk;
}
