/*
 * Walks the typed tree from the top down and stops at the first logarithm or zero power that has
 * no value at the point. Each suspect part is evaluated under an error guard, so a failure there
 * becomes an answer instead of ending the walk.
 */
#include "backup/algebra/calculus/solve/cas_hidden_gaps.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"

namespace {

bool IsZeroExponent(const CasNode* e) {
  // Any name ends the test before evaluation: an exponent x - x does not count as zero here, while
  // 2 - 2 does.
  if (CasTreeHasOpcode(e, kOpName) != 0) return false;
  bool zero = false;
  const CasErrorCode code = cas::RunGuarded([&] {
    CasNode* v = CasEvaluate(CasCopyTree(e));
    zero = CasIsZero(v) != 0;
    CasFreeTree(v);
  });
  if (code == kCasErrBreak || code == kCasErrMemory) CasRaiseError(code);
  return code == kCasOk && zero;
}

// Whether t (kept) has no value at x = s.
bool NoValueAt(const CasNode* t, const CasNode* x, const CasNode* s) {
  CasNode* v = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] { v = CasSubstituteFreeAndEval(CasCopyTree(t), x, s); });
  if (code == kCasErrBreak || code == kCasErrMemory) CasRaiseError(code);
  const bool real = CasGetComplexMode() != 2;
  // Evaluation failed outright in these cases; v was never assigned, so there is nothing to free.
  if (code == kCasErrUndefined || code == kCasErrDomain || (real && code == kCasErrNonReal)) return true;
  if (code != kCasOk) return false;
  // Evaluation can also succeed and carry the gap inside its result, which is why the tree itself
  // is searched.
  const bool none = CasTreeHasOpcode(v, kOpInfinity) != 0 || CasTreeHasOpcode(v, kOpUndefined) != 0 ||
                    CasErrorNodeHasCode(v, kCasErrUndefined) != 0 || CasHasUndefinedPart(v) != 0 ||
                    (real && (CasErrorNodeHasCode(v, kCasErrNonReal) != 0 ||
                              (CasIsNumber(v) != 0 && CasIsRealNumber(v) == 0)));
  CasFreeTree(v);
  return none;
}

}  // namespace

bool CasHiddenGapAt(const CasNode* typed, const CasNode* x, const CasNode* s) {
  if (CasIsLeaf(typed) || typed->count == 0) return false;
  cas::RecursionGuard guard;
  const bool logarithm = typed->opcode == kOpLn || typed->opcode == kOpLog;
  // The base is searched for x first, which spares evaluating the exponent of a power such as 2^0.
  const bool zeroPower = typed->opcode == kOpPower && typed->count == 2 && CasTreeContains(x, typed->u.links.first) != 0 &&
                         IsZeroExponent(CasSecondOperand(typed));
  if (logarithm && CasTreeContains(x, typed) != 0 && NoValueAt(typed, x, s)) return true;
  // Only the base is tried, since the whole power could evaluate to 1 and hide the gap.
  if (zeroPower && NoValueAt(typed->u.links.first, x, s)) return true;
  for (const CasNode* operand : cas::OperandsOf(typed))
    if (CasHiddenGapAt(operand, x, s)) return true;
  return false;
}
