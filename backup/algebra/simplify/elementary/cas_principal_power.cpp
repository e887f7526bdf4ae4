/*
 * Tells whether the logarithm of a power of e or 10 may be replaced by its exponent: a realness
 * test comes first, then a constant exponent is expanded and its imaginary part compared with pi.
 */
#include "backup/algebra/simplify/elementary/cas_principal_power.h"

#include "backup/algebra/functions/complex/cas_complex_forms.h"
#include "backup/algebra/functions/complex/cas_complex_util.h"
#include "backup/algebra/functions/complex/cas_re_im.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify.h"

namespace {

// A 0 also covers undecided cases, such as a non-constant exponent not known to be real.
int PrincipalPower(const CasNode* t, bool ten) {
  if (t == nullptr || t->opcode != kOpPower || t->count != 2) return 0;
  const CasNode* base = t->u.links.first;
  if (ten ? !CasIsSmallInt(base, 10) : base->opcode != kOpE) return 0;
  const CasNode* x = t->u.links.cells->operand;
  if (CasMayBeNonReal(x) == kCasRealYes) return 1;
  if ((x->flags & kCasFlagConstant) == 0) return 0;
  // Expansion can be costly, so a power of over 50 nodes gets 0 unless its exponent is cheap to
  // expand.
  if (CasCountNodes(t) > 50 && !CasIsCheapToExpand(x)) return 0;
  CasNode* expanded = CasComplexExpandTree(CasCopyTree(x));
  if (!cas::complexutil::IsComplexValue(expanded)) {
    CasFreeTree(expanded);
    return 1;
  }
  CasNode* re = nullptr;
  CasNode* im = nullptr;
  // The split uses up expanded, leaving both parts to be freed separately.
  CasSplitBinary(expanded, &re, &im);
  CasFreeTree(re);
  // |Im y| = pi exactly is on the branch; a value too close to tell is not.
  CasNode* pi = CasNewPi();
  CasNode* negated = CasMakeProduct(CasNewMinusOne(), CasCopyTree(im));
  int c = CasCompareValues(im, pi);
  // The first comparison bounds only one side: Im = -4 is below pi, but its negation 4 is not, so
  // the answer is 0.
  if (c == 2 || c == 0) c = CasCompareValues(negated, pi);
  CasFreeTree(negated);
  if (c == 3) c = CasCompareApprox(CasCopyTree(im), CasNewPi(), 1);
  CasFreeTree(im);
  CasFreeTree(pi);
  return c == 0 || c == 2 ? 1 : 0;
}

}  // namespace

int CasIsPrincipalExpPower(const CasNode* t) { return PrincipalPower(t, false); }
int CasIsPrincipalTenPower(const CasNode* t) { return PrincipalPower(t, true); }
