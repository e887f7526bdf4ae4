/*
 * Turns one statement of calculator text into token bytes in a single left-to-right pass.
 * TokTokenizeStatement scans a lexeme, Statement::Process checks it against the state left by the
 * earlier ones and appends it to the output, and the loop ends at the statement's end lexeme or at
 * the first error. Checks can also plant an insert byte on the lexeme, such as a closing
 * parenthesis or a multiplication sign, which Emit writes just before it. The shared state is the
 * TokStatementContext, whose previous lexeme skips blanks while lastKind does not. TokTextToTokens
 * wraps this for a single NUL-terminated expression.
 */
#include "backup/memstore/tokens/tok_statement.h"

#include <cstring>
#include <memory>

#include "backup/memstore/text/name_check.h"
#include "backup/memstore/program/prg_block_keyword.h"
#include "backup/memstore/tokens/tok_code.h"
#include "backup/memstore/tokens/tok_errors.h"
#include "backup/memstore/tokens/tok_name_table.h"

using namespace memstore;

namespace {

constexpr uint16_t kStoreArrow = 0xE009;
constexpr uint16_t kPostfixA = 0xE007;
constexpr uint16_t kPostfixB = 0xE008;
constexpr uint16_t kInfinity = 0xE401;
constexpr uint16_t kPi = 0xE402;
constexpr uint16_t kEuler = 0xE403;
constexpr uint16_t kImaginary = 0xE405;
constexpr uint16_t kFunctionSelect = 0xE0AB;
constexpr uint16_t kFunctionMove = 0xE0B0;
constexpr uint16_t kFunctionCursor = 0xE0B1;

// Operator classes of the adjacency check.
constexpr int kOpPostfix = 0x1;
constexpr int kOpPrefix = 0x10;
constexpr int kOpRelational = 0x11;
constexpr int kOpBinary = 0x111;

// The do/while makes the macro one statement, so it can stand under an unbraced if, as in Process.
#define TRY(expr)                          \
  do {                                     \
    const int status_ = (expr);            \
    if (status_ != kTokOk) return status_; \
  } while (0)

// Holds the rules for one statement. Brackets, open calls and the command state are not reset at
// the end, so each statement needs a fresh context and a fresh object.
class Statement {
 public:
  Statement(TokStatementContext& st, TokCompileState* cs) : st_(st), cs_(cs) {}

  // Runs the checks for the current lexeme and emits it.
  int Process(TokLexeme& lx) {
    TRY(CheckAdjacency(lx));
    TRY(CheckQualifiedName(lx));
    // Must run before OpenCall: a function lexeme sets functionNeedsParen there, and the test here
    // is meant for the lexeme after it. In the reverse order the function name itself would be
    // refused for not being '('.
    TRY(TrackBrackets(lx));
    TRY(OpenCall(lx));
    TRY(CheckEmptyParentheses(lx));
    TRY(StoreArrowRule(lx));
    // Comes after the steps that set an insert byte, because a lexeme has room for only one kind
    // and an insert already present suppresses the '*'.
    ImplicitMultiply(lx);
    bool emitted = false;
    if (st_.mode == kTokModeProgram) TRY(ProgramHooks(lx, &emitted));
    if (!emitted) TRY(Emit(lx));
    Advance(lx);
    return kTokOk;
  }

 private:
  const TokSource& Src() const { return st_.source; }
  bool Is(const TokLexeme& lx, uint8_t c) const { return lx.IsChar(c, Src()); }
  // Names are left out because their code field can be set too, as IsTokenLexeme shows.
  bool IsCode(const TokLexeme& lx, uint16_t code) const { return lx.kind != kLexName && lx.code == code; }
  bool IsFourConstants(const TokLexeme& lx) const {
    return IsCode(lx, kPi) || IsCode(lx, kEuler) || IsCode(lx, kImaginary) || IsCode(lx, kInfinity);
  }

