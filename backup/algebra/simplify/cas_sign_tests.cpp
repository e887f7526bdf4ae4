/*
 * Decides how a tree's value compares with 0 or 1 and answers with one of four sign codes. The
 * three public functions differ only in the comparison they pass to CompareValue, which treats
 * infinities by their direction and compares other trees through a number node of its own. That
 * work runs under a guard, and result keeps its initial "unknown" unless a comparison is reached.
 */
#include "backup/algebra/simplify/cas_sign_tests.h"

#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/simplify/cas_approximate.h"

namespace {

bool IsRealNumber(const CasNode* x) {
  return x->opcode == kOpInteger || x->opcode == kOpFraction || x->opcode == kOpReal;
}

bool HoldsName(const CasNode* tree) {
  if (tree == nullptr) return false;
  if (tree->opcode == kOpName || tree->opcode == kOpQualifiedName) return true;
  if (CasIsLeaf(tree)) return false;
  cas::RecursionGuard guard;
  if (HoldsName(tree->u.links.first)) return true;
  for (const CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    if (HoldsName(cell->operand)) return true;
  return false;
}

int FromOrder(int order) { return order == 0 ? kCasSignZero : order == 1 ? kCasSignPositive : kCasSignNegative; }

enum class Against { kZero, kOne, kAbsOne };

// The value of tree against 0 or 1: exact for real numbers, through the
// approximate value for other name-free constants.
int CompareValue(const CasNode* tree, Against against) {
  if (tree == nullptr) return kCasSignUnknown;
  // An infinity is settled by the sign of its direction; without a real, nonzero direction only
  // its absolute value is known to exceed 1.
  if (tree->opcode == kOpInfinity) {
    const CasNode* direction = tree->u.links.first;
    if (against == Against::kAbsOne) return direction != nullptr ? kCasSignPositive : kCasSignUnknown;
    if (direction == nullptr || !IsRealNumber(direction) || CasNumberSign(direction) == 0) return kCasSignUnknown;
    return CasNumberSign(direction) > 0 ? kCasSignPositive : kCasSignNegative;
  }
  int result = kCasSignUnknown;
  const CasErrorCode code = cas::RunGuarded([&] {
    CasNode* value = nullptr;
    if (IsRealNumber(tree)) {
      value = CasCopyTree(tree);
    } else if ((tree->flags & kCasFlagConstant) != 0 && !HoldsName(tree)) {
      // Both the constant flag and the absence of names are needed to get here. An approximation
      // that is not a real number, such as a complex one, leaves the answer unknown.
      value = CasApproximate(CasCopyTree(tree));
      if (value == nullptr || !IsRealNumber(value)) {
        CasFreeTree(value);
        return;
      }
    } else {
      return;
    }
    if (value->opcode == kOpReal) {
      BcdReal copy = value->u.real;
      // Infinities and other special decimal values are not ordered as numbers, so they end as
      // unknown.
      if (BcdKindOf(copy) != BcdKind::Finite) {
        CasFreeTree(value);
        return;
      }
    }
    CasNode* one = CasNewOne();
    switch (against) {
      case Against::kZero:
        result = CasNumberSign(value) == 0 ? kCasSignZero : CasNumberSign(value) > 0 ? kCasSignPositive : kCasSignNegative;
        break;
      case Against::kOne:
        result = FromOrder(CasNumberCompare(value, one));
        break;
      case Against::kAbsOne:
        result = FromOrder(CasNumberCompareAbs(value, one));
        break;
    }
    CasFreeTree(one);
    CasFreeTree(value);
  });
  // A result counts only when the guarded work ended normally.
  if (code == kCasErrBreak) CasRaiseError(code);
  return code == kCasOk ? result : kCasSignUnknown;
}

}  // namespace

int CasCompareWithZero(const CasNode* tree) { return CompareValue(tree, Against::kZero); }
int CasCompareWithOne(const CasNode* tree) { return CompareValue(tree, Against::kOne); }
int CasCompareAbsWithOne(const CasNode* tree) { return CompareValue(tree, Against::kAbsOne); }
