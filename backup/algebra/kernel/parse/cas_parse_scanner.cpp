// The parser's scanner: longest match over the reader's characters, with a
// short push-back for the exponent of a real that turns out to have none.

#include <cstring>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/parse/cas_parse_lexer.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/engine/engine.h"

namespace cas {
namespace {

// Takes pushed-back characters first, newest first, before asking the reader for a fresh one. The
// reader adjusts bracket depth and its count only on delivery, so reading a character again
// changes neither.
int Next(ParseScanner& s) {
  if (s.pushedCount > 0) return s.pushed[--s.pushedCount];
  return CasLexerGetChar(s.reader);
}

// Callers must push back in reverse order of reading. ScanNumber needs the most room, four of the
// eight slots. End of input need not be kept, since the reader reports it again on the next call.
void Unread(ParseScanner& s, int c) {
  if (c == kEndOfInput) return;
  s.pushed[s.pushedCount++] = c;
}

// Characters consumed so far, not counting those pushed back.
int Consumed(const ParseScanner& s) { return s.reader.delivered - s.pushedCount; }

bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsNameLead(int c) { return c == 0xE4 || c == 0xEC || c == 0xED; }
// False for both kEndOfInput, which is negative, and the virtual characters, which start at 0x100.
// This makes it the test for whether a lead byte really has its trail byte.
bool IsByte(int c) { return c >= 0 && c < kVirtualChar; }

class TokenText {
 public:
  explicit TokenText(char* buffer) : buffer_(buffer) {}
  void Add(int c) {
    // The check comes before the write, so the longest text is 3071 bytes plus its NUL.
    if (length_ + 1 >= kScanTokenLimit) CasRaiseError(kCasErrMemory);
    buffer_[length_++] = static_cast<char>(c);
    buffer_[length_] = '\0';
  }
  int length() const { return length_; }

