// Odd integrands over symmetric ranges, and divergence of a definite
// integral at the poles of its integrand, read from the leading term of the
// integrand's series at each pole.

#include <cmath>
#include <vector>

#include "backup/algebra/calculus/integral/cas_definite_integral.h"
#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/calculus/series/cas_series.h"
#include "backup/algebra/calculus/solve/cas_solve_for_variable.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_value_bounds.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

namespace {

void NeedDefinite(const CasNode* node) {
  if (node == nullptr || node->opcode != kOpIntegral || node->count != 4) CasRaiseError(kCasErrInternal);
}

int Below(const CasNode* a, const CasNode* b) { return CasBoundBelow(a, b); }

bool IsOddInteger(const CasNode* t) {
  if (t->opcode != kOpInteger) return false;
  CasNode* half = CasEvaluate(CasNewBinary(kOpProduct, CasCopyTree(t), CasNewHalf()));
  const bool odd = half->opcode != kOpInteger;
  CasFreeTree(half);
  return odd;
}

// Whether the pole c is the bound b: by value, so that 0 is the bound 0.
// typed or stored in a decimal command.
bool AtBound(const CasNode* c, const CasNode* b) {
  if (CasTreesEqual(c, b) != 0) return true;
  return CasIsSignedInfinity(b) == 0 && CasCompareValues(c, b) == kCasSignZero;
}

// Whether a series' most negative exponent shows a pole.
bool ShowsPole(const CasNode* e) { return e->opcode == kOpInteger && CasNumberIsNegative(e) != 0; }

// Whether a leading exponent e makes |f| grow at least as 1/|x - c|: a
// smaller growth, as of 1/t^(1/3) at 0, is integrable.
bool NotIntegrable(const CasNode* e) {
  if (CasIsRealNumber(e) == 0 || CasNumberIsNegative(e) == 0) return false;
  CasNode* minusOne = CasNewMinusOne();
  const bool steep = CasCompareValues(e, minusOne) != kCasSignPositive;
  CasFreeTree(minusOne);
  return steep;
}

// The series of f about c up to order 0: the term list, or null.
CasNode* SeriesTerms(const CasNode* f, const CasNode* x, const CasNode* c) {
  CasNode* node = CasNewSeriesNode(x, c, CasCopyTree(f), nullptr);
  CasNode* order = CasNewZero();
  if (CasIsLaurentPolynomialAt(f, x, c) != 0) {
    node = CasDropFirstOperand(node);
    node = CasSeriesOfPolynomial(node, order);
  } else {
    std::uint8_t flag = 0;
    node = CasSeriesExpand(node, order, &flag);
  }
  CasFreeTree(order);
  if (node->opcode != kOpTaylor || node->count < 4) {
    CasFreeTree(node);
    return nullptr;
  }
  CasNode* terms = CasCopyTree(CasFourthOperand(node));
  CasFreeTree(node);
  return terms;
}

// SeriesTerms where the series may run out of room, as about a radical
// pole of a product of many powers: then null, with outOfRoom set and what
// it took given back.
CasNode* SeriesTermsInRoom(const CasNode* f, const CasNode* x, const CasNode* c, bool* outOfRoom) {
  *outOfRoom = false;
  if (CasIsRealConstant(c) != 0) return SeriesTerms(f, x, c);
  if (CasErrorDepth() >= kCasErrorFrameSlots / 2) {
    *outOfRoom = true;
    return nullptr;
  }
  cas::PoolMark mark;
  CasNode* terms = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] { terms = SeriesTerms(f, x, c); });
  if (code == kCasOk) return terms;
  if (code != kCasErrMemory) CasRaiseError(code);
  mark.ReleaseNewBlocks();
  *outOfRoom = true;
  return nullptr;
}

}  // namespace

int CasIsRegularAt(const CasNode* f, const CasNode* x, const CasNode* c) {
  if (CasIsSignedInfinity(c) != 0 || CasTreeContains(x, c) != 0) return 0;
  if (CasErrorDepth() >= kCasErrorFrameSlots / 2) return 0;
  // A series the engine cannot take tells nothing; only a break passes.
  bool regular = false;
  cas::PoolMark mark;
  const CasErrorCode code = cas::RunGuarded([&] {
    CasNode* terms = SeriesTerms(f, x, c);
    if (terms != nullptr && terms->opcode == kOpList && terms->count > 0) {
      // The most negative exponent ends the list.
      const CasNode* exponent = CasLastOperand(terms)->u.links.first;
      regular = CasIsRealNumber(exponent) != 0 && CasNumberIsNegative(exponent) == 0;
    }
    CasFreeTree(terms);
  });
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code != kCasOk) {
    mark.ReleaseNewBlocks();
    return 0;
  }
  return regular ? 1 : 0;
}

int CasIsPlacedBound(const CasNode* bound) {
  if (CasIsPlusInfinity(bound) != 0 || CasIsMinusInfinity(bound) != 0) return 1;
  if (CasIsRealConstant(bound) != 0) return 1;
  return (bound->flags & kCasFlagConstant) != 0 && CasApproximatesToReal(bound) != 0 ? 1 : 0;
}

int CasIsOddOverSymmetricRange(const CasNode* node) {
  NeedDefinite(node);
  CasNode* sum = CasExpand(CasNewBinary(kOpSum, CasCopyTree(CasThirdOperand(node)), CasCopyTree(CasFourthOperand(node))));
  const bool symmetric = CasIsSmallInt(sum, 0) != 0;
  CasFreeTree(sum);
  return symmetric ? CasIsOddIn(node->u.links.first, CasSecondOperand(node)) : 0;
}

