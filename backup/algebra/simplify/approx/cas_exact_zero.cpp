/*
 * Proves that two constants are equal, or finds the rational number a constant exactly is, by
 * symbolic work rather than by digits. The borrowed trees are copied, then expanded and simplified
 * under an error guard, so an ordinary error ends as false or null and only a break is raised
 * again. The rational search splits an expanded sum into its numbers and the rest, guesses the
 * rest from its approximate value, and accepts a guess only when the difference test proves it. A
 * switch in the shared simplify state keeps that test from starting inside itself.
 */
#include "backup/algebra/simplify/approx/cas_exact_zero.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "backup/algebra/functions/numeric/cas_numeric_const.h"
#include "backup/algebra/functions/trig/cas_trig_rewrite.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_arctan_sum.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/cas_simplify_start.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/operators/cas_operators.h"
#include "backup/algebra/simplify/pipeline/cas_simplify_pipeline.h"

namespace exactzero {
namespace {

// A real leaf holding zero does not count: a rounded value proves nothing, so only an integer
// passes.
bool IsExactZero(const CasNode* x) { return x != nullptr && x->opcode == kOpInteger && CasIsZero(x) != 0; }

// Clears the switch however the test ends.
class ActiveScope {
 public:
  // The former value is not saved: the one place that makes this scope has just found the switch
  // off, so false is the right state to go back to.
  ActiveScope() { cas::TheSimplifyState().exactZeroActive = true; }
  ~ActiveScope() { cas::TheSimplifyState().exactZeroActive = false; }
  ActiveScope(const ActiveScope&) = delete;
  ActiveScope& operator=(const ActiveScope&) = delete;
};

}  // namespace
}  // namespace exactzero

bool CasDifferenceIsExactlyZero(const CasNode* a, const CasNode* b) {
  if (a == nullptr || b == nullptr) return false;
  // Equal trees need no work, so this answer comes before the switch is read and nested calls get
  // it too.
  if (CasTreesEqual(a, b)) return true;
  if (cas::TheSimplifyState().exactZeroActive) return false;
  exactzero::ActiveScope active;
  bool zero = false;
  // zero is assigned last, so an error on the way leaves it false, which reads as "not shown".
  const CasErrorCode code = cas::RunGuarded([&] {
    CasNode* d = CasExpand(CasMakeDifference(CasCopyTree(a), CasCopyTree(b)));
    if (!exactzero::IsExactZero(d)) d = CasSimplify(d);
    zero = exactzero::IsExactZero(d);
    CasFreeTree(d);
  });
  if (code == kCasErrBreak) CasRaiseError(code);
  return zero;
}

