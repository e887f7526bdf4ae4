/*
 * Recognises a sum of two sine or two cosine terms whose coefficients cancel and whose arguments
 * differ by a constant, and replaces it by one simpler expression to solve. TrigOfTerm finds the
 * atom in each term, and IsZeroValue decides both the coefficient test and the half-difference
 * test. The state is changed only after every test has passed.
 */
#include "backup/algebra/calculus/solve/cas_trig_difference.h"

#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/expand/cas_expand.h"

namespace {

// The trig atom of a term c·T(u) (c free of x), or null.
const CasNode* TrigOfTerm(const CasNode* term, const CasNode* x) {
  if ((term->opcode == kOpSin || term->opcode == kOpCos) && term->count == 1) return term;
  if (term->opcode != kOpProduct) return nullptr;
  const CasNode* atom = nullptr;
  for (const CasNode* factor : cas::OperandsOf(term)) {
    if (!CasTreeContains(x, factor)) continue;
    // A second factor containing x, or one that is no sine or cosine, rejects the term: x·sin(x)
    // gives null, 3·sin(x) gives its sine.
    if (atom != nullptr || (factor->opcode != kOpSin && factor->opcode != kOpCos) || factor->count != 1)
      return nullptr;
    atom = factor;
  }
  return atom;
}

bool IsZeroValue(CasNode* tree) {
  CasNode* value = CasEvaluate(tree);
  const bool zero = CasIsZero(value) != 0;
  CasFreeTree(value);
  return zero;
}

}  // namespace

bool CasSolveTrigDifference(const CasNode* f, solve::SolveState& state) {
  const CasNode* x = state.variable;
  if (f->opcode != kOpSum || f->count != 2) return false;
  const CasNode* first = f->u.links.first;
  const CasNode* second = CasSecondOperand(f);
  const CasNode* ta = TrigOfTerm(first, x);
  const CasNode* tb = TrigOfTerm(second, x);
  if (ta == nullptr || tb == nullptr || ta->opcode != tb->opcode) return false;
  // The coefficients must cancel: k·T(A) - k·T(B).
  CasNode* one = CasNewOne();
  // Putting 1 for the atom leaves the coefficient: 3·sin(x+1) - 3·sin(x) gives 3 and -3, which sum
  // to zero.
  CasNode* ka = CasSubstituteFreeAndEval(CasCopyTree(first), ta, one);
  CasNode* kb = CasSubstituteFreeAndEval(CasCopyTree(second), tb, one);
  CasFreeTree(one);
  const bool opposite = !CasTreeContains(x, ka) && IsZeroValue(CasMakeSum(ka, kb));
  if (!opposite) return false;
  const CasNode* a = ta->u.links.first;
  const CasNode* b = tb->u.links.first;
  // Expanded, so that x·1 and a decimal x·1. cancel.
  CasNode* half = CasExpand(CasEvaluate(CasMakeQuotient(CasMakeDifference(CasCopyTree(a), CasCopyTree(b)), CasNewTwo())));
  const bool constant = !CasTreeContains(x, half);
  // With A - B = 2π the half is π and its sine 0, so the difference is zero for every x and no
  // single family describes it.
  const bool vanishes = constant && IsZeroValue(CasMakeUnary(kOpSin, CasCopyTree(half)));
  CasFreeTree(half);
  if (!constant || vanishes) return false;
  CasNode* mean = CasMakeQuotient(CasMakeSum(CasCopyTree(a), CasCopyTree(b)), CasNewTwo());
  // A difference of sines leaves the cosine of the mean, one of cosines the sine: sin(x+1) -
  // sin(x) leaves cos((2x+1)/2). The constant factors are non-zero and can be dropped.
  const std::uint8_t other = ta->opcode == kOpSin ? kOpCos : kOpSin;
  state.pending.push_back(CasEvaluate(CasMakeUnary(other, mean)));
  state.verify = true;
  return true;
}
