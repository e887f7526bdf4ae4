// Running program and function bodies.

#include "backup/program/prg_runner.h"

#include <cstring>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/service/cas_command.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/memstore/store/mcs_change_mask.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_le_bytes.h"
#include "backup/memstore/store/mcs_marks.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/memstore/variables/mcs_local_frames.h"
#include "backup/memstore/variables/mcs_var_resolve.h"
#include "backup/memstore/program/prg_item_header.h"
#include "backup/program/prg_body.h"
#include "backup/program/prg_errors.h"
#include "backup/program/prg_scan.h"
#include "backup/program/prg_screen.h"
#include "backup/program/prg_status_error.h"
#include "backup/program/prg_value.h"
#include "backup/program/prg_var_ref.h"

namespace {

constexpr char kWorkFolder[] = "@APLWORK";
constexpr char kArgumentItem[] = "prg_k1";
constexpr char kAddressItem[] = "prg_kADR";
constexpr char kContextItem[] = "prg_kCTR";
constexpr std::uint8_t kRecordType = 78;  // 'N'
constexpr std::uint32_t kAddressBytes = 24;
constexpr std::uint8_t kCallNoCaller = 2;
constexpr std::uint8_t kCallFromItem = 3;
constexpr int kCallNameBytes = 17;
constexpr std::uint32_t kFunctionAnswerBytes = 3072;

struct Counters {
  std::uint64_t budget = 0;
  std::uint64_t statements = 0;
  std::uint64_t calls = 0;
  int functionDepth = 0;
};

Counters& Run() {
  static Counters counters;
  return counters;
}

bool BudgetSpent() {
  ++Run().statements;
  return Run().budget != 0 && Run().statements > Run().budget;
}

// Everything a failed run leaves goes: every level and every in-use mark.
void ResetAfterError() {
  McsResetLocalFrames();
  McsClearAllRunMarks();
}

// The two bookkeeping records of a level or of a pause.
void WriteRecords(const char* folder, const char* itemFolder, const char* itemName, std::uint32_t offset,
                  const PrgContext& context, int* status) {
  std::uint8_t address[kAddressBytes] = {};
  std::memcpy(address, itemFolder, strnlen(itemFolder, 9));
  std::memcpy(address + 10, itemName, strnlen(itemName, 9));
  memstore::StoreLe32(address + 20, offset);
  *status = McsWriteItem(folder, kAddressItem, kRecordType, sizeof address, address);
  if (*status == 0) *status = McsWriteItem(folder, kContextItem, kRecordType, sizeof context, &context);
}

// Reads and checks the two records: names NUL-terminated within their
// fields, sizes exact. 0 or 104.
int ReadRecords(const char* folder, char* itemFolder, char* itemName, std::uint32_t* offset, PrgContext* context) {
  std::uint8_t type = 0;
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  if (McsFindItem(folder, kAddressItem, &type, nullptr, &data, &size) != 0 || type != kRecordType ||
      size != kAddressBytes)
    return prg::kException;
  if (std::memchr(data, 0, 10) == nullptr || std::memchr(data + 10, 0, 10) == nullptr) return prg::kException;
  std::memset(itemFolder, 0, 9);
  std::memset(itemName, 0, 9);
  std::memcpy(itemFolder, data, strnlen(reinterpret_cast<const char*>(data), 8));
  std::memcpy(itemName, data + 10, strnlen(reinterpret_cast<const char*>(data + 10), 8));
  *offset = memstore::LoadLe32(data + 20);
  if (McsFindItem(folder, kContextItem, &type, nullptr, &data, &size) != 0 || type != kRecordType ||
      size != sizeof *context)
    return prg::kException;
  std::memcpy(context, data, sizeof *context);
  return 0;
}

// Opens a level: 6 beyond 40 levels. The bookkeeping does not count as a
// change of memory.
int PushLevel(const char* callerFolder, const char* callerName, std::uint32_t callerOffset, const PrgContext& callerContext,
              std::uint8_t kind) {
  McsChangeSnapshot mask;
  mask.Capture();
  char folder[9] = {};
  int previous = memstore::LocalDepth();
  const int status = McsPushLocalFrame(folder, &previous, nullptr);
  if (status != 0) {
    if (status != kLocalLevelsFull) memstore::SetLocalDepth(previous);
    mask.Restore();
    return PrgMcsStatusToError(status);
  }
  PrgContext saved = callerContext;
  saved.callKind = kind;
  int written = 0;
  WriteRecords(folder, callerFolder, callerName, callerOffset, saved, &written);
  mask.Restore();
  return PrgMcsStatusToError(written);
}

int PushFunctionLevel() {
  McsChangeSnapshot mask;
  mask.Capture();
  int previous = memstore::LocalDepth();
  const int status = McsPushLocalFrame(nullptr, &previous, nullptr);
  if (status != 0 && status != kLocalLevelsFull) memstore::SetLocalDepth(previous);
  mask.Restore();
  return PrgMcsStatusToError(status);
}

// The answer of a body that ends without Return: the system variable
// Undefined as a stored expression, evaluated once (it never changes).
int UndefinedAnswer(std::uint8_t* answer) {
  static std::vector<std::uint8_t> stored;
  if (stored.empty()) {
    std::vector<std::uint8_t> expr(kFunctionAnswerBytes, 0);
    BcdComplex number{};
    int kind = 0;
    if (const int code = PrgEvaluateText("\xE4\x08", 2, &number, expr.data(), kFunctionAnswerBytes, &kind, 0); code != 0)
      return code;
    if (kind == kValueReal || kind == kValueComplex)
      if (const int code = PrgConvertValue(&number, expr.data(), kFunctionAnswerBytes, &kind); code != 0) return code;
    const std::uint32_t size = PrgStoredSize(expr.data(), kFunctionAnswerBytes);
    if (size == 0) return prg::kMemory;
    stored.assign(expr.begin(), expr.begin() + size);
  }
  std::memcpy(answer, stored.data(), stored.size());
  return 0;
}

int PopLevel() {
  McsChangeSnapshot mask;
  mask.Capture();
  const int status = McsPopLocalFrame(0);
  mask.Restore();
  return PrgMcsStatusToError(status);
}

// The arguments (a stored list) bound to the parameters of the body, in
// the innermost level.
int BindArguments(const std::uint8_t* list, const PrgBody& body) {
  struct Cleanup {
    ~Cleanup() { McsDeleteItem(kWorkFolder, kArgumentItem); }
  } cleanup;
  if (const int code = CasStoreListVariable(kWorkFolder, kArgumentItem, list, 0); code != 0) return code;
  std::uint32_t count = 0;
  if (const int status = McsGetListHeader(kWorkFolder, kArgumentItem, nullptr, nullptr, nullptr, nullptr, &count);
      status != 0)
    return PrgMcsStatusToError(status);
  const std::string parameters = body.At(body.parameterOffset);
  std::vector<std::string> names;
  if (!parameters.empty()) {
    std::size_t start = 0;
    for (std::size_t i = 0; i <= parameters.size(); ++i) {
      if (i < parameters.size() && parameters[i] != ',') continue;
      names.push_back(parameters.substr(start, i - start));
      start = i + 1;
    }
  }
  if (names.size() != count) return prg::kArgumentCount;
  char local[9] = {};
  int level = 0;
  if (!names.empty() && McsLocalFolder(local, &level) != 0) return prg::kMemory;
  for (std::uint32_t i = 0; i < count; ++i) {
    PrgVarRef ref{};
    if (const int code = PrgParseVarRef(names[i].c_str(), static_cast<int>(names[i].size()), &ref, kUsageNew, false);
        code != 0)
      return code;
    if (const int status = McsDeclareLocal(ref.name, nullptr, nullptr); status != 0) return PrgMcsStatusToError(status);
    std::uint32_t size = 0;
    std::uint8_t* data = nullptr;
    int kind = 0;
    if (const int status = McsLocateListElement(kWorkFolder, kArgumentItem, i, &size, &data, &kind); status != 0)
      return PrgMcsStatusToError(status);
    const std::vector<std::uint8_t> copy(data, data + size);
    const std::uint8_t type = static_cast<std::uint8_t>(kind == 5 ? 5 : (kind == 6 ? 18 : kind));
    if (const int status = McsWriteItem(local, ref.name, type, size, copy.data()); status != 0)
      return PrgMcsStatusToError(status);
  }
  return 0;
}

// A statement "name(args)" that calls a program: *isCall, the program and
// the stored argument list in answer. Outside programs a call is 107.
int ProgramCall(const char* cursor, int mode, std::uint8_t* answer, std::uint32_t capacity, bool* isCall,
                char* folder, char* name, const char** after, bool* shown) {
  *isCall = false;
  *shown = false;
  const char* p = cursor;
  prg::SkipBlanks(&p);
  int n = 0;
  while (n <= kCallNameBytes && p[n] != '(' && prg::TerminatorAt(p + n, prg::kScanArrow) == prg::kTermNone) ++n;
  if (n == 0 || n > kCallNameBytes || p[n] != '(') return 0;
  PrgVarRef ref{};
  if (PrgParseVarRef(p, n, &ref, kUsageExisting, false) != 0 || ref.kind != kRefPlain) return 0;
  std::memcpy(folder, ref.folder, 9);
  std::memcpy(name, ref.name, 9);
  // A missing item is an error whether the name was qualified or not: a
  // mistyped program name must not pass as an expression thrown away.
  if (folder[0] == 0) {
    if (const int status = McsResolveReadFolder(folder, name); status != 0) return PrgMcsStatusToError(status);
  }
  std::uint8_t type = 0;
  if (const int status = McsFindItem(folder, name, &type, nullptr, nullptr, nullptr); status != 0)
    return PrgMcsStatusToError(status);
  if (type != memstore::kItemTypeProgram) return 0;
  if (mode != kModeProgram) return prg::kBadCall;
  std::uint32_t kindWord = 0;
  if (TokReadItemWord8(folder, name, &kindWord) != 0) return prg::kException;
  // The arguments run to the matching parenthesis; only blanks may follow.
  const char* args = p + n + 1;
  int depth = 0;
  int length = 0;
  bool quoted = false;
  for (;; ++length) {
    if (prg::TerminatorAt(args + length, prg::kScanArrow) != prg::kTermNone) return prg::kArgument;
    const char c = args[length];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '(') ++depth;
    if (c == ')' && depth-- == 0) break;
    if (prg::IsLead(static_cast<std::uint8_t>(c)) && args[length + 1] != 0) ++length;
  }
  const char* rest = args + length + 1;
  prg::SkipBlanks(&rest);
  // A store arrow is no end here: "sub(1)->x" would run sub and then x as
  // a statement of its own.
  if (prg::TerminatorAt(rest, prg::kScanPlain) == prg::kTermNone) return prg::kSyntax;
  if (kindWord == 0) {
    // A text item is shown by the editor's view, and the statement is done.
    if (const int code = PrgScreenServices().OpenTextView(folder, name); code != 0) return code;
    *shown = true;
    *after = rest;
    return 0;
  }
  std::string list = "{";
  list.append(args, static_cast<std::size_t>(length));
  list += '}';
  std::vector<std::uint8_t> stored(kCasCommandStoredBytes, 0);
  if (const CasErrorCode code = CasRunCommandToStored(list.c_str(), stored.data()); code != 0) return code;
  const std::uint32_t size = PrgStoredSize(stored.data(), static_cast<std::uint32_t>(stored.size()));
  if (size == 0 || size > capacity) return prg::kMemory;
  std::memcpy(answer, stored.data(), size);
  *isCall = true;
  *after = rest;
  return 0;
}