  int OperatorClass(const TokLexeme& lx) const {
    // A ':' counts as postfix, so a statement with nothing before its ':' fails the first test of
    // CheckAdjacency.
    if (lx.kind == kLexEnd) return lx.FirstByte(Src()) == ':' && lx.inputLength == 1 ? kOpPostfix : 0;
    if (lx.kind == kLexOther) {
      const uint8_t b = lx.outputLength == 1 ? lx.out[0] : (lx.inputLength == 1 ? lx.FirstByte(Src()) : 0);
      switch (b) {
        case '!':
        case '%':
          return kOpPostfix;
        case '+':
        case '-':
        case '#':
          return kOpPrefix;
        case '=':
        case '<':
        case '>':
        case '\\':
          return kOpRelational;
        case '*':
        case '/':
        case '^':
          return kOpBinary;
        default:
          return 0;
      }
    }
    if (lx.kind == kLexOperator) {
      if (lx.code == kPostfixA || lx.code == kPostfixB) return kOpPostfix;
      if (lx.code >= 0xE001 && lx.code <= 0xE003) return kOpRelational;
      return kOpBinary;  // and, or, xor and the store arrow
    }
    return 0;
  }

  int CheckAdjacency(const TokLexeme& lx) const {
    if (lx.kind == kLexBlanks) return kTokOk;
    const TokLexeme& prev = st_.previous;
    const int cur = OperatorClass(lx);
    const int before = OperatorClass(prev);
    if (prev.kind == kLexNone && (cur & 0x1) != 0) return kTokErrSyntax;
    if ((before & 0x10) != 0 && lx.kind == kLexEnd) return kTokErrSyntax;
    if ((before & 0x100) != 0 && (cur & 0x100) != 0) return kTokErrSyntax;
    // A command must be the first lexeme of its statement; only blanks may come before it.
    if (prev.kind != kLexNone && lx.kind == kLexCommand) return kTokErrSyntax;
    return kTokOk;
  }

  bool IsTokenLexeme(const TokLexeme& lx) const {
    switch (lx.kind) {
      case kLexOperator:
      case kLexConstant:
      case kLexFunction:
      case kLexSystemVariable:
      case kLexCommand:
      case kLexKeyword:
        return true;
      case kLexName:
        // TokLookupNameN gives 0 for no match and 1 for a graph-function name outside the table,
        // so only higher codes stand for real entries.
        return lx.code > 1;
      default:
        return false;
    }
  }

  // Checks both sides of a '\\' and the name after a '#'. The left side is tested when the '\\'
  // arrives, the right side when the next non-blank lexeme does.
  int CheckQualifiedName(const TokLexeme& lx) const {
    const TokLexeme& prev = st_.previous;
    if (Is(lx, '\\')) {
      if (prev.kind == kLexNone) return kTokErrSyntax;
      // lastKind is needed here because previous skips blanks: "ab \\c" still has the name as
      // previous, but the blank between makes it invalid.
      if (st_.lastKind == kLexBlanks || !prev.fromName) return kTokErrInvalidName;
      const char* folder = reinterpret_cast<const char*>(Src().text + prev.position);
      if (prev.inputLength == 6 && std::memcmp(folder, "system", 6) == 0) return kTokErrInvalidPath;
      TRY(TxtCheckName(folder, prev.inputLength, nullptr));
      if (IsTokenLexeme(prev)) return kTokErrReservedName;
      return kTokOk;
    }
    if (lx.kind == kLexBlanks || lx.kind == kLexEnd) return kTokOk;
    const bool afterPath = Is(prev, '\\');
    if (!afterPath && !Is(prev, '#')) return kTokOk;
    if (afterPath && (lx.kind == kLexSystemVariable || lx.IsGraphFunction())) return kTokErrInvalidPath;
    if (IsTokenLexeme(lx)) return kTokErrReservedName;
    if (lx.kind != kLexName && lx.kind != kLexSpecialLetter) return kTokErrInvalidName;
    return kTokOk;
  }

  static bool IsOpening(uint8_t b) { return b == '(' || b == '[' || b == '{'; }
  static uint8_t Closing(uint8_t open) { return open == '(' ? ')' : (open == '[' ? ']' : '}'); }

