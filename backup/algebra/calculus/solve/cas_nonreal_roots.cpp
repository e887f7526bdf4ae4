#include "backup/algebra/calculus/solve/cas_nonreal_roots.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/approx/cas_surd_sum.h"
#include "backup/algebra/simplify/approx/cas_value_bounds.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_canonical_util.h"

namespace {

bool EvenRootExponent(const CasNode* e) {
  if (e->opcode != kOpFraction || e->count != 2) return false;
  const CasNode* bottom = cas::canon::SecondOf(e);
  return bottom->opcode == kOpInteger && !cas::canon::IsOddInteger(bottom);
}

bool IsRational(const CasNode* x) { return x->opcode == kOpInteger || x->opcode == kOpFraction; }

// name^k with k even and positive: 0 or more for every real name.
bool EvenPowerOfName(const CasNode* x) {
  if (x->opcode != kOpPower || x->count != 2 || x->u.links.first->opcode != kOpName) return false;
  const CasNode* k = cas::canon::SecondOf(x);
  return k->opcode == kOpInteger && !cas::canon::IsOddInteger(k) && CasNumberIsNegative(k) == 0 &&
         CasIsZero(k) == 0;
}

// A term c·y1^k1·y2^k2... with every k even: its sign for every real
// name is the sign of c. *sign gets -1 or 1, and *constant whether the
// term holds no name; false for any other form.
bool EvenTerm(const CasNode* term, int* sign, bool* constant) {
  if (term->opcode == kOpNegate && term->count == 1) {
    if (!EvenTerm(term->u.links.first, sign, constant)) return false;
    *sign = -*sign;
    return true;
  }
  *sign = 1;
  *constant = false;
  if (IsRational(term)) {
    *constant = true;
    *sign = CasNumberIsNegative(term) != 0 ? -1 : 1;
    return CasIsZero(term) == 0;
  }
  if (EvenPowerOfName(term)) return true;
  if (term->opcode != kOpProduct || term->count < 2) return false;
  for (const CasNode* f : cas::OperandsOf(term)) {
    if (IsRational(f)) {
      if (CasNumberIsNegative(f) != 0) *sign = -*sign;
    } else if (!EvenPowerOfName(f)) {
      return false;
    }
  }
  return true;
}

// A sum of such terms each 0 or less, one of them a negative constant, as
// the discriminant -4·y^2 - 4 of x^2 + 2·y·x + 2·y^2 + 1: below 0 for
// every real value of its names.
bool NegativeForEveryRealName(const CasNode* x) {
  if (x->opcode != kOpSum || x->count < 2) return false;
  bool negativeConstant = false;
  for (const CasNode* term : cas::OperandsOf(x)) {
    int sign = 0;
    bool constant = false;
    if (!EvenTerm(term, &sign, &constant) || sign > 0) return false;
    negativeConstant = negativeConstant || constant;
  }
  return negativeConstant;
}

bool SurelyNegative(const CasNode* x) {
  if ((x->flags & kCasFlagConstant) == 0) return NegativeForEveryRealName(x);
  const int exact = CasCancellingSurdSign(x);
  if (exact != 2) return exact < 0;
  if (CasErrorDepth() >= kCasErrorFrameSlots) return false;
  CasBounds bounds{};
  bool known = false;
  const CasErrorCode code = cas::RunGuarded([&] { known = CasValueBounds(x, &bounds); });
  if (code == kCasErrBreak || code == kCasErrMemory) CasRaiseError(code);
  return code == kCasOk && known && CasBoundsSign(bounds) == kCasSignNegative;
}

}  // namespace

bool CasHasNegativeEvenRoot(const CasNode* tree) {
  if (tree == nullptr) return false;
  if (tree->opcode == kOpPower && tree->count == 2 && EvenRootExponent(cas::canon::SecondOf(tree)) &&
      SurelyNegative(tree->u.links.first))
    return true;
  if (tree->opcode == kOpSqrt && tree->count == 1 && SurelyNegative(tree->u.links.first)) return true;
  if (CasIsLeaf(tree) || tree->count == 0) return false;
  cas::RecursionGuard guard;
  for (const CasNode* operand : cas::OperandsOf(tree))
    if (CasHasNegativeEvenRoot(operand)) return true;
  return false;
}
