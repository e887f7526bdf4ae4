// The handlers the kernel owns: symbols and calls, stored answers,
// protection, elements and fractions.

#include "backup/algebra/kernel/eval/cas_handlers.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/nodes/cas_opcode.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"

namespace cas {

void RegisterKernelHandlers(Engine& engine) {
  RegisterHandler(engine, kOpName, CasEvaluateName);
  RegisterHandler(engine, kOpAns, CasEvalAns);
  RegisterHandler(engine, kOpProtect, CasEvalProtect);
  RegisterHandler(engine, kOpUnprotect, CasEvalUnprotect);
  RegisterHandler(engine, kOpCall, CasEvaluateCall);
  RegisterModeHandler(engine, kOpElement, CasEvalElement);
  RegisterHandler(engine, kOpFraction, CasEvalFraction);
}

}  // namespace cas
