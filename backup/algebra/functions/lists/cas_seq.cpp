#include "backup/algebra/functions/lists/cas_seq.h"

#include <vector>

#include "backup/algebra/functions/assistant/cas_eval_no_simplify.h"
#include "backup/algebra/functions/lists/cas_list_stats.h"
#include "backup/algebra/functions/numeric/cas_numeric_const.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_sure_digits.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/pipeline/cas_simplify_pipeline.h"

namespace {

bool SeqIsContainer(const CasNode* node) { return node->opcode == kOpList || node->opcode == kOpMatrix; }

// The approximation of a tree (taken over) as a decimal real; false when
// it is no real number.
bool ApproximateReal(CasNode* tree, BcdReal* value) {
  CasNode* approximated = CasApproximate(tree);
  const bool real = approximated->opcode == kOpReal || approximated->opcode == kOpInteger;
  if (real) CasNodeToBcdReal(approximated, value);
  CasFreeTree(approximated);
  return real;
}

// Whether the run goes on while the exact difference r (taken over) still
// says the end is not passed: r must be a constant; a value within 10^-6
// of the end but not on it ends the run.
bool StillBeforeEnd(CasNode* r) {
  if ((r->flags & kCasFlagConstant) == 0) {
    CasFreeTree(r);
    return false;
  }
  BcdReal value{};
  if (!ApproximateReal(r, &value)) return false;
  if (CasRealIsZero(value)) return true;
  if (CasRealIsTiny6(value)) return false;
  return CasRealSign(value) > 0;
}

// A judge of a decimal command taken whole at each value, as judge of the
// typed relation is: its sides worked out to 13-digit values first,
// seq(judge(cos(2(1.4+k/10))=1-2sin(1.4+k/10)^2),k,0,2) was refuted
// where judge of each member holds. Final flags cleared, every part is
// worked out again.
bool WholeJudge(CasNode* element) {
  if (CasDecimalCommand() == 0 || element->opcode != kOpJudge) return false;
  CasClearFinalFlags(element);
  return true;
}

class Sequence {
 public:
  Sequence(const CasNode* expression, const CasNode* variable) : expression_(expression), variable_(variable) {}

  void Add(const CasNode* value) {
    CasPollBreak();
    CasNode* element = CasCopyTree(expression_);
    if (CasIsAssistMode()) {
      // The expression as written, evaluated in Assistant mode at the
      // value: k/3 at 2 is the fraction 2/3, k-1 at 2 stays 2-1, -k at 1
      // is -1.
      CasReplaceSubtree(&element, variable_, value);
      element = CasListElementAsShown(CasEvalNoSimplify(element));
    } else if (CasSubstitute(&element, variable_, value, 0)) {
      element = CasEvaluateKeepingSureDigits(element, WholeJudge(element) ? CasEvaluate : CasReevaluateMarked);
    }
    elements_.push_back(element);
  }
  bool Empty() const { return elements_.empty(); }
  CasNode* TakeList() {
    CasNode* list = CasNewNodeOver(kOpList, elements_);
    CasUpdateConstFlag(list);
    elements_.clear();
    return list;
  }

 private:
  const CasNode* expression_;
  const CasNode* variable_;
  std::vector<CasNode*> elements_;
};

CasNode* Difference(const CasNode* a, const CasNode* b) { return CasMakeDifference(CasCopyTree(a), CasCopyTree(b)); }

// (end - value)/step, simplified and approximated.
bool StepsLeft(const CasNode* end, const CasNode* value, const CasNode* step, BcdReal* q) {
  return ApproximateReal(CasSimplify(CasMakeQuotient(Difference(end, value), CasCopyTree(step))), q);
}

CasErrorCode Run(Sequence& sequence, const CasNode* start, const CasNode* end, const CasNode* step) {
  CasNode* stepValue = CasApproximate(CasCopyTree(step));
  const bool infinite = stepValue->opcode == kOpInfinity;
  const bool real = stepValue->opcode == kOpReal || stepValue->opcode == kOpInteger;
  BcdReal stepReal{};
  if (real) CasNodeToBcdReal(stepValue, &stepReal);
  const bool plusInfinity = infinite && CasIsPlusInfinity(stepValue);
  const bool minusInfinity = infinite && CasIsMinusInfinity(stepValue);
  CasFreeTree(stepValue);
  if (infinite || real) {
    BcdReal d{};
    if (!ApproximateReal(Difference(end, start), &d)) return kCasErrDomain;
    const int dSign = CasRealSign(d);
    if (infinite) {
      if ((plusInfinity && dSign >= 0) || (minusInfinity && dSign <= 0)) sequence.Add(start);
      return kCasOk;
    }
    if (dSign * CasRealSign(stepReal) < 0) return kCasErrDomain;
    const bool ascending = CasCompareWithZero(step) == kCasSignPositive;
    CasNode* value = CasCopyTree(start);
    while (StillBeforeEnd(ascending ? Difference(end, value) : Difference(value, end))) {
      sequence.Add(value);
      value = CasMakeSum(value, CasCopyTree(step));
    }
    CasFreeTree(value);
    return kCasOk;
  }
  BcdReal q{};
  if (!StepsLeft(end, start, step, &q)) return kCasErrDomain;
  CasNode* value = CasCopyTree(start);
  while (CasRealSign(q) >= 0) {
    sequence.Add(value);
    value = CasMakeSum(value, CasCopyTree(step));
    if (!StepsLeft(end, value, step, &q)) break;
  }
  CasFreeTree(value);
  return kCasOk;
}

}  // namespace

CasNode* CasEvalSeq(CasNode* node) {
  if (node == nullptr || node->opcode != kOpSeq || node->count < 4 || node->count > 5) CasRaiseError(kCasErrInternal);
  const std::vector<const CasNode*> operands = cas::OperandsOf(node);
  const CasNode* expression = operands[0];
  const CasNode* variable = operands[1];
  const CasNode* start = operands[2];
  const CasNode* end = operands[3];
  if (variable->opcode != kOpName) return CasReplaceByError(node, kCasErrArgumentType);
  if (operands.size() == 5) {
    const CasNode* step = operands[4];
    if (CasIsZero(step)) return CasReplaceByError(node, kCasErrDomain);
    if (CasIsRelationOrTruth(step) || SeqIsContainer(step)) return CasReplaceByError(node, kCasErrArgumentType);
  }
  if (CasIsRelationOrTruth(expression) || expression->opcode == kOpList)
    return CasReplaceByError(node, kCasErrArgumentType);
  for (const CasNode* bound : {start, end})
    if (CasIsRelationOrTruth(bound) || SeqIsContainer(bound)) return CasReplaceByError(node, kCasErrArgumentType);
  CasNode* step = operands.size() == 5 ? CasCopyTree(operands[4]) : CasNewOne();
  Sequence sequence(expression, variable);
  const CasErrorCode error = Run(sequence, start, end, step);
  CasFreeTree(step);
  if (error != kCasOk || sequence.Empty()) {
    CasNode* list = sequence.Empty() ? nullptr : sequence.TakeList();
    CasFreeTree(list);
    return CasReplaceByError(node, kCasErrDomain);
  }
  CasFreeTree(node);
  return sequence.TakeList();
}