int CasIsOddIn(const CasNode* t, const CasNode* x) {
  if (t == nullptr) return 0;
  if (CasIsSmallInt(t, 0) != 0 || CasTreesEqual(t, x) != 0) return 1;
  if (CasIsLeaf(t) || t->opcode == kOpQualifiedName) return 0;
  switch (t->opcode) {
    case kOpSum:
      for (const CasNode* term : cas::OperandsOf(t))
        if (CasIsOddIn(term, x) == 0) return 0;
      return 1;
    case kOpProduct: {
      int odd = 0;
      for (const CasNode* factor : cas::OperandsOf(t)) {
        if (CasTreeContains(x, factor) == 0) continue;
        if (CasIsOddIn(factor, x) == 0) return 0;
        ++odd;
      }
      return odd % 2;
    }
    case kOpPower: {
      if (t->count != 2) CasRaiseError(kCasErrInternal);
      const CasNode* e = CasSecondOperand(t);
      return IsOddInteger(e) && CasNumberIsNegative(e) == 0 && CasIsOddIn(t->u.links.first, x) != 0 ? 1 : 0;
    }
    case kOpSin: case kOpTan: case kOpSinh: case kOpTanh:
      return t->count == 1 && CasIsOddIn(t->u.links.first, x) != 0 ? 1 : 0;
    default: return 0;
  }
}

