// The substitution test of the solver's candidates: each x = v is put back
// into f; a candidate whose residual is a non-zero number or an error is
// dropped, unless it is small against the sizes of f's terms at v (a
// large cofactor carries rounding far above any fixed floor). In Real mode a candidate whose check meets Non-Real Result is
// dropped as well (a spurious root of a logarithmic equation must not cost
// the real ones); other failures end the whole solve.
#include "backup/algebra/calculus/solve/cas_fraction_power_roots.h"
#include "backup/algebra/calculus/solve/cas_solve_steps.h"
#include "backup/algebra/calculus/solve/cas_solve_util.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"
#include "backup/algebra/simplify/sets/cas_error_search.h"

namespace {

enum class Verdict { kKeep, kDrop, kFatal };

CasNode* Residual(const CasNode* normal, const CasNode* x, const CasNode* value) {
  CasNode* r = CasSubstituteFreeAndEval(CasCopyTree(normal), x, value);
  r = CasNormalForm(r);
  r = CasApproximate(r);
  return CasFlushRealZeros(r);
}

bool IsRootPower(const CasNode* f) {
  if (f->opcode != kOpPower || f->count != 2) return false;
  const CasNode* e = CasSecondOperand(f);
  if (!CasIsRealNumber(e)) return false;
  return CasCompareWithZero(e) == 1 && CasCompareWithOne(e) == 2;
}

Verdict Judge(CasNode* r, const CasNode* f, CasNode** fatal) {
  if (CasIsZero(r)) return Verdict::kKeep;
  if (r->opcode == kOpError) {
    const CasErrorCode code = CasFindRealError(r);
    if (code == kCasOk || code == kCasErrUndefined) return Verdict::kDrop;
    if (code == kCasErrNonReal && CasGetComplexMode() != 2) return Verdict::kDrop;
    *fatal = CasNewErrorNode(code);
    return Verdict::kFatal;
  }
  if (CasIsNumber(r)) {
    if (!IsRootPower(f)) return Verdict::kDrop;
    CasNode* back = CasFlushRealZeros(CasApproximate(
        CasMakePower(CasCopyTree(r), CasMakeQuotient(CasNewOne(), CasCopyTree(CasSecondOperand(f))))));
    const bool zero = CasIsZero(back);
    CasFreeTree(back);
    return zero ? Verdict::kKeep : Verdict::kDrop;
  }
  const CasErrorCode code = CasFindRealError(r);
  if (code != kCasOk) {
    if (code == kCasErrUndefined || (code == kCasErrNonReal && CasGetComplexMode() != 2)) return Verdict::kDrop;
    *fatal = CasNewErrorNode(code);
    return Verdict::kFatal;
  }
  return Verdict::kKeep;
}

}  // namespace

CasNode* CasVerifySolutions(std::vector<CasNode*> entries, const CasNode* f, const CasNode* x) {
  CasNode* normal = CasNormalForm(CasEvaluate(CasCopyTree(f)));
  std::vector<CasNode*> kept;
  CasNode* fatal = nullptr;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    CasNode* e = entries[i];
    if (fatal != nullptr) {
      CasFreeTree(e);
      continue;
    }
    if (e->opcode != kOpEqual || !CasTreesEqual(e->u.links.first, x)) {
      kept.push_back(e);
      continue;
    }
    const CasNode* value = CasSecondOperand(e);
    if (CasTreesEqual(value, x)) {
      for (CasNode* k : kept) CasFreeTree(k);
      kept.clear();
      kept.push_back(e);
      for (std::size_t j = i + 1; j < entries.size(); ++j) CasFreeTree(entries[j]);
      break;
    }
    if (CasGetComplexMode() != 2 && CasContainsNonReal(value)) {
      CasFreeTree(e);
      continue;
    }
    CasNode* r = Residual(normal, x, value);
    Verdict verdict = Judge(r, f, &fatal);
    if (verdict == Verdict::kDrop && r->opcode != kOpError && CasIsNumber(r) &&
        CasRootHoldsInTyped(f, x, value, CasGetComplexMode() == 2))
      verdict = Verdict::kKeep;
    CasFreeTree(r);
    if (verdict == Verdict::kKeep)
      kept.push_back(e);
    else
      CasFreeTree(e);
  }
  CasFreeTree(normal);
  if (fatal != nullptr) {
    for (CasNode* k : kept) CasFreeTree(k);
    return fatal;
  }
  if (kept.size() == 1 && kept[0]->opcode == kOpEqual && !CasTreesEqual(kept[0]->u.links.first, x)) {
    CasFreeTree(kept[0]);
    return solve::ListOf({solve::NewEquation(CasCopyTree(f), CasNewZero())});
  }
  return solve::ListOf(kept);
}
