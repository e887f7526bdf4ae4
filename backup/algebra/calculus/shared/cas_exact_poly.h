#pragma once
// Polynomials in one variable with exact integer coefficients, and exact
// rational points: gcds, square-free parts, Sturm chains, the real roots in
// an interval isolated and the sign of another polynomial at each. Every
// answer is exact; work that would grow past the limits below throws
// ExactTooLarge instead of running long. No engine state.

#include <utility>
#include <vector>

#include "backup/algebra/calculus/shared/cas_exact_int.h"

namespace cas::exact {

// Thrown where a division that must be exact is not, or the work grows
// past its limits: the caller gives up on the exact reading.
struct ExactTooLarge {};

// Coefficients by exponent, no top zeros; the zero polynomial is empty.
using Poly = std::vector<Int>;

// num / den, den > 0, in lowest terms.
struct Rat {
  Int num;
  Int den = Int(1);
};
Rat MakeRat(const Int& num, const Int& den);
int CompareRat(const Rat& a, const Rat& b);
Rat Midpoint(const Rat& a, const Rat& b);

int Degree(const Poly& p);  // -1 for the zero polynomial
Poly Constant(const Int& c);
Poly Add(const Poly& a, const Poly& b);
Poly Sub(const Poly& a, const Poly& b);
Poly Mul(const Poly& a, const Poly& b);
Poly Derivative(const Poly& p);
// a / b where b divides a over the integers; throws otherwise.
Poly ExactQuotient(const Poly& a, const Poly& b);
// The positive content taken out, the signs kept.
Poly PrimitiveKeepingSign(const Poly& p);
// The gcd, primitive with a positive leading coefficient.
Poly Gcd(const Poly& a, const Poly& b);
// Square-free factors y with their multiplicities k: p = c * prod y^k,
// the y pairwise coprime and primitive; p not constant.
std::vector<std::pair<Poly, int>> SquareFreeFactors(const Poly& p);
// The sign of p at r.
int SignAt(const Poly& p, const Rat& r);
// The linear factor (den x - num) whose root is r.
Poly LinearFactor(const Rat& r);
// 1 + a bound on the magnitude of every real root, as an integer.
Int RootBound(const Poly& p);

// The Sturm chain of p: the number of distinct real roots of p in (a, b]
// where neither a nor b is a root.
class SturmChain {
 public:
  explicit SturmChain(const Poly& p);
  int RootsBetween(const Rat& a, const Rat& b) const;
  const Poly& Base() const { return chain_.front(); }

 private:
  int Variations(const Rat& r) const;
  std::vector<Poly> chain_;
};

// A real root of a square-free polynomial: the only one in (low, high),
// where the polynomial is not 0 and has opposite signs.
struct RootInterval {
  Rat low, high;
};
// The roots of the square-free y in (a, b), neither a root, ascending.
std::vector<RootInterval> IsolateRoots(const Poly& y, const Rat& a, const Rat& b);
// The sign of w at the root of y in the interval, w having no common root
// with y.
int SignAtRoot(const Poly& w, const Poly& y, RootInterval root);

}  // namespace cas::exact