struct Level {
  PrgBody body;
  std::uint32_t offset = 0;
  PrgContext context{};
};

// Enters a program: a level (caller given or none), arguments bound, the
// body loaded. No level is left on an error.
int EnterProgram(const char* folder, const char* name, const std::uint8_t* arguments, const Level* caller,
                 std::uint32_t resumeOffset, Level* callee) {
  if (const int code = PrgLoadBody(folder, name, memstore::kItemTypeProgram, &callee->body); code != 0) return code;
  const int pushed = caller != nullptr
                         ? PushLevel(caller->body.folder, caller->body.name, resumeOffset, caller->context, kCallFromItem)
                         : PushLevel("", "", 0, PrgContext{}, kCallNoCaller);
  if (pushed != 0) return pushed;
  if (const int code = BindArguments(arguments, callee->body); code != 0) return code;
  callee->offset = callee->body.bodyOffset;
  callee->context = PrgContext{};
  callee->context.firstPass = 1;
  callee->context.callKind = caller != nullptr ? kCallFromItem : kCallNoCaller;
  McsSetRunMark(callee->body.folder, callee->body.name);
  return 0;
}

// Stop ends the whole run, not only its level: every level this run
// opened is closed and every item it runs loses its in-use mark, so that
// nothing of it keeps hiding globals or blocking a rename. Levels below
// the run's first (a paused run's) stay. When the records do not chain
// down as written, everything goes, as after an error.
int CloseStoppedRun(const PrgBody& running) {
  McsClearRunMark(running.folder, running.name);
  for (int guard = 0; guard <= kMaxLocalLevels; ++guard) {
    char local[9] = {};
    int depth = 0;
    char callerFolder[9];
    char callerName[9];
    std::uint32_t offset = 0;
    PrgContext saved{};
    if (McsLocalFolder(local, &depth) != 0 ||
        ReadRecords(local, callerFolder, callerName, &offset, &saved) != 0 || PopLevel() != 0)
      break;
    if (saved.callKind != kCallFromItem) return 0;
    McsClearRunMark(callerFolder, callerName);
  }
  ResetAfterError();
  return 0;
}

