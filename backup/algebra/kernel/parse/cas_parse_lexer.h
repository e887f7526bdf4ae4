#pragma once
// Internal to the parser: the reader that delivers one character at a
// time and the scanner that cuts terminals from what it delivers.
//
// The reader counts every character it delivers, virtual ones included:
// that count is the error position. The bracket depth lives in the engine
// (a raise resets it). The scanner's text buffer comes from the node pool.

#include <cstdint>

#include "backup/algebra/kernel/engine/cas_error_codes.h"

namespace cas {

// Characters the reader makes up at the end of the input carry this bit,
// so that a dangling lead byte can never take them for its trail byte.
inline constexpr int kVirtualChar = 0x100;
inline constexpr int kEndOfInput = -1;

struct ParseReader {
  const unsigned char* cursor = nullptr;
  int delivered = 0;         // characters delivered so far
  bool inString = false;
  bool afterLead = false;    // the previous byte was a lead byte
  bool atEnd = false;        // the input's end was reached
  bool endReported = false;  // the closing ';' was delivered
  bool verbatim = false;     // keep backslashes inside strings
};

// Terminals of the grammar; single-character terminals are the character.
enum ParseTerminal : int {
  kTermEnd = 0,
  kTermName = 257,
  kTermString = 258,
  kTermReal = 259,
  kTermInteger = 260,
  kTermFactorial = 261,
  kTermPercent = 262,
  kTermDegree = 263,
  kTermRadian = 264,
  kTermNotEqual = 265,
  kTermLessEqual = 266,
  kTermGreaterEqual = 267,
  kTermWithBar = 268,
  kTermAnd = 269,
  kTermOr = 270,
  kTermXor = 271,
  kTermStore = 272,
  kTermPrime = 273,
  kTermConstant = 275,
  kTermFunction = 276,
  kTermClose = 277,  // the virtual closing bracket
};

// Bytes of the scanner's text buffer; a token must stay below 3072 bytes.
inline constexpr int kScanBufferBytes = 3073;
inline constexpr int kScanTokenLimit = 3072;
// Name bytes the scanner keeps.
inline constexpr int kScanNameBytes = 15;

struct ScanToken {
  int terminal = kTermEnd;
  std::uint16_t code = 0;  // function and constant tokens
  char* text = nullptr;    // names, numbers, strings: NUL-terminated, in the scanner buffer
  int length = 0;
  int position = 0;        // characters delivered through the token's end
};

struct ParseScanner {
  ParseReader reader;
  char* buffer = nullptr;  // kScanBufferBytes from the pool
  int pushed[8] = {};
  int pushedCount = 0;
  // First error; both 0 while none.
  int errorPosition = 0;
  CasErrorCode errorCode = kCasOk;
};

// Next character (a byte, kVirtualChar | 3, kVirtualChar | ';'), or
// kEndOfInput once the end was reported.
int CasLexerGetChar(ParseReader& reader);

// Starts a scan of text: reader reset, buffer taken from the pool (raises 4
// when it cannot be had), bracket depth reset.
void ScanStart(ParseScanner& scanner, const char* text, bool verbatim);
// Gives the buffer back.
void ScanFinish(ParseScanner& scanner);
// The next terminal. Bad bytes record error 2 and are skipped; raises 4
// for a token of kScanTokenLimit bytes or more. The token's text stays
// valid until the next call.
ScanToken CasScanToken(ParseScanner& scanner);
// Records an error unless one was recorded already.
void ScanRecordError(ParseScanner& scanner, int position, CasErrorCode code);

}  // namespace cas
