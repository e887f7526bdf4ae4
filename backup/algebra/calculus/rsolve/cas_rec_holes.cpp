#include "backup/algebra/calculus/rsolve/cas_rec_holes.h"

#include <cmath>

#include "backup/algebra/calculus/rsolve/cas_rec_names.h"
#include "backup/algebra/calculus/rsolve/cas_rec_support.h"
#include "backup/algebra/calculus/solve/cas_solve_for_variable.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

using namespace cas::rec;

namespace {

bool HoldsSequenceTerm(const CasNode* t) { return HasTerm(t) || HasNext(t) || CasRecTreeHasClass(t, 6) != 0; }

// Whether the tree holds a name other than n (a symbolic start).
bool HoldsOtherName(const CasNode* t) {
  if (t->opcode == kOpName) return CasRecIsIndexName(t) == 0;
  if (CasIsLeaf(t)) return false;
  for (const CasNode* operand : cas::OperandsOf(t))
    if (HoldsOtherName(operand)) return true;
  return false;
}

void AddOnce(CasNode* list, const CasNode* t) {
  for (const CasNode* seen : cas::OperandsOf(list))
    if (CasTreesEqual(seen, t)) return;
  CasAppendOperand(list, CasCopyTree(t));
}

// Divisors and bases of negative powers that hold a term, in every subtree.
void CollectDenominators(const CasNode* t, CasNode* list) {
  if (CasIsLeaf(t)) return;
  if (t->opcode == kOpDivide && HoldsSequenceTerm(CasSecondOperand(t))) AddOnce(list, CasSecondOperand(t));
  if (t->opcode == kOpPower && CasIsRationalNumber(CasSecondOperand(t)) != 0 &&
      CasHasNegativeLead(CasSecondOperand(t)) != 0 && HoldsSequenceTerm(t->u.links.first))
    AddOnce(list, t->u.links.first);
  for (const CasNode* operand : cas::OperandsOf(t)) CollectDenominators(operand, list);
}

CasNode* DenominatorOf(const CasNode* t) {
  CasNode* numerator = nullptr;
  CasNode* denominator = nullptr;
  CasSplitNumDen(CasToCommonDenominator(CasCopyTree(t)), &numerator, &denominator);
  CasFreeTree(numerator);
  return denominator;
}

// Whether the working form still divides by w: its denominator over w
// leaves no term below the line.
bool StillDivides(const CasNode* workingDenominator, const CasNode* w) {
  CasNode* quotient = DivNode(Copy(workingDenominator), Copy(w));
  CasNode* below = DenominatorOf(quotient);
  CasFreeTree(quotient);
  const bool divides = !HoldsSequenceTerm(below);
  CasFreeTree(below);
  return divides;
}

// The approximate value as a double, NaN when it is no real number.
double ApproxValue(const CasNode* t) {
  CasNode* a = CasApproximate(CasCopyTree(t));
  if (CasIsRationalNumber(a) != 0) a = CasNumberToReal(a);
  const double v = a->opcode == kOpReal ? BcdToDouble(a->u.real) : std::nan("");
  CasFreeTree(a);
  return v;
}

// Whether the solution s of "denominator = 0" is an integer >= from:
// exact comparisons with the start and with the integers about its
// approximate value decide; a value holding names is unknown.
cas::rsolve::HoleMeeting IntegerFrom(const CasNode* s, int from) {
  using cas::rsolve::HoleMeeting;
  if (HoldsOtherName(s)) return HoleMeeting::kUnknown;
  CasNode* start = IntLeaf(from);
  const int againstStart = CasCompareValues(s, start);
  CasFreeTree(start);
  if (againstStart == kCasSignNegative) return HoleMeeting::kNever;
  if (againstStart == kCasSignUnknown) return HoleMeeting::kUnknown;
  if (CasIsRationalNumber(s) != 0) return s->opcode == kOpInteger ? HoleMeeting::kMet : HoleMeeting::kNever;
  const double v = ApproxValue(s);
  if (!std::isfinite(v) || std::fabs(v) > 1e9) return HoleMeeting::kUnknown;
  const int below = static_cast<int>(std::floor(v));
  CasNode* low = IntLeaf(below);
  CasNode* high = IntLeaf(below + 1);
  const int a = CasCompareValues(s, low);
  const int b = CasCompareValues(s, high);
  CasFreeTree(low);
  CasFreeTree(high);
  if (a == kCasSignZero || b == kCasSignZero) return HoleMeeting::kMet;
  if (a == kCasSignPositive && b == kCasSignNegative) return HoleMeeting::kNever;
  return HoleMeeting::kUnknown;
}

// The zeros in n of w (taken) read as hole meetings from n = from.
cas::rsolve::HoleMeeting ZerosFrom(CasNode* w, int from) {
  using cas::rsolve::HoleMeeting;
  if (!HasIndex(w)) {
    // A constant denominator: zero at every step or at none.
    if (IsZeroValue(w)) {
      CasFreeTree(w);
      return HoleMeeting::kMet;
    }
    const int sign = CasCompareWithZero(w);
    CasFreeTree(w);
    return sign == kCasSignUnknown ? HoleMeeting::kUnknown : HoleMeeting::kNever;
  }
  CasNode* n = CasRecNewIndexName();
  CasNode* zeros = CasSolveForVariable(w, n);
  HoleMeeting result = HoleMeeting::kNever;
  if (zeros->opcode == kOpError) {
    if (CasErrorNodeHasCode(zeros, kCasErrNoSolution) == 0) result = HoleMeeting::kUnknown;
  } else if (zeros->opcode != kOpList) {
    result = HoleMeeting::kUnknown;
  } else {
    for (const CasNode* e : cas::OperandsOf(zeros)) {
      HoleMeeting one = HoleMeeting::kUnknown;
      if (e->opcode == kOpEqual && CasTreesEqual(e->u.links.first, n)) {
        const CasNode* s = CasSecondOperand(e);
        if (CasTreesEqual(s, n))
          one = HoleMeeting::kMet;  // every n
        else if (!HasIndex(s) && !HoldsSequenceTerm(s))
          one = IntegerFrom(s, from);
      }
      if (one == HoleMeeting::kMet) {
        result = one;
        break;
      }
      if (one == HoleMeeting::kUnknown) result = one;
    }
  }
  CasFreeTree(zeros);
  CasFreeTree(n);
  return result;
}

// Whether the tree holds a power of a negative number to an exponent in n:
// the solver can answer "no solution" for (-1)^n = 1, so its word on such
// a tree is no proof.
bool HoldsSignedPowerOfN(const CasNode* t) {
  if (CasIsLeaf(t)) return false;
  if (t->opcode == kOpPower && CasIsNumber(t->u.links.first) != 0 && CasHasNegativeLead(t->u.links.first) != 0 &&
      HasIndex(CasSecondOperand(t)))
    return true;
  for (const CasNode* operand : cas::OperandsOf(t))
    if (HoldsSignedPowerOfN(operand)) return true;
  return false;
}

// The first steps checked one by one: w (only read) exactly zero at some
// n = from ... from + count - 1.
bool ZeroAmongFirst(const CasNode* w, int from, int count) {
  for (int k = from; k < from + count; ++k) {
    CasNode* at = AtIndex(Copy(w), k);
    // Powers of surds (a second-order closed form) need the value bounds.
    const bool zero = IsZeroValue(at) || (!HoldsOtherName(at) && CasCompareWithZero(at) == kCasSignZero);
    CasFreeTree(at);
    if (zero) return true;
  }
  return false;
}

// Steps looked at one by one before the zeros in n are asked for (the
// solver misses the even n of (-1)^n = 1): a few for a symbolic start, more
// for a numeric one, where the scan also stands in for a proof when the
// zeros cannot be found (the closed forms of a second-order recurrence).
constexpr int kFirstSteps = 8;
constexpr int kScanSteps = 64;

}  // namespace