// Runs statements of the current level until the run ends. The levels of
// program calls live in the store (@LOCAL records), so a paused run can
// be resumed from them.
int RunLoop(Level level) {
  std::vector<std::uint8_t> answer(kPrgAnswerBytes, 0);
  for (;;) {
    if (BudgetSpent()) return prg::kBreak;
    PrgSetRunningBody(&level.body);
    const char* cursor = level.body.At(level.offset);
    char folder[9] = {};
    char name[9] = {};
    const char* after = nullptr;
    bool isCall = false;
    bool shown = false;
    if (const int code =
            ProgramCall(cursor, kModeProgram, answer.data(), kPrgAnswerBytes, &isCall, folder, name, &after, &shown);
        code != 0)
      return code;
    if (shown) {
      level.offset = level.body.OffsetOf(after);
      if (static_cast<std::uint8_t>(*after) != prg::kBodyEnd)
        level.offset += static_cast<std::uint32_t>(prg::TerminatorLength(after));
      continue;
    }
    if (isCall) {
      std::uint32_t resume = level.body.OffsetOf(after);
      if (static_cast<std::uint8_t>(*after) != prg::kBodyEnd) resume += static_cast<std::uint32_t>(prg::TerminatorLength(after));
      Level callee;
      if (const int code = EnterProgram(folder, name, answer.data(), &level, resume, &callee); code != 0) return code;
      level = std::move(callee);
      continue;
    }
    bool end = false;
    const int result = PrgExecuteStatement(&cursor, answer.data(), kPrgAnswerBytes, &level.context, kModeProgram, &end);
    if (result == prg::kStop) return CloseStoppedRun(level.body);
    if (result == prg::kSuspend) return result;
    if (result != 0 && result != prg::kStatementDone) return result;
    if (!level.body.Holds(cursor)) return prg::kException;
    level.offset = level.body.OffsetOf(cursor);
    if (!end) continue;
    // The level ends: back to its caller, or the run is over.
    char local[9] = {};
    int depth = 0;
    if (McsLocalFolder(local, &depth) != 0) return prg::kException;
    char callerFolder[9];
    char callerName[9];
    std::uint32_t offset = 0;
    PrgContext saved{};
    if (const int code = ReadRecords(local, callerFolder, callerName, &offset, &saved); code != 0) return code;
    McsClearRunMark(level.body.folder, level.body.name);
    if (const int code = PopLevel(); code != 0) return code;
    if (saved.callKind != kCallFromItem) return 0;
    Level caller;
    if (const int code = PrgLoadBody(callerFolder, callerName, memstore::kItemTypeProgram, &caller.body); code != 0)
      return code;
    if (offset < caller.body.bodyOffset || offset > caller.body.endOffset) return prg::kException;
    caller.offset = offset;
    caller.context = saved;
    level = std::move(caller);
  }
}

