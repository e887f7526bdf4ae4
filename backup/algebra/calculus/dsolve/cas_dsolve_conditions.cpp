// Initial and boundary conditions of one equation: each pair fixes one
// constant of the current answer, through the solution itself or its first
// or second derivative.

#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/calculus/dsolve/cas_dsolve.h"
#include "backup/algebra/calculus/dsolve/cas_dsolve_util.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"

using namespace dsolve;

namespace {

// Either equation of the pair may hold the mark, since a pair can come as x = a first or as the
// value first.
bool HoldsPrime(const CasNode* p, const CasNode* q, std::uint8_t opcode) {
  return CasTreeHasOpcode(p, opcode) || CasTreeHasOpcode(q, opcode);
}

// The order of the derivative a condition is on.
enum class Kind { Value = 0, First = 1, Second = 2 };

// Takes over s in each case; the caller must go on with the returned tree only.
CasNode* Apply(Kind kind, CasNode* s, const CasNode* p, const CasNode* q, const CasNode* x, const CasNode* y) {
  switch (kind) {
    case Kind::First: return CasDSolveApplyFirstDerivCondition(s, p, q, x, y);
    case Kind::Second: return CasDSolveApplySecondDerivCondition(s, p, q, x, y);
    // The copy becomes the target and is used up by the solving, while s itself receives the
    // constant.
    default: return CasDSolveApplyValueCondition(CasCopyTree(s), s, p, q);
  }
}

// The explicit right side f of y = f, or null.
const CasNode* ExplicitSide(const CasNode* s, const CasNode* y) {
  // A right side that still holds y is refused: differentiating it in x would not give y' in terms
  // of x alone.
  if (IsEquation(s) && CasTreesEqual(LeftSide(s), y) && !Holds(RightSide(s), y)) return RightSide(s);
  return nullptr;
}

// target = f^(n) - y^(n) with f the solution solved for y; null leaves the
// solution as it is; an error node replaces it.
CasNode* DerivativeCondition(CasNode* s, const CasNode* p, const CasNode* q, const CasNode* x, const CasNode* y,
                             int primes) {
  CasNode* f = nullptr;
  if (const CasNode* side = ExplicitSide(s, y); side != nullptr) {
    f = CasCopyTree(side);
  } else {
    // An implicit solution is solved for y first, from a copy, so that s can still be returned
    // unchanged below.
    CasNode* answer = SolveFor(Difference(CasCopyTree(s)), y);
    if (answer->opcode == kOpError) {
      CasFreeTree(s);
      return answer;
    }
    if (!IsList(answer) || answer->count == 0 || !IsEquation(answer->u.links.first)) {
      CasFreeTree(answer);
      return s;
    }
    // Only the first branch is used when solving for y gives several.
    f = CasCopyTree(RightSide(answer->u.links.first));
    CasFreeTree(answer);
  }
  for (int i = 0; i < primes; ++i) f = Derive(f, x);
  // The mark must match the left side of the condition, so that the substitution puts the number
  // in its place. For y = c·e^(2x) with x = 0 and y' = 6 the target 2c·e^(2x) - y' becomes 2c - 6,
  // and c = 3.
  CasNode* target = Sub(f, Mark(primes, y));
  return CasDSolveApplyValueCondition(target, s, p, q);
}

}  // namespace

