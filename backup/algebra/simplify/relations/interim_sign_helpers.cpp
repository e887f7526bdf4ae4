// Interim bodies of sign helpers until their owner's code lands. The
// principal-power tests answer yes only for an exponent known to be real;
// the Pythagorean pass leaves its tree as it is.

#include "backup/algebra/simplify/relations/cas_sign_helpers.h"

#include "backup/algebra/functions/complex/cas_re_im.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_number.h"

namespace {

bool NegativeRational(const CasNode* t) { return CasIsRationalNumber(t) && CasNumberIsNegative(t); }

bool PrincipalPower(const CasNode* t, bool ten) {
  if (t == nullptr || t->opcode != kOpPower || t->count != 2) return false;
  const CasNode* base = t->u.links.first;
  if (ten ? !CasIsSmallInt(base, 10) : base->opcode != kOpE) return false;
  return CasMayBeNonReal(t->u.links.cells->operand) == kCasRealYes;
}

}  // namespace

int CasIsNegativeConstantMultiple(const CasNode* t) {
  if (t == nullptr) return 0;
  if (NegativeRational(t)) return 1;
  if (t->opcode != kOpProduct || t->count != 2) return 0;
  const CasNode* second = t->u.links.cells->operand;
  return NegativeRational(t->u.links.first) && (second->opcode == kOpE || second->opcode == kOpPi) ? 1 : 0;
}

CasNode* CasNegateConstantMultiple(CasNode* t) {
  int sign = 0;
  if (CasIsNumber(t) && t->opcode != kOpComplex) return CasNumberAbsSign(t, &sign);
  if (t == nullptr || t->opcode != kOpProduct || t->count != 2 || !CasIsRealNumber(t->u.links.first))
    CasRaiseError(kCasErrInternal);
  if (CasIsMinusOne(t->u.links.first)) return CasDropFirstOperand(t);
  t->u.links.first = CasNumberAbsSign(t->u.links.first, &sign);
  return t;
}

int CasIsPrincipalExpPower(const CasNode* t) { return PrincipalPower(t, false) ? 1 : 0; }
int CasIsPrincipalTenPower(const CasNode* t) { return PrincipalPower(t, true) ? 1 : 0; }
CasNode* CasApplyPythagoreanIdentity(CasNode* tree) { return tree; }
