// The solver's two factoring calls on top of the polynomial factoriser.
#include "backup/algebra/calculus/solve/cas_solve_factoring.h"

#include "backup/algebra/simplify/factor/cas_factor_expression.h"
#include "backup/algebra/simplify/factor/cas_factor_multivariate.h"
#include "backup/algebra/simplify/factor/cas_factor_univariate.h"
#include "backup/algebra/simplify/factor/cas_linear_factors.h"

CasNode* CasSolveFactorBases(CasNode* tree) {
  // A piece whose factors cannot be lifted within the integers' range is
  // solved whole: its roots may well be in reach.
  CasFactorKeepWholeOnOverflow keepWhole;
  CasNode* factored = CasFactorTree(tree);
  CasNode* bases = CasFactorBaseList(factored);
  CasFreeTree(factored);
  return bases;
}

CasNode* CasSolveRootFactorLists(CasNode* factor, const CasNode* atom) {
  return CasSplitFactoredLinearList(factor, atom);
}
