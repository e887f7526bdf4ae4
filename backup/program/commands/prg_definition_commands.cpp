// Local and Define: names made local to the running level, and functions
// defined by an expression.

#include <cstring>
#include <string>

#include "backup/memstore/variables/mcs_local_frames.h"
#include "backup/memstore/variables/mcs_var_resolve.h"
#include "backup/program/commands/prg_arg_reader.h"
#include "backup/program/prg_core_commands.h"
#include "backup/program/prg_define_function.h"
#include "backup/program/prg_errors.h"
#include "backup/program/prg_graph_services.h"
#include "backup/program/prg_scan.h"
#include "backup/program/prg_status_error.h"

namespace {

constexpr int kCallNameBytes = 17;

int Local(const char** cursor) {
  PrgArgReader args(cursor, 1, 9999, prg::kSyntax);
  // The body runs before More is asked, so a bare Local gets its error from the reader. Names are
  // declared as they are read: if the third one fails, the first two stay declared.
  do {
    PrgVarRef ref{};
    if (const int code = args.Reference(&ref, kUsageNew); code != 0) return code;
    if (const int status = McsDeclareLocal(ref.name, nullptr, nullptr); status != 0)
      return PrgMcsStatusToError(status);
  } while (args.More());
  return args.End();
}

int DefineStatement(const char** cursor) {
  const char* p = *cursor;
  prg::SkipBlanks(&p);
  // The name runs to '('.
  int nameLength = 0;
  while (p[nameLength] != '(' && prg::TerminatorAt(p + nameLength, prg::kScanPlain) == prg::kTermNone) {
    if (nameLength > kCallNameBytes) return prg::kInvalidName;
    ++nameLength;
  }
  // The loop also stops at the end of the statement, so a name without a parameter list ends up
  // here.
  if (p[nameLength] != '(') return prg::kSyntax;
  PrgVarRef ref{};
  if (const int code = PrgParseVarRef(p, nameLength, &ref, kUsageExisting, false); code != 0) return code;
  if (ref.kind == kRefSystem || ref.kind == kRefSystemElement || ref.kind == kRefSystemMatrixElement)
    return prg::kReservedName;
  // Resolving may change both buffers, so it works on copies and ref keeps what was parsed.
  char folder[9];
  char name[9];
  std::memcpy(folder, ref.folder, 9);
  std::memcpy(name, ref.name, 9);
  if (folder[0] == 0)
    if (const int status = McsResolveWriteFolder(folder, name); status != 0) return PrgMcsStatusToError(status);
  const char* parameters = p + nameLength + 1;
  int parameterLength = 0;
  // The terminator test keeps an unclosed list from running into the next statement.
  while (parameters[parameterLength] != ')') {
    if (prg::TerminatorAt(parameters + parameterLength, prg::kScanPlain) != prg::kTermNone) return prg::kArgument;
    ++parameterLength;
  }
  const char* q = parameters + parameterLength + 1;
  prg::SkipBlanks(&q);
  if (*q != '=') return prg::kSyntax;
  const char* body = q + 1;
  int bodyLength = 0;
  prg::ScanToTerminator(body, prg::kScanPlain, &bodyLength);
  // The texts point into the program and are not cut off with a null, hence the lengths: for
  // f(x)=x^2 the name is 1 long, parameters is x with 1 and body is x^2 with 3.
  const int code = PrgDefineFunction(folder, name, parameters, body, parameterLength, bodyLength, 0, 0);
  // The cursor moves only on success; after an error it still stands where the statement's
  // arguments began.
  if (code == 0) *cursor = body + bodyLength;
  return code;
}

int Define(const char** cursor) {
  const int code = DefineStatement(cursor);
  // Sent whether or not the definition worked, which is why the code is held and returned
  // afterwards.
  PrgGraph().GraphBroadcastUpdate(0);
  return code;
}

constexpr PrgNamedCommand kDefinitionRows[] = {
    {"Local", Local},
    {"Define", Define},
};

}  // namespace

int PrgDefinitionCommandRows(const PrgNamedCommand** rows) {
  *rows = kDefinitionRows;
  return static_cast<int>(sizeof kDefinitionRows / sizeof kDefinitionRows[0]);
}
