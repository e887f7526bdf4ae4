#include "backup/algebra/calculus/diff/cas_diff_by_expression.h"

#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/cas_simplify.h"

namespace {

// Out of the ranges the solvers, sums and limits take their names from.
constexpr std::int16_t kStandInName = 400;

// Some name leaf of v occurs in the tree.
bool HoldsNameOf(const CasNode* v, const CasNode* tree) {
  if (v->opcode == kOpName) return CasTreeContains(v, tree) != 0;
  if (CasIsLeaf(v)) return false;
  for (const CasNode* operand : cas::OperandsOf(v))
    if (HoldsNameOf(operand, tree)) return true;
  return false;
}

bool HoldsName(const CasNode* v) { return CasTreeHasOpcode(v, kOpName) != 0; }

// t^q when the tree is the base b of v = b^c raised to q·c for a whole q.
CasNode* AsPowerOf(const CasNode* tree, const CasNode* v, const CasNode* t) {
  const bool bare = CasTreesEqual(tree, v->u.links.first) != 0;
  if (!bare && (tree->opcode != kOpPower || tree->count != 2 || CasTreesEqual(tree->u.links.first, v->u.links.first) == 0))
    return nullptr;
  CasNode* exponent = bare ? CasNewOne() : CasCopyTree(CasSecondOperand(tree));
  CasNode* ratio = CasMakeQuotient(exponent, CasCopyTree(CasSecondOperand(v)));
  if (ratio->opcode == kOpInteger) return CasMakePower(CasCopyTree(t), ratio);
  CasFreeTree(ratio);
  return nullptr;
}

// Powers of the base of v = b^c that are whole powers of v become powers
// of t: x^4 by x^2 is t^2, e^(2x) by e^x is t^2, x by x^(1/2) is t^2.
void ReplacePowersOf(CasNode** slot, const CasNode* v, const CasNode* t) {
  CasNode* node = *slot;
  if (CasNode* power = AsPowerOf(node, v, t)) {
    CasFreeTree(node);
    *slot = power;
    return;
  }
  if (CasIsLeaf(node) || node->count == 0) return;
  ReplacePowersOf(&node->u.links.first, v, t);
  for (CasOperandCell* cell = node->count > 1 ? node->u.links.cells : nullptr; cell != nullptr; cell = cell->next)
    ReplacePowersOf(&cell->operand, v, t);
}

// Held as typed; a first derivative without a point as the engine holds
// one by a name, diff(f, v).
CasNode* Held(CasNode* node) {
  if (node->count == 3 && CasIsSmallInt(CasThirdOperand(node), 1) != 0) {
    CasNode* held = CasNewHeldDerivative(node->u.links.first, CasSecondOperand(node));
    CasFreeTree(node);
    return held;
  }
  node->flags |= kCasFlagFinal;
  return node;
}

}  // namespace

CasNode* CasDiffByExpression(CasNode* node) {
  const CasNode* variable = CasSecondOperand(node);
  if (!HoldsName(variable)) return CasReplaceByError(node, kCasErrArgumentType);
  const CasNode* point = node->count == 4 ? CasFourthOperand(node) : nullptr;
  if (point != nullptr && HoldsNameOf(variable, point)) return CasReplaceByError(node, kCasErrDependentValue);
  CasNode* t = CasNewIndexedTempName(kStandInName);
  CasNode* f = CasCopyTree(node->u.links.first);
  CasReplaceSubtree(&f, variable, t);
  if (variable->opcode == kOpPower && variable->count == 2) ReplacePowersOf(&f, variable, t);
  if (HoldsNameOf(variable, f)) {
    CasFreeTree(f);
    CasFreeTree(t);
    return Held(node);
  }
  CasNode* inner = CasNewBinary(kOpDiff, CasEvaluate(f), CasCopyTree(t));
  CasAppendOperand(inner, CasCopyTree(CasThirdOperand(node)));
  if (point != nullptr) CasAppendOperand(inner, CasCopyTree(point));
  CasNode* result = CasDiffCore(inner);
  if (result->opcode == kOpDiff) {
    // No rule applied by the stand-in either: held as typed.
    CasFreeTree(result);
    CasFreeTree(t);
    return Held(node);
  }
  result = CasSubstituteEverywhereAndEval(result, t, variable);
  CasFreeTree(t);
  CasFreeTree(node);
  return result;
}