namespace {

// The definite integral's range in ascending order, and whether its bounds
// were given the other way round.
struct OrderedRange {
  const CasNode* lo;
  const CasNode* hi;
  bool exchanged;
};

OrderedRange OrderOf(const CasNode* lower, const CasNode* upper) {
  const bool exchanged = CasIsPlusInfinity(lower) != 0 || CasIsMinusInfinity(upper) != 0 ||
                         (CasIsSignedInfinity(lower) == 0 && CasIsSignedInfinity(upper) == 0 &&
                          CasCompareValues(lower, upper) == kCasSignPositive);
  return exchanged ? OrderedRange{upper, lower, true} : OrderedRange{lower, upper, false};
}

// The integrand's denominator over a common denominator, fresh.
CasNode* DenominatorOf(const CasNode* node) {
  CasNode* numerator = nullptr;
  CasNode* denominator = nullptr;
  CasSplitNumDen(CasToCommonDenominator(CasCopyTree(node->u.links.first)), &numerator, &denominator);
  CasFreeTree(numerator);
  return denominator;
}

// The solutions for x of the integrand's denominator equal to zero; null
// when the denominator does not hold x.
CasNode* DenominatorZeros(const CasNode* node, const CasNode* x) {
  CasNode* denominator = DenominatorOf(node);
  if (CasTreeContains(x, denominator) == 0) {
    CasFreeTree(denominator);
    return nullptr;
  }
  return CasSolveForVariable(denominator, x);
}

// A constant built from numbers, pi and e by sums, products and rational
// powers (1 - sqrt(2), pi/2), whose signs guaranteed bounds tell. Not
// acosh(1 + 10^-13): its argument rounds to 1 in 13 digits, and so the
// bounds miss it.
bool IsRadicalConstant(const CasNode* t) {
  if (CasIsRealConstant(t) != 0) return true;
  if (t->opcode == kOpSum || t->opcode == kOpProduct || t->opcode == kOpNegate || t->opcode == kOpSqrt) {
    for (const CasNode* operand : cas::OperandsOf(t))
      if (!IsRadicalConstant(operand)) return false;
    return true;
  }
  return t->opcode == kOpPower && t->count == 2 && IsRadicalConstant(t->u.links.first) &&
         CasIsRealNumber(CasSecondOperand(t)) != 0;
}

// Whether the pole c has a place on the real line: a real constant, or a
// real radical (sqrt(2), which the series reads as well).
bool IsPlacedPole(const CasNode* c) {
  return CasIsRealConstant(c) != 0 || (IsRadicalConstant(c) && CasApproximatesToReal(c) != 0);
}

// Whether the pole c may lie in [lo, hi], bounds included. A decimal c,
// from the root finder, counts unless it lies clearly outside: its last
// digits may fall on either side of a bound.
bool MayLieIn(const CasNode* c, const CasNode* lo, const CasNode* hi) {
  if (c->opcode != kOpReal) return Below(c, lo) == 0 && Below(hi, c) == 0;
  const double v = CasBoundDouble(c);
  const double doubt = 1e-7 * std::fmax(1.0, std::fabs(v));
  return !(v < CasBoundDouble(lo) - doubt) && !(v > CasBoundDouble(hi) + doubt);
}

// Whether x = c is a solution placing a pole at c.
bool IsPoleAt(const CasNode* solution, const CasNode* x) {
  return solution->opcode == kOpEqual && solution->count == 2 && CasTreesEqual(solution->u.links.first, x) != 0;
}

// The sign of a series coefficient: of a real number, or of a constant
// with a real value (the coefficient at sqrt(2) holds sqrt(2)) where its
// guaranteed bounds tell; else 0.
int CoefficientSign(const CasNode* coefficient) {
  if (CasIsRealNumber(coefficient) != 0) {
    if (CasIsZero(coefficient) != 0) return 0;
    return CasNumberIsNegative(coefficient) != 0 ? -1 : 1;
  }
  if ((coefficient->flags & kCasFlagConstant) == 0) return 0;
  // Guaranteed bounds only: at acosh(1 + 10^-13) the 13-digit value of the
  // numerator had the wrong sign.
  CasBounds bounds{};
  if (!CasValueBounds(coefficient, &bounds)) return 0;
  const int sign = CasBoundsSign(bounds);
  return sign == kCasSignPositive ? 1 : sign == kCasSignNegative ? -1 : 0;
}

// The divergence at one pole, and whether f takes both signs beside it: a
// pole of odd order inside the range. unread: the pole lies inside the
// range (bounds included) but its series gave no leading term.
struct PoleReading {
  int sign = 0;
  bool bothSigns = false;
  bool unread = false;
};

// The polynomial u of a solution the solver left unsolved (u = 0, as t^3
// - 3t + 1 = 0), fresh; null for anything else.
CasNode* UnsolvedPolynomial(const CasNode* solution) {
  if (solution->opcode != kOpEqual || solution->count != 2) return nullptr;
  if (CasIsZero(CasSecondOperand(solution)) != 0) return CasCopyTree(solution->u.links.first);
  return CasEvaluate(CasMakeDifference(CasCopyTree(solution->u.links.first), CasCopyTree(CasSecondOperand(solution))));
}

// The real zeros {x = r} of u by the root finder, or null. A break passes.
CasNode* RootFinderZeros(const CasNode* u, const CasNode* x) {
  CasNode* zeros = CasNumericRealZeros(u, x);
  if (zeros != nullptr && zeros->opcode != kOpList) {
    CasFreeTree(zeros);
    CasRaiseError(kCasErrBreak);
  }
  return zeros;
}

// The places of all the poles the solutions give, by value: placed ones,
// and the root finder's zeros of unsolved ones. A break passes.
std::vector<double> PolePlaces(const CasNode* solutions, const CasNode* x) {
  std::vector<double> places;
  if (solutions->opcode != kOpList) return places;
  for (const CasNode* s : cas::OperandsOf(solutions)) {
    if (IsPoleAt(s, x)) {
      if (IsPlacedPole(CasSecondOperand(s))) places.push_back(CasBoundDouble(CasSecondOperand(s)));
      continue;
    }
    CasNode* u = UnsolvedPolynomial(s);
    CasNode* zeros = u != nullptr ? RootFinderZeros(u, x) : nullptr;
    if (zeros != nullptr)
      for (const CasNode* z : cas::OperandsOf(zeros))
        if (IsPoleAt(z, x)) places.push_back(CasBoundDouble(CasSecondOperand(z)));
    CasFreeTree(zeros);
    CasFreeTree(u);
  }
  return places;
}

// f beside a pole: its sign and the least and most of |f|, from guaranteed
// bounds; false where they do not tell the sign. A break passes.
struct Side {
  int sign = 0;
  long double least = 0;
  long double most = 0;
};

bool SideAt(const CasNode* f, const CasNode* x, double place, Side* side) {
  CasBounds bounds{};
  if (!CasProvenBoundsAtPlace(f, x, place, &bounds)) return false;
  const int sign = CasBoundsSign(bounds);
  if (sign != kCasSignPositive && sign != kCasSignNegative) return false;
  side->sign = sign;
  side->least = std::fmin(std::fabs(bounds.low), std::fabs(bounds.high));
  side->most = std::fmax(std::fabs(bounds.low), std::fabs(bounds.high));
  return true;
}

// The pole near r read from f's sign on either side, told by guaranteed
// bounds: 1E-6 out, or a quarter of the way to the nearest other pole (two
// simple poles 2.4E-7 apart read as one of even order from outside the
// pair). Where u is given, its own sign change across shows a zero of it
// there. Unread where either is not told, where another pole cannot be
// told apart from r, or where the reading reaches past a bound. The signs
// must hold at a hundredth and a ten-thousandth of that distance too, with
// |f| growing at least tenfold at each: else a large regular part, or a
// numerator zero beside r, may be what the signs show. A break passes.
PoleReading SignsBeside(const CasNode* f, const CasNode* x, double r, const CasNode* u, const CasNode* lo,
                        const CasNode* hi, const std::vector<double>& places) {
  PoleReading reading;
  reading.unread = true;
  const double scale = std::fmax(1.0, std::fabs(r));
  double step = 1e-6 * scale;
  int same = 0;
  for (const double q : places) {
    if (std::fabs(q - r) <= 1e-10 * scale) ++same;
    else step = std::fmin(step, std::fabs(q - r) / 4);
  }
  if (same > 1 || !(CasBoundDouble(lo) < r - step && r + step < CasBoundDouble(hi))) return reading;
  if (u != nullptr) {
    const int below = CasProvenSignAtPlace(u, x, r - step);
    const int above = CasProvenSignAtPlace(u, x, r + step);
    const auto told = [](int s) { return s == kCasSignPositive || s == kCasSignNegative; };
    if (!told(below) || !told(above) || below == above) return reading;
  }
  Side farBelow;
  Side farAbove;
  if (!SideAt(f, x, r - step, &farBelow) || !SideAt(f, x, r + step, &farAbove)) return reading;
  for (int k = 0; k < 2; ++k) {
    step /= 100;
    Side below;
    Side above;
    if (!SideAt(f, x, r - step, &below) || !SideAt(f, x, r + step, &above)) return reading;
    if (below.sign != farBelow.sign || above.sign != farAbove.sign) return reading;
    if (below.least < 10 * farBelow.most || above.least < 10 * farAbove.most) return reading;
    farBelow = below;
    farAbove = above;
  }
  reading.unread = false;
  if (farBelow.sign != farAbove.sign) reading.bothSigns = true;
  else reading.sign = farBelow.sign == kCasSignPositive ? 1 : -1;
  return reading;
}

// Whether the root finder's zero r of u, just past a bound of [lo, hi],
// is proven to lie outside: u changes sign between the bound and the place
// as far again past r, so the zero is between them.
bool ProvenOutside(const CasNode* u, const CasNode* x, double r, const CasNode* lo, const CasNode* hi) {
  const bool below = r < CasBoundDouble(lo);
  if (!below && !(r > CasBoundDouble(hi))) return false;
  const CasNode* bound = below ? lo : hi;
  const int atBound = CasProvenSignAt(u, x, bound);
  const int past = CasProvenSignAtPlace(u, x, r - (CasBoundDouble(bound) - r));
  const auto told = [](int s) { return s == kCasSignPositive || s == kCasSignNegative; };
  return told(atBound) && told(past) && atBound != past;
}

// The poles at the zeros of a solution the solver left unsolved (t^3 - 3t
// + 1 = 0), placed by the root finder: each read from f's sign on either
// side 1E-6 out, where guaranteed bounds show the solution's own sign
// change across and tell f's sign. Unread where a zero in the range cannot
// be placed so, or lies at a bound. A break passes.
PoleReading ReadUnsolved(const CasNode* node, const CasNode* solution, const CasNode* lo, const CasNode* hi,
                         const std::vector<double>& places) {
  PoleReading unread;
  unread.unread = true;
  const CasNode* x = CasSecondOperand(node);
  CasNode* u = UnsolvedPolynomial(solution);
  CasNode* zeros = u != nullptr ? RootFinderZeros(u, x) : nullptr;
  if (zeros == nullptr) {
    CasFreeTree(u);
    return unread;
  }
  PoleReading reading;
  for (const CasNode* z : cas::OperandsOf(zeros)) {
    if (!IsPoleAt(z, x) || CasIsRealConstant(CasSecondOperand(z)) == 0) {
      reading = unread;
      break;
    }
    if (!MayLieIn(CasSecondOperand(z), lo, hi) || ProvenOutside(u, x, CasBoundDouble(CasSecondOperand(z)), lo, hi))
      continue;
    const PoleReading one =
        SignsBeside(node->u.links.first, x, CasBoundDouble(CasSecondOperand(z)), u, lo, hi, places);
    if (one.unread) {
      reading = unread;
      break;
    }
    if (one.bothSigns || (reading.sign != 0 && reading.sign != one.sign)) reading.bothSigns = true;
    if (one.sign != 0) reading.sign = one.sign;
  }
  CasFreeTree(zeros);
  CasFreeTree(u);
  if (reading.bothSigns) reading.sign = 0;
  return reading;
}

PoleReading ReadPole(const CasNode* node, const CasNode* solution, const CasNode* lower, const CasNode* upper,
                     const std::vector<double>& places) {
  const CasNode* x = CasSecondOperand(node);
  if (!IsPoleAt(solution, x)) return ReadUnsolved(node, solution, lower, upper, places);
  const CasNode* c = CasSecondOperand(solution);
  if (!IsPlacedPole(c) || !MayLieIn(c, lower, upper)) return {};
  bool outOfRoom = false;
  CasNode* terms = SeriesTermsInRoom(node->u.links.first, x, c, &outOfRoom);
  if (outOfRoom) {
    if (AtBound(c, lower) || AtBound(c, upper)) {
      PoleReading none;
      none.unread = true;
      return none;
    }
    return SignsBeside(node->u.links.first, x, CasBoundDouble(c), nullptr, lower, upper, places);
  }
  if (terms == nullptr || terms->opcode != kOpList || terms->count == 0) {
    CasFreeTree(terms);
    PoleReading none;
    none.unread = true;
    return none;
  }
  // The most negative exponent ends the list.
  const CasNode* last = CasLastOperand(terms);
  const CasNode* exponent = last->u.links.first;
  const CasNode* coefficient = CasSecondOperand(last);
  PoleReading reading;
  // About a decimal pole the series shows none.
  if (!ShowsPole(exponent) && c->opcode == kOpReal) reading.unread = true;
  if (ShowsPole(exponent)) {
    const int sigma = CoefficientSign(coefficient);
    if (sigma == 0) reading.unread = true;
    else if (!IsOddInteger(exponent)) reading.sign = sigma;
    else if (AtBound(c, lower)) reading.sign = sigma;
    else if (AtBound(c, upper)) reading.sign = -sigma;
    else reading.bothSigns = true;
  }
  CasFreeTree(terms);
  return reading;
}

}  // namespace

