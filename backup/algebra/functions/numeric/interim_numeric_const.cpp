// Interim body until the numeric-constant tests land: a name-free tree
// carrying the constant flag is approximated on a copy; only a real-number
// result counts as a value. An approximation that fails answers 0. A
// numeric constant is a tree with the constant flag and no infinity.

#include "backup/algebra/functions/numeric/cas_numeric_const.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/cas_approximate.h"

int CasTryNumericValue(const CasNode* tree, CasNode** value) {
  if (tree == nullptr || value == nullptr) CasRaiseError(kCasErrInternal);
  if ((tree->flags & kCasFlagConstant) == 0 || CasCountNodes(tree) > 200) return 0;
  CasNode* approximated = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] { approximated = CasApproximate(CasCopyTree(tree)); });
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code != kCasOk || approximated == nullptr) return 0;
  if (!CasIsRealNumber(approximated)) {
    CasFreeTree(approximated);
    return 0;
  }
  *value = approximated;
  return 1;
}


int CasIsNumericConstant(const CasNode* tree) {
  return tree != nullptr && (tree->flags & kCasFlagConstant) != 0 && !CasTreeHasOpcode(tree, kOpInfinity) ? 1 : 0;
}
