/*
 * Isolates roots by recursing through derivatives: PositiveRoots divides out the lowest power, so
 * differentiating drops a term at each level, and the slope's roots cut the range into pieces for
 * Bisect. SparseRealRoots first drops zero terms and sorts, which PositiveRoots relies on, then
 * runs it on the mirrored and the original terms.
 */
#include "backup/algebra/calculus/solve/sparse_real_roots.h"

#include <algorithm>
#include <cmath>

namespace solve {
namespace {

// Needs t >= 0; at t = 0 a term of exponent 0 still counts, since pow(0, 0) is 1.
long double Value(const std::vector<SparseTerm>& terms, long double t) {
  long double sum = 0;
  for (const SparseTerm& term : terms) sum += term.coefficient * std::pow(t, static_cast<long double>(term.exponent));
  return sum;
}

int Sign(long double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The root of a monotone piece [a, b] whose ends differ in sign.
long double Bisect(const std::vector<SparseTerm>& terms, long double a, long double b, int signA) {
  for (int i = 0; i < 400; ++i) {
    const long double mid = a + (b - a) / 2;
    // No long double is left strictly between the ends, so halving further cannot help.
    if (mid <= a || mid >= b) break;
    const int s = Sign(Value(terms, mid));
    if (s == 0) return mid;
    if (s == signA) a = mid;
    else b = mid;
  }
  return a + (b - a) / 2;
}

// Roots in (0, inf), ascending; terms sorted by exponent, none zero.
std::vector<long double> PositiveRoots(std::vector<SparseTerm> terms) {
  if (terms.size() < 2) return {};
  const int low = terms.front().exponent;
  for (SparseTerm& term : terms) term.exponent -= low;
  // Every positive root lies below 1 + max |c_i / c_top| (Cauchy).
  const long double top = terms.back().coefficient;
  long double bound = 1;
  for (std::size_t i = 0; i + 1 < terms.size(); ++i)
    bound = std::max(bound, 1 + std::fabs(terms[i].coefficient / top));
  std::vector<SparseTerm> slope;
  for (std::size_t i = 1; i < terms.size(); ++i)
    slope.push_back({terms[i].coefficient * terms[i].exponent, terms[i].exponent - 1});
  // For t^4 - 3t^2 + 2 the bound is 4 and the slope's root 1.22, so the pieces [0, 1.22] and
  // [1.22, 4] give the roots 1 and 1.41.
  std::vector<long double> ends = {0};
  for (long double c : PositiveRoots(slope))
    if (c < bound) ends.push_back(c);
  ends.push_back(bound);
  std::vector<long double> roots;
  for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
    const long double a = ends[i];
    const long double b = ends[i + 1];
    const int signA = Sign(Value(terms, a));
    const int signB = Sign(Value(terms, b));
    // A root on a shared end may already be listed as the previous piece's b, hence the check
    // against the last root.
    if (signA == 0) {
      if (a > 0 && (roots.empty() || roots.back() != a)) roots.push_back(a);
      continue;
    }
    if (signB == 0) {
      roots.push_back(b);
      continue;
    }
    if (signA != signB) roots.push_back(Bisect(terms, a, b, signA));
  }
  return roots;
}

}  // namespace

std::vector<long double> SparseRealRoots(std::vector<SparseTerm> terms) {
  terms.erase(std::remove_if(terms.begin(), terms.end(), [](const SparseTerm& s) { return s.coefficient == 0; }),
              terms.end());
  std::sort(terms.begin(), terms.end(), [](const SparseTerm& a, const SparseTerm& b) { return a.exponent < b.exponent; });
  if (terms.empty()) return {};
  std::vector<SparseTerm> mirrored = terms;
  for (SparseTerm& term : mirrored)
    if (term.exponent % 2 != 0) term.coefficient = -term.coefficient;
  std::vector<long double> roots;
  for (long double r : PositiveRoots(mirrored)) roots.push_back(-r);
  // PositiveRoots never reports 0, having divided it out.
  if (terms.front().exponent > 0) roots.push_back(0);
  for (long double r : PositiveRoots(terms)) roots.push_back(r);
  // The negated roots were added in descending order.
  std::sort(roots.begin(), roots.end());
  return roots;
}

}  // namespace solve