  int CheckCount(int tableIndex, int count) const {
    // A negative index means the name has no table entry, so there are no counts to check against.
    if (tableIndex < 0) return kTokOk;
    return TokCheckArgCount(TokNameTable()[tableIndex], count);
  }

  // Keeps the bracket stack and counts arguments. An open call records the depth of its own
  // parenthesis, and only commas at exactly that depth belong to it. In f(a,{b,c}) the call has
  // depth 1, the comma inside the braces is at depth 2 and is not counted, so the ')' checks 1 + 1
  // = 2 arguments.
  int TrackBrackets(TokLexeme& lx) {
    if (st_.functionNeedsParen) {
      // Applies to the very next lexeme, blanks included, so a blank between a function and its
      // '(' is an error.
      if (!Is(lx, '(')) return kTokErrArgument;
      st_.functionNeedsParen = false;
    }
    if (lx.kind == kLexEnd) return EndStatement(lx);
    if (lx.kind != kLexOther || lx.inputLength != 1) return kTokOk;
    const uint8_t b = lx.FirstByte(Src());
    if (IsOpening(b)) {
      if (st_.bracketDepth >= kTokBracketLimit) return kTokErrStack;
      st_.brackets[st_.bracketDepth++] = b;
      // Adjacent matrix rows get their separator: "[1,2][3,4]" is written as "[1,2],[3,4]".
      if (b == '[' && Is(st_.previous, ']')) {
        lx.insertByte = ',';
        lx.insertCount = 1;
      }
      return kTokOk;
    }
    if (b == ')' || b == ']' || b == '}') {
      if (st_.bracketDepth == 0 || Closing(st_.brackets[st_.bracketDepth - 1]) != b) return kTokErrParenthesis;
      // Compares before bracketDepth is lowered, since the call was recorded with the depth its
      // '(' reached.
      if (st_.callDepth > 0 && st_.calls[st_.callDepth - 1].depth == st_.bracketDepth) {
        const TokStatementContext::Call& call = st_.calls[--st_.callDepth];
        TRY(CheckCount(call.tableIndex, call.commas + 1));
      }
      --st_.bracketDepth;
      return kTokOk;
    }
    if (b == ',') {
      if (st_.callDepth > 0 && st_.calls[st_.callDepth - 1].depth == st_.bracketDepth) {
        ++st_.calls[st_.callDepth - 1].commas;
      } else if (st_.callDepth == 0 && st_.bracketDepth == 0 && st_.commandOpen) {
        ++st_.commandCommas;
      }
    }
    return kTokOk;
  }

  // Settles whatever is still open. Only an expression ended by NUL may leave brackets open, and
  // only '(': "((1" gets two ')' before its end byte. An open '[' or '{', or any open bracket in
  // other cases, is an error.
  int EndStatement(TokLexeme& lx) {
    const uint8_t end = lx.inputLength == 0 ? Src().terminator : lx.FirstByte(Src());
    if (st_.mode == kTokModeExpression && end == 0x00) {
      for (int k = 0; k < st_.bracketDepth; ++k) {
        if (st_.brackets[k] != '(') return kTokErrParenthesis;
      }
      lx.insertByte = ')';
      lx.insertCount = st_.bracketDepth;
    } else if (st_.bracketDepth > 0) {
      return kTokErrParenthesis;
    }
    // Calls closed by the inserted parentheses never met a ')' in TrackBrackets, so their argument
    // counts are checked here.
    while (st_.callDepth > 0) {
      const TokStatementContext::Call& call = st_.calls[--st_.callDepth];
      TRY(CheckCount(call.tableIndex, call.commas + 1));
    }
    // Block commands of a program are compiled, not called: "Then B" is
    // Then followed by the statement B, not Then with one argument.
    if (st_.commandOpen && !IsBlockCommand(st_.commandCode)) {
      // Tells no arguments from one, as both have zero commas. Trailing blanks do not matter,
      // because previous skips them.
      const bool directlyAfterCommand = st_.previous.kind == kLexCommand;
      TRY(CheckCount(st_.commandIndex, directlyAfterCommand ? 0 : st_.commandCommas + 1));
    }
    if (st_.mode == kTokModeExpression && end != 0x00) return kTokErrSyntax;
    if (st_.mode == kTokModeProgram && end == ':') {
      // In a program the ':' between statements is written as the two bytes 0x01 ':'.
      lx.insertByte = 0x01;
      lx.insertCount = 1;
    }
    return kTokOk;
  }

