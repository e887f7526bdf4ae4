// Interim bodies until value comparison lands: a difference that simplifies
// to a real number decides exactly; anything else is not comparable, so no
// relation is judged on a guess.

#include "backup/algebra/simplify/approx/cas_value_compare.h"

#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/cas_sign_tests.h"
#include "backup/algebra/simplify/cas_simplify.h"

int CasCompareByDifference(const CasNode* a, const CasNode* b) {
  if (CasTreesEqual(a, b)) return 0;
  CasNode* d = CasMakeDifference(CasCopyTree(a), CasCopyTree(b));
  int code = 3;
  if (CasIsRealNumber(d)) {
    const int sign = CasNumberSign(d);
    code = sign == 0 ? 0 : sign > 0 ? 1 : 2;
  }
  CasFreeTree(d);
  return code;
}

int CasIsNonNegative(const CasNode* x) {
  const int code = CasCompareWithZero(x);
  return code == kCasSignZero || code == kCasSignPositive ? 1 : 0;
}

// The comparison itself: the sign of a - b as the sign test finds it.

int CasCompareValues(const CasNode* a, const CasNode* b) {
  if (a == nullptr || b == nullptr) return kCasSignUnknown;
  CasNode* difference = CasMakeDifference(CasCopyTree(a), CasCopyTree(b));
  const int sign = CasCompareWithZero(difference);
  CasFreeTree(difference);
  return sign;
}

int CasCompareApprox(CasNode* a, CasNode* b, int byAbs) {
  if (byAbs) {
    a = CasMakeUnary(kOpAbs, a);
    b = CasMakeUnary(kOpAbs, b);
  }
  const int sign = CasCompareValues(a, b);
  CasFreeTree(a);
  CasFreeTree(b);
  return sign == kCasSignZero ? kCasSignUnknown : sign;
}