 private:
  char* buffer_;
  int length_ = 0;
};

// Push lookahead back before calling this, or the position runs too far. For "12+" the reader has
// delivered 3 characters and '+' is pushed back, so the number's position is 2.
ScanToken Make(ParseScanner& s, int terminal) {
  ScanToken token;
  token.terminal = terminal;
  token.position = Consumed(s);
  return token;
}

// Reads the whole name but keeps only its first 15 bytes, so names that differ later give the same
// text.
ScanToken ScanName(ParseScanner& s, int first) {
  TokenText text(s.buffer);
  int kept = 0;
  bool dropping = false;
  int c = first;
  for (;;) {
    if (IsNameLead(c)) {
      const int trail = Next(s);
      if (!IsByte(trail)) {
        // A lead byte cut off by the end: not part of the name.
        Unread(s, trail);
        ScanRecordError(s, Consumed(s), kCasErrSyntax);
        break;
      }
      // A two-byte character is kept whole or not at all. After 14 bytes it would need 16, so it
      // is dropped, and dropping stays set so that a later single letter cannot slip into byte 15.
      if (!dropping && kept + 2 <= kScanNameBytes) {
        text.Add(c);
        text.Add(trail);
        kept += 2;
      } else {
        dropping = true;
      }
    } else if (IsLetter(c) || IsDigit(c)) {
      if (!dropping && kept + 1 <= kScanNameBytes) {
        text.Add(c);
        ++kept;
      } else {
        dropping = true;
      }
    } else {
      Unread(s, c);
      break;
    }
    c = Next(s);
  }
  ScanToken token = Make(s, kTermName);
  token.text = s.buffer;
  token.length = text.length();
  // Only a name made of this one character becomes a constant. 0xE4 0x01 followed by 'x' stays a
  // three-byte name.
  if (token.length == 2 && static_cast<unsigned char>(s.buffer[0]) == 0xE4) {
    const std::uint16_t code = static_cast<std::uint16_t>(0xE400 | static_cast<unsigned char>(s.buffer[1]));
    if (code == 0xE401 || code == 0xE402 || code == 0xE403 || code == 0xE405 || code == 0xE408) {
      token.terminal = kTermConstant;
      token.code = code;
    }
  }
  return token;
}

// Digits, a point with digits on at least one side, then optionally the
// exponent token with a sign and digits. Returns kTermEnd when the text is
// a lone point.
ScanToken ScanNumber(ParseScanner& s, int first) {
  TokenText text(s.buffer);
  bool point = false;
  int digits = 0;
  int c = first;
  for (;; c = Next(s)) {
    if (IsDigit(c)) {
      text.Add(c);
      // A second point ends the number, so "1.2.3" scans as the reals 1.2 and .3.
      ++digits;
    } else if (c == '.' && !point) {
      text.Add(c);
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) {
    Unread(s, c);
    ScanToken token = Make(s, kTermEnd);
    return token;
  }
  // A point alone makes a real: "5." is one, "5" is an integer.
  bool real = point;
  if (c == 0xE4) {
    const int mark = Next(s);
    if (mark == 0x04) {
      int sign = Next(s);
      int firstDigit = sign;
      if (sign == '-' || sign == '+') firstDigit = Next(s);
      if (IsDigit(firstDigit)) {
        text.Add(0xE4);
        text.Add(0x04);
        if (sign == '-' || sign == '+') text.Add(sign);
        c = firstDigit;
        while (IsDigit(c)) {
          text.Add(c);
          c = Next(s);
        }
        real = true;
      } else {
        // No exponent after all: give back everything after the mantissa.
        Unread(s, firstDigit);
        // Without a sign, firstDigit is the same character as sign and has already been pushed
        // back.
        if (sign == '-' || sign == '+') Unread(s, sign);
        Unread(s, mark);
      }
    } else {
      Unread(s, mark);
    }
  }
  Unread(s, c);
  ScanToken token = Make(s, real ? kTermReal : kTermInteger);
  token.text = s.buffer;
  token.length = text.length();
  return token;
}

}  // namespace

// Scanning goes on after a bad byte, so later errors are common; keeping the first one reports
// where the trouble began.
void ScanRecordError(ParseScanner& scanner, int position, CasErrorCode code) {
  if (scanner.errorCode != kCasOk) return;
  scanner.errorCode = code;
  scanner.errorPosition = position;
}

// The text is not copied and must outlive the scan. Call ScanFinish before starting again on the
// same scanner, because the reset forgets the old buffer. The bracket depth is the engine's, so
// two scans must not be interleaved.
void ScanStart(ParseScanner& scanner, const char* text, bool verbatim) {
  TheEngine().lexerBracketDepth = 0;
  scanner = ParseScanner{};
  scanner.reader.cursor = reinterpret_cast<const unsigned char*>(text);
  scanner.reader.verbatim = verbatim;
  scanner.buffer = static_cast<char*>(CasAlloc(kScanBufferBytes));
  scanner.buffer[0] = '\0';
}

// Text pointers in earlier tokens are dead after this.
void ScanFinish(ParseScanner& scanner) {
  CasFree(scanner.buffer);
  scanner.buffer = nullptr;
}

// Missing brackets are closed at the end: "(1" gives '(', an integer, kTermClose, ';' and then
// kTermEnd.
ScanToken CasScanToken(ParseScanner& s) {
  for (;;) {
    const int c = Next(s);
    if (c == kEndOfInput) return Make(s, kTermEnd);
    if (c == (kVirtualChar | 3) || c == 3) return Make(s, kTermClose);
    if (c == (kVirtualChar | ';')) return Make(s, ';');
    switch (c) {
      case ' ':
      case '\t':
      case '\r':
      case '\n':
        continue;
      case '#': case '(': case ')': case '*': case '+': case ',': case '-': case '/': case ';':
      // Comparison signs are not combined: '<' followed by '=' gives two terminals, while
      // kTermLessEqual comes from 0xE0 0x02.
      case '<': case '=': case '>': case '[': case '\\': case ']': case '^': case '{': case '}':
        return Make(s, c);
      case '!':
        return Make(s, kTermFactorial);
      case '%':
        return Make(s, kTermPercent);
      case '|':
        return Make(s, kTermWithBar);
      case '\'':
        return Make(s, kTermPrime);
      default:
        break;
    }
    if (c == '"') {
      // An unclosed string is reported at its opening quote, so ab"cd gives position 3.
      const int start = Consumed(s);
      TokenText text(s.buffer);
      int d = Next(s);
      while (IsByte(d) && d != '"') {
        text.Add(d);
        d = Next(s);
      }
      if (d != '"') {
        // No closing quote: the rest of the input went into the string,
        // so nothing of it can be scanned again.
        ScanRecordError(s, start, kCasErrSyntax);
        return Make(s, kTermEnd);
      }
      ScanToken token = Make(s, kTermString);
      token.text = s.buffer;
      token.length = text.length();
      return token;
    }
    if (IsDigit(c) || c == '.') {
      ScanToken token = ScanNumber(s, c);
      if (token.terminal != kTermEnd) return token;
      ScanRecordError(s, Consumed(s), kCasErrSyntax);  // a lone point
      continue;
    }
    if (IsLetter(c) || IsNameLead(c)) return ScanName(s, c);
    if (c == 0xE0) {
      const int trail = Next(s);
      if (!IsByte(trail)) {
        // The virtual character goes back so that the grammar still receives its closing bracket
        // or final ';'.
        Unread(s, trail);
        ScanRecordError(s, Consumed(s), kCasErrSyntax);
        continue;
      }
      const std::uint16_t code = static_cast<std::uint16_t>(0xE000 | trail);
      switch (code) {
        case 0xE001: return Make(s, kTermGreaterEqual);
        case 0xE002: return Make(s, kTermLessEqual);
        case 0xE003: return Make(s, kTermNotEqual);
        case 0xE004: return Make(s, kTermAnd);
        case 0xE005: return Make(s, kTermOr);
        case 0xE006: return Make(s, kTermXor);
        case 0xE007: return Make(s, kTermDegree);
        case 0xE008: return Make(s, kTermRadian);
        case 0xE009: return Make(s, kTermStore);
        default: {
          // The remaining trail bytes all give function tokens, told apart by code: 0xE0 0x41
          // yields 0xE041.
          ScanToken token = Make(s, kTermFunction);
          token.code = code;
          return token;
        }
      }
    }
    if (c >= 0xE0 && c < kVirtualChar) {
      // A two-byte character the grammar has no use for: skip both bytes.
      const int trail = Next(s);
      // Were the trail byte left unread, 0xE1 'A' would report an error and then also produce the
      // name A.
      if (!IsByte(trail)) Unread(s, trail);
    }
    ScanRecordError(s, Consumed(s), kCasErrSyntax);
  }
}

}  // namespace cas
