// Pieces shared by the substitution, table and by-parts rules.

#include "backup/algebra/calculus/integral/cas_integrate_table_util.h"

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"

namespace casint {

// Supplies the tests and tree builders that integration rules are put together from. A rule gets
// the slope of its argument from LinearSlope, divides by it with DivideUnlessOne and refuses
// through Decline; its caller detects the refusal with IsIntZero and merges partial results with
// AddResults. The tests only read their trees, while the builders take theirs over.
bool Holds(const CasNode* tree, const CasNode* x) { return tree != nullptr && CasTreeContains(x, tree) != 0; }

bool IsEvenInteger(const CasNode* tree) {
  // Special values are ruled out before the lowest bit, which decides parity, is read.
  return tree != nullptr && tree->opcode == kOpInteger && !BigIsSpecial(tree->u.integer) &&
         BigLength(tree->u.integer) > 0 && BigTestBit(tree->u.integer, 0) == 0;
}

bool IsIntZero(const CasNode* tree) { return tree != nullptr && tree->opcode == kOpInteger && CasIsZero(tree) != 0; }

// The input changes hands here and must not be freed by the rule afterwards.
CasNode* Decline(CasNode* input, CasNode** remainder) {
  *remainder = input;
  return CasNewZero();
}

CasNode* DeclineAndFree(CasNode* input, CasNode* other, CasNode** remainder) {
  CasFreeTree(other);
  return Decline(input, remainder);
}

CasNode* LinearSlope(const CasNode* u, const CasNode* x) {
  if (!Holds(u, x)) return nullptr;
  // For 3x + 5 the list holds coefficient 3 with exponent 1, then 5 with exponent 0, and the slope
  // is 3.
  CasNode* list = CasToCoefficientList(CasCopyTree(u), x);
  CasNode* slope = nullptr;
  // Only the exponents 1 and 0 may occur: x + x^(1/2) is not linear,
  // whatever its leading exponent says.
  bool linear = list->opcode == kOpList && !Holds(list, x) && list->count >= 1 && list->count <= 2;
  if (linear) {
    CasNode* coefficient = nullptr;
    CasNode* exponent = nullptr;
    CasOperandCell* next = CasFirstTerm(list, &coefficient, &exponent);
    linear = exponent != nullptr && CasIsSmallInt(exponent, 1) != 0;
    if (linear && next != nullptr) {
      CasNode* c2 = nullptr;
      CasNode* e2 = nullptr;
      CasNextTerm(next, &c2, &e2);
      linear = e2 != nullptr && CasIsSmallInt(e2, 0) != 0;
    }
    // Callers divide by the slope, so a zero one counts as not linear. It is copied because the
    // list is freed next.
    if (linear && CasIsZero(coefficient) == 0) slope = CasCopyTree(coefficient);
  }
  CasFreeTree(list);
  return slope;
}

CasNode* LogOf(CasNode* u) {
  // The absolute value keeps the logarithm real where u is negative.
  if (CasGetComplexMode() == 1) u = CasMakeUnary(kOpAbs, u);
  return CasMakeUnary(kOpLn, u);
}

CasNode* DivideUnlessOne(CasNode* a, CasNode* b) {
  if (b->opcode == kOpInteger && CasIsOne(b) != 0) {
    CasFreeTree(b);
    return a;
  }
  return CasMakeQuotient(a, b);
}

CasNode* AddResults(CasNode* a, CasNode* b) {
  if (IsIntZero(a)) {
    CasFreeTree(a);
    return b;
  }
  if (IsIntZero(b)) {
    CasFreeTree(b);
    return a;
  }
  return CasMakeSum(a, b);
}

}  // namespace casint
