// Interim bodies of sign helpers until their owner's code lands; the
// Pythagorean pass leaves its tree as it is.

#include "backup/algebra/simplify/relations/cas_sign_helpers.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_number.h"

namespace {

// Reals are left out on purpose of the test: a negative real or complex number fails it, and so
// does a product led by one.
bool NegativeRational(const CasNode* t) { return CasIsRationalNumber(t) && CasNumberIsNegative(t); }

}  // namespace

int CasIsNegativeConstantMultiple(const CasNode* t) {
  if (t == nullptr) return 0;
  if (NegativeRational(t)) return 1;
  // With a count of 2 there is exactly one cell, so its operand is operand 2. The order matters:
  // -3·e passes, e·(-3) does not.
  if (t->opcode != kOpProduct || t->count != 2) return 0;
  const CasNode* second = t->u.links.cells->operand;
  return NegativeRational(t->u.links.first) && (second->opcode == kOpE || second->opcode == kOpPi) ? 1 : 0;
}

CasNode* CasNegateConstantMultiple(CasNode* t) {
  int sign = 0;
  if (CasIsNumber(t) && t->opcode != kOpComplex) return CasNumberAbsSign(t, &sign);
  if (t == nullptr || t->opcode != kOpProduct || t->count != 2 || !CasIsRealNumber(t->u.links.first))
    CasRaiseError(kCasErrInternal);
  // Dropping the factor avoids leaving 1·e behind; -2·e takes the next step instead and becomes
  // 2·e.
  if (CasIsMinusOne(t->u.links.first)) return CasDropFirstOperand(t);
  t->u.links.first = CasNumberAbsSign(t->u.links.first, &sign);
  return t;
}

CasNode* CasApplyPythagoreanIdentity(CasNode* tree) { return tree; }
