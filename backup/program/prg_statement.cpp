// The statement runner and the dispatcher.

#include "backup/program/prg_statement.h"

#include <cstring>

#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/memstore/variables/mcs_local_frames.h"
#include "backup/memstore/tokens/tok_name_table.h"
#include "backup/program/prg_command_table.h"
#include "backup/program/prg_errors.h"
#include "backup/program/prg_scan.h"
#include "backup/program/prg_store.h"
#include "backup/program/prg_value.h"
#include "backup/shell/shell_break.h"

namespace {

constexpr std::uint16_t kFirstBlockCode = 0xE801;
constexpr std::uint16_t kLastBlockCode = 0xE80A;
constexpr std::uint16_t kReturnCode = 0xE825;
constexpr std::uint16_t kWaitCode = 0xE828;
constexpr std::uint16_t kLocalCode = 0xE8EB;
constexpr std::uint16_t kRandSeedCode = 0xE8F5;

// Flow handlers by code 0xE801 to 0xE828.
PrgFlowHandler (&FlowHandlers())[kWaitCode - kFirstBlockCode + 1] {
  // A function-local static, so the table exists as soon as PrgSetFlowHandler is first called,
  // even during another file's static initialisation. Slots start null, and Dispatch turns a null
  // slot into a syntax error.
  static PrgFlowHandler handlers[kWaitCode - kFirstBlockCode + 1] = {};
  return handlers;
}

// Commands the command line allows, by name.
constexpr const char* kCommandLineNames[] = {
    "Done",       "DispStat",  "DelFolder", "DelVar",     "GetFolder", "GetType",  "Lock",     "MoveVar",
    "NewFolder",  "Rename",    "SetFolder", "Unlock",     "CopyVar",   "LockFolder", "UnlockFolder",
    "RandSeed",   "ChrToNum",  "ExpToStr",  "NumToChr",   "StrJoin",   "StrCmp",   "StrInv",   "StrLeft",
    "StrLen",     "StrLwr",    "StrMid",    "NumToStr",   "StrRight",  "StrRotate", "StrShift", "StrSrc",
    "StrUpr",     "Define",    "Clear_a_z",
};

// Two code ranges pass without a name lookup. Any other code needs a row in the command table,
// whose name is compared with the list above; the table range must be tested before the row is
// indexed.
bool CommandLineAllows(std::uint16_t code) {
  if (code >= 0xE869 && code <= 0xE876) return true;  // regressions, one and two variables
  if (code >= 0xE898 && code <= 0xE8B7) return true;  // tests, intervals, distributions
  if (code < kPrgFirstTableCode || code > kPrgLastTableCode) return false;
  const char* name = PrgCommandRows()[code - kPrgFirstTableCode].name;
  for (const char* allowed : kCommandLineNames)
    if (std::strcmp(name, allowed) == 0) return true;
  return false;
}

// The two names are looked up once, on the first call, and the tokens kept. Token 0 is refused
// outright, so it cannot match a lookup that gave 0.
bool IsDecomposition(std::uint16_t token) {
  static const std::uint16_t lu = TokLookupName("LU");
  static const std::uint16_t qr = TokLookupName("QR");
  return token != 0 && (token == lu || token == qr);
}

bool IsCommandToken(std::uint16_t token) { return token >= 0xE801 && token <= 0xE9FF; }

// Steps over the two token bytes first, so the handler or table command starts at its arguments.
// The mode check comes before any handler runs, so a refused command does nothing but move the
// cursor.
int Dispatch(const char** cursor, PrgContext* context, std::uint16_t code, int mode) {
  *cursor += 2;
  if (const int code41 = PrgStatementAllowed(code, mode); code41 != 0) return code41;
  if (code >= kFirstBlockCode && code <= kWaitCode) {
    const PrgFlowHandler handler = FlowHandlers()[code - kFirstBlockCode];
    if (handler == nullptr) return prg::kSyntax;  // codes without a statement are never called
    return handler(cursor, context);
  }
  return PrgRunTableCommand(code, cursor);
}

// Saves and restores the statement state around one statement.
class StatementScope {
 public:
  // saved_ copies the outer state before the body overwrites it, and the destructor puts it back
  // on every return path. A statement run inside another therefore cannot leave its mode, answer
  // buffer or returned flag behind in the outer one.
  StatementScope(PrgContext* context, int mode, std::uint8_t* answer, std::uint32_t capacity)
      : saved_(PrgCurrentStatement()) {
    PrgStatementState& s = PrgCurrentStatement();
    s.context = context;
    s.mode = mode;
    s.answer = answer;
    s.answerCapacity = capacity;
    s.returned = false;
  }
  ~StatementScope() { PrgCurrentStatement() = saved_; }
  StatementScope(const StatementScope&) = delete;
  StatementScope& operator=(const StatementScope&) = delete;

