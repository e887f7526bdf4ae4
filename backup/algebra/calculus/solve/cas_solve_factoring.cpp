// The solver's two factoring calls on top of the polynomial factoriser.
#include "backup/algebra/calculus/solve/cas_solve_factoring.h"

#include "backup/algebra/simplify/factor/cas_factor_expression.h"
#include "backup/algebra/simplify/factor/cas_factor_multivariate.h"
#include "backup/algebra/simplify/factor/cas_factor_univariate.h"
#include "backup/algebra/simplify/factor/cas_linear_factors.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"

CasNode* CasSolveFactorBases(CasNode* tree) {
  // A piece whose factors cannot be lifted within the integers' range is
  // solved whole: its roots may well be in reach.
  CasFactorKeepWholeOnOverflow keepWhole;
  CasNode* factored = CasFactorTree(tree);
  CasNode* bases = CasFactorBaseList(factored);
  CasFreeTree(factored);
  return bases;
}

namespace {

bool keepPiecesWhole = false;

// split(tree, atom) with both consumed and kept as they are, or null when
// the split would take more than its share of the node pool: the root
// factors of x^45 + √3/7 over nested radicals do. What the split took is then given back; the tree
// (kept a copy of beforehand) is handed back whole.
template <class Split>
CasNode* SplitWithinPool(Split split, CasNode** tree, const CasNode* atom) {
  if (keepPiecesWhole) return nullptr;
  CasNode* whole = CasCopyTree(*tree);
  cas::PoolMark mark;
  CasNode* out = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] {
    // Room is left for the pieces to be solved and tidied.
    cas::PoolBudget budget((kCasPoolBytes - cas::PoolBytesInUse()) / 4 * 3);
    out = split(*tree, atom);
  });
  if (code == kCasOk) {
    CasFreeTree(whole);
    return out;
  }
  if (code != kCasErrMemory) CasRaiseError(code);
  mark.ReleaseNewBlocks();
  *tree = whole;
  return nullptr;
}

}  // namespace

CasNode* CasSolveRootFactorLists(CasNode* factor, const CasNode* atom) {
  CasNode* pieces = SplitWithinPool(CasSplitFactoredLinearList, &factor, atom);
  if (pieces != nullptr) return pieces;
  CasNode* whole = CasNewNode(kOpList, 0);
  CasAppendOperand(whole, CasToCoefficientList(factor, atom));
  return whole;
}

CasNode* CasSolveSplitBinomial(CasNode* factor, const CasNode* atom) {
  CasNode* split = SplitWithinPool(CasSplitFactoredLinear, &factor, atom);
  return split != nullptr ? split : factor;
}

CasSolveKeepPiecesWhole::CasSolveKeepPiecesWhole() : was_(keepPiecesWhole) { keepPiecesWhole = true; }

CasSolveKeepPiecesWhole::~CasSolveKeepPiecesWhole() { keepPiecesWhole = was_; }
