#pragma once
// The statement tokeniser: plain calculator text to token form, one
// statement at a time, in expression mode (one expression, used by
// TokTextToTokens) or program mode (the front half of the program compiler,
// which hands in its compile state).
//
// Every known name becomes its two-byte token code; special letters become
// ASCII letters; '*' is inserted for implicit multiplication, ')' for
// brackets left open at the end of an expression, 0x02 before every store
// arrow and, in program mode, 0x01 before a ':'. The checks of adjacent
// operators, qualified names, brackets and argument counts run on the way.
//
// Errors are returned as codes (tok_errors.h), never raised; the output then
// holds what was written so far. Input of any length and content is read
// only within its bounds; the output never passes kTokLineBytes.

#include <cstdint>

#include "backup/memstore/tokens/tok_lexeme.h"

struct TokCompileState;

// The output buffer of a statement or expression, NUL or end byte included.
inline constexpr int kTokLineBytes = 3072;
inline constexpr int kTokBracketLimit = 300;

// Expression mode and program mode.
inline constexpr int kTokModeExpression = 0;
inline constexpr int kTokModeProgram = 1;

namespace memstore {

// What the checks of one statement keep between its lexemes.
struct TokStatementContext {
  TokSource source;
  int mode = kTokModeExpression;
  char* out = nullptr;       // kTokLineBytes bytes
  int outLength = 0;

  uint8_t brackets[kTokBracketLimit] = {};
  int bracketDepth = 0;
  struct Call {
    int depth;       // bracket depth inside the call's own '('
    int commas;
    int tableIndex;  // -1: a code with no table entry, whose count is not checked
  };
  Call calls[kTokBracketLimit] = {};
  int callDepth = 0;
  bool functionNeedsParen = false;
  bool commandOpen = false;
  int commandIndex = -1;
  uint16_t commandCode = 0;
  int commandCommas = 0;

  TokLexeme previous;              // the last lexeme that was not blanks
  int lastKind = kLexNone;         // the lexeme right before, blanks included

  // Program mode: the compiler's hooks.
  uint16_t blockKeyword = 0;       // the last block command of this statement
  int storeArrowEnd = -1;          // source offset after the last store arrow
  uint16_t pendingTail = 0;        // block command whose condition or value ends the statement
  uint16_t labelCommand = 0;       // Goto or Lbl waiting for its label
  bool labelTaken = false;         // the label was read: only the end may follow
};

}  // namespace memstore

// Tokenises one statement from *cursor (within [*cursor, end)); appends to
// out at *outLength, adds the bytes read to *consumed and advances *cursor.
// *endFlag is set when the end of the whole text was reached: in expression
// mode at the first end of statement, in program mode at the byte 0xFF (or
// at `end`). Program mode needs the compile state; in expression mode it may
// be null. Returns 0 or an error code.
int TokTokenizeStatement(const char** cursor, const char* end, char* out, int* outLength, int* consumed, int mode,
                         int* endFlag, TokCompileState* compileState);

// Converts one NUL-terminated expression (any length) to token form in out
// (kTokLineBytes bytes), NUL-terminated; *outLength excludes the NUL and
// *consumed counts the input bytes read (its NUL included on success; the
// offset of the failing lexeme on an error). Any of the out counters may be
// null. Null text or out: 2.
int TokTextToTokens(const char* text, char* out, int* outLength, int* consumed);
