/*
 * Connects the simplifier to an engine by creating its state and binding opcodes to the functions
 * that simplify them. StartSimplify has to run for an engine before code reaches TheSimplifyState,
 * which looks up the current engine each time. The state belongs to the engine through a unique
 * pointer, so separate engines do not share switches.
 */
#include "backup/algebra/simplify/cas_simplify_start.h"

#include <memory>

#include "backup/algebra/kernel/eval/cas_handlers.h"
#include "backup/algebra/kernel/nodes/cas_opcode.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/elementary/cas_abs_signum.h"
#include "backup/algebra/simplify/elementary/cas_arg.h"
#include "backup/algebra/simplify/elementary/cas_ln_exp.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/factor/cas_factor_commands.h"
#include "backup/algebra/simplify/factor/cas_gcd_commands.h"
#include "backup/algebra/simplify/logic/cas_logic_operators.h"
#include "backup/algebra/simplify/logic/cas_with.h"
#include "backup/algebra/simplify/operators/cas_operators.h"
#include "backup/algebra/simplify/pipeline/cas_simplify_pipeline.h"
#include "backup/algebra/simplify/rational/cas_collect.h"
#include "backup/algebra/simplify/rational/cas_pfe.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"
#include "backup/algebra/simplify/relations/cas_relation_handlers.h"
#include "backup/algebra/simplify/sets/cas_operand_sets.h"

namespace cas {

void StartSimplify(Engine& engine) {
  // Assigning a new state destroys an earlier one, so a second call for the same engine would
  // reset the switches and leave references from TheSimplifyState dangling.
  engine.simplify = std::make_unique<SimplifyState>();
  RegisterHandler(engine, kOpComplex, CasEvalComplex);
  // The functions for complex literals, products, sums and powers raise an internal error when the
  // node has a different opcode, so each must stay paired with its own opcode.
  RegisterHandler(engine, kOpProduct, CasSimplifyProduct);
  RegisterHandler(engine, kOpSum, CasSimplifySum);
  RegisterHandler(engine, kOpPower, CasSimplifyPower);
  RegisterHandler(engine, kOpNegate, CasEvalNegate);
  RegisterHandler(engine, kOpSubtract, CasEvalSubtract);
  RegisterHandler(engine, kOpDivide, CasEvalDivide);
  // CasEvalSignum and CasEvalAbs build nodes such as kOpLn, kOpFactor and kOpSimplify and count on
  // their evaluation, so changes to those registrations can affect both.
  RegisterHandler(engine, kOpSignum, CasEvalSignum);
  RegisterHandler(engine, kOpAbs, CasEvalAbs);
  RegisterHandler(engine, kOpArg, CasEvalArg);
  RegisterHandler(engine, kOpExp, CasEvalExp);
  RegisterHandler(engine, kOpLn, CasEvalLn);
  RegisterHandler(engine, kOpLog, CasEvalLog);
  RegisterHandler(engine, kOpSqrt, CasEvalSquareRoot);
  RegisterHandler(engine, kOpToFrac, CasEvalToFrac);
  RegisterHandler(engine, kOpApprox, CasEvalApprox);
  RegisterHandler(engine, kOpExpand, CasEvalExpand);
  RegisterHandler(engine, kOpCombine, CasEvalCombine);
  RegisterHandler(engine, kOpNumerator, CasEvalNumerator);
  RegisterHandler(engine, kOpDenominator, CasEvalDenominator);
  RegisterHandler(engine, kOpEqual, CasEvalEquation);
  RegisterHandler(engine, kOpNotEqual, CasEvalNotEqual);
  // The four order relations share one function, so what tells them apart has to come from the
  // node; the same holds for the logic operators below.
  RegisterHandler(engine, kOpLess, CasEvalInequality);
  RegisterHandler(engine, kOpGreater, CasEvalInequality);
  RegisterHandler(engine, kOpLessEqual, CasEvalInequality);
  RegisterHandler(engine, kOpGreaterEqual, CasEvalInequality);
  RegisterHandler(engine, kOpPostfixPercent, CasEvalPercent);
  RegisterHandler(engine, kOpSimplify, CasEvalSimplify);
  RegisterHandler(engine, kOpCollect, CasEvalCollect);
  RegisterHandler(engine, kOpCollectDisplay, CasEvalCollect);
  RegisterHandler(engine, kOpPfe, CasEvalPfe);
  RegisterHandler(engine, kOpFactor, CasEvalFactorCommand);
  RegisterHandler(engine, kOpRFactor, CasEvalRFactor);
  RegisterHandler(engine, kOpFactorOut, CasEvalFactorOut);
  RegisterHandler(engine, kOpGcd, CasEvalGcd);
  RegisterHandler(engine, kOpLcm, CasEvalLcm);
  RegisterHandler(engine, kOpAnd, CasEvalLogic);
  RegisterHandler(engine, kOpOr, CasEvalLogic);
  RegisterHandler(engine, kOpNot, CasEvalLogic);
  RegisterHandler(engine, kOpXor, CasEvalLogic);
  RegisterHandler(engine, kOpWith, CasEvalWith);
}

// The pointer is not checked, so the current engine must have been started.
SimplifyState& TheSimplifyState() { return *TheEngine().simplify; }

}  // namespace cas
