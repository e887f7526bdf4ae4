// Interim bodies until the value comparison lands: the sign of a - b as
// the library's sign test finds it (exact for numbers, by the approximate
// value for other constants, "not comparable" otherwise).

#include "backup/algebra/simplify/approx/cas_value_compare.h"

#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/simplify/cas_sign_tests.h"
#include "backup/algebra/simplify/cas_simplify.h"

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