int CasPoleSignAt(const CasNode* node, const CasNode* solution, const CasNode* lower, const CasNode* upper) {
  return ReadPole(node, solution, lower, upper, {}).sign;
}

int CasPoleDivergenceSign(const CasNode* node) {
  NeedDefinite(node);
  const CasNode* lower = CasThirdOperand(node);
  const CasNode* upper = CasFourthOperand(node);
  if (CasIsPlacedBound(lower) == 0 || CasIsPlacedBound(upper) == 0) return 0;
  // Read over the ordered range; exchanged bounds negate the divergence.
  const auto [lo, hi, exchanged] = OrderOf(lower, upper);
  CasNode* solutions = DenominatorZeros(node, CasSecondOperand(node));
  if (solutions == nullptr) return 0;
  if (solutions->opcode == kOpError) {
    const bool none = CasErrorNodeHasCode(solutions, kCasErrNoSolution) != 0;
    CasFreeTree(solutions);
    return none ? 0 : 2;
  }
  // Every pole in the range counts, whatever order the solver lists them
  // in: a pole inside where f takes both signs leaves no one infinity (the
  // pole at a bound of 1/((t+3)t) from -3 to 15 gave -infinity), nor does
  // one of another sign, nor one whose series gives no sign.
  int s = 0;
  if (solutions->opcode == kOpList) {
    const std::vector<double> places = PolePlaces(solutions, CasSecondOperand(node));
    for (const CasNode* solution : cas::OperandsOf(solutions)) {
      const PoleReading t = ReadPole(node, solution, lo, hi, places);
      if (t.bothSigns || t.unread || (t.sign != 0 && s != 0 && t.sign != s)) {
        s = 0;
        break;
      }
      if (t.sign != 0) s = t.sign;
    }
  }
  CasFreeTree(solutions);
  return exchanged ? -s : s;
}

