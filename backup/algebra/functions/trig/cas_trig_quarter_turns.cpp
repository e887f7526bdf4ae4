#include "backup/algebra/functions/trig/cas_trig_quarter_turns.h"

#include <cstdint>

#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/numbers/cas_small_integer.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/relations/cas_sign_helpers.h"

namespace {

bool IsDirectTrigNode(const CasNode* node) {
  return (node->opcode == kOpSin || node->opcode == kOpCos || node->opcode == kOpTan) && node->count == 1 &&
         node->u.links.first != nullptr;
}

// The rational c of a term c·pi (pi alone is 1), else null; kept.
CasNode* PiCoefficient(const CasNode* term) {
  if (term->opcode == kOpPi) return CasNewOne();
  if (term->opcode != kOpProduct || term->count != 2 || CasSecondOperand(term)->opcode != kOpPi ||
      CasIsRationalNumber(term->u.links.first) == 0)
    return nullptr;
  return CasCopyTree(term->u.links.first);
}

// The multiple of pi among the angle's terms (0 when none); kept.
CasNode* AngleTurns(const CasNode* angle) {
  if (angle->opcode != kOpSum) {
    CasNode* c = PiCoefficient(angle);
    return c != nullptr ? c : CasNewZero();
  }
  for (const CasNode* term : cas::OperandsOf(angle))
    if (CasNode* c = PiCoefficient(term)) return c;
  return CasNewZero();
}

// c·steps rounded to a whole number (halves up) as a small integer; false
// when it is none.
bool WholeSteps(const CasNode* c, int steps, std::int64_t* k) {
  CasNode* scaled = CasMakeSum(CasMakeProduct(CasNewIntegerFromInt(steps), CasCopyTree(c)), CasNewHalf());
  CasNode* floor = CasEvaluate(CasNewUnary(kOpIntg, scaled));
  const bool ok = CasSmallIntegerValue(floor, k);
  CasFreeTree(floor);
  return ok;
}

CasNode* Rewritten(CasNode* node) {
  const std::uint8_t opcode = node->opcode;
  CasNode* angle = node->u.links.first;
  // A held degree angle or one with decimals has no exact turns to take.
  if (CasTreeHasOpcode(angle, kOpName) == 0 || CasTreeHasOpcode(angle, kOpReal) != 0 ||
      CasHeldDegreeAngle(angle) != nullptr)
    return node;
  CasNode* c = AngleTurns(angle);
  CasNode* rest = CasEvaluate(CasMakeDifference(CasCopyTree(angle), CasMakeProduct(CasCopyTree(c), CasNewPi())));
  bool negate = false;
  const bool flipped = CasLooksNegative(rest) != 0;
  if (flipped) {
    // sin and tan are odd, cos even.
    rest = CasMultiplyExpand(CasNewMinusOne(), rest);
    c = CasEvaluate(CasMakeProduct(CasNewMinusOne(), c));
    negate = opcode != kOpCos;
  }
  const int steps = opcode == kOpTan ? 1 : 2;
  std::int64_t k = 0;
  if (CasTreeHasOpcode(rest, kOpName) == 0 || !WholeSteps(c, steps, &k)) {
    CasFreeTree(c);
    CasFreeTree(rest);
    return node;
  }
  if (k == 0 && !flipped) {
    CasFreeTree(c);
    CasFreeTree(rest);
    return node;
  }
  // What is left of c after k steps of a quarter (sin, cos) or half (tan)
  // turn.
  c = CasEvaluate(CasMakeDifference(c, CasMakeQuotient(CasNewIntegerFromInt(static_cast<int>(k)),
                                                       CasNewIntegerFromInt(steps))));
  std::uint8_t result = opcode;
  if (opcode != kOpTan) {
    const int quarter = static_cast<int>(((k % 4) + 4) % 4);
    // sin(w + q·pi/2) and cos(w + q·pi/2) for q = 0..3.
    const bool swap = quarter % 2 == 1;
    if (swap) result = opcode == kOpSin ? kOpCos : kOpSin;
    const bool minus = opcode == kOpSin ? quarter >= 2 : (quarter == 1 || quarter == 2);
    if (minus) negate = !negate;
  }
  CasNode* w = rest;
  if (CasIsZero(c))
    CasFreeTree(c);
  else
    w = CasMakeSum(rest, CasMakeProduct(c, CasNewPi()));
  CasFreeTree(node);
  CasNode* turned = CasNewUnary(result, w);
  return negate ? CasNewBinary(kOpProduct, CasNewMinusOne(), turned) : turned;
}

CasNode* InQuarterTurns(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree)) return tree;
  cas::RecursionGuard guard;
  CasMapOperands(&tree, InQuarterTurns);
  return IsDirectTrigNode(tree) ? Rewritten(tree) : tree;
}

}  // namespace

CasNode* CasTrigInQuarterTurns(CasNode* tree) {
  cas::ModeScope exact;
  exact.DecimalMode(0).DecimalCommand(0);
  return InQuarterTurns(tree);
}
