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

bool CasHoldsOtherNames(const CasNode* expression, const CasNode* variable) {
  CasNode* zero = CasNewZero();
  CasNode* atZero = CasSubstituteFreeAndEval(CasCopyTree(expression), variable, zero);
  CasFreeTree(zero);
  const bool otherNames = CasTreeHasOpcode(atZero, kOpName) != 0;
  CasFreeTree(atZero);
  return otherNames;
}
