#include "backup/algebra/simplify/cas_sign_tests.h"

#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"

namespace {

bool IsRealNumber(const CasNode* x) {
  return x->opcode == kOpInteger || x->opcode == kOpFraction || x->opcode == kOpReal;
}

bool RealIsNegative(const BcdReal& value) {
  BcdReal copy = value;
  return BcdSign(copy) == BcdLess;
}

}  // namespace

int CasLooksNegative(const CasNode* tree) {
  if (tree == nullptr) return 0;
  cas::RecursionGuard guard;
  switch (tree->opcode) {
    case kOpInteger:
      return tree->u.integer != nullptr && BigIsNegative(tree->u.integer) ? 1 : 0;
    case kOpReal:
      return RealIsNegative(tree->u.real) ? 1 : 0;
    case kOpFraction:
      return CasLooksNegative(tree->u.links.first);
    case kOpComplex: {
      const CasNode* re = tree->u.links.first;
      const CasNode* im = tree->u.links.cells != nullptr ? tree->u.links.cells->operand : nullptr;
      if (re != nullptr && IsRealNumber(re) && CasNumberSign(re) == 0) return CasLooksNegative(im);
      return CasLooksNegative(re);
    }
    case kOpProduct:
      return CasLooksNegative(tree->u.links.first);
    case kOpSum: {
      if (tree->u.links.first == nullptr || !CasLooksNegative(tree->u.links.first)) return 0;
      for (const CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
        if (!CasLooksNegative(cell->operand)) return 0;
      return 1;
    }
    default:
      return 0;
  }
}

