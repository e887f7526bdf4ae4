// Exact integers and integer polynomials: arithmetic past 64 bits checked
// against identities, square-free factors with their multiplicities, and
// real roots isolated however close (two roots 10^-12 apart, a root of
// another polynomial 10^-11 beside one), each counted once and placed
// exactly.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "backup/algebra/calculus/shared/cas_exact_poly.h"

namespace {

using cas::exact::Int;
using cas::exact::Poly;
using cas::exact::Rat;

Int Pow10(int n) {
  Int r(1);
  for (int i = 0; i < n; ++i) r = r * Int(10);
  return r;
}

// (x - num/den) scaled to integers.
Poly Root(std::int64_t num, const Int& den) { return cas::exact::LinearFactor(cas::exact::MakeRat(Int(num), den)); }

Poly Times(std::vector<Poly> factors) {
  Poly p{Int(1)};
  for (const Poly& f : factors) p = cas::exact::Mul(p, f);
  return p;
}

TEST(ExactInt, DivisionAndGcdPastSixtyFourBits) {
  const Int a = Pow10(30) + Int(7);
  const Int b = Pow10(17) - Int(3);
  const struct {
    Int n, d;
  } rows[] = {{a, b}, {-a, b}, {a, -b}, {-a, -b}, {a * b + Int(5), b}, {Int(5), a}, {Int(-1), Int(1)}};
  for (const auto& row : rows) {
    Int q;
    Int r;
    Int::DivMod(row.n, row.d, &q, &r);
    // n = q d + r, |r| < |d|, r with n's sign (truncated toward 0).
    EXPECT_TRUE(q * row.d + r == row.n);
    const Int absR = r.Sign() < 0 ? -r : r;
    const Int absD = row.d.Sign() < 0 ? -row.d : row.d;
    EXPECT_TRUE(absR < absD);
    EXPECT_TRUE(r.IsZero() || r.Sign() == row.n.Sign());
  }
  EXPECT_TRUE(Int::Gcd(a * Int(6) * b, a * Int(4)) == a * Int(2) * Int::Gcd(Int(3) * b, Int(2)));
  EXPECT_TRUE((Int(1).Shifted(100) - Int(1)).Bits() == 100);
}

// Random operands of 1 to 12 words, their words drawn so that the
// estimates of the word-by-word division need correcting (all ones, a top
// bit alone, runs of zeros) as well as at random.
TEST(ExactInt, DivisionOfRandomOperandsMultipliesBack) {
  std::mt19937_64 random(20261218);
  const std::uint32_t special[] = {0u, 1u, 0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 0xFFFFFFFEu};
  auto draw = [&](int words) {
    Int v(0);
    for (int i = 0; i < words; ++i) {
      const std::uint64_t pick = random();
      const std::uint32_t word = (pick & 3) != 0 ? special[(pick >> 2) % 6] : static_cast<std::uint32_t>(pick >> 32);
      v = v.Shifted(32) + Int(static_cast<std::int64_t>(word));
    }
    return (random() & 1) != 0 ? -v : v;
  };
  for (int round = 0; round < 4000; ++round) {
    const Int n = draw(1 + static_cast<int>(random() % 12));
    Int d = draw(1 + static_cast<int>(random() % 6));
    if (d.IsZero()) d = Int(7);
    Int q;
    Int r;
    Int::DivMod(n, d, &q, &r);
    ASSERT_TRUE(q * d + r == n) << round;
    const Int absR = r.Sign() < 0 ? -r : r;
    const Int absD = d.Sign() < 0 ? -d : d;
    ASSERT_TRUE(absR < absD) << round;
    ASSERT_TRUE(r.IsZero() || r.Sign() == n.Sign()) << round;
  }
}

TEST(ExactPoly, SquareFreeFactorsCarryTheirMultiplicities) {
  // (x - 1)^3 (x^2 - 2) (3x + 1)^2 times 5
  const Poly p = Times({Poly{Int(5)}, Root(1, Int(1)), Root(1, Int(1)), Root(1, Int(1)), Poly{Int(-2), Int(0), Int(1)},
                        Root(-1, Int(3)), Root(-1, Int(3))});
  std::vector<int> seen(4, 0);
  for (const auto& [y, k] : cas::exact::SquareFreeFactors(p)) {
    ASSERT_LE(k, 3);
    seen[k] += cas::exact::Degree(y);
    // Each factor is square-free: no root shared with its derivative.
    EXPECT_EQ(cas::exact::Degree(cas::exact::Gcd(y, cas::exact::Derivative(y))), 0);
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 2, 1, 1}));
}

TEST(ExactPoly, RootsCloseTogetherAreIsolatedOneByOne) {
  const Int den = Pow10(12);
  const struct {
    std::string name;
    Poly y;
    int roots;
  } rows[] = {
      // 1 and 1 + 10^-12
      {"close pair", Times({Root(1, Int(1)), cas::exact::LinearFactor(cas::exact::MakeRat(den + Int(1), den))}), 2},
      // t^3 - 3t + 1: three real roots, two in (0, 2)
      {"cubic", Poly{Int(1), Int(-3), Int(0), Int(1)}, 2},
      // t^2 + 10^-26: none
      {"spike", Poly{Int(1), Int(0), Pow10(26)}, 0},
  };
  for (const auto& row : rows) {
    const std::vector<cas::exact::RootInterval> roots =
        cas::exact::IsolateRoots(row.y, Rat{Int(0), Int(1)}, Rat{Int(2), Int(1)});
    EXPECT_EQ(static_cast<int>(roots.size()), row.roots) << row.name;
    for (const auto& r : roots) {
      // A sign change of y across each interval, and only one root inside.
      EXPECT_EQ(cas::exact::SignAt(row.y, r.low) * cas::exact::SignAt(row.y, r.high), -1) << row.name;
      EXPECT_EQ(cas::exact::SturmChain(row.y).RootsBetween(r.low, r.high), 1) << row.name;
    }
  }
}

TEST(ExactPoly, SignAtARootTellsANeighbouringZeroApart) {
  // w's zero lies 10^-11 beside the root 1 of y; the interval given holds
  // both at first.
  const Int den = Pow10(11);
  const Poly y = Poly{Int(-1), Int(1)};
  const struct {
    std::int64_t shift;  // w's zero at 1 + shift / 10^11
    int sign;
  } rows[] = {{1, -1}, {-1, 1}, {3, -1}};
  for (const auto& row : rows) {
    const Poly w = cas::exact::LinearFactor(cas::exact::MakeRat(den + Int(row.shift), den));
    const cas::exact::RootInterval wide{Rat{Int(0), Int(1)}, Rat{Int(3), Int(1)}};
    EXPECT_EQ(cas::exact::SignAtRoot(w, y, wide), row.sign) << row.shift;
  }
  // (t - 1.4142135623731) at sqrt(2) = 1.41421356237309504...: negative.
  const Poly radical{Int(-2), Int(0), Int(1)};
  const Poly cut = cas::exact::LinearFactor(cas::exact::MakeRat(Int(14142135623731), Pow10(13)));
  const auto roots = cas::exact::IsolateRoots(radical, Rat{Int(1), Int(1)}, Rat{Int(2), Int(1)});
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(cas::exact::SignAtRoot(cut, radical, roots[0]), -1);
}

}  // namespace