namespace {

// Members of a periodic family read by their series, at most: a range of
// many periods holds one within the first few where it holds any.
constexpr int kFamilyMembersRead = 12;

// How far inside a bound a factor's sign is read: beyond the 13-digit
// values' reach, within which a member at the bound is not placed.
constexpr double kJustInside = 2e-9;

// Whether a factor of the denominator (only read) of odd order is proven
// to vanish just inside the range beside the bound: its sign at the exact
// bound is told and differs from its sign a hair inside (inward: 1 above
// the lower bound, -1 below the upper). A member of a family 10^-13 inside
// a bound has the bound's 13-digit value (cos(x) = -1/2 + 10^-14 at 2pi/3
// - 1.2E-14), so no comparison of values places it. A break passes.
bool FactorVanishesJustInside(const CasNode* denominator, const CasNode* x, const CasNode* bound, int inward) {
  const double b = CasBoundDouble(bound);
  if (!std::isfinite(b)) return false;
  const double place = b + inward * kJustInside * std::fmax(1.0, std::fabs(b));
  const auto told = [](int s) { return s == kCasSignPositive || s == kCasSignNegative; };
  const auto changes = [&](const CasNode* u) {
    if (CasTreeContains(x, u) == 0) return false;
    const int at = CasProvenSignAt(u, x, bound);
    if (!told(at)) return false;
    const int in = CasProvenSignAtPlace(u, x, place);
    return told(in) && at != in;
  };
  if (denominator->opcode != kOpProduct) return changes(denominator);
  for (const CasNode* factor : cas::OperandsOf(denominator))
    if (changes(factor)) return true;
  return false;
}

// Whether the order of a and b is left to their 13-digit values, which
// lie within the rounding of each other: their exact values are not told
// apart.
bool Untold(const CasNode* a, const CasNode* b) {
  const double x = CasBoundDouble(a);
  const double y = CasBoundDouble(b);
  if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x - y) > 1e-9 * std::fmax(std::fabs(x), std::fabs(y)))
    return false;
  const int order = CasCompareValues(a, b);
  return order != kCasSignNegative && order != kCasSignPositive && order != kCasSignZero;
}

// Whether a member of the periodic family x = v(constn) (the solution,
// only read) inside the range is a pole of odd order of f, by its series
// there. Two such families 10^-13 apart (sin(x) = 1/2 and sin(x) = 1/2 +
// 10^-13) look like one pole of even order to f's values; the series at
// pi/6 shows the simple pole. A member that shares a bound's 13-digit
// value counts where a factor of the denominator is seen to vanish just
// inside that bound. A break passes.
bool OddFamilyMemberInside(const CasNode* node, const CasNode* solution, const CasNode* denominator,
                           const CasNode* lo, const CasNode* hi) {
  CasNode* const one[] = {CasCopyTree(solution)};
  CasNode* members = CasPointsInRange(CasNewNodeOver(kOpList, one), lo, hi);
  if (members == nullptr) return false;
  if (members->opcode != kOpList) {
    const bool interrupted = CasErrorNodeHasCode(members, kCasErrBreak) != 0;
    CasFreeTree(members);
    if (interrupted) CasRaiseError(kCasErrBreak);
    return false;
  }
  const CasNode* x = CasSecondOperand(node);
  bool odd = false;
  int read = 0;
  for (const CasNode* m : cas::OperandsOf(members)) {
    if (odd || read >= kFamilyMembersRead) break;
    // Strictly inside, or proven just inside a bound whose value it
    // shares: one at a bound is read from f's values. So is one whose
    // order against a bound neither exact values nor 13-digit ones tell:
    // sin^-1(1/2 + 10^-14) has no tight bounds, and its 13-digit value
    // fell a unit below pi/6, inside a range ending there.
    const bool pastLow = Below(lo, m) == 0 || Untold(lo, m);
    const bool pastHigh = !pastLow && (Below(m, hi) == 0 || Untold(m, hi));
    if ((pastLow || pastHigh) && !FactorVanishesJustInside(denominator, x, pastLow ? lo : hi, pastLow ? 1 : -1))
      continue;
    ++read;
    bool outOfRoom = false;
    CasNode* terms = SeriesTermsInRoom(node->u.links.first, x, m, &outOfRoom);
    if (terms != nullptr && terms->opcode == kOpList && terms->count > 0) {
      const CasNode* exponent = CasLastOperand(terms)->u.links.first;
      odd = ShowsPole(exponent) && IsOddInteger(exponent);
    }
    CasFreeTree(terms);
  }
  CasFreeTree(members);
  return odd;
}

