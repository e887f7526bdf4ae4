// Real roots of polynomials given by their terms, of high degree and with
// roots close together: each root found is a sign change of p (or an exact
// zero), and there are as many as a dense sample of the line shows sign
// changes, so none is missed and none is made up.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "backup/algebra/calculus/solve/sparse_real_roots.h"

namespace {

using solve::SparseTerm;

long double P(const std::vector<SparseTerm>& terms, long double t) {
  long double sum = 0;
  for (const SparseTerm& s : terms) sum += s.coefficient * std::pow(t, static_cast<long double>(s.exponent));
  return sum;
}

// Sign changes of p on [-bound, bound] sampled at steps points (zeros of
// the sample skipped).
int SampledSignChanges(const std::vector<SparseTerm>& terms, long double bound, int steps) {
  int changes = 0;
  int last = 0;
  for (int i = 0; i <= steps; ++i) {
    const long double t = -bound + 2 * bound * i / steps;
    const long double v = P(terms, t);
    const int sign = v > 0 ? 1 : (v < 0 ? -1 : 0);
    if (sign != 0 && last != 0 && sign != last) ++changes;
    if (sign != 0) last = sign;
  }
  return changes;
}

struct Case {
  std::string name;
  std::vector<SparseTerm> terms;
  long double bound;  // every root lies inside, none on the sample grid
  int roots;          // real roots, each of odd multiplicity
};

TEST(SparseRealRoots, EveryRealRootOnceAndNoOther) {
  const std::vector<Case> cases = {
      {"t^2 - 2", {{1, 2}, {-2, 0}}, 3, 2},
      {"t^3 - t + 1 (one negative root)", {{1, 3}, {-1, 1}, {1, 0}}, 3, 1},
      {"2t^18 + t^9 - 2", {{2, 18}, {1, 9}, {-2, 0}}, 2, 2},
      {"t^105 - 2t + 1 (a root at 1, one near 1/2)", {{1, 105}, {-2, 1}, {1, 0}}, 1.3L, 3},
      {"t^31 + t^25 - 2t^11 (0 of multiplicity 11, +-1)", {{1, 31}, {1, 25}, {-2, 11}}, 1.3L, 3},
      {"t^6/2 + t^4 - 1", {{0.5L, 6}, {1, 4}, {-1, 0}}, 2, 2},
      {"t^5 - 5t^3 + 4t (roots -2, -1, 0, 1, 2)", {{1, 5}, {-5, 3}, {4, 1}}, 2.7L, 5},
      {"t^4 + 1 (none)", {{1, 4}, {1, 0}}, 3, 0},
      {"t^7 (a root at 0 only)", {{1, 7}}, 2, 1},
      {"5 (none)", {{5, 0}}, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<long double> roots = solve::SparseRealRoots(c.terms);
    ASSERT_EQ(static_cast<int>(roots.size()), c.roots);
    // A root of odd multiplicity at 0 shows no sample zero: the grid passes
    // over it as a sign change like any other.
    EXPECT_EQ(SampledSignChanges(c.terms, c.bound, 200003), c.roots);
    for (std::size_t i = 0; i < roots.size(); ++i) {
      if (i > 0) {
        EXPECT_LT(roots[i - 1], roots[i]);
      }
      const long double r = roots[i];
      const long double width = 1e-15L * std::max(1.0L, std::fabs(r));
      const long double below = P(c.terms, r - width);
      const long double above = P(c.terms, r + width);
      EXPECT_TRUE(P(c.terms, r) == 0 || below * above <= 0) << "no sign change at " << static_cast<double>(r);
    }
  }
}

}  // namespace