namespace exactzero {
namespace {

// Past this size the exact work would cost more than a value is worth.
constexpr int kMostNodes = 64;

// When the approximation is not a number, *real is false and the 0.0 returned means nothing, so
// callers test *real first.
double ValueOf(const CasNode* c, bool* real) {
  CasNode* value = CasApproximate(CasCopyTree(c));
  BcdReal number{};
  *real = value->opcode == kOpReal || value->opcode == kOpInteger;
  if (*real) CasNodeToBcdReal(value, &number);
  CasFreeTree(value);
  return *real ? BcdToDouble(number) : 0.0;
}

// The rational number the constant (borrowed) is exactly, or null: tried
// are the rational given (owned) and the whole number nearest to the
// constant's value, each only where that value lies near it.
CasNode* ExactRationalValue(const CasNode* c, CasNode* candidate) {
  bool real = false;
  const double v = ValueOf(c, &real);
  std::vector<CasNode*> candidates{candidate};
  // The limit keeps the rounded value within 16 bits: 32766.9 rounds to 32767, the largest that
  // fits.
  if (real && std::fabs(v) < 32767.0)
    candidates.push_back(CasNewIntegerFromShort(static_cast<std::int16_t>(std::lround(v))));
  CasNode* found = nullptr;
  // The loop goes on after a match so that the other candidate is freed; the match alone passes to
  // the caller.
  for (CasNode* q : candidates) {
    bool known = false;
    const double w = ValueOf(q, &known);
    // The digits only screen the candidates, the exact test decides. The margin is 1e-9 up to size
    // 1 and relative beyond it, so 5e-6 near 5000.
    if (found == nullptr && real && known && std::fabs(v - w) < 1e-9 * std::fmax(1.0, std::fabs(w)) &&
        CasDifferenceIsExactlyZero(c, q)) {
      found = q;
      continue;
    }
    CasFreeTree(q);
  }
  return found;
}

CasNode* SumValue(const CasNode* sum);

// A rational number times a constant: the constant's value, scaled. The
// product expanded spreads the factor over the terms, and the whole number
// the terms other than numbers make is then a fraction, which the nearest
// whole number misses: (log(2)+log(5)-1+10^-20)/2.
CasNode* ScaledValue(const CasNode* product) {
  if (product->opcode != kOpProduct || product->count != 2) return nullptr;
  const CasNode* factor = product->u.links.first;
  const CasNode* constant = product->u.links.cells->operand;
  if (CasIsRationalNumber(factor) == 0 || CasIsZero(factor) != 0 || constant->opcode != kOpSum) return nullptr;
  // The operand is a sum, which ScaledValue itself refuses, so the two functions call each other
  // one level deep at most.
  CasNode* value = SumValue(constant);
  return value == nullptr ? nullptr : CasMakeProduct(CasCopyTree(factor), value);
}

// The value of the constant (borrowed) as CasExactRationalValue gives it.
CasNode* SumValue(const CasNode* sum) {
  // Null here is not the final answer: the whole product is then expanded and searched like any
  // other tree.
  if (CasNode* scaled = ScaledValue(sum)) return scaled;
  CasNode* work = CasCopyTree(sum);
  if (CasTreeHasOpcodeTriple(work, kOpSinh, kOpCosh, kOpTanh) != 0) work = CasConstantHyperbolicToExp(work);
  work = CasExpand(work);
  if (work->opcode == kOpSum && CasTreeHasOpcode(work, kOpAtan) != 0)
    if (CasNode* joined = CasJoinArcTangents(work); joined != work) work = CasExpand(joined);
  if (CasIsRationalNumber(work) != 0) return work;
  CasNode* offset = CasNewZero();
  CasNode* rest = nullptr;
  if (work->opcode == kOpSum)
    for (const CasNode* term : cas::OperandsOf(work)) {
      // Reals become rationals before they are added, so that the offset keeps every digit beside
      // a much larger term.
      if (CasIsRealNumber(term) != 0)
        offset = CasMakeSum(offset, CasRealsToRationals(CasCopyTree(term)));
      else
        rest = rest == nullptr ? CasCopyTree(term) : CasMakeSum(rest, CasCopyTree(term));
    }
  CasFreeTree(work);
  // Take log(2)+log(5)-1+10^-20 with the logarithms still apart: offset is -1+10^-20 and rest is
  // log(2)+log(5). Both 1-10^-20 and 1 lie near the value of rest; the first fails the exact test,
  // 1 passes, and the sum returned is 10^-20. A real left inside rest ends the search, as does a
  // tree that is no sum.
  CasNode* value = nullptr;
  if (rest != nullptr && CasTreeHasOpcode(rest, kOpReal) == 0 && CasIsRationalNumber(offset) != 0)
    value = ExactRationalValue(rest, CasMakeProduct(CasNewMinusOne(), CasCopyTree(offset)));
  CasFreeTree(rest);
  if (value == nullptr) {
    CasFreeTree(offset);
    return nullptr;
  }
  return CasMakeSum(offset, value);
}

}  // namespace
}  // namespace exactzero

// The rational factor has to be the first operand, the same shape ScaledValue looks for.
bool CasIsSumOrScaledSum(const CasNode* tree) {
  if (tree == nullptr) return false;
  if (tree->opcode == kOpSum) return true;
  return tree->opcode == kOpProduct && tree->count == 2 && CasIsRationalNumber(tree->u.links.first) != 0 &&
         tree->u.links.cells->operand->opcode == kOpSum;
}

CasNode* CasExactRationalValue(const CasNode* constant) {
  if (constant == nullptr || CasIsLeaf(constant) || CasCountNodes(constant) > exactzero::kMostNodes ||
      CasTreeHasOpcodePair(constant, kOpName, kOpError) != 0 || CasContainsNonReal(constant) != 0)
    return nullptr;
  CasNode* value = nullptr;
  // Both scopes sit inside the guarded body, so the changed modes cover this work and not the
  // raising of a break below.
  const CasErrorCode code = cas::RunGuarded([&] {
    cas::ExactArithScope exact;
    cas::ModeScope scope;
    scope.DecimalCommand(0).DecimalMode(0);
    value = exactzero::SumValue(constant);
  });
  if (code == kCasErrBreak) CasRaiseError(code);
  return code == kCasOk ? value : nullptr;
}
