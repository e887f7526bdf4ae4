// Exact polynomial work on integer coefficients: pseudo-remainders with a
// positive multiplier (so that Sturm chains keep their signs), Yun's
// square-free factors, and bisection on exact rationals.

#include "backup/algebra/calculus/shared/cas_exact_poly.h"

#include <algorithm>

namespace cas::exact {

namespace {

// Past these the work is given up: degrees and coefficient sizes of the
// integrands met stay far below.
constexpr int kMostDegree = 80;
constexpr int kMostBits = 4000;
// Bisections of one interval: roots 1E-30 apart part after about 100.
constexpr int kMostHalvings = 600;

void Trim(Poly& p) {
  while (!p.empty() && p.back().IsZero()) p.pop_back();
}

void CheckSize(const Poly& p) {
  if (Degree(p) > kMostDegree) throw ExactTooLarge{};
  for (const Int& c : p)
    if (c.Bits() > kMostBits) throw ExactTooLarge{};
}

const Int& Lead(const Poly& p) { return p.back(); }

// lc(b)^s * a reduced modulo b, times the sign of lc(b)^s: a multiple of
// the remainder by a positive number.
Poly PositivePseudoRemainder(Poly a, const Poly& b) {
  // b must not be the zero polynomial, since Lead reads its last coefficient.
  const int db = Degree(b);
  int steps = 0;
  while (Degree(a) >= db) {
    const int shift = Degree(a) - db;
    // A copy is needed here: the next loop changes the leading coefficient of a.
    const Int la = Lead(a);
    for (Int& c : a) c = c * Lead(b);
    // Both top terms are now lc(a) * lc(b) and cancel, so the degree falls at each step. For x^2
    // by 2x + 1 the steps give -x and then 1, which is 4 times the true remainder 1/4.
    for (int i = 0; i <= db; ++i) a[i + shift] = a[i + shift] - la * b[i];
    Trim(a);
    ++steps;
  }
  // An odd number of steps with a negative lc(b) has multiplied by a negative number; this turns
  // the sign back.
  if (Lead(b).Sign() < 0 && steps % 2 == 1)
    for (Int& c : a) c = -c;
  CheckSize(a);
  return a;
}

}  // namespace

Rat MakeRat(const Int& num, const Int& den) {
  // Int division by zero quietly yields 0, so a zero denominator has to be stopped here.
  if (den.IsZero()) throw ExactTooLarge{};
  const Int g = Int::Gcd(num, den);
  Rat r{num / g, den / g};
  // The gcd is never negative, so the sign of den survives the division: 6 / -4 becomes 3 / -2 and
  // then -3 / 2.
  if (r.den.Sign() < 0) {
    r.num = -r.num;
    r.den = -r.den;
  }
  return r;
}

// Cross-multiplying keeps the order only because both denominators are positive.
int CompareRat(const Rat& a, const Rat& b) { return Int::Compare(a.num * b.den, b.num * a.den); }

Rat Midpoint(const Rat& a, const Rat& b) {
  return MakeRat(a.num * b.den + b.num * a.den, a.den * b.den * Int(2));
}

int Degree(const Poly& p) { return static_cast<int>(p.size()) - 1; }

Poly Constant(const Int& c) { return c.IsZero() ? Poly{} : Poly{c}; }

Poly Add(const Poly& a, const Poly& b) {
  Poly r(std::max(a.size(), b.size()));
  for (std::size_t i = 0; i < r.size(); ++i)
    r[i] = (i < a.size() ? a[i] : Int(0)) + (i < b.size() ? b[i] : Int(0));
  Trim(r);
  CheckSize(r);
  return r;
}

Poly Sub(const Poly& a, const Poly& b) {
  Poly negated = b;
  for (Int& c : negated) c = -c;
  return Add(a, negated);
}

Poly Mul(const Poly& a, const Poly& b) {
  if (a.empty() || b.empty()) return {};
  Poly r(a.size() + b.size() - 1);
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < b.size(); ++j) r[i + j] = r[i + j] + a[i] * b[j];
  Trim(r);
  CheckSize(r);
  return r;
}

Poly Derivative(const Poly& p) {
  Poly r;
  for (std::size_t i = 1; i < p.size(); ++i) r.push_back(p[i] * Int(static_cast<std::int64_t>(i)));
  Trim(r);
  return r;
}