 private:
  PrgStatementState saved_;
};

// Decides what follows a completed statement. The command line takes a single statement, so
// anything but the closing NUL is a syntax error. In a body, the end byte or a Return sets *end
// and leaves the cursor in place; otherwise the terminator is stepped over. It reads the returned
// flag, so it must run while the StatementScope is still alive.
int Finish(const char** cursor, int mode, int result, bool* end) {
  if (mode == kModeCommandLine) {
    if (**cursor != 0) return prg::kSyntax;
    *end = true;
    return result;
  }
  if (static_cast<std::uint8_t>(**cursor) == prg::kBodyEnd || PrgCurrentStatement().returned) {
    *end = true;
    return result;
  }
  *cursor += prg::TerminatorLength(*cursor);
  return result;
}

int RunExpression(const char** cursor, int length, int terminator, std::uint8_t* answer, std::uint32_t capacity,
                  int mode) {
  BcdComplex number{};
  int kind = 0;
  const std::uint32_t limit = capacity < kPrgAnswerBytes ? capacity : kPrgAnswerBytes;
  const int code = PrgEvaluateText(*cursor, length, &number, answer, limit, &kind, 0);
  if (code == prg::kStatementDone) {
    *cursor += length;
    return prg::kStatementDone;
  }
  if (code != 0) return code;
  // A number comes back in number, not in answer, so it is written to answer as a stored
  // expression here. The conversion works on copies, so the store below still gets the number and
  // kind as evaluated.
  if (kind == kValueReal || kind == kValueComplex) {
    BcdComplex copy = number;
    int exprKind = kind;
    if (const int convert = PrgConvertValue(&copy, answer, limit, &exprKind); convert != 0) return convert;
  }
  if (terminator != prg::kTermArrow) {
    *cursor += length;
    return 0;
  }
  PrgVarRef ref{};
  int consumed = 0;
  const char* target = *cursor + length + prg::kStoreArrowBytes;
  if (const int parse = PrgParseStoreTarget(target, &ref, &consumed, kUsageStore); parse != 0) return parse;
  if (mode == kModeFunction) {
    // A function body writes only its own local variables.
    char folder[9] = {};
    char name[9] = {};
    std::memcpy(name, ref.name, 9);
    // Elements, system variables and folder-qualified names fail at once. A plain name must
    // already exist in the current local folder, so a store in a function body cannot create a
    // variable.
    if (ref.kind != kRefPlain || ref.folder[0] != 0) return prg::kNotLocal;
    int level = 0;
    if (McsLocalFolder(folder, &level) != 0) return prg::kNotLocal;
    if (McsFindItem(folder, name, nullptr, nullptr, nullptr, nullptr) != 0) return prg::kNotLocal;
  }
  if (const int store = PrgStoreValue(number, answer, ref, kind); store != 0) return store;
  const bool element = ref.kind == kRefSystemElement || ref.kind == kRefSystemMatrixElement ||
                       ref.kind == kRefElement || ref.kind == kRefMatrixElement;
  // After an element store answer holds just that element, so the whole variable is evaluated
  // again to fill it. Function bodies have already refused elements above, which leaves the
  // command line as the one mode that gets here.
  if (mode != kModeProgram && element) {
    char path[20];
    PrgPathText(ref.folder, ref.name, path);
    BcdComplex whole{};
    int wholeKind = 0;
    if (const int again = PrgEvaluateText(path, static_cast<int>(std::strlen(path)), &whole, answer, limit,
                                          &wholeKind, 0);
        again != 0)
      return again;
    if (wholeKind == kValueReal || wholeKind == kValueComplex)
      if (const int convert = PrgConvertValue(&whole, answer, limit, &wholeKind); convert != 0) return convert;
  }
  *cursor = target + consumed;
  return 0;
}

}  // namespace