  int OpenCall(const TokLexeme& lx) {
    if (st_.mode == kTokModeExpression && (lx.kind == kLexCommand || lx.kind == kLexKeyword) &&
        IsBlockCommand(lx.code)) {
      return kTokErrOutsideProgram;
    }
    if (lx.kind == kLexFunction) {
      if (lx.code == kFunctionSelect || lx.code == kFunctionMove || lx.code == kFunctionCursor) {
        return kTokErrReservedName;
      }
      if (st_.callDepth >= kTokBracketLimit) return kTokErrStack;
      // The '(' is not pushed yet, so the call's depth is one more than the current one.
      // TrackBrackets relies on the next lexeme being that '('.
      st_.calls[st_.callDepth++] = TokStatementContext::Call{st_.bracketDepth + 1, 0, lx.tableIndex};
      st_.functionNeedsParen = true;
      return kTokOk;
    }
    if (lx.kind == kLexCommand) {
      if (st_.commandOpen || st_.bracketDepth != 0) return kTokErrSyntax;
      st_.commandOpen = true;
      st_.commandIndex = lx.tableIndex;
      st_.commandCode = lx.code;
      st_.commandCommas = 0;
      return kTokOk;
    }
    // Argument keywords belong to a command directly, so they are refused without an open command
    // or inside a function call.
    if (lx.kind == kLexKeyword && (st_.callDepth > 0 || !st_.commandOpen)) return kTokErrSyntax;
    return kTokOk;
  }

  int CheckEmptyParentheses(const TokLexeme& lx) const {
    if (!Is(lx, ')') || !Is(st_.previous, '(')) return kTokOk;
    // "f()" passes, but "()" and "f ()" do not: the '(' must come right after the name or
    // function, without a blank.
    return previousFollowsName_ ? kTokOk : kTokErrSyntax;
  }

  int StoreArrowRule(TokLexeme& lx) {
    if (!IsCode(lx, kStoreArrow) || lx.kind != kLexOperator) return kTokOk;
    // Each store arrow is preceded by a 0x02 byte in the output.
    lx.insertByte = 0x02;
    lx.insertCount = 1;
    if (st_.mode == kTokModeProgram) {
      // Inside a block keyword's statement an arrow is accepted only for kCmdFor.
      if (st_.blockKeyword != 0 && st_.blockKeyword != kCmdFor) return kTokErrSyntax;
      st_.storeArrowEnd = lx.position + lx.inputLength;
    }
    return kTokOk;
  }

  // The current lexeme's condition A: it starts a factor.
  bool StartsFactor(const TokLexeme& lx) const {
    return Is(lx, '(') || Is(lx, '{') || Is(lx, '[') || Is(lx, '#') || IsFourConstants(lx) ||
           lx.kind == kLexName || lx.kind == kLexFunction || lx.kind == kLexSystemVariable ||
           lx.kind == kLexSpecialLetter;
  }

