// Minimal bodies until the rational normal form lands: the tree stays
// whole (its denominator 1) and is not brought over a common denominator,
// which callers take as "nothing to split".
#include "backup/algebra/simplify/rational/cas_normal_form.h"

#include "backup/algebra/kernel/engine/cas_error.h"

void CasSplitNumDen(CasNode* tree, CasNode** numerator, CasNode** denominator) {
  if (numerator == nullptr || denominator == nullptr) CasRaiseError(kCasErrInternal);
  *numerator = tree;
  *denominator = CasNewOne();
}

CasNode* CasToCommonDenominator(CasNode* tree) { return tree; }
