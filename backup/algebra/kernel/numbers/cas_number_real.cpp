// Real leaves as numbers.

#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_number_kinds.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"

using namespace cas::num;

namespace {

// The leaf holding r, or an error node of the result's code.
CasNode* Store(CasNode* leaf, const BcdReal& r, CasErrorCode error) {
  if (error != kCasOk) return CasReplaceByError(leaf, error);
  leaf->u.real = r;
  return leaf;
}

}  // namespace

CasNode* CasRealLeafAdd(CasNode* a, CasNode* b) {
  NeedOpcode(a, kOpReal);
  NeedOpcode(b, kOpReal);
  CasErrorCode error = kCasOk;
  const BcdReal r = CasRealAdd(a->u.real, b->u.real, &error);
  // The result is already held by value, so b can go before the error is looked at and is released
  // on both outcomes.
  CasFreeTree(b);
  return Store(a, r, error);
}

CasNode* CasRealLeafMul(CasNode* a, CasNode* b) {
  NeedOpcode(a, kOpReal);
  NeedOpcode(b, kOpReal);
  CasErrorCode error = kCasOk;
  const BcdReal r = CasRealMul(a->u.real, b->u.real, &error);
  CasFreeTree(b);
  return Store(a, r, error);
}

CasNode* CasRealLeafReciprocal(CasNode* x) {
  NeedOpcode(x, kOpReal);
  // Zero is caught before the division and gives an infinity node instead of an error node. Other
  // values divide normally: 4 gives 0.25.
  if (CasRealIsZero(x->u.real)) {
    CasFreeTree(x);
    return CasNewPlusInfinity();
  }
  CasErrorCode error = kCasOk;
  const BcdReal r = CasRealDiv(CasRealOne(), x->u.real, &error);
  return Store(x, r, error);
}

CasNode* CasRealLeafNegate(CasNode* x) {
  NeedOpcode(x, kOpReal);
  x->u.real = CasRealNegate(x->u.real);
  return x;
}

CasNode* CasRealLeafAbsSign(CasNode* x, int* sign) {
  NeedOpcode(x, kOpReal);
  // Zero is not less than zero, so it reports sign 1 and stays unchanged; -2.5 reports -1 and
  // becomes 2.5.
  const bool negative = CasRealLess(x->u.real, CasRealZero()) != 0;
  if (sign != nullptr) *sign = negative ? -1 : 1;
  if (negative) x->u.real = CasRealNegate(x->u.real);
  return x;
}

int CasRealLeafCompare(const CasNode* a, const CasNode* b) {
  NeedOpcode(a, kOpReal);
  NeedOpcode(b, kOpReal);
  // Returns codes, not a signed difference: 1 for greater, 2 for less, 0 when neither test holds.
  // A caller testing for a negative result would never see one.
  if (CasRealGreater(a->u.real, b->u.real)) return 1;
  if (CasRealLess(a->u.real, b->u.real)) return 2;
  return 0;
}

CasNode* CasRealLeafFloor(CasNode* x) {
  NeedOpcode(x, kOpReal);
  // Overwrites the leaf's value and returns the same node, with no error code to pass on.
  x->u.real = CasRealFloor(x->u.real);
  return x;
}
