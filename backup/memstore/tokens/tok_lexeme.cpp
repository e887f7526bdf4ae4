#include "backup/memstore/tokens/tok_lexeme.h"

#include "backup/memstore/text/char_class.h"
#include "backup/memstore/text/name_check.h"
#include "backup/memstore/tokens/tok_code.h"
#include "backup/memstore/tokens/tok_errors.h"
#include "backup/memstore/tokens/tok_name_table.h"

namespace memstore {
namespace {

bool IsLead(uint8_t b) { return b >= 0x80 && b <= 0xFE; }

// A trail byte that cannot be: the text ends (NUL or the program's end
// byte), so the lead byte before it is an unfinished character.
bool TrailMissing(const TokSource& s, int i) {
  const uint8_t t = s.At(i);
  return i >= s.length || t == 0x00 || t == 0xFF;
}

bool EndsStatement(uint8_t b) { return b == 0x00 || b == '\r' || b == ':' || b == 0xFF; }

int KindOfCode(uint16_t code, int tableIndex) {
  switch (TokCodeKind(code)) {
    case kTokClassOperator:
      return kLexOperator;
    case kTokClassFunction:
      return kLexFunction;
    case kTokClassConstant:
      return kLexConstant;
    case kTokClassSystemVariable:
      return kLexSystemVariable;
    case kTokClassCommand:
      return (tableIndex >= 0 && TokNameTable()[tableIndex].argumentKeyword == 1) ? kLexKeyword : kLexCommand;
    default:
      return kLexName;
  }
}

// A found code replaces the input; the kind follows the code's class.
// Compiled jump codes belong to compiled programs only: in typed text they
// would make the interpreter read the bytes after them as a jump target.
int TakeCode(uint16_t code, int tableIndex, TokLexeme* lx) {
  if (TokCodeKind(code) == kTokClassJump) return kTokErrInvalidCode;
  lx->code = code;
  lx->tableIndex = tableIndex;
  lx->out[0] = static_cast<uint8_t>(code >> 8);
  lx->out[1] = static_cast<uint8_t>(code & 0xFF);
  lx->outputLength = 2;
  lx->kind = KindOfCode(code, tableIndex);
  return kTokOk;
}

int ScanExponent(const TokSource& s, int pos, TokLexeme* lx) {
  int i = pos + 2;
  while (s.At(i) == '+' || s.At(i) == '-') ++i;
  const int digitsStart = i;
  while (i < s.length && IsDigitByte(s.At(i))) ++i;
  if (i == digitsStart) return kTokErrNumberInput;
  lx->kind = kLexNumber;
  lx->code = 0xE404;
  lx->inputLength = i - pos;
  return kTokOk;
}

int ScanName(const TokSource& s, int pos, TokLexeme* lx) {
  int i = pos;
  // The first character may be a token code given as text; further ones
  // may only come from the letter and symbol pages.
  bool first = true;
  while (!IsDelimiter(s.At(i), s.At(i + 1))) {
    const uint8_t b = s.At(i);
    if (IsLead(b)) {
      if (TrailMissing(s, i + 1)) return kTokErrInvalidCode;
      if (!first && TxtIsOtherLead(b)) return kTokErrInvalidCode;
      i += 2;
    } else {
      ++i;
    }
    first = false;
  }
  const int n = i - pos;
  lx->inputLength = n;
  lx->fromName = true;
  const char* text = reinterpret_cast<const char*>(s.text + pos);
  int index = -1;
  const uint16_t code = TokLookupNameN(text, n, &index);
  if (code == 1) {
    lx->kind = kLexName;
    lx->code = 1;
    for (int k = 0; k < n; ++k) {
      const uint8_t c = s.At(pos + k);
      lx->out[k] = (c >= 'A' && c <= 'Z') ? static_cast<uint8_t>(c + 32) : c;
    }
    lx->outputLength = n;
    return kTokOk;
  }
  if (code != 0) return TakeCode(code, index, lx);
  const int status = TxtCheckName(text, n, nullptr);
  if (status != kTokOk) return status;
  lx->kind = kLexName;
  return kTokOk;
}

// A character of a string or comment: its byte count, or an error.
int QuotedCharBytes(const TokSource& s, int i, int* bytes) {
  const uint8_t b = s.At(i);
  if (!IsLead(b)) {
    *bytes = 1;
    return kTokOk;
  }
  if (TrailMissing(s, i + 1)) return kTokErrMissingQuote;
  if (TxtIsOtherLead(b)) return kTokErrInvalidCode;
  *bytes = 2;
  return kTokOk;
}

int ScanComment(const TokSource& s, int pos, TokLexeme* lx) {
  int i = pos + 1;
  while (!EndsStatement(s.At(i))) {
    int bytes = 0;
    // A comment needs no closing mark: an unfinished character in it is a
    // bad code, not a missing quote.
    if (QuotedCharBytes(s, i, &bytes) != kTokOk) return kTokErrInvalidCode;
    i += bytes;
  }
  lx->kind = kLexOther;
  lx->inputLength = i - pos;
  return kTokOk;
}

int ScanString(const TokSource& s, int pos, TokLexeme* lx) {
  int i = pos + 1;
  for (;;) {
    const uint8_t b = s.At(i);
    if (b == '"') {
      ++i;
      break;
    }
    if (b == 0x00 || b == '\r' || b == 0xFF) return kTokErrMissingQuote;
    if (b == '\\' && (s.At(i + 1) == '"' || s.At(i + 1) == '\\')) {
      i += 2;
      continue;
    }
    int bytes = 0;
    const int status = QuotedCharBytes(s, i, &bytes);
    if (status != kTokOk) return status;
    i += bytes;
  }
  lx->kind = kLexOther;
  lx->inputLength = i - pos;
  return kTokOk;
}

int ScanDelimiter(const TokSource& s, int pos, TokLexeme* lx) {
  const uint8_t b0 = s.At(pos);
  const uint8_t b1 = s.At(pos + 1);
  if (IsSpecialLetter(b0, b1)) {
    lx->kind = kLexSpecialLetter;
    lx->inputLength = 2;
    lx->out[0] = static_cast<uint8_t>(SpecialLetterToAscii(b0, b1));
    lx->outputLength = 1;
    return kTokOk;
  }
  if (b0 == 0xEE && (b1 == 0x10 || b1 == 0x92 || b1 == 0x15)) {
    lx->kind = kLexOther;
    lx->inputLength = 2;
    lx->out[0] = b1 == 0x15 ? '/' : '*';
    lx->outputLength = 1;
    return kTokOk;
  }
  int n = 1;
  if (IsLead(b0)) {
    if (TrailMissing(s, pos + 1)) return kTokErrInvalidCode;
    n = 2;
  }
  lx->kind = kLexOther;
  lx->inputLength = n;
  int index = -1;
  const uint16_t code = TokLookupNameN(reinterpret_cast<const char*>(s.text + pos), n, &index);
  if (code > 1) return TakeCode(code, index, lx);
  return kTokOk;
}

}  // namespace

int TokScanLexeme(const TokSource& s, int pos, int previousKind, TokLexeme* lx) {
  *lx = TokLexeme{};
  lx->position = pos;
  const uint8_t b0 = s.At(pos);
  const uint8_t b1 = s.At(pos + 1);
  if (EndsStatement(b0)) {
    lx->kind = kLexEnd;
    lx->inputLength = pos < s.length ? 1 : 0;
    return kTokOk;
  }
  if (b0 == ' ') {
    int i = pos;
    while (i < s.length && s.At(i) == ' ') ++i;
    lx->kind = kLexBlanks;
    lx->inputLength = i - pos;
    return kTokOk;
  }
  if (IsDigitByte(b0) || b0 == '.') {
    int i = pos;
    while (i < s.length && (IsDigitByte(s.At(i)) || s.At(i) == '.')) ++i;
    lx->kind = kLexNumber;
    lx->inputLength = i - pos;
    return kTokOk;
  }
  if (b0 == 0xEE && b1 == 0x03 && pos + 1 < s.length) return ScanExponent(s, pos, lx);
  if (!IsDelimiter(b0, b1)) return ScanName(s, pos, lx);
  if (b0 == '\'' && previousKind == kLexNone) return ScanComment(s, pos, lx);
  if (b0 == '"') return ScanString(s, pos, lx);
  return ScanDelimiter(s, pos, lx);
}

}  // namespace memstore