// Takes over target and solution but only reads p and q. The result is the solution with one
// constant fixed, the solution unchanged, or an error node in its place.
CasNode* CasDSolveApplyValueCondition(CasNode* target, CasNode* solution, const CasNode* p, const CasNode* q) {
  // As a difference first: an equation whose sides become equal numbers
  // would otherwise be decided to a truth value.
  target = Difference(target);
  target = Replaced(target, LeftSide(p), RightSide(p));
  target = Replaced(target, LeftSide(q), RightSide(q));
  CasNode* answer = nullptr;
  CasNode* constant = nullptr;
  for (int i = 0; i < 3; ++i) {
    CasNode* c = Constant(i);
    CasNode* attempt = SolveFor(CasCopyTree(target), c);
    // An empty list moves on to the next constant; anything else ends the search, and answer and
    // constant then stay owned until they are freed below.
    if (attempt->opcode == kOpError || !IsList(attempt) || attempt->count > 0) {
      answer = attempt;
      constant = c;
      break;
    }
    CasFreeTree(attempt);
    CasFreeTree(c);
  }
  CasFreeTree(target);
  // Three empty lists leave the solution as it was, with no error raised.
  if (answer == nullptr) return solution;
  if (answer->opcode == kOpError) {
    CasFreeTree(constant);
    CasFreeTree(solution);
    return answer;
  }
  const CasNode* first = IsList(answer) ? answer->u.links.first : nullptr;
  // Only the first answer counts, and only as constant = value with the value free of that
  // constant; otherwise the constant stays in the solution.
  if (first != nullptr && first->count == 2 && CasTreesEqual(first->u.links.first, constant) &&
      !Holds(CasSecondOperand(first), constant))
    solution = Replaced(solution, constant, CasSecondOperand(first));
  CasFreeTree(answer);
  CasFreeTree(constant);
  return solution;
}

CasNode* CasDSolveApplyFirstDerivCondition(CasNode* solution, const CasNode* p, const CasNode* q, const CasNode* x,
                                           const CasNode* y) {
  return DerivativeCondition(solution, p, q, x, y, 1);
}

CasNode* CasDSolveApplySecondDerivCondition(CasNode* solution, const CasNode* p, const CasNode* q, const CasNode* x,
                                            const CasNode* y) {
  return DerivativeCondition(solution, p, q, x, y, 2);
}

CasNode* CasDSolveApplyConditions(CasNode* s, CasNode* const pairs[6], const CasNode* x, const CasNode* y) {
  // Validation clears all six slots together, so an empty first slot means there is nothing to
  // apply.
  if (pairs[0] == nullptr || HoldsErrorOrUndefined(s) || HoldsIntegral(s)) return s;
  const bool second = pairs[2] != nullptr;
  const bool third = pairs[4] != nullptr;
  Kind kinds[3] = {Kind::Value, Kind::Value, Kind::Value};
  // First derivatives are looked for from two pairs on, second ones only with three; a single pair
  // stays a value condition. The pairs (x = 0, y = 1) and (x = 0, y' = 2) give Value and First.
  if (second && HoldsPrime(pairs[0], pairs[1], kOpDerivative1))
    kinds[0] = Kind::First;
  else if (third && HoldsPrime(pairs[0], pairs[1], kOpDerivative2))
    kinds[0] = Kind::Second;
  if (second && HoldsPrime(pairs[2], pairs[3], kOpDerivative1))
    kinds[1] = Kind::First;
  else if (third && HoldsPrime(pairs[2], pairs[3], kOpDerivative2))
    kinds[1] = Kind::Second;
  if (third && HoldsPrime(pairs[4], pairs[5], kOpDerivative1))
    kinds[2] = Kind::First;
  else if (third && HoldsPrime(pairs[4], pairs[5], kOpDerivative2))
    kinds[2] = Kind::Second;
  const int n = third ? 3 : second ? 2 : 1;
  if (n > 1) {
    // The enum values double as the number of differentiations, so they must stay 0, 1 and 2.
    const int primes[3] = {static_cast<int>(kinds[0]), static_cast<int>(kinds[1]), static_cast<int>(kinds[2])};
    // The system only reads s and returns a new tree; null leaves s intact for the pair-by-pair
    // way below.
    if (CasNode* fixed = CasDSolveConditionSystem(s, pairs, primes, n, x, y)) {
      CasFreeTree(s);
      return fixed;
    }
  }
  // Each pass works on the previous result, so later pairs meet the constants still open; an error
  // node ends the loop and is returned.
  for (int j = 0; j < n && s->opcode != kOpError; ++j) s = Apply(kinds[j], s, pairs[2 * j], pairs[2 * j + 1], x, y);
  return s;
}
