#include "backup/algebra/calculus/sums/cas_definite_steps.h"

#include <cmath>
#include <vector>

#include "backup/algebra/calculus/integral/cas_definite_integral.h"
#include "backup/algebra/calculus/sums/cas_critical_values.h"
#include "backup/algebra/calculus/sums/cas_index_step_digits.h"
#include "backup/algebra/calculus/sums/cas_sum_sign.h"
#include "backup/algebra/calculus/sums/cas_sum_sign_internal.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

namespace cas::sums {

bool IndexInPieces(const CasNode* term, const CasNode* k) {
  if (term == nullptr || CasIsLeaf(term)) return false;
  if ((term->opcode == kOpMod || term->opcode == kOpPiecewise) && CasTreeContains(k, term) != 0) return true;
  // An inner sign that runs up to k, its own index in pieces, is worked
  // out at each value of k too (the sum over i of the sum of mod(k,2) up
  // to i stayed a sign).
  if ((term->opcode == kOpSumSign || term->opcode == kOpProductSign) && term->count == 4 &&
      CasSecondOperand(term)->opcode == kOpName && CasTreeContains(k, term) != 0 &&
      IndexInPieces(term->u.links.first, CasSecondOperand(term)))
    return true;
  for (const CasNode* operand : cas::OperandsOf(term))
    if (IndexInPieces(operand, k)) return true;
  return false;
}

namespace {

// A sign or seq inside the term binds its own index: a name there that is
// that index gets its values from it, and is no unknown.
bool BindsIndex(const CasNode* tree) {
  return (tree->opcode == kOpSumSign || tree->opcode == kOpProductSign || tree->opcode == kOpSeq) &&
         tree->count >= 2 && CasSecondOperand(tree)->opcode == kOpName;
}

// A name in the tree, other than k and the indices bound around it, that
// `wanted` accepts.
bool HoldsFreeName(const CasNode* tree, const CasNode* k, std::vector<const CasNode*>* bound,
                   bool (*wanted)(const CasNode*)) {
  if (tree == nullptr) return false;
  if (tree->opcode == kOpName) {
    if (CasTreesEqual(tree, k) != 0) return false;
    for (const CasNode* index : *bound)
      if (CasTreesEqual(tree, index) != 0) return false;
    return wanted(tree);
  }
  if (CasIsLeaf(tree)) return false;
  const bool binds = BindsIndex(tree);
  if (binds) bound->push_back(CasSecondOperand(tree));
  bool found = false;
  for (const CasNode* operand : cas::OperandsOf(tree))
    if (!found && HoldsFreeName(operand, k, bound, wanted)) found = true;
  if (binds) bound->pop_back();
  return found;
}

bool AnyName(const CasNode*) { return true; }

// A name that an outer seq, with, sum or product will give values to.
bool AwaitedName(const CasNode* name) { return CasNamesAwaitValues() != 0 || CasHoldsSignIndex(name) != 0; }

// The index of an outer sum or product.
bool OuterSignIndex(const CasNode* name) { return CasHoldsSignIndex(name) != 0; }

bool HoldsOtherName(const CasNode* tree, const CasNode* k, std::vector<const CasNode*>* bound) {
  return HoldsFreeName(tree, k, bound, AnyName);
}

bool HoldsAwaitedName(const CasNode* tree, const CasNode* k, std::vector<const CasNode*>* bound) {
  return HoldsFreeName(tree, k, bound, AwaitedName);
}

bool HoldsOuterIndex(const CasNode* tree, const CasNode* k, std::vector<const CasNode*>* bound) {
  return HoldsFreeName(tree, k, bound, OuterSignIndex);
}

// Whether the tree holds k or an index bound around it.
bool HoldsAnIndex(const CasNode* tree, const CasNode* k, const std::vector<const CasNode*>& bound) {
  if (CasTreeContains(k, tree) != 0) return true;
  for (const CasNode* index : bound)
    if (CasTreeContains(index, tree) != 0) return true;
  return false;
}

// A mod of the index, or of an inner sign's index, that holds another
// unknown name too.
bool ModBesideName(const CasNode* term, const CasNode* k, std::vector<const CasNode*>* bound) {
  if (term == nullptr || CasIsLeaf(term)) return false;
  if (term->opcode == kOpMod && HoldsOtherName(term, k, bound) && HoldsAnIndex(term, k, *bound)) return true;
  const bool binds = BindsIndex(term);
  if (binds) bound->push_back(CasSecondOperand(term));
  bool found = false;
  for (const CasNode* operand : cas::OperandsOf(term))
    if (!found && ModBesideName(operand, k, bound)) found = true;
  if (binds) bound->pop_back();
  return found;
}

// A piecewise deciding on the index, or an inner sign's, against a name an
// outer body gives values to: it would wait in every term, and nested sums
// of such terms ran out of memory.
bool PiecewiseAwaitsName(const CasNode* term, const CasNode* k, std::vector<const CasNode*>* bound) {
  if (term == nullptr || CasIsLeaf(term)) return false;
  if (term->opcode == kOpPiecewise && HoldsAnIndex(term->u.links.first, k, *bound) &&
      HoldsAwaitedName(term->u.links.first, k, bound))
    return true;
  const bool binds = BindsIndex(term);
  if (binds) bound->push_back(CasSecondOperand(term));
  bool found = false;
  for (const CasNode* operand : cas::OperandsOf(term))
    if (!found && PiecewiseAwaitsName(operand, k, bound)) found = true;
  if (binds) bound->pop_back();
  return found;
}

// An int, intg or frac of the index in the term.
bool StepOfIndex(const CasNode* term, const CasNode* k) {
  if (term == nullptr || CasIsLeaf(term)) return false;
  if ((term->opcode == kOpInt || term->opcode == kOpIntg || term->opcode == kOpFrac) && CasTreeContains(k, term) != 0)
    return true;
  for (const CasNode* operand : cas::OperandsOf(term))
    if (StepOfIndex(operand, k)) return true;
  return false;
}

// A decimal whose 13 digits fall just short of a small fraction
// (0.3333333333333: three times it is 0.9999999999999, no whole number), or
// a fraction that no 13 digits hold: written in a decimal answer, 1/6 is
// 0.1666666666667, and frac of six times that is 2E-13, not 0.
int ShortDecimal(const CasNode* node) {
  if (node->opcode == kOpFraction) return FractionPastDecimalDigits(node);
  if (node->opcode != kOpReal) return 0;
  double v = std::fabs(CasBoundDouble(node));
  if (!std::isfinite(v) || v == 0.0) return 0;
  const double scale = std::pow(10.0, 12.0 - std::floor(std::log10(v)));
  v = std::floor(v * scale + 0.5) / scale;
  for (int q = 2; q <= 64; ++q) {
    const double p = std::nearbyint(v * q);
    const double gap = p - v * q;
    if (p > 0.0 && gap > 0.0 && gap < 1e-9 * p) return 1;
  }
  return 0;
}

// An int, intg or frac of the index whose argument, written in Decimal
// results, holds such a fraction: the terms of a range between names come out
// as frac(0.3333333333333*(n+3)), 0.9999999999999 at n = 0 instead of 0.
bool DecimalStepOfIndex(const CasNode* term, const CasNode* k) {
  if (CasGetDecimalMode() == 0 && CasDecimalCommand() == 0) return false;
  if (term == nullptr || CasIsLeaf(term)) return false;
  if ((term->opcode == kOpInt || term->opcode == kOpIntg || term->opcode == kOpFrac) && CasTreeContains(k, term) != 0 &&
      CasTreeAnyNode(term, ShortDecimal) != 0)
    return true;
  for (const CasNode* operand : cas::OperandsOf(term))
    if (DecimalStepOfIndex(operand, k)) return true;
  return false;
}

// An int, intg or frac of the index, or of an inner sign's, that holds the
// index of an outer sign too. Expanded while that index is a name, each of
// a few hundred terms stayed, and the outer sign, put together from copies
// of them, ran out of memory.
bool StepBesideSignIndex(const CasNode* term, const CasNode* k, std::vector<const CasNode*>* bound) {
  if (term == nullptr || CasIsLeaf(term)) return false;
  if ((term->opcode == kOpInt || term->opcode == kOpIntg || term->opcode == kOpFrac) &&
      HoldsAnIndex(term, k, *bound) && HoldsOuterIndex(term, k, bound))
    return true;
  const bool binds = BindsIndex(term);
  if (binds) bound->push_back(CasSecondOperand(term));
  bool found = false;
  for (const CasNode* operand : cas::OperandsOf(term))
    if (!found && StepBesideSignIndex(operand, k, bound)) found = true;
  if (binds) bound->pop_back();
  return found;
}

// Whether explicit expansion reaches the range: both bounds within a byte,
// or a length within one.
bool ShortEnough(const CasNode* lo, const CasNode* hi) {
  if (IsByteRangeInt(lo) && IsByteRangeInt(hi)) return true;
  CasNode* d = Minus(hi, lo);
  int length = 0;
  const bool whole = ByteRangeWhole(d, &length);
  CasFreeTree(d);
  return whole;
}

bool HasNameBound(const CasNode* lo, const CasNode* hi) {
  return CasTreeHasOpcode(lo, kOpName) != 0 || CasTreeHasOpcode(hi, kOpName) != 0;
}

}  // namespace

// Between names a written-out range is the answer itself: a few terms
// (at most sixteen), not the 200 terms n..n+199 would print.
bool ShortRangeOfNames(const CasNode* lo, const CasNode* hi) {
  if (!HasNameBound(lo, hi)) return false;
  CasNode* d = Minus(hi, lo);
  int length = 0;
  const bool few = ByteRangeWhole(d, &length) && length < 16;
  CasFreeTree(d);
  return few;
}

bool AwaitsOuterValues(const CasNode* term, const CasNode* k) {
  std::vector<const CasNode*> bound;
  return PiecewiseAwaitsName(term, k, &bound);
}

CasNode* BeforeClosedForm(const CasNode* term, const CasNode* k, const CasNode* lo, const CasNode* hi, int* out,
                          RangeKind kind, ExpandRange expand, ClosedFormCheck* check) {
  // Short or long, such a sign waits whole for the outer values.
  if (AwaitsOuterValues(term, k)) {
    *out = 1;
    return NewFailed();
  }
  // Whole bounds typed as decimals (1. to 3.) count as the integers do:
  // only the explicit sum reaches a term with no closed form.
  int a = 0;
  int b = 0;
  if (ByteRangeWhole(lo, &a) && ByteRangeWhole(hi, &b) && b - a < 10) return expand(term, k, lo, hi, out);
  // So do short ranges past 255: the closed form F(hi) - F(lo - 1) of
  // j*pi/2 - 402.123891511 at 256 subtracts two values near 51,000 and
  // keeps three digits.
  if (lo->opcode == kOpInteger && hi->opcode == kOpInteger) {
    CasNode* d = Minus(hi, lo);
    int length = 0;
    const bool shortRange = ByteRangeWhole(d, &length) && length < 10;
    CasFreeTree(d);
    if (shortRange) return expand(term, k, lo, hi, out);
  }
  std::vector<const CasNode*> bound;
  if (IndexInPieces(term, k)) {
    // Each term's mod or piecewise must meet numbers only: mod takes a name
    // for an integer (the terms mod(n+1,3) of a sum from n were n+1, and
    // mod(2x,3) was 2x), and a piecewise decides on an unknown name as on
    // no value. Such a sign stays as it is.
    if (HasNameBound(lo, hi) || ModBesideName(term, k, &bound)) {
      *out = 1;
      return NewFailed();
    }
    if (!ShortEnough(lo, hi))
      if (CasNode* whole = PeriodicRange(term, k, lo, hi, kind, expand)) {
        *out = 0;
        return whole;
      }
    return expand(term, k, lo, hi, out);
  }
  // So are int, intg and frac of the index, which no closed form takes.
  if (StepBesideSignIndex(term, k, &bound)) {
    *out = 1;
    return NewFailed();
  }
  if (HasNameBound(lo, hi) && DecimalStepOfIndex(term, k)) {
    *out = 1;
    return NewFailed();
  }
  if (StepOfIndex(term, k) && !ShortEnough(lo, hi))
    if (CasNode* whole = PeriodicRange(term, k, lo, hi, kind, expand)) {
      *out = 0;
      return whole;
    }
  const int pole = CasSumPoleMayBeInRange(term, k, lo, hi);
  const bool growing = GrowthOfRange(lo, hi) == RangeGrowth::Growing;
  if (pole == 0) {
    // Such a range is empty at its first value, where a closed form may
    // have cancelled to another number: the product of (k-1)/(k+1) from
    // n+1 to 2n, (n+1)/(2(2n+1)), is 1/2 at n = 0 for the empty product 1.
    if (growing) *check = ClosedFormCheck::NoWrongValue;
    return nullptr;
  }
  if (pole == 1 && ShortRangeOfNames(lo, hi)) {
    // A short range between names is written out term by term, each of
    // them undefined exactly where the sum is, unless the written-out terms
    // cancel a pole away ((n+1)/n times (n+2)/(n+1) ... is (n+4)/n, a number
    // at n = -2): kept where the values of the name that meet a pole show
    // none cancelled (a sum whose poles are not found is written out).
    CasNode* written = expand(term, k, lo, hi, out);
    // Factors are shown over one denominator, as merged as they go.
    if (*out == 0 && kind == RangeKind::Product) written = CasNormalForm(written);
    const CriticalCheck verdict =
        *out == 0 ? CheckAtCriticalValues(written, term, k, lo, hi, expand) : CriticalCheck::Differs;
    if (verdict == CriticalCheck::Agrees || (kind == RangeKind::Sum && verdict == CriticalCheck::Unknown))
      return written;
    CasFreeTree(written);
  } else if (pole == 1 && growing) {
    // A range that grows with its name meets a pole at a few of its values
    // only: the closed form stands if it is right there.
    *check = ClosedFormCheck::MustAgree;
    return nullptr;
  }
  *out = 1;
  return pole == 1 ? NewFailed() : CasNewErrorNode(kCasErrBreak);
}

CasNode* CheckedClosedForm(CasNode* answer, ClosedFormCheck check, const CasNode* term, const CasNode* k,
                           const CasNode* lo, const CasNode* hi, int* out, ExpandRange expand) {
  if (check == ClosedFormCheck::None) return answer;
  const bool loose = check == ClosedFormCheck::NoWrongValue;
  const CriticalCheck verdict = CheckAtCriticalValues(answer, term, k, lo, hi, expand, loose);
  if (verdict == CriticalCheck::Agrees || (loose && verdict == CriticalCheck::Unknown)) return answer;
  CasFreeTree(answer);
  *out = 1;
  return NewFailed();
}

CasNode* WithoutClosedForm(CasNode* failed, const CasNode* term, const CasNode* k, const CasNode* lo,
                           const CasNode* hi, int* out, ExpandRange expand) {
  if (CasErrorNodeHasCode(failed, kCasErrBreak) != 0) {
    *out = 1;
    return failed;
  }
  CasFreeTree(failed);
  return expand(term, k, lo, hi, out);
}

void LowerEnd(const CasNode* term, const CasNode* k, const CasNode* lo, CasNode* (*identity)(), CasNode** c,
              CasNode** low) {
  if (CasIsZero(lo) != 0 && lo->opcode == kOpInteger) {
    *c = TermAt(term, k, lo);
    *low = CasCopyTree(lo);
  } else {
    *c = identity();
    *low = CasMakeDifference(CasCopyTree(lo), CasNewOne());
  }
}

}  // namespace cas::sums