// Runs a level to its end with the error rule: on an error every level and
// in-use mark goes.
int RunGuardedLoop(Level level) {
  const PrgBody* outer = PrgRunningBody();
  const int result = RunLoop(std::move(level));
  PrgSetRunningBody(outer);
  if (result != 0 && result != prg::kSuspend) ResetAfterError();
  if (result == prg::kClosedDialog) return 0;
  return result;
}

// A new run from outside ends a paused one: it keeps a single place to
// resume, and the paused run's levels and in-use marks would otherwise
// outlive it (its locals hiding globals, its items refusing a rename).
// Nothing runs at this point, so every level and mark is the paused run's.
void DiscardPausedRun() {
  if (PrgRunningBody() != nullptr || Run().functionDepth > 0) return;
  if (McsFindItem(kWorkFolder, kAddressItem, nullptr, nullptr, nullptr, nullptr) != 0 &&
      McsFindItem(kWorkFolder, kContextItem, nullptr, nullptr, nullptr, nullptr) != 0)
    return;
  McsDeleteItem(kWorkFolder, kAddressItem);
  McsDeleteItem(kWorkFolder, kContextItem);
  ResetAfterError();
}

}  // namespace

void PrgSetStatementBudget(std::uint64_t statements) { Run().budget = statements; }
std::uint64_t PrgStatementsRun() { return Run().statements; }
std::uint64_t PrgFunctionCallsRun() { return Run().calls; }
void PrgResetRunCounters() {
  Run().statements = 0;
  Run().calls = 0;
}
bool PrgInsideFunction() { return Run().functionDepth > 0; }