Poly ExactQuotient(const Poly& a, const Poly& b) {
  if (b.empty()) throw ExactTooLarge{};
  Poly r = a;
  const int db = Degree(b);
  if (Degree(r) < db) {
    if (!r.empty()) throw ExactTooLarge{};
    return {};
  }
  Poly q(Degree(r) - db + 1);
  while (Degree(r) >= db) {
    const int shift = Degree(r) - db;
    Int quotient;
    Int remainder;
    Int::DivMod(Lead(r), Lead(b), &quotient, &remainder);
    // Division must come out even at each coefficient. x^2 - 1 by 2x - 2 throws, although it
    // divides over the rationals.
    if (!remainder.IsZero()) throw ExactTooLarge{};
    q[shift] = quotient;
    for (int i = 0; i <= db; ++i) r[i + shift] = r[i + shift] - quotient * b[i];
    Trim(r);
  }
  if (!r.empty()) throw ExactTooLarge{};
  Trim(q);
  return q;
}

Poly PrimitiveKeepingSign(const Poly& p) {
  Int g(0);
  for (const Int& c : p) g = Int::Gcd(g, c);
  // Only the zero polynomial has content 0. Otherwise g is positive and the signs stay: -4x + 6
  // becomes -2x + 3.
  if (g.IsZero()) return p;
  Poly r;
  for (const Int& c : p) r.push_back(c / g);
  return r;
}

Poly Gcd(const Poly& a0, const Poly& b0) {
  Poly a = PrimitiveKeepingSign(a0);
  Poly b = PrimitiveKeepingSign(b0);
  if (Degree(a) < Degree(b)) std::swap(a, b);
  while (!b.empty()) {
    Poly r = PositivePseudoRemainder(a, b);
    a = b;
    // Taking the content out in each round holds down the growth of the coefficients that the
    // pseudo-remainder multiplies up.
    b = PrimitiveKeepingSign(r);
  }
  if (!a.empty() && Lead(a).Sign() < 0)
    for (Int& c : a) c = -c;
  return a;
}

std::vector<std::pair<Poly, int>> SquareFreeFactors(const Poly& p) {
  std::vector<std::pair<Poly, int>> out;
  if (Degree(p) < 1) return out;
  const Poly dp = Derivative(p);
  const Poly a0 = Gcd(p, dp);
  Poly b = ExactQuotient(p, a0);
  Poly d = Sub(ExactQuotient(dp, a0), Derivative(b));
  // Each round splits off the factors of multiplicity k. For x^3 + x^2, b starts as x^2 + x and d
  // as x + 1. Round 1 yields x + 1 and leaves b = x, d = 0; round 2 yields x and leaves b
  // constant, which ends the loop.
  for (int k = 1; Degree(b) > 0; ++k) {
    if (k > kMostDegree) throw ExactTooLarge{};
    const Poly a = Gcd(b, d);
    if (Degree(a) > 0) out.emplace_back(a, k);
    const Poly c = ExactQuotient(d, a);
    b = ExactQuotient(b, a);
    d = Sub(c, Derivative(b));
  }
  return out;
}

int SignAt(const Poly& p, const Rat& r) {
  if (p.empty()) return 0;
  Int v = Lead(p);
  Int qPower(1);
  // Horner's rule without fractions: v ends as p(r) times a power of den, which is positive and
  // keeps the sign. For x^2 - 2 at 3/2, v runs 1, 3, then 9 - 8 = 1.
  for (int i = Degree(p) - 1; i >= 0; --i) {
    qPower = qPower * r.den;
    v = v * r.num + p[i] * qPower;
  }
  return v.Sign();
}

Poly LinearFactor(const Rat& r) { return Poly{-r.num, r.den}; }

Int RootBound(const Poly& p) {
  Int most(0);
  const Int lead = Lead(p).Sign() < 0 ? -Lead(p) : Lead(p);
  for (int i = 0; i < Degree(p); ++i) {
    const Int c = p[i].Sign() < 0 ? -p[i] : p[i];
    // The quotient is truncated, so adding 1 puts it above the true ratio. For x^2 - 2 the largest
    // is 3 and the result 4. p must not be zero.
    const Int ratio = c / lead + Int(1);
    if (most < ratio) most = ratio;
  }
  return most + Int(1);
}

