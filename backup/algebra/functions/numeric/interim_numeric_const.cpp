// Interim body until the numeric-constant tests land: the constant flag,
// without infinities.

#include "backup/algebra/functions/numeric/cas_numeric_const.h"

#include "backup/algebra/kernel/nodes/cas_search.h"

int CasIsNumericConstant(const CasNode* tree) {
  return tree != nullptr && (tree->flags & kCasFlagConstant) != 0 && !CasTreeHasOpcode(tree, kOpInfinity) ? 1 : 0;
}