int PrgPauseRun(const char* cursor, const PrgContext& context) {
  const PrgBody* body = PrgRunningBody();
  if (body == nullptr || !body->Holds(cursor)) return prg::kException;
  // Records of an earlier pause are replaced: a run keeps one place to
  // resume, and the store refuses to overwrite items of this type.
  McsDeleteItem(kWorkFolder, kAddressItem);
  McsDeleteItem(kWorkFolder, kContextItem);
  int status = 0;
  WriteRecords(kWorkFolder, body->folder, body->name, body->OffsetOf(cursor), context, &status);
  return status == 0 ? static_cast<int>(prg::kSuspend) : static_cast<int>(PrgMcsStatusToError(status));
}

int PrgRunProgram(const char* folder, const char* name, const char* argumentText) {
  std::string list = "{";
  list += argumentText != nullptr ? argumentText : "";
  list += '}';
  std::vector<std::uint8_t> arguments(kCasCommandStoredBytes, 0);
  if (const CasErrorCode code = CasRunCommandToStored(list.c_str(), arguments.data()); code != 0) return code;
  DiscardPausedRun();
  Level level;
  if (const int code = EnterProgram(folder, name, arguments.data(), nullptr, 0, &level); code != 0) {
    ResetAfterError();
    return code;
  }
  return RunGuardedLoop(std::move(level));
}

int PrgResumeProgram() {
  char folder[9];
  char name[9];
  std::uint32_t offset = 0;
  Level level;
  if (const int code = ReadRecords(kWorkFolder, folder, name, &offset, &level.context); code != 0) return code;
  McsDeleteItem(kWorkFolder, kAddressItem);
  McsDeleteItem(kWorkFolder, kContextItem);
  if (const int code = PrgLoadBody(folder, name, memstore::kItemTypeProgram, &level.body); code != 0) return code;
  if (offset < level.body.bodyOffset || offset > level.body.endOffset || memstore::LocalDepth() == 0)
    return prg::kException;
  level.offset = offset;
  return RunGuardedLoop(std::move(level));
}

int PrgRunFunction(const char* folder, const char* name, std::uint8_t* buffer) {
  if (CasIsAssistMode()) return prg::kInsideFunction;
  ++Run().calls;
  PrgBody body;
  if (const int code = PrgLoadBody(folder, name, memstore::kItemTypeFunction, &body); code != 0) return code;
  // The body runs inside the engine's evaluation of its caller: it gets
  // the whole error-frame stack for itself (so 40 levels fit in the 10
  // frames) and its own guard, and its engine failures come back here as
  // codes instead of resetting the caller's pool.
  cas::Engine& engine = cas::TheEngine();
  const int savedDepth = engine.errorDepth;
  const PrgBody* outer = PrgRunningBody();
  int result = 0;
  engine.errorDepth = 0;
  ++Run().functionDepth;
  const CasErrorCode raised = cas::RunGuarded([&] {
    // A function level needs no caller records: the caller waits on the
    // C++ stack, and a function cannot pause.
    if ((result = PushFunctionLevel()) != 0) return;
    if ((result = BindArguments(buffer, body)) != 0) return;
    std::vector<std::uint8_t> answer(kFunctionAnswerBytes, 0);
    if ((result = UndefinedAnswer(answer.data())) != 0) return;
    PrgContext context{};
    context.firstPass = 1;
    context.callKind = kCallFromItem;
    PrgSetRunningBody(&body);
    const char* cursor = body.At(body.bodyOffset);
    for (;;) {
      if (BudgetSpent()) {
        result = prg::kBreak;
        return;
      }
      char f[9];
      char n[9];
      const char* after = nullptr;
      bool isCall = false;
      bool shown = false;
      if ((result = ProgramCall(cursor, kModeFunction, answer.data(), kFunctionAnswerBytes, &isCall, f, n, &after,
                                &shown)) != 0)
        return;
      bool end = false;
      result = PrgExecuteStatement(&cursor, answer.data(), kFunctionAnswerBytes, &context, kModeFunction, &end);
      if (result != 0 && result != prg::kStatementDone) return;
      result = 0;
      if (!body.Holds(cursor)) {
        result = prg::kException;
        return;
      }
      if (end) break;
    }
    const std::uint32_t size = PrgStoredSize(answer.data(), kFunctionAnswerBytes);
    if (size == 0) {
      result = prg::kMemory;
      return;
    }
    std::memcpy(buffer, answer.data(), size);
    result = PopLevel();
  });
  --Run().functionDepth;
  engine.errorDepth = savedDepth;
  PrgSetRunningBody(outer);
  if (raised != kCasOk) result = raised;
  if (result != 0) ResetAfterError();
  return result;
}
