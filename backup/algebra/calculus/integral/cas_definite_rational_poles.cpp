// Divergence of a definite integral of a rational integrand, decided by
// exact algebra on its numerator and denominator: the real roots of the
// denominator's square-free factors isolated between the bounds, each
// pole's order its multiplicity once the common factors are cancelled, and
// the sign beside it the exact sign of the rest of f there. Values of f
// read near a pole cannot tell a simple pole under a large constant (10^6
// + 1/(t^3 - 3t + 1)), a numerator zero 1E-11 from a triple pole, or two
// poles 1E-12 apart.

#include <cmath>
#include <optional>
#include <set>

#include "backup/algebra/calculus/integral/cas_definite_integral.h"
#include "backup/algebra/calculus/shared/cas_exact_number.h"
#include "backup/algebra/calculus/shared/cas_exact_poly.h"
#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/approx/cas_value_bounds.h"

namespace rational_poles {
namespace {

using cas::exact::Int;
using cas::exact::Poly;
using cas::exact::Rat;

// f as num / den.
struct Quotient {
  Poly num;
  Poly den;
};

std::optional<Rat> NumberOf(const CasNode* t) { return cas::exact::RationalOfLeaf(t); }

Quotient Times(const Quotient& a, const Quotient& b) {
  return {cas::exact::Mul(a.num, b.num), cas::exact::Mul(a.den, b.den)};
}

// f read as a quotient of polynomials in x with rational coefficients;
// nothing for any other form (a radical, pi, a function of x).
std::optional<Quotient> Read(const CasNode* t, const CasNode* x) {
  if (CasTreesEqual(t, x) != 0) return Quotient{{Int(0), Int(1)}, {Int(1)}};
  if (const std::optional<Rat> r = NumberOf(t)) return Quotient{cas::exact::Constant(r->num), {r->den}};
  switch (t->opcode) {
    case kOpSum: {
      Quotient sum{{}, {Int(1)}};
      for (const CasNode* term : cas::OperandsOf(t)) {
        const std::optional<Quotient> q = Read(term, x);
        if (!q) return std::nullopt;
        sum = {cas::exact::Add(cas::exact::Mul(sum.num, q->den), cas::exact::Mul(q->num, sum.den)),
               cas::exact::Mul(sum.den, q->den)};
      }
      return sum;
    }
    case kOpProduct: {
      Quotient product{{Int(1)}, {Int(1)}};
      for (const CasNode* factor : cas::OperandsOf(t)) {
        const std::optional<Quotient> q = Read(factor, x);
        if (!q) return std::nullopt;
        product = Times(product, *q);
      }
      return product;
    }
    case kOpPower: {
      if (t->count != 2 || CasSecondOperand(t)->opcode != kOpInteger) return std::nullopt;
      const BigInt* e = CasSecondOperand(t)->u.integer;
      if (e == nullptr || BigIsSpecial(e) || BigLength(e) > 1) return std::nullopt;
      const int n = BigMagnitude(e)[0];
      std::optional<Quotient> base = Read(t->u.links.first, x);
      if (!base) return std::nullopt;
      if (BigIsNegative(e)) std::swap(base->num, base->den);
      if (base->den.empty()) return std::nullopt;
      Quotient power{{Int(1)}, {Int(1)}};
      for (int i = 0; i < n; ++i) power = Times(power, *base);
      return power;
    }
    default: return std::nullopt;
  }
}

// A bound: a signed infinity, an exact rational, or a constant known to
// lie within an interval (pi/2, sqrt(2)).
struct Bound {
  int infinity = 0;
  Rat low, high;
  bool exact = false;
};

Rat RatOf(long double v) {
  int exponent = 0;
  const long double m = std::frexp(v, &exponent);
  const auto mantissa = static_cast<std::int64_t>(std::ldexp(m, 62));
  exponent -= 62;
  return exponent >= 0 ? cas::exact::MakeRat(Int(mantissa).Shifted(exponent), Int(1))
                       : cas::exact::MakeRat(Int(mantissa), Int(1).Shifted(-exponent));
}

std::optional<Bound> BoundOf(const CasNode* b) {
  Bound bound;
  if (CasIsPlusInfinity(b) != 0) bound.infinity = 1;
  if (CasIsMinusInfinity(b) != 0) bound.infinity = -1;
  if (bound.infinity != 0) return bound;
  if (const std::optional<Rat> r = NumberOf(b)) {
    bound.low = bound.high = *r;
    bound.exact = true;
    return bound;
  }
  if ((b->flags & kCasFlagConstant) == 0) return std::nullopt;
  CasBounds enclosure{};
  bool known = false;
  const CasErrorCode code = cas::RunGuarded([&] { known = CasValueBounds(b, &enclosure); });
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code != kCasOk || !known || !std::isfinite(enclosure.low) || !std::isfinite(enclosure.high)) return std::nullopt;
  // Widened: an enclosure as narrow as its long doubles' last bit may
  // miss the exact value (the one of -sqrt(7) did), and a root of f within
  // the margin leaves the reading to others.
  const long double margin = 1e-15L * std::fmax(1.0L, std::fmax(std::fabs(enclosure.low), std::fabs(enclosure.high)));
  bound.low = RatOf(enclosure.low - margin);
  bound.high = RatOf(enclosure.high + margin);
  return bound;
}

// a lies wholly below b; nothing where their intervals meet.
std::optional<bool> Below(const Bound& a, const Bound& b) {
  if (a.infinity != 0 || b.infinity != 0) {
    if (a.infinity == b.infinity) return std::nullopt;
    return a.infinity == -1 || b.infinity == 1;
  }
  if (cas::exact::CompareRat(a.high, b.low) < 0) return true;
  if (cas::exact::CompareRat(b.high, a.low) < 0) return false;
  return std::nullopt;
}

// The signs a divergent integral takes at its poles; Undefined as soon as
// one pole alone gives both.
struct Signs {
  std::set<int> seen;
  bool both = false;
};

// The pole of order k of f = num/den at a root of y (den = y^k * rest):
// the sign of f just above it, times (-1)^k below. c is the sign of
// num * rest there, dy that of y' there.
int SignAbove(int c, int dy, int k) { return k % 2 == 1 && dy < 0 ? -c : c; }

// The poles of one square-free factor y of multiplicity k in the range.
// Throws where a bound known only within an interval may hold a root.
void PolesOfFactor(const Poly& y, int k, const Quotient& f, const Bound& lo, const Bound& hi, const Int& reach,
                   Signs* signs) {
  Poly yk{Int(1)};
  for (int i = 0; i < k; ++i) yk = cas::exact::Mul(yk, y);
  const Poly w = cas::exact::Mul(f.num, cas::exact::ExactQuotient(f.den, yk));
  const Poly dy = cas::exact::Derivative(y);
  Poly inner = y;
  // Poles at the bounds, read from inside the range.
  for (const Bound* b : {&lo, &hi}) {
    if (b->infinity != 0) continue;
    if (!b->exact) {
      const bool root = cas::exact::SignAt(y, b->low) == 0 || cas::exact::SignAt(y, b->high) == 0 ||
                        cas::exact::SturmChain(y).RootsBetween(b->low, b->high) != 0;
      if (root) throw cas::exact::ExactTooLarge{};
      continue;
    }
    if (cas::exact::SignAt(y, b->low) != 0) continue;
    const int above = SignAbove(cas::exact::SignAt(w, b->low), cas::exact::SignAt(dy, b->low), k);
    signs->seen.insert(b == &lo ? above : (k % 2 == 0 ? above : -above));
    inner = cas::exact::ExactQuotient(inner, cas::exact::LinearFactor(b->low));
  }
  const Rat from = lo.infinity != 0 ? Rat{-reach, Int(1)} : lo.high;
  const Rat to = hi.infinity != 0 ? Rat{reach, Int(1)} : hi.low;
  for (const cas::exact::RootInterval& root : cas::exact::IsolateRoots(inner, from, to)) {
    if (k % 2 == 1) {
      signs->both = true;
      return;
    }
    signs->seen.insert(cas::exact::SignAtRoot(w, y, root));
  }
}

CasExactPoles Decide(const CasNode* node) {
  const CasNode* x = CasSecondOperand(node);
  std::optional<Quotient> f = Read(node->u.links.first, x);
  const std::optional<Bound> lower = BoundOf(CasThirdOperand(node));
  const std::optional<Bound> upper = BoundOf(CasFourthOperand(node));
  if (!f || !lower || !upper || f->den.empty()) return CasExactPoles::Unread;
  const std::optional<bool> ascending = Below(*lower, *upper);
  if (!ascending) return CasExactPoles::Unread;
  const Bound& lo = *ascending ? *lower : *upper;
  const Bound& hi = *ascending ? *upper : *lower;
  const Poly g = cas::exact::Gcd(f->num, f->den);
  if (f->num.empty()) return CasExactPoles::None;
  f->num = cas::exact::ExactQuotient(f->num, g);
  f->den = cas::exact::ExactQuotient(f->den, g);
  if (cas::exact::Degree(f->den) < 1) return CasExactPoles::None;
  const Int reach = cas::exact::RootBound(f->den);
  Signs signs;
  for (const auto& [y, k] : cas::exact::SquareFreeFactors(f->den)) {
    PolesOfFactor(y, k, *f, lo, hi, reach, &signs);
    if (signs.both) return CasExactPoles::Undefined;
  }
  if (signs.seen.empty()) return CasExactPoles::None;
  // An infinite end diverges too where f falls off no faster than 1/x.
  const int drop = cas::exact::Degree(f->num) - cas::exact::Degree(f->den);
  if (drop >= -1) {
    const int atPlus = f->num.back().Sign() * f->den.back().Sign();
    if (hi.infinity == 1) signs.seen.insert(atPlus);
    if (lo.infinity == -1) signs.seen.insert(drop % 2 == 0 ? atPlus : -atPlus);
  }
  if (signs.seen.size() != 1) return CasExactPoles::Undefined;
  const bool plus = (*signs.seen.begin() > 0) == *ascending;
  return plus ? CasExactPoles::PlusInfinity : CasExactPoles::MinusInfinity;
}

}  // namespace
}  // namespace rational_poles

CasExactPoles CasRationalPoleDivergence(const CasNode* node) {
  if (node == nullptr || node->opcode != kOpIntegral || node->count != 4) return CasExactPoles::Unread;
  try {
    return rational_poles::Decide(node);
  } catch (const cas::exact::ExactTooLarge&) {
    return CasExactPoles::Unread;
  }
}

CasNode* CasRationalPoleValue(const CasNode* node, bool* noPole) {
  *noPole = false;
  switch (CasRationalPoleDivergence(node)) {
    case CasExactPoles::PlusInfinity: return CasNewPlusInfinity();
    case CasExactPoles::MinusInfinity: return CasNewMinusInfinity();
    case CasExactPoles::Undefined: return CasNewNode(kOpUndefined, 0);
    case CasExactPoles::None:
      // An infinite end may still diverge: that is read elsewhere.
      *noPole = CasIsSignedInfinity(CasThirdOperand(node)) == 0 && CasIsSignedInfinity(CasFourthOperand(node)) == 0;
      return nullptr;
    case CasExactPoles::Unread: return nullptr;
  }
  return nullptr;
}
