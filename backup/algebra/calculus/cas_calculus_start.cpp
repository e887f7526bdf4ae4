/*
 * Prepares an engine for calculus work by giving it fresh calculus state and a table of evaluators
 * keyed by opcode. After that, a node such as a derivative or a limit reaches its evaluator
 * through the engine's handlers. Code that needs the constant counters gets at the state through
 * the current engine, so the start call has to come first.
 */
#include "backup/algebra/calculus/cas_calculus_start.h"

#include <memory>

#include "backup/algebra/calculus/constants/cas_integer_constants.h"
#include "backup/algebra/calculus/diff/cas_derivative_commands.h"
#include "backup/algebra/calculus/solve/cas_solve_command.h"
#include "backup/algebra/calculus/limits/cas_limit.h"
#include "backup/algebra/calculus/integral/cas_integral.h"
#include "backup/algebra/calculus/extrema/cas_extremum.h"
#include "backup/algebra/calculus/extrema/cas_range_appoint.h"
#include "backup/algebra/calculus/sums/cas_sequence.h"
#include "backup/algebra/calculus/sums/cas_sum_sign.h"
#include "backup/algebra/calculus/sums/cas_taylor.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_handlers.h"
#include "backup/algebra/kernel/nodes/cas_opcode.h"

namespace cas {

void StartCalculus(Engine& engine) {
  engine.calculus = std::make_unique<CalculusState>();
  RegisterHandler(engine, kOpDiff, CasEvalDiff);
  RegisterHandler(engine, kOpTanLine, CasEvalTanLine);
  RegisterHandler(engine, kOpNormal, CasEvalNormal);
  RegisterHandler(engine, kOpArcLen, CasEvalArcLen);
  RegisterHandler(engine, kOpConst, CasEvalConst);
  // Both kinds of constant share one evaluator, which accepts either opcode and applies the same
  // range check to k.
  RegisterHandler(engine, kOpConstn, CasEvalConst);
  RegisterHandler(engine, kOpSolve, CasEvalSolve);
  RegisterHandler(engine, kOpLim, CasEvalLim);
  RegisterHandler(engine, kOpIntegral, CasEvalIntegral);
  RegisterHandler(engine, kOpTaylor, CasEvalTaylor);
  RegisterHandler(engine, kOpSequence, CasEvalSequence);
  RegisterHandler(engine, kOpSumSeq, CasEvalSumSeq);
  RegisterHandler(engine, kOpProductSign, CasEvalProductSign);
  RegisterHandler(engine, kOpSumSign, CasEvalSumSign);
  RegisterHandler(engine, kOpFMin, CasEvalFMin);
  RegisterHandler(engine, kOpFMax, CasEvalFMax);
  RegisterHandler(engine, kOpRangeAppoint, CasEvalRangeAppoint);
}

// The pointer is dereferenced without a test, so StartCalculus must already have run for the
// current engine.
CalculusState& TheCalculusState() { return *TheEngine().calculus; }

}  // namespace cas
