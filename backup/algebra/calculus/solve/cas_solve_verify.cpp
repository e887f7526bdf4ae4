// The substitution test of the solver's candidates: each x = v is put back
// into f; a candidate whose residual is a non-zero number or an error is
// dropped, unless it is small against the sizes of f's terms at v (a
// large cofactor carries rounding far above any fixed floor). In Real mode a candidate whose check meets Non-Real Result is
// dropped as well (a spurious root of a logarithmic equation must not cost
// the real ones); other failures end the whole solve, except an overflow
// of a factor that is never zero (2^x at x = 8000): such a factor cannot
// make f zero, so the rest of f decides where its exponent is defined.
#include "backup/algebra/calculus/solve/cas_fraction_power_roots.h"
#include "backup/algebra/calculus/solve/cas_never_zero_factors.h"
#include "backup/algebra/calculus/solve/cas_solve_steps.h"
#include "backup/algebra/calculus/solve/cas_solve_util.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/factor/cas_factor_expression.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"
#include "backup/algebra/simplify/sets/cas_error_search.h"

namespace {

enum class Verdict { kKeep, kDrop, kFatal };

// Past this many nodes a candidate is put into f as a decimal.
constexpr int kLargeCandidate = 60;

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

// The residual, or null where working it out raised Overflow (2^x at
// x = 8000 is too large an integer); other raises pass on.
CasNode* ResidualOrOverflow(const CasNode* normal, const CasNode* x, const CasNode* value) {
  CasNode* r = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] { r = Residual(normal, x, value); });
  if (code == kCasErrOverflow) return nullptr;
  if (code != kCasOk) CasRaiseError(code);
  return r;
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

// The verdict where f's value overflowed: f without its never-zero
// factors decides, once each dropped factor's exponent is a number there.
Verdict JudgeProductWithoutNeverZero(const CasNode* f, const CasNode* x, const CasNode* value, CasNode** fatal) {
  if (f->opcode != kOpProduct) return Verdict::kFatal;
  bool any = false;
  for (const CasNode* factor : cas::OperandsOf(f)) {
    if (!CasIsNeverZeroFactor(factor, x)) continue;
    any = true;
    const CasNode* exponent = factor->opcode == kOpExp ? factor->u.links.first : CasSecondOperand(factor);
    CasNode* u = Residual(exponent, x, value);
    const bool number = u->opcode != kOpError && CasIsNumber(u) && (CasGetComplexMode() == 2 || CasIsRealNumber(u));
    CasFreeTree(u);
    if (!number) return Verdict::kDrop;
  }
  if (!any) return Verdict::kFatal;
  CasNode* rest = CasDropNeverZeroFactors(CasCopyTree(f), x);
  CasNode* normal = CasNormalForm(CasEvaluate(CasCopyTree(rest)));
  CasNode* r = Residual(normal, x, value);
  Verdict verdict = Judge(r, rest, fatal);
  if (verdict == Verdict::kDrop && r->opcode != kOpError && CasIsNumber(r) &&
      CasRootHoldsInTyped(rest, x, value, CasGetComplexMode() == 2))
    verdict = Verdict::kKeep;
  CasFreeTree(r);
  CasFreeTree(normal);
  CasFreeTree(rest);
  return verdict;
}

// The same for f as typed: written out (2^x·x^(1/3) - 20·2^x), its
// factored form shows the never-zero factor.
Verdict JudgeWithoutNeverZero(const CasNode* f, const CasNode* x, const CasNode* value, CasNode** fatal) {
  if (f->opcode == kOpProduct) return JudgeProductWithoutNeverZero(f, x, value, fatal);
  CasNode* factored = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] { factored = CasFactorTree(CasCopyTree(f)); });
  if (code == kCasErrBreak || code == kCasErrMemory) CasRaiseError(code);
  if (code != kCasOk || factored == nullptr) return Verdict::kFatal;
  const Verdict verdict = JudgeProductWithoutNeverZero(factored, x, value, fatal);
  CasFreeTree(factored);
  return verdict;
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
    // A large exact complex candidate (nested radicals of a sextic) put
    // into f exactly fills the memory; its decimal value judges it as well.
    CasNode* numeric = CasGetComplexMode() == 2 && CasCountNodes(value) > kLargeCandidate
                           ? CasApproximate(CasCopyTree(value))
                           : nullptr;
    if (numeric != nullptr) value = numeric;
    CasNode* r = ResidualOrOverflow(normal, x, value);
    Verdict verdict = r == nullptr ? Verdict::kFatal : Judge(r, f, &fatal);
    if (verdict == Verdict::kFatal && (r == nullptr || CasErrorNodeHasCode(fatal, kCasErrOverflow))) {
      CasFreeTree(fatal);
      fatal = nullptr;
      verdict = JudgeWithoutNeverZero(f, x, value, &fatal);
      if (verdict == Verdict::kFatal && fatal == nullptr) fatal = CasNewErrorNode(kCasErrOverflow);
    } else if (verdict == Verdict::kDrop && r->opcode != kOpError && CasIsNumber(r) &&
               CasRootHoldsInTyped(f, x, value, CasGetComplexMode() == 2)) {
      verdict = Verdict::kKeep;
    }
    if (r != nullptr) CasFreeTree(r);
    CasFreeTree(numeric);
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
