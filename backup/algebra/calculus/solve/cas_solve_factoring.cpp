// The solver's two factoring calls on top of the polynomial factoriser.
#include "backup/algebra/calculus/solve/cas_solve_factoring.h"

#include "backup/algebra/simplify/factor/cas_factor_expression.h"
#include "backup/algebra/simplify/factor/cas_factor_multivariate.h"
#include "backup/algebra/simplify/factor/cas_linear_factors.h"

CasNode* CasSolveFactorBases(CasNode* tree) {
  CasNode* factored = CasFactorTree(tree);
  CasNode* bases = CasFactorBaseList(factored);
  CasFreeTree(factored);
  return bases;
}

CasNode* CasSolveRootFactorLists(CasNode* factor, const CasNode* atom) {
  return CasSplitFactoredLinearList(factor, atom);
}
