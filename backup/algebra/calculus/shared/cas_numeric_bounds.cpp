/*
 * Tests whether a bound comes down to a decimal and whether an expression keeps names besides its
 * variable, in both cases by evaluating a copy and freeing the result.
 */
#include "backup/algebra/calculus/shared/cas_numeric_bounds.h"

#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"

bool CasNumericBound(const CasNode* tree, BcdReal* value) {
  CasNode* approx = CasApproximate(CasCopyTree(tree));
  bool ok = false;
  if (approx->opcode == kOpReal) {
    *value = approx->u.real;
    ok = true;
  } else if (approx->opcode == kOpInfinity && CasResultToBcdTruth(approx, value) != 0) {
    ok = true;
  }
  CasFreeTree(approx);
  return ok;
}

namespace {

// Frees point after use, so each call needs a node of its own.
bool HoldsNamesAt(const CasNode* expression, const CasNode* variable, CasNode* point) {
  CasNode* at = CasSubstituteFreeAndEval(CasCopyTree(expression), variable, point);
  CasFreeTree(point);
  const bool names = CasTreeHasOpcode(at, kOpName) != 0;
  CasFreeTree(at);
  return names;
}

}  // namespace

// The names are looked for at two points: at 0 alone a name in a factor
// with the variable (y*x) would vanish.
bool CasHoldsOtherNames(const CasNode* expression, const CasNode* variable) {
  // The second evaluation runs only when the first finds no name, since a name found at either
  // point settles the answer.
  return HoldsNamesAt(expression, variable, CasNewZero()) ||
         HoldsNamesAt(expression, variable, CasNewFraction(5, 7));
}