PrgStatementState& PrgCurrentStatement() {
  static PrgStatementState state;
  return state;
}

void PrgSetFlowHandler(std::uint16_t code, PrgFlowHandler handler) {
  if (code >= kFirstBlockCode && code <= kWaitCode) FlowHandlers()[code - kFirstBlockCode] = handler;
}

int PrgStatementAllowed(std::uint16_t code, int mode) {
  if (mode == kModeCommandLine) return CommandLineAllows(code) ? 0 : prg::kOutsideProgram;
  if (mode == kModeFunction) {
    const bool allowed = (code >= kFirstBlockCode && code <= kLastBlockCode) || code == kReturnCode ||
                         code == kLocalCode || code == kRandSeedCode;
    return allowed ? 0 : prg::kInsideFunction;
  }
  return 0;
}

// Trailing blanks are cut from the reference but still counted in *consumed, so the caller lands
// on the terminator. For " x " before a terminator, start is 1 byte in, length is 2, trimmed is 1
// and *consumed is 3.
int PrgParseStoreTarget(const char* text, PrgVarRef* ref, int* consumed, int usage) {
  const char* start = text;
  prg::SkipBlanks(&start);
  int length = 0;
  if (prg::ScanToTerminator(start, prg::kScanBlock, &length) == prg::kTermArrow) return prg::kSyntax;
  int trimmed = length;
  while (trimmed > 0 && start[trimmed - 1] == ' ') --trimmed;
  if (const int code = PrgParseVarRef(start, trimmed, ref, usage, true); code != 0) return code;
  *consumed = static_cast<int>(start - text) + length;
  return 0;
}

int PrgExecuteStatement(const char** cursor, std::uint8_t* answer, std::uint32_t capacity, PrgContext* context,
                        int mode, bool* end) {
  SysBusyClockStart();
  // Polled before *end is written and before the scope opens, so a break leaves the cursor, *end
  // and the statement state untouched.
  if (ShellPollBreak() != 0) return prg::kBreak;
  *end = false;
  prg::SkipBlanks(cursor);
  StatementScope scope(context, mode, answer, capacity);

  const std::uint16_t token = prg::TokenAt(*cursor);
  const bool comment = **cursor == '\'';
  const bool decomposition = IsDecomposition(token);
  const bool command = !comment && IsCommandToken(token);

  int length = 0;
  const int terminator = prg::ScanToTerminator(*cursor, prg::kScanArrow, &length);
  // An empty statement is harmless in a body and simply finishes, but is an error on the command
  // line. Commands are exempt because their token, not the scanned length, decides what runs.
  if (length == 0 && !command) {
    if (mode == kModeCommandLine) return prg::kSyntax;
    return Finish(cursor, mode, prg::kStatementDone, end);
  }
  if (comment) {
    PrgSkipStatement(cursor);
    return Finish(cursor, mode, prg::kStatementDone, end);
  }
  if (command) {
    int result = Dispatch(cursor, context, token, mode);
    if (result == 0) result = prg::kStatementDone;
    // An error or another special result skips Finish: *end stays false and the cursor stays where
    // the handler left it.
    if (result != prg::kStatementDone) return result;
    // The block statements 0xE801 to 0xE80A return with the cursor as their handler placed it;
    // Finish would move it past one more terminator.
    if (token >= kFirstBlockCode && token <= kLastBlockCode) return result;
    return Finish(cursor, mode, result, end);
  }
  if (decomposition && mode == kModeFunction) return prg::kInsideFunction;
  const int result = RunExpression(cursor, length, terminator, answer, capacity, mode);
  if (result != 0 && result != prg::kStatementDone) return result;
  return Finish(cursor, mode, result, end);
}

std::uint16_t PrgRunCommandLine(const char* tokenText, std::uint8_t* answer) {
  PrgContext context{};
  const char* cursor = tokenText;
  bool end = false;
  // The end flag can be ignored here, because in this mode Finish accepts the statement only when
  // the whole text was used up.
  const int result = PrgExecuteStatement(&cursor, answer, kPrgAnswerBytes, &context, kModeCommandLine, &end);
  return static_cast<std::uint16_t>(result);
}