// CasHasInteriorPole, counting only the poles whose series show an odd
// order where oddOnly is set.
int InteriorPole(const CasNode* node, bool oddOnly) {
  NeedDefinite(node);
  const CasNode* lower = CasThirdOperand(node);
  const CasNode* upper = CasFourthOperand(node);
  if (CasIsPlacedBound(lower) == 0 || CasIsPlacedBound(upper) == 0) return 0;
  const auto [lo, hi, exchanged] = OrderOf(lower, upper);
  const CasNode* x = CasSecondOperand(node);
  CasNode* denominator = DenominatorOf(node);
  if (CasTreeContains(x, denominator) == 0) {
    CasFreeTree(denominator);
    return 0;
  }
  CasNode* solutions = CasSolveForVariable(CasCopyTree(denominator), x);
  int found = 0;
  bool unread = false;
  const std::vector<double> places = PolePlaces(solutions, x);
  for (const CasNode* s : solutions->opcode == kOpList ? cas::OperandsOf(solutions) : std::vector<const CasNode*>{}) {
    // An unsolved pole that cannot be read is left out, and the others
    // decide: never one infinity beside it.
    if (!IsPoleAt(s, x)) {
      const PoleReading unsolved = ReadUnsolved(node, s, lo, hi, places);
      if (unsolved.bothSigns || (!oddOnly && unsolved.sign != 0)) found = 1;
      continue;
    }
    const CasNode* c = CasSecondOperand(s);
    // Only a pole of odd order counts from a family: f's sign beside one
    // of even order is read from its values elsewhere.
    if (CasTreeHasOpcode(c, kOpConstn) != 0) {
      if (OddFamilyMemberInside(node, s, denominator, lo, hi)) found = 1;
      continue;
    }
    if (!IsPlacedPole(c) || !MayLieIn(c, lo, hi)) continue;
    if (AtBound(c, lo) || AtBound(c, hi)) continue;
    bool outOfRoom = false;
    CasNode* terms = SeriesTermsInRoom(node->u.links.first, x, c, &outOfRoom);
    if (outOfRoom) {
      const PoleReading beside = SignsBeside(node->u.links.first, x, CasBoundDouble(c), nullptr, lo, hi, places);
      if (beside.bothSigns || (!oddOnly && beside.sign != 0)) found = 1;
      else unread = true;
      continue;
    }
    if (terms != nullptr && terms->opcode == kOpList && terms->count > 0) {
      const CasNode* exponent = CasLastOperand(terms)->u.links.first;
      if (NotIntegrable(exponent) && (!oddOnly || IsOddInteger(exponent))) found = 1;
      else if (!ShowsPole(exponent) && c->opcode == kOpReal) unread = true;
    } else {
      // A pole the series cannot read may be one of even order beside
      // others of its sign: the reading beside the poles judges them all.
      unread = true;
    }
    CasFreeTree(terms);
  }
  CasFreeTree(solutions);
  CasFreeTree(denominator);
  return unread ? 0 : found;
}

}  // namespace

int CasHasInteriorPole(const CasNode* node) { return InteriorPole(node, false); }

int CasHasOddInteriorPole(const CasNode* node) { return InteriorPole(node, true); }

CasNode* CasSignBesideEvenPoles(const CasNode* f, const CasNode* x, CasNode** bases) {
  // Without a pole: no x in the denominator but under e's powers (e^-t
  // - 1 + t), nor under a tangent.
  const auto never0 = [&](const CasNode* d) {
    return CasTreeContains(x, d) == 0 || d->opcode == kOpExp ||
           (d->opcode == kOpPower && d->count == 2 && d->u.links.first->opcode == kOpE);
  };
  const auto tame = [&](const CasNode* g) {
    CasNode* numerator = nullptr;
    CasNode* denominator = nullptr;
    CasSplitNumDen(CasToCommonDenominator(CasCopyTree(g)), &numerator, &denominator);
    CasNode* cosines = CasNewIntegerFromInt(1);
    CasCollectTanCosines(g, &cosines);
    bool none = CasTreeContains(x, cosines) == 0;
    if (denominator->opcode == kOpProduct) {
      for (const CasNode* d : cas::OperandsOf(denominator)) none = none && never0(d);
    } else {
      none = none && never0(denominator);
    }
    CasFreeTree(cosines);
    CasFreeTree(numerator);
    CasFreeTree(denominator);
    return none;
  };
  bool poles = false;
  bool all = true;
  CasNode* rest = CasNewIntegerFromInt(1);
  CasNode* zeros = CasNewIntegerFromInt(1);
  const auto take = [&](const CasNode* g) {
    if (g->opcode == kOpPower && g->count == 2 && CasTreeContains(x, g) != 0) {
      const CasNode* exponent = CasSecondOperand(g);
      if (exponent->opcode == kOpInteger && CasNumberIsNegative(exponent) != 0 && !IsOddInteger(exponent) &&
          tame(g->u.links.first)) {
        poles = true;
        zeros = CasMakeProduct(zeros, CasCopyTree(g->u.links.first));
        return;
      }
    }
    if (CasTreeContains(x, g) != 0 && !tame(g)) all = false;
    rest = CasMakeProduct(rest, CasCopyTree(g));
  };
  if (f->opcode == kOpProduct) {
    for (const CasNode* g : cas::OperandsOf(f)) take(g);
  } else {
    take(f);
  }
  if (all && poles) {
    if (bases != nullptr) *bases = zeros;
    else CasFreeTree(zeros);
    return rest;
  }
  CasFreeTree(zeros);
  CasFreeTree(rest);
  return nullptr;
}

double CasValueNear(const CasNode* f, const CasNode* x, double at) {
  double v = std::nan("");
  const CasErrorCode code = cas::RunGuarded([&] {
    BcdReal r;
    BcdFromDouble(at, r);
    CasNode* point = CasNewRealLeaf(r);
    CasNode* a = CasApproximate(CasSubstituteFreeAndEval(CasCopyTree(f), x, point));
    CasFreeTree(point);
    if (a->opcode == kOpReal) v = BcdToDouble(a->u.real);
    CasFreeTree(a);
  });
  // A break is the user's, not a point without a value.
  if (code == kCasErrBreak) CasRaiseError(code);
  return code == kCasOk ? v : std::nan("");
}