  // Inserts the '*' that the text leaves out, as in 2X to 2*X or )( to )*(. What counts as a
  // product depends on the left lexeme. A name followed by '(' gets none, since that may be a call
  // or an index. Blanks between the two do not prevent the insertion.
  void ImplicitMultiply(TokLexeme& lx) const {
    const TokLexeme& prev = st_.previous;
    if (prev.kind == kLexNone || lx.kind == kLexBlanks || lx.kind == kLexEnd || lx.insertCount != 0) return;
    const bool a = StartsFactor(lx);
    bool insert = false;
    if (prev.kind == kLexNumber) {
      insert = a;
    } else if (Is(prev, ')') || Is(prev, '}') || Is(prev, '!') || Is(prev, '%') || IsFourConstants(prev) ||
               IsCode(prev, kPostfixA) || IsCode(prev, kPostfixB)) {
      insert = a || lx.kind == kLexNumber;
    } else if (prev.kind == kLexName || prev.kind == kLexSystemVariable) {
      insert = Is(lx, '{') || IsFourConstants(lx) || lx.kind == kLexFunction || lx.kind == kLexSystemVariable ||
               lx.kind == kLexSpecialLetter || lx.IsGraphFunction();
      if (!insert && prev.kind == kLexSystemVariable && Is(lx, '(')) {
        // These three system variables may be followed by '(' without it meaning a product.
        insert = prev.code != 0xE4D4 && prev.code != 0xE4D5 && prev.code != 0xE4D6;
      }
    } else if (prev.kind == kLexSpecialLetter) {
      insert = Is(lx, '(') || Is(lx, '{') || Is(lx, '#') || IsFourConstants(lx) || lx.kind == kLexNumber ||
               lx.kind == kLexName || lx.kind == kLexFunction || lx.kind == kLexSystemVariable ||
               lx.kind == kLexSpecialLetter;
    }
    if (insert) {
      lx.insertByte = '*';
      lx.insertCount = 1;
    }
  }

  // Runs the program-only steps. When emitted comes back true, the called routine has taken over
  // the output and Process skips Emit, so the lexeme must not be written again.
  int ProgramHooks(const TokLexeme& lx, bool* emitted) {
    if (cs_ == nullptr) return kTokErrSyntax;
    if (st_.labelTaken && lx.kind != kLexBlanks) {
      // After a label only blanks and the end may follow, and that end may not be the 0xFF that
      // closes the program.
      if (lx.kind != kLexEnd) return kTokErrInvalidName;
      const uint8_t end = lx.inputLength == 0 ? Src().terminator : lx.FirstByte(Src());
      if (end == 0xFF) return kTokErrLabelAtProgramEnd;
    }
    if (st_.labelCommand != 0 && lx.kind != kLexBlanks && lx.kind != kLexEnd) {
      *emitted = true;
      return TokLabelStatement(cs_, &st_, lx);
    }
    if ((lx.kind == kLexCommand || lx.kind == kLexKeyword) && IsBlockCommand(lx.code)) {
      *emitted = true;
      return TokBlockKeyword(cs_, &st_, lx);
    }
    // Runs while the end byte is still unwritten; emitted stays false, so Emit adds that byte
    // afterwards.
    if (lx.kind == kLexEnd) return TokStatementTail(cs_, &st_);
    return kTokOk;
  }

  // Appends the insert bytes and then the lexeme: its prepared output if it has one, otherwise its
  // source bytes. The size is checked first, so a refused lexeme leaves the buffer and outLength
  // untouched.
  int Emit(const TokLexeme& lx) {
    int content = lx.outputLength > 0 ? lx.outputLength : lx.inputLength;
    const bool end = lx.kind == kLexEnd;
    // An end lexeme may have no input bytes when the text simply ran out, yet one end byte is
    // always written: the source byte or the mode's terminator, with '\r' stored as 0.
    if (end) content = 1;
    const int total = lx.insertCount + content;
    // Every lexeme but the end leaves room for the end byte.
    if (st_.outLength + total + (end ? 0 : 1) > kTokLineBytes) return kTokErrLineTooLong;
    char* out = st_.out + st_.outLength;
    std::memset(out, lx.insertByte, static_cast<size_t>(lx.insertCount));
    out += lx.insertCount;
    if (end) {
      const uint8_t b = lx.inputLength == 0 ? Src().terminator : lx.FirstByte(Src());
      *out = static_cast<char>(b == '\r' ? 0 : b);
    } else if (lx.kind == kLexNumber && lx.code == 0xE404) {
      TokPutCode(out, 0xE404);
      // The two-byte code takes the place of the first two source bytes, so the length stays the
      // same.
      std::memcpy(out + 2, Src().text + lx.position + 2, static_cast<size_t>(lx.inputLength - 2));
    } else if (lx.outputLength > 0) {
      std::memcpy(out, lx.out, static_cast<size_t>(lx.outputLength));
    } else {
      std::memcpy(out, Src().text + lx.position, static_cast<size_t>(lx.inputLength));
    }
    st_.outLength += total;
    return kTokOk;
  }

