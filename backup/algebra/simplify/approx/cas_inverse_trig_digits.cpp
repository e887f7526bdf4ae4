#include "backup/algebra/simplify/approx/cas_inverse_trig_digits.h"

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/approx/cas_radical_digits.h"

namespace {

// Past this size the bounds would cost more than the angle is worth.
constexpr int kMostNodes = 48;

bool IsInverseTrig(const CasNode* node) {
  return node != nullptr && (node->opcode == kOpAsin || node->opcode == kOpAcos || node->opcode == kOpAtan) &&
         node->count == 1 && node->u.links.first != nullptr;
}

// An argument whose 13 digits are already exact (an integer of the kernel's
// range, a typed or stored real) is the kernel's to take, rounded once.
bool NeedsTheExactValue(const CasNode* argument) {
  return argument->opcode != kOpReal && argument->opcode != kOpInteger;
}

// Whether some sin^-1, cos^-1 or tan^-1 in the tree takes an argument
// that is not a plain number.
bool HoldsInverseOfExactValue(const CasNode* tree) {
  if (IsInverseTrig(tree)) return NeedsTheExactValue(tree->u.links.first);
  if (CasIsLeaf(tree) || tree->count == 0 || tree->u.links.first == nullptr) return false;
  for (const CasNode* operand : cas::OperandsOf(tree))
    if (HoldsInverseOfExactValue(operand)) return true;
  return false;
}

// The tree (owned) with sin^-1 and cos^-1 in their tan^-1 form.
CasNode* ArcTanForm(CasNode* tree) {
  if ((tree->opcode == kOpAsin || tree->opcode == kOpAcos) && IsInverseTrig(tree)) {
    CasNode* form = CasArcSineAsArcTan(tree);
    CasFreeTree(tree);
    return form;
  }
  if (CasIsLeaf(tree) || tree->count == 0 || tree->u.links.first == nullptr) return tree;
  tree->u.links.first = ArcTanForm(tree->u.links.first);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = ArcTanForm(cell->operand);
  return tree;
}

}  // namespace

CasNode* CasArcSineAsArcTan(const CasNode* node) {
  CasNode* x = CasCopyTree(node->u.links.first);
  if (node->opcode == kOpAcos) {
    // 2 tan^-1(sqrt((1-x)/(1+x))): no quarter turn of pi beside the
    // argument's reals, and 1-x exact near 1.
    CasNode* less = CasNewBinary(kOpSum, CasNewOne(), CasNewBinary(kOpProduct, CasNewMinusOne(), CasCopyTree(x)));
    CasNode* more = CasNewBinary(kOpPower, CasNewBinary(kOpSum, CasNewOne(), x), CasNewMinusOne());
    CasNode* root = CasNewBinary(kOpPower, CasNewBinary(kOpProduct, less, more), CasNewHalf());
    return CasNewBinary(kOpProduct, CasNewTwo(), CasNewUnary(kOpAtan, root));
  }
  CasNode* rest = CasNewBinary(kOpSum, CasNewOne(),
                               CasNewBinary(kOpProduct, CasNewMinusOne(), CasNewBinary(kOpPower, CasCopyTree(x), CasNewTwo())));
  return CasNewUnary(kOpAtan, CasNewBinary(kOpProduct, x, CasNewBinary(kOpPower, rest, CasNewMinusHalf())));
}

CasNode* CasInverseTrigByDigits(const CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree)) return nullptr;
  if (!HoldsInverseOfExactValue(tree)) return nullptr;
  // Names and reals are not exact constants; a Degree tree's sin, cos and
  // tan would be read in the wrong unit once the mode is Radian below.
  if (CasTreeHasOpcodeTriple(tree, kOpName, kOpReal, kOpAns) != 0 || CasCountNodes(tree) > kMostNodes) return nullptr;
  if (CasGetAngleMode() != 1 && CasTreeHasOpcodeTriple(tree, kOpSin, kOpCos, kOpTan) != 0) return nullptr;
  cas::ModeScope radians;
  radians.AngleMode(1);
  CasNode* form = ArcTanForm(CasCopyTree(tree));
  CasNode* value = CasConstantByDigits(form, 13, false);
  CasFreeTree(form);
  return value;
}