namespace {

// The sign of f beside c on one side (-1 below, 1 above) when it grows there
// at least as 1/|x - c| does, so that no integral reaches c; else 0.
// A growth factor within this share of the step's own factor counts as
// of order 1 or more.
constexpr double kWholeOrder = 0.99;
// Poles closer than this share of their place are not read beside.
constexpr double kNearestReadable = 1e-9;

int PoleSideSign(const CasNode* f, const CasNode* x, double c, int side, double room = HUGE_VAL) {
  // Read short of the next pole on that side: beside a pair of poles
  // 4E-6 apart the readings stepped over the other one and saw a pole of
  // twice the order, one sign on both sides, where f changes sign between.
  // A tenth of the way: half way is the bottom of the dip between them,
  // where f is flat.
  const double scale = std::fmin(std::fmax(1.0, std::fabs(c)), room / 10 / 1e-5);
  // Read again farther out where a point has no value: 1E-7 past a pole
  // of 1/(cos(u)-1) the 13-digit cosine is 1 (a division by 0), and the
  // pole was missed. Over a tenfold step 1/|x - c| grows tenfold and an
  // integrable |x - c|^(-1/2) about threefold.
  // The growth must already show farther out: where two poles cancel, as in
  // tan(t) + 1/(t - pi/2), f tends to 0 and only the rounding of the two
  // huge terms grows close in. Only twofold: a large smooth term beside the
  // pole (2/cos(2t) + t near 1215 degrees) flattens the growth out there.
  struct Reading {
    double step, closer, growth, farGrowth;
  };
  for (const Reading r : {Reading{1e-5, 1e-2, 50, 2}, Reading{1e-3, 1e-2, 50, 2}, Reading{1e-2, 1e-1, 5, 2}}) {
    if (r.step * scale > room / 10) break;
    const double near = CasValueNear(f, x, c + side * r.step * scale);
    const double nearer = CasValueNear(f, x, c + side * r.step * r.closer * scale);
    if (std::isnan(near) || std::isnan(nearer)) continue;
    if (near == 0 || std::fabs(nearer) < r.growth * std::fabs(near) || (near > 0) != (nearer > 0)) return 0;
    const double far = r.step / r.closer * scale < room ? CasValueNear(f, x, c + side * r.step / r.closer * scale)
                                                         : std::nan("");
    if (!std::isnan(far) && std::fabs(near) < r.farGrowth * std::fabs(far)) return 0;
    // The order of the growth, read once more closer in: 1/|x - c| grows by
    // the whole step's factor, an integrable |x - c|^(-9/10) by 63 of 100.
    // Closer in a smooth term beside the pole counts for less, so the
    // larger of the two factors is taken.
    const double nearest = CasValueNear(f, x, c + side * r.step * r.closer * r.closer * scale);
    if (!std::isnan(nearest) && std::fabs(nearest) >= std::fabs(nearer) &&
        std::fmax(std::fabs(nearer / near), std::fabs(nearest / nearer)) < kWholeOrder / r.closer)
      return 0;
    return nearer > 0 ? 1 : -1;
  }
  return 0;
}

// The sign code of the bases beside a zero of theirs at c, on one side:
// told by guaranteed bounds of the exact value, else by its 13-digit value
// where that grows as a simple zero does, twice as far out twice as large
// (cosh(t) has only wide bounds; its 13-digit noise near a zero of
// cosh(t) - 1 - 10^-13 reads any sign). kCasSignUnknown where neither tells.
int BaseSignBeside(const CasNode* bases, const CasNode* x, double c, double step) {
  const int proven = CasProvenSignAtPlace(bases, x, c + step);
  if (proven == kCasSignPositive || proven == kCasSignNegative) return proven;
  const double near = CasValueNear(bases, x, c + step);
  const double far = CasValueNear(bases, x, c + 2 * step);
  if (std::isnan(near) || std::isnan(far) || near == 0 || (near > 0) != (far > 0)) return kCasSignUnknown;
  const double ratio = far / near;
  if (ratio < 1.5 || ratio > 2.5) return kCasSignUnknown;
  return near > 0 ? kCasSignPositive : kCasSignNegative;
}

// The sign of f at c where every pole of f is of even order: the sign of
// the factors without a pole (signPart) at c, where the poles' bases have
// a zero within room of c and signPart keeps one sign over that room, the
// latter told by guaranteed bounds of the exact values. f grows as
// signPart(c)/g^2 there on both sides, however close the next pole;
// reading f beside c falls on the 13-digit cancellation of g. 0 where
// either is not so, as where 13 digits placed c farther from the zero than
// room.
int EvenPoleSign(const CasNode* signPart, const CasNode* bases, const CasNode* x, double c, double room) {
  const auto told = [](int s) { return s == kCasSignPositive || s == kCasSignNegative; };
  const int below = BaseSignBeside(bases, x, c, -room);
  const int above = BaseSignBeside(bases, x, c, room);
  if (!told(below) || !told(above) || below == above) return 0;
  int sign = kCasSignZero;
  for (const double k : {-1.0, -0.5, 0.0, 0.5, 1.0}) {
    const int s = CasProvenSignAtPlace(signPart, x, c + k * room);
    if (!told(s) || (sign != kCasSignZero && s != sign)) return 0;
    sign = s;
  }
  return sign == kCasSignPositive ? 1 : -1;
}

}  // namespace

