#include "backup/algebra/calculus/sums/cas_critical_values.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "backup/algebra/calculus/integral/cas_definite_integral.h"
#include "backup/algebra/calculus/solve/cas_solve_for_variable.h"
#include "backup/algebra/calculus/sums/cas_sum_sign_internal.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

namespace cas::sums {

namespace {

using linear_range::Linear;
using linear_range::Narrow;
using linear_range::SoleName;

constexpr std::size_t kMostValues = 64;
// Past any value of the name that a byte-range bound can need.
constexpr long kFar = 1L << 20;

// The bounds' name (owned) and lo = p*v + q, hi = s*v + t.
struct LinearBounds {
  CasNode* name = nullptr;
  long p = 0, q = 0, s = 0, t = 0;
};

// False when the bounds are no such pair (name then still to be freed).
bool ReadBounds(const CasNode* lo, const CasNode* hi, LinearBounds* bounds) {
  bounds->name = SoleName(lo);
  if (bounds->name == nullptr) bounds->name = SoleName(hi);
  if (bounds->name == nullptr) return false;
  // Linear also refuses a bound that holds a second name.
  return Linear(lo, bounds->name, &bounds->p, &bounds->q) && Linear(hi, bounds->name, &bounds->s, &bounds->t);
}

RangeGrowth GrowthOf(const LinearBounds& b) {
  if (b.p == b.s && b.p != 0) return RangeGrowth::Fixed;
  if (b.p > 0 && b.s > b.p) return RangeGrowth::Growing;
  return RangeGrowth::Neither;
}

// The whole roots of f in k added to roots; false when a root holds a name
// or the solver gives no list of solutions (numbers that are not whole, or
// not real, are never met by k).
bool WholeRoots(const CasNode* f, const CasNode* k, std::vector<long>* roots) {
  if (CasTreeContains(k, f) == 0) return true;
  CasNode* solutions = CasSolveForVariable(CasCopyTree(f), k);
  bool found = solutions->opcode == kOpList;
  if (found) {
    for (const CasNode* solution : cas::OperandsOf(solutions)) {
      if (solution->opcode != kOpEqual || CasTreesEqual(solution->u.links.first, k) == 0 ||
          CasTreeHasOpcode(CasSecondOperand(solution), kOpName) != 0) {
        found = false;
        break;
      }
      int value = 0;
      const CasNode* r = CasSecondOperand(solution);
      if (r->opcode == kOpInteger && ByteRangeWhole(r, &value)) roots->push_back(value);
      else if (r->opcode == kOpInteger) found = false;
    }
  }
  CasFreeTree(solutions);
  return found;
}

bool TermRoots(const CasNode* term, const CasNode* k, std::vector<long>* roots) {
  CasNode* numerator = nullptr;
  CasNode* denominator = nullptr;
  CasSplitNumDen(CasToCommonDenominator(CasCopyTree(term)), &numerator, &denominator);
  const bool found = WholeRoots(numerator, k, roots) && WholeRoots(denominator, k, roots);
  CasFreeTree(numerator);
  CasFreeTree(denominator);
  return found;
}

bool AddValues(long low, long high, std::vector<long>* values) {
  for (long v = low; v <= high; ++v) {
    if (values->size() >= kMostValues) return false;
    if (std::find(values->begin(), values->end(), v) == values->end()) values->push_back(v);
  }
  return true;
}

// The values of the name to check (see CheckAtCriticalValues); false when
// too many.
bool CriticalValues(const LinearBounds& b, const std::vector<long>& roots, std::vector<long>* values) {
  if (GrowthOf(b) == RangeGrowth::Fixed) {
    for (const long r : roots) {
      long low = -kFar;
      long high = kFar;
      // lo <= r <= hi
      if (Narrow(b.p, r - b.q, false, &low, &high) && Narrow(b.s, r - b.t, true, &low, &high) &&
          !AddValues(low, high, values))
        return false;
    }
    return true;
  }
  // From the empty range (hi = lo - 1) on, the value after it too, until
  // lo is two past the largest root.
  long low = -kFar;
  long high = kFar;
  if (!Narrow(b.s - b.p, b.q - b.t - 1, true, &low, &high)) return true;
  long last = low + 1;
  if (!roots.empty()) {
    long rootsHigh = high;
    const long largest = *std::max_element(roots.begin(), roots.end());
    if (Narrow(b.p, largest + 2 - b.q, false, &low, &rootsHigh)) last = std::max(last, rootsHigh);
  }
  return AddValues(low, last, values);
}

// No value: Undefined, an unsigned infinity (a term at a pole of a sum) or an
// error node (one of a product).
bool HasNoValue(const CasNode* tree) {
  return tree->opcode == kOpError || CasIsUnsignedInfinity(tree) != 0 || CasTreeHasOpcode(tree, kOpUndefined) != 0;
}

// Runs work under a guard of its own; a break or running out of memory
// goes on up, any other raise is handed back.
template <class Work>
CasErrorCode Guarded(Work&& work) {
  if (CasErrorDepth() >= kCasErrorFrameSlots) return kCasErrMemory;
  const CasErrorCode code = cas::RunGuarded(std::forward<Work>(work));
  if (code == kCasErrBreak || code == kCasErrMemory) CasRaiseError(code);
  return code;
}

// Agrees when got - truth is zero, Differs when its value is clearly not
// (a zero the simplifier does not see, as of sines, is no difference).
CriticalCheck Compare(const CasNode* got, const CasNode* truth) {
  CasNode* difference = Minus(got, truth);
  CriticalCheck verdict = CriticalCheck::Agrees;
  if (CasIsZero(difference) == 0) {
    const double gap = std::fabs(CasBoundDouble(difference));
    const double size = std::fabs(CasBoundDouble(truth));
    verdict = std::isfinite(gap) && gap > 1e-9 * std::max(1.0, std::isfinite(size) ? size : 1.0)
                  ? CriticalCheck::Differs
                  : CriticalCheck::Unknown;
  }
  CasFreeTree(difference);
  return verdict;
}

CriticalCheck CheckAt(const CasNode* answer, const CasNode* term, const CasNode* k, const CasNode* lo,
                      const CasNode* hi, const CasNode* name, long v, ExpandRange expand, bool errorsAgree) {
  CasNode* value = CasNewIntegerFromInt(static_cast<int>(v));
  CasNode* truth = nullptr;
  int out = 0;
  const CasErrorCode explicitCode = Guarded([&] {
    CasNode* low = TermAt(lo, name, value);
    CasNode* high = TermAt(hi, name, value);
    truth = expand(term, k, low, high, &out);
    CasFreeTree(low);
    CasFreeTree(high);
  });
  CasNode* got = nullptr;
  const CasErrorCode code = Guarded([&] { got = TermAt(answer, name, value); });
  CriticalCheck verdict = CriticalCheck::Unknown;
  const bool raised = code != kCasOk || (got != nullptr && got->opcode == kOpError);
  if (explicitCode != kCasOk || out != 0 || truth == nullptr) {
    verdict = CriticalCheck::Unknown;
  } else if (HasNoValue(truth)) {
    verdict = raised || HasNoValue(got) ? CriticalCheck::Agrees : CriticalCheck::Differs;
  } else if (raised) {
    verdict = errorsAgree ? CriticalCheck::Agrees : CriticalCheck::Differs;
  } else if (HasNoValue(got)) {
    verdict = CriticalCheck::Differs;
  } else {
    verdict = Compare(got, truth);
  }
  CasFreeTree(value);
  CasFreeTree(truth);
  CasFreeTree(got);
  return verdict;
}

}  // namespace

RangeGrowth GrowthOfRange(const CasNode* lo, const CasNode* hi) {
  LinearBounds bounds;
  const RangeGrowth growth = ReadBounds(lo, hi, &bounds) ? GrowthOf(bounds) : RangeGrowth::Neither;
  CasFreeTree(bounds.name);
  return growth;
}

CriticalCheck CheckAtCriticalValues(const CasNode* answer, const CasNode* term, const CasNode* k, const CasNode* lo,
                                    const CasNode* hi, ExpandRange expand, bool errorsAgree) {
  LinearBounds bounds;
  std::vector<long> roots;
  std::vector<long> values;
  CriticalCheck verdict = CriticalCheck::Unknown;
  if (ReadBounds(lo, hi, &bounds) && GrowthOf(bounds) != RangeGrowth::Neither && TermRoots(term, k, &roots) &&
      CriticalValues(bounds, roots, &values)) {
    verdict = CriticalCheck::Agrees;
    for (const long v : values) {
      verdict = CheckAt(answer, term, k, lo, hi, bounds.name, v, expand, errorsAgree);
      if (verdict != CriticalCheck::Agrees) break;
    }
  }
  CasFreeTree(bounds.name);
  return verdict;
}

}  // namespace cas::sums