SturmChain::SturmChain(const Poly& p) {
  chain_.push_back(p);
  Poly next = PrimitiveKeepingSign(Derivative(p));
  while (!next.empty()) {
    chain_.push_back(next);
    Poly r = PositivePseudoRemainder(chain_[chain_.size() - 2], chain_.back());
    // Sturm's rule needs the negated remainder. Other factors along the chain must be positive, or
    // the count of sign changes would be wrong. x^2 - 2 gives the chain x^2 - 2, x, 1.
    for (Int& c : r) c = -c;
    next = PrimitiveKeepingSign(r);
  }
}

int SturmChain::Variations(const Rat& r) const {
  int changes = 0;
  int last = 0;
  for (const Poly& s : chain_) {
    const int sign = SignAt(s, r);
    // Zeros are skipped and not counted as a change: the signs -, 0, + are one change.
    if (sign == 0) continue;
    if (last != 0 && sign != last) ++changes;
    last = sign;
  }
  return changes;
}

// For x^2 - 2 the chain has one change at 0 and none at 2, so one root lies between them.
int SturmChain::RootsBetween(const Rat& a, const Rat& b) const { return Variations(a) - Variations(b); }

namespace {

// A point strictly between a and b where y is not 0: the midpoint, else
// another fraction of the way (y has finitely many roots).
Rat SplitPoint(const Poly& y, const Rat& a, const Rat& b) {
  // The points are ((k - 1) * a + b) / k: the midpoint first, then ever closer to a. Between 0 and
  // 1 they are 1/2, 1/3, 1/4.
  for (std::int64_t k = 2; k < 64; ++k) {
    const Rat m = MakeRat(a.num * b.den * Int(k - 1) + b.num * a.den, a.den * b.den * Int(k));
    if (SignAt(y, m) != 0) return m;
  }
  throw ExactTooLarge{};
}

void Isolate(const SturmChain& chain, const Rat& a, const Rat& b, int depth, std::vector<RootInterval>* out) {
  const int count = chain.RootsBetween(a, b);
  if (count <= 0) return;
  if (count == 1) {
    out->push_back({a, b});
    return;
  }
  if (depth > kMostHalvings) throw ExactTooLarge{};
  // The split point becomes an end of both halves, and the root count holds only where the ends
  // are not roots.
  const Rat m = SplitPoint(chain.Base(), a, b);
  // The lower half goes first, which puts the roots in ascending order.
  Isolate(chain, a, m, depth + 1, out);
  Isolate(chain, m, b, depth + 1, out);
}

}  // namespace

std::vector<RootInterval> IsolateRoots(const Poly& y, const Rat& a, const Rat& b) {
  std::vector<RootInterval> out;
  if (Degree(y) < 1 || CompareRat(a, b) >= 0) return out;
  const SturmChain chain(y);
  Isolate(chain, a, b, 0, &out);
  return out;
}

int SignAtRoot(const Poly& w, const Poly& y, RootInterval root) {
  if (Degree(w) < 1) return w.empty() ? 0 : Lead(w).Sign();
  const SturmChain chain(w);
  // y has opposite signs at the two ends, so its sign at the low end tells which half to keep.
  const int below = SignAt(y, root.low);
  for (int i = 0; i < kMostHalvings; ++i) {
    const int at = SignAt(w, root.low);
    // With no root of w between the ends, w has one sign throughout, also at the root of y. Both
    // ends are tested for 0 first because the count needs it.
    if (at != 0 && SignAt(w, root.high) != 0 && chain.RootsBetween(root.low, root.high) == 0) return at;
    const Rat m = Midpoint(root.low, root.high);
    const int sign = SignAt(y, m);
    // The midpoint is the root itself, so w can be read there directly.
    if (sign == 0) return SignAt(w, m);
    // The half kept is the one where y still changes sign. For x^2 - 2 on (1, 2), 3/2 becomes the
    // high end and then 5/4 the low end.
    if (sign == below) root.low = m;
    else root.high = m;
  }
  throw ExactTooLarge{};
}

}  // namespace cas::exact