namespace cas::rsolve {

CasNode* TypedDenominators(const CasNode* recurrence) {
  CasNode* typed = EmptyList();
  CollectDenominators(recurrence, typed);
  return typed;
}

CasNode* LostDenominators(CasNode* typed, const CasNode* working) {
  CasNode* lost = EmptyList();
  if (typed->count > 0) {
    CasNode* below = DenominatorOf(working);
    for (const CasNode* w : cas::OperandsOf(typed))
      if (!StillDivides(below, w)) CasAppendOperand(lost, CasCopyTree(w));
    CasFreeTree(below);
  }
  CasFreeTree(typed);
  return lost;
}

HoleMeeting MeetsHole(const CasNode* denominators, const CasNode* value, int from) {
  HoleMeeting result = HoleMeeting::kNever;
  CasNode* terms[3] = {CasRecNewName(kRecSequenceA, kRecTermN), CasRecNewName(kRecSequenceA, kRecTermNext),
                       CasRecNewName(kRecSequenceA, kRecTermNext2)};
  for (const CasNode* w : cas::OperandsOf(denominators)) {
    CasNode* at = Copy(w);
    for (int h = 0; h < 3; ++h) {
      CasNode* shifted = AddNode(CasRecNewIndexName(), IntLeaf(h));
      CasNode* term = ReplaceIndex(Copy(value), shifted);
      CasFreeTree(shifted);
      at = Replace(at, terms[h], term);
      CasFreeTree(term);
    }
    const bool symbolic = HoldsOtherName(at);
    HoleMeeting one = HoleMeeting::kMet;
    if (!ZeroAmongFirst(at, from, symbolic ? kFirstSteps : kScanSteps)) {
      one = ZerosFrom(Copy(at), from);
      if (one == HoleMeeting::kNever && HoldsSignedPowerOfN(at)) one = HoleMeeting::kUnknown;
      if (one == HoleMeeting::kUnknown && !symbolic) one = HoleMeeting::kNever;
    }
    CasFreeTree(at);
    if (one == HoleMeeting::kMet) {
      result = one;
      break;
    }
    if (one == HoleMeeting::kUnknown) result = one;
  }
  for (CasNode* t : terms) CasFreeTree(t);
  return result;
}

CasNode* GuardHoles(CasNode* answer, const CasNode* denominators, int from) {
  if (denominators == nullptr || denominators->count == 0) return answer;
  CasNode* an = CasRecNewName(kRecSequenceA, kRecTermN);
  const CasNode* value = FirstRightSide(answer, an);
  CasFreeTree(an);
  if (value == nullptr) return answer;
  const HoleMeeting meeting = MeetsHole(denominators, value, from);
  if (meeting == HoleMeeting::kNever) return answer;
  CasFreeTree(answer);
  return meeting == HoleMeeting::kMet ? CasNewErrorNode(kCasErrDomain) : EmptyList();
}

}  // namespace cas::rsolve
