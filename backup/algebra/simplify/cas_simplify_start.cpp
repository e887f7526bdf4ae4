#include "backup/algebra/simplify/cas_simplify_start.h"

#include <memory>

#include "backup/algebra/kernel/eval/cas_handlers.h"
#include "backup/algebra/kernel/nodes/cas_opcode.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/operators/cas_operators.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

namespace cas {

void StartSimplify(Engine& engine) {
  engine.simplify = std::make_unique<SimplifyState>();
  RegisterHandler(engine, kOpComplex, CasEvalComplex);
  RegisterHandler(engine, kOpProduct, CasSimplifyProduct);
  RegisterHandler(engine, kOpSum, CasSimplifySum);
  RegisterHandler(engine, kOpPower, CasSimplifyPower);
  RegisterHandler(engine, kOpNegate, CasEvalNegate);
  RegisterHandler(engine, kOpSubtract, CasEvalSubtract);
  RegisterHandler(engine, kOpDivide, CasEvalDivide);
  RegisterHandler(engine, kOpSqrt, CasEvalSquareRoot);
  RegisterHandler(engine, kOpToFrac, CasEvalToFrac);
  RegisterHandler(engine, kOpApprox, CasEvalApprox);
  RegisterHandler(engine, kOpExpand, CasEvalExpand);
  RegisterHandler(engine, kOpCombine, CasEvalCombine);
  RegisterHandler(engine, kOpNumerator, CasEvalNumerator);
  RegisterHandler(engine, kOpDenominator, CasEvalDenominator);
}

SimplifyState& TheSimplifyState() { return *TheEngine().simplify; }

}  // namespace cas
