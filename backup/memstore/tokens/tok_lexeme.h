#pragma once
// One lexeme of plain calculator text: the unit that the statement
// tokeniser checks and emits. A scan reads the text through TokSource,
// which never reads past its length: positions past the end read as the
// text's terminator (NUL for an expression, 0xFF for a program).

#include <cstdint>

namespace memstore {

enum TokLexemeKind : int {
  kLexNone = 0,            // before the first lexeme of a statement
  kLexNumber = 1,
  kLexName = 2,
  kLexOther = 3,           // any other character, a string or a comment
  kLexEnd = 4,             // NUL, carriage return, ':' or 0xFF
  kLexBlanks = 5,
  kLexOperator = 6,
  kLexConstant = 7,
  kLexFunction = 8,
  kLexSystemVariable = 9,
  kLexSpecialLetter = 10,
  kLexCommand = 11,
  kLexKeyword = 12,        // a command word that only stands as another command's argument
};

struct TokSource {
  const uint8_t* text = nullptr;
  int length = 0;
  uint8_t terminator = 0;

  uint8_t At(int i) const { return (i >= 0 && i < length) ? text[i] : terminator; }
};

struct TokLexeme {
  int position = 0;        // offset of the first input byte
  uint8_t out[9] = {};     // converted bytes, when outputLength > 0
  int kind = kLexNone;
  int inputLength = 0;     // 0 only for the end met past the text's length
  int outputLength = 0;    // 0: the input bytes are written as they are
  uint16_t code = 0;       // token code, 0 for none, 1 for a graph-function name
  int tableIndex = -1;     // slot in the token name table, -1 for none
  uint8_t insertByte = 0;  // written insertCount times before the lexeme
  int insertCount = 0;
  bool fromName = false;   // scanned as a name (a table name counts too)

  bool IsGraphFunction() const { return code == 1; }
  // A single byte of kind "other" equal to c.
  bool IsChar(uint8_t c, const TokSource& source) const {
    return kind == kLexOther && inputLength == 1 && source.At(position) == c;
  }
  uint8_t FirstByte(const TokSource& source) const { return source.At(position); }
};

// Scans the lexeme at `position`. `previousKind` is the kind of the last
// lexeme that was not blanks (kLexNone at a statement's start). Returns 0,
// or 34 (exponent mark without digits), 37 (bad code in a name, string or
// comment; an unfinished two-byte character), 38 or 39 (a name that is not
// in the token table and no valid variable name), 40 (unclosed string).
int TokScanLexeme(const TokSource& source, int position, int previousKind, TokLexeme* lexeme);

}  // namespace memstore