int CasInteriorPoleDivergence(const CasNode* node, const CasNode* points) {
  NeedDefinite(node);
  if (points == nullptr || points->opcode != kOpList) return 0;
  const CasNode* f = node->u.links.first;
  const CasNode* x = CasSecondOperand(node);
  const double a = CasBoundDouble(CasThirdOperand(node));
  const double b = CasBoundDouble(CasFourthOperand(node));
  if (std::isnan(a) || std::isnan(b)) return 0;
  const double lo = std::fmin(a, b);
  const double hi = std::fmax(a, b);
  int sign = 0;
  bool mixed = false;
  bool unreadable = false;
  const auto add = [&](int s) {
    if (s == 0) return;
    if (sign != 0 && s != sign) mixed = true;
    sign = s;
  };
  const bool ascending = a < b || (a == b && CasBoundBelow(CasFourthOperand(node), CasThirdOperand(node)) == 0);
  const CasNode* low = ascending ? CasThirdOperand(node) : CasFourthOperand(node);
  const CasNode* high = ascending ? CasFourthOperand(node) : CasThirdOperand(node);
  std::vector<double> places;
  for (const CasNode* p : cas::OperandsOf(points)) places.push_back(CasBoundDouble(p));
  // Across a pole of even order f keeps its sign; half way to a
  // neighbour it may have changed sign at a zero of its own.
  CasNode* bases = nullptr;
  CasNode* signPart = CasSignBesideEvenPoles(f, x, &bases);
  const bool keepsSign = signPart != nullptr;
  for (const CasNode* p : cas::OperandsOf(points)) {
    const double c = CasBoundDouble(p);
    if (std::isnan(c) || std::isinf(c) || CasBoundBelow(p, low) != 0 || CasBoundBelow(high, p) != 0) continue;
    // The room to the nearest other point on each side.
    double below = HUGE_VAL;
    double above = HUGE_VAL;
    for (const double q : places) {
      // The same point found twice, in its last digits.
      if (std::isnan(q) || std::fabs(q - c) <= 1e-12 * std::fmax(1.0, std::fabs(c))) continue;
      if (q < c) below = std::fmin(below, c - q);
      if (q > c) above = std::fmin(above, q - c);
    }
    // Inside by the exact values: a pole 10^-15 inside a bound has the
    // bound's 13-digit value. A pole at a bound is read from inside the
    // range only (sec(2t) from -pi/4 to -1 showed 16.5).
    // Between two poles closer than 13 digits can follow f's growth, f
    // keeps the sign it has half way ((t^3 - 2)^2 - 10^-18 showed infinity,
    // read from outside the pair only); no value there leaves it unknown.
    const double readable = kNearestReadable * std::fmax(1.0, std::fabs(c));
    if (keepsSign) {
      // Within the range, and narrower than a pair of poles, which shows
      // no sign change of the bases across it. Poles found twice in the
      // noise of their 13 digits, or close neighbours, need no room of
      // their own: any pole within it has signPart's sign.
      const double inside = std::fmin(c - lo, hi - c);
      int s = 0;
      for (double room = 1e-5 * std::fmax(1.0, std::fabs(c)); s == 0 && room >= readable; room /= 10)
        if (room < inside) s = EvenPoleSign(signPart, bases, x, c, room);
      if (s != 0) {
        add(s);
        continue;
      }
    }
    const auto halfWay = [&](int s, double room) {
      const double half = CasValueNear(f, x, c + s * room / 2);
      if (std::isnan(half) || half == 0) unreadable = true;
      else add(half > 0 ? 1 : -1);
    };
    // The sign beside c on one side, 0 where none was read.
    const auto side = [&](int s, double room) {
      if (room < readable) {
        halfWay(s, room);
        return 0;
      }
      const int read = PoleSideSign(f, x, c, s, room);
      add(read);
      return read;
    };
    const bool fromBelow = CasBoundBelow(low, p) != 0;
    const bool fromAbove = CasBoundBelow(p, high) != 0;
    const int beneath = fromBelow ? side(-1, below) : 0;
    const int over = fromAbove ? side(1, above) : 0;
    // A pole grows on both sides. Toward a close neighbour the readings
    // miss the growth: they fall on f's 13-digit cancellation (cosh(t) - 1
    // - 10^-10 at 1E-5 reads 0 or noise) or bend with the dip between the
    // two (2 - 2cos(t) - 10^-7); f keeps the sign it has half way there,
    // the other one across a pair of simple poles.
    // Across a pole of even order the sign read holds on the other side
    // too, where the factors without a pole agree with it at c (read 1E-5
    // out it may lie past a zero of theirs).
    const int read = beneath != 0 ? beneath : over;
    bool even = false;
    if (keepsSign && read != 0) {
      const double at = CasValueNear(signPart, x, c);
      even = !std::isnan(at) && at != 0 && (at > 0) == (read > 0);
    }
    if (!even && beneath == 0 && over != 0 && fromBelow && std::isfinite(below)) halfWay(-1, below);
    if (!even && over == 0 && beneath != 0 && fromAbove && std::isfinite(above)) halfWay(1, above);
  }
  CasFreeTree(signPart);
  CasFreeTree(bases);
  if (mixed) return 2;
  if (unreadable) return 3;
  if (sign == 0) return 0;
  // A pole at a bound diverges too, from inside the range only: of another
  // sign than those inside, the integral has no value (cos/sin^2 from -198
  // to 0 degrees, -infinity at -180 and +infinity at 0).
  if (!std::isinf(lo)) add(PoleSideSign(f, x, lo, 1));
  if (!std::isinf(hi)) add(PoleSideSign(f, x, hi, -1));
  if (mixed) return 2;
  return ascending ? sign : -sign;
}

int CasPoleDivergenceInRange(const CasNode* node) {
  NeedDefinite(node);
  if (CasIsPlacedBound(CasThirdOperand(node)) == 0 || CasIsPlacedBound(CasFourthOperand(node)) == 0) return 0;
  const CasNode* f = node->u.links.first;
  CasNode* points = CasSingularPoints(node, f);
  const int sign = points != nullptr && points->opcode == kOpList ? CasInteriorPoleDivergence(node, points) : 0;
  CasFreeTree(points);
  return sign;
}
