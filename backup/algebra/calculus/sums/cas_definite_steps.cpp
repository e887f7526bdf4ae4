#include "backup/algebra/calculus/sums/cas_definite_steps.h"

#include "backup/algebra/calculus/sums/cas_sum_sign.h"
#include "backup/algebra/calculus/sums/cas_sum_sign_internal.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"

namespace cas::sums {

CasNode* ShortRangeOrPole(const CasNode* term, const CasNode* k, const CasNode* lo, const CasNode* hi, int* out,
                          ExpandRange expand) {
  // Whole bounds typed as decimals (1. to 3.) count as the integers do:
  // only the explicit sum reaches a term with no closed form.
  int a = 0;
  int b = 0;
  if (ByteRangeWhole(lo, &a) && ByteRangeWhole(hi, &b) && b - a < 10) return expand(term, k, lo, hi, out);
  // So do short ranges past 255: the closed form F(hi) - F(lo - 1) of
  // j*pi/2 - 402.123891511 at 256 subtracts two values near 51,000 and
  // keeps three digits.
  if (lo->opcode == kOpInteger && hi->opcode == kOpInteger) {
    CasNode* d = Minus(hi, lo);
    int length = 0;
    const bool shortRange = ByteRangeWhole(d, &length) && length < 10;
    CasFreeTree(d);
    if (shortRange) return expand(term, k, lo, hi, out);
  }
  const int pole = CasSumPoleInRange(term, k, lo, hi);
  if (pole == 0) return nullptr;
  *out = 1;
  return pole == 1 ? NewFailed() : CasNewErrorNode(kCasErrBreak);
}

CasNode* WithoutClosedForm(CasNode* failed, const CasNode* term, const CasNode* k, const CasNode* lo,
                           const CasNode* hi, int* out, ExpandRange expand) {
  if (CasErrorNodeHasCode(failed, kCasErrBreak) != 0) {
    *out = 1;
    return failed;
  }
  CasFreeTree(failed);
  return expand(term, k, lo, hi, out);
}

void LowerEnd(const CasNode* term, const CasNode* k, const CasNode* lo, CasNode* (*identity)(), CasNode** c,
              CasNode** low) {
  if (CasIsZero(lo) != 0 && lo->opcode == kOpInteger) {
    *c = TermAt(term, k, lo);
    *low = CasCopyTree(lo);
  } else {
    *c = identity();
    *low = CasMakeDifference(CasCopyTree(lo), CasNewOne());
  }
}

}  // namespace cas::sums
