#include "backup/algebra/functions/lists/cas_min_max.h"

#include "backup/algebra/functions/lists/cas_list_stats.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/logic/cas_truth_values.h"

namespace {

enum class Outcome { kFirst, kSecond, kHeld };

// kFirst when a - b is not negative (or plus infinity), kSecond when it is
// negative (or minus infinity), kHeld otherwise.
Outcome SignOfDifference(const CasNode* a, const CasNode* b) {
  CasNode* first = CasListElementValue(a);
  CasNode* second = CasListElementValue(b);
  // The approximate difference rounds each side to 13 digits first, so pi
  // and a rational that agrees with it there came out in the wrong order:
  // the exact comparison decides wherever it can.
  const int exact = CasCompareValues(first, second);
  if (exact == kCasSignZero || exact == kCasSignPositive || exact == kCasSignNegative) {
    CasFreeTree(first);
    CasFreeTree(second);
    return exact == kCasSignNegative ? Outcome::kSecond : Outcome::kFirst;
  }
  CasNode* d = CasApproximate(CasMakeDifference(first, second));
  Outcome outcome = Outcome::kHeld;
  if (CasIsRealNumber(d))
    outcome = CasNumberSign(d) < 0 ? Outcome::kSecond : Outcome::kFirst;
  else if (CasIsPlusInfinity(d))
    outcome = Outcome::kFirst;
  else if (CasIsMinusInfinity(d))
    outcome = Outcome::kSecond;
  CasFreeTree(d);
  return outcome;
}

CasNode* HeldOperand(CasNode* x) {
  if (CasIsUnsignedInfinity(x) || x->opcode == kOpUndefined || x->opcode == kOpError) {
    CasFreeTree(x);
    return CasNewUnsignedInfinity();
  }
  return x;
}

// Undefined has no place in an order, whether stored, computed (signum(0))
// or 1/0: held as the unsigned infinity, min(u,1) let a relation on it be
// decided, and min(signum(0),3) stood as min(Undefined,3).
CasNode* UndefinedOf(CasNode* a, CasNode* b) {
  if (!CasIsUndefinedForm(a) && !CasIsUndefinedForm(b)) return nullptr;
  CasFreeTree(a);
  CasFreeTree(b);
  return CasNewNode(kOpUndefined, 0);
}

CasNode* Pick(CasNode* a, CasNode* b, bool keepA) {
  CasFreeTree(keepA ? b : a);
  return keepA ? a : b;
}

}  // namespace

CasNode* CasMax2(CasNode* a, CasNode* b) {
  if (CasNode* undefined = UndefinedOf(a, b)) return undefined;
  switch (SignOfDifference(a, b)) {
    case Outcome::kFirst:
      return Pick(a, b, true);
    case Outcome::kSecond:
      return Pick(a, b, false);
    default:
      return CasNewBinary(kOpMax, HeldOperand(a), HeldOperand(b));
  }
}

CasNode* CasMin2(CasNode* a, CasNode* b) {
  if (CasNode* undefined = UndefinedOf(a, b)) return undefined;
  switch (SignOfDifference(a, b)) {
    case Outcome::kFirst:
      return Pick(a, b, false);
    case Outcome::kSecond:
      return Pick(a, b, true);
    default:
      return CasNewBinary(kOpMin, HeldOperand(a), HeldOperand(b));
  }
}