  void Advance(const TokLexeme& lx) {
    // Read before lastKind changes, so it describes what stood directly before this lexeme.
    const bool follows = st_.lastKind == kLexName || st_.lastKind == kLexFunction;
    if (lx.kind != kLexBlanks && lx.kind != kLexNone) {
      st_.previous = lx;
      previousFollowsName_ = follows;
    }
    st_.lastKind = lx.kind;
  }

  TokStatementContext& st_;
  TokCompileState* cs_;
  bool previousFollowsName_ = false;  // the previous lexeme came right after a name or function
};

}  // namespace

// Appends to out from *outLength on, so statements can be gathered in one buffer and kTokLineBytes
// limits their total. After the argument checks, *cursor, *consumed and *outLength are updated on
// failure too, with the cursor left at the lexeme that failed. consumed is added to, so the caller
// must set its start value.
int TokTokenizeStatement(const char** cursor, const char* end, char* out, int* outLength, int* consumed, int mode,
                         int* endFlag, TokCompileState* compileState) {
  if (endFlag != nullptr) *endFlag = 0;
  if (cursor == nullptr || *cursor == nullptr || out == nullptr || outLength == nullptr || end < *cursor) {
    return kTokErrSyntax;
  }
  if (mode == kTokModeProgram && compileState == nullptr) return kTokErrSyntax;
  auto st = std::make_unique<TokStatementContext>();
  st->source.text = reinterpret_cast<const uint8_t*>(*cursor);
  st->source.length = static_cast<int>(end - *cursor);
  // Stands in for the end byte when the input stops without one.
  st->source.terminator = mode == kTokModeProgram ? 0xFF : 0x00;
  st->mode = mode;
  st->out = out;
  st->outLength = *outLength;
  Statement statement(*st, compileState);
  int position = 0;
  int status = kTokOk;
  bool atEnd = false;
  for (;;) {
    TokLexeme lx;
    status = TokScanLexeme(st->source, position, st->previous.kind, &lx);
    if (status == kTokOk) status = statement.Process(lx);
    if (status != kTokOk) break;
    position += lx.inputLength;
    if (lx.kind == kLexEnd) {
      const uint8_t b = lx.inputLength == 0 ? st->source.terminator : st->source.At(lx.position);
      // An expression is always finished after one statement; a program is finished at 0xFF or
      // when the input is used up, but not at a ':' with more text behind it.
      atEnd = mode == kTokModeExpression || b == 0xFF || position >= st->source.length;
      break;
    }
  }
  *cursor += position;
  if (consumed != nullptr) *consumed += position;
  *outLength = st->outLength;
  if (status == kTokOk && endFlag != nullptr && atEnd) *endFlag = 1;
  return status;
}

// out must hold kTokLineBytes bytes. With 2 a number and X a name, "2X" gives "2*X" with length 3,
// and consumed is also 3 because it counts the NUL.
int TokTextToTokens(const char* text, char* out, int* outLength, int* consumed) {
  if (outLength != nullptr) *outLength = 0;
  if (consumed != nullptr) *consumed = 0;
  if (text == nullptr || out == nullptr) return kTokErrSyntax;
  out[0] = 0;
  const char* cursor = text;
  int length = 0;
  int read = 0;
  int endFlag = 0;
  // The NUL is part of the text: it is the expression's end byte.
  const int status = TokTokenizeStatement(&cursor, text + std::strlen(text) + 1, out, &length, &read,
                                          kTokModeExpression, &endFlag, nullptr);
  if (status == kTokOk) {
    // The end byte (the NUL) was written last; the length leaves it out.
    --length;
  } else if (length < kTokLineBytes) {
    // After an error the tokens written so far are kept and closed with a NUL.
    out[length] = 0;
  }
  if (outLength != nullptr) *outLength = length;
  if (consumed != nullptr) *consumed = read;
  return status;
}
