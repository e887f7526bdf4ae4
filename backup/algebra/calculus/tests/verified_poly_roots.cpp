// Roots proven to lie near the values listed: a polynomial whose
// coefficients are only approximations (π to 13 digits) gives its roots
// only where that error cannot move them past the digits shown or make two
// of them one, and the non-real roots of exact polynomials stand beside
// real clusters no search parts. Oracle values from mpmath at 50 digits.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <optional>
#include <vector>

#include "backup/algebra/calculus/solve/verified_poly_roots.h"

namespace {

using cas::exact::Int;
using cas::exact::Poly;

TEST(VerifiedPolyRoots, ApproximatedCoefficientsGiveEveryRootOrNone) {
  // x^31 - πx - 1 (π to 15 digits): three real roots, 28 non-real ones.
  std::vector<long double> c(32, 0);
  c[31] = 1;
  c[1] = -3.14159265358979L;
  c[0] = -1;
  const std::optional<solve::ProvenRoots> roots = solve::ApproximatedRoots(c);
  ASSERT_TRUE(roots.has_value());
  const long double want[] = {-1.0261139161258709L, -0.31830988618379112L, 1.0481196784146630L};
  ASSERT_EQ(roots->reals.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(roots->reals[i], want[i], 1e-11L * std::fabs(want[i]));
  EXPECT_EQ(roots->nonreal.size(), 28u);

  // (x - 1.5)^2 (x + 2) and (x - π)^2 (x^2 + 1): a double root that an error
  // in the last digit splits or takes off the axis cannot be proven.
  const std::vector<std::vector<long double>> unprovable = {
      {4.5L, -3.75L, -1, 1},
      {9.86960440108936L, -6.28318530717959L, 10.8696044010894L, -6.28318530717959L, 1}};
  for (const std::vector<long double>& p : unprovable) EXPECT_FALSE(solve::ApproximatedRoots(p).has_value());

  // x^3 (x^2 + 2): the root 0 of exact zero coefficients, and ±√2 i with
  // no trace of a real part.
  const std::optional<solve::ProvenRoots> zeros = solve::ApproximatedRoots({0, 0, 0, 2, 0, 1});
  ASSERT_TRUE(zeros.has_value());
  ASSERT_EQ(zeros->reals.size(), 1u);
  EXPECT_EQ(zeros->reals[0], 0);
  ASSERT_EQ(zeros->nonreal.size(), 2u);
  for (const std::complex<long double>& z : zeros->nonreal) {
    EXPECT_EQ(z.real(), 0);
    EXPECT_NEAR(std::fabs(z.imag()), std::sqrt(2.0L), 1e-15L);
  }
}

// Poly from integers, constant first.
Poly Exact(const std::vector<std::int64_t>& c) {
  Poly p;
  for (std::int64_t v : c) p.push_back(Int(v));
  return p;
}

TEST(VerifiedPolyRoots, NonRealRootsOfExactPolynomialsBesideRealClusters) {
  // (x - 1/20)(x - 1/20 - 10^-9)(x^2 + 1) as integers:
  // (20x - 1)(20000000000x - 1000000020)(x^2 + 1).
  const Poly cluster = Exact({1000000020, -40000000400, 401000000020, -40000000400, 400000000000});
  const auto roots = solve::ExactNonRealRoots(cluster, 2);
  ASSERT_TRUE(roots.has_value());
  ASSERT_EQ(roots->size(), 2u);
  for (const std::complex<long double>& z : *roots) {
    EXPECT_EQ(z.real(), 0);
    EXPECT_NEAR(std::fabs(z.imag()), 1, 1e-15L);
  }
  // (x^2 + x + 1)^2 (x - 1): each non-real root once, their multiplicity
  // making up the degree.
  const auto twice = solve::ExactNonRealRoots(Exact({-1, -1, -1, 1, 1, 1}), 1);
  ASSERT_TRUE(twice.has_value());
  ASSERT_EQ(twice->size(), 2u);
  EXPECT_NEAR((*twice)[0].real(), -0.5L, 1e-15L);
  EXPECT_NEAR(std::fabs((*twice)[0].imag()), std::sqrt(3.0L) / 2, 1e-15L);
  // A real count that leaves roots unaccounted is refused, never padded.
  EXPECT_FALSE(solve::ExactNonRealRoots(cluster, 1).has_value());
}

}  // namespace
