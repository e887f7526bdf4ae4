// The once-rounded real of a constant's bounds against the digits of the
// exact binary value: random long doubles over the whole range of scales,
// and values a hair either side of a half unit of the 13th digit, where a
// rounding of the value's own would pick the wrong neighbour.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "backup/algebra/kernel/decimal/bcd_pack.h"
#include "backup/algebra/simplify/approx/cas_bounds_rounding.h"

namespace {

// |v| rounded half up to 13 digits from its exact expansion (a long double
// of these scales has fewer than 200 significant digits).
bool ExactRounding(long double v, BcdReal* out) {
  char text[260];
  std::snprintf(text, sizeof text, "%.200Le", std::fabs(v));
  std::string digits;
  const char* p = text;
  for (; *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits.push_back(*p);
  int point = std::atoi(p + 1) + 1;
  const bool up = digits[13] >= '5';
  digits.resize(13);
  if (up) {
    int i = 12;
    while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) {
      digits = "1000000000000";
      ++point;
    } else {
      ++digits[static_cast<std::size_t>(i)];
    }
  }
  return BcdFromDigits(digits.c_str(), static_cast<std::int16_t>(point), v < 0, *out) == 0;
}

void ExpectExactRounding(long double v) {
  BcdReal want{};
  ASSERT_TRUE(ExactRounding(v, &want));
  BcdReal got{};
  ASSERT_TRUE(CasBoundsRounded({v, v}, &got)) << static_cast<double>(v);
  char text[64];
  std::snprintf(text, sizeof text, "%.25Le", v);
  EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << text;
}

TEST(BoundsRounding, RandomScalesRoundAsTheExactValue) {
  std::mt19937_64 random(20261218);
  std::uniform_real_distribution<long double> mantissa(1.0L, 10.0L);
  std::uniform_int_distribution<int> scale(-40, 60);
  for (int i = 0; i < 20000; ++i) {
    const long double v = mantissa(random) * std::pow(10.0L, scale(random));
    ExpectExactRounding(i % 2 == 0 ? v : -v);
  }
}

TEST(BoundsRounding, HairsBesideAHalfUnitRoundToTheirSide) {
  std::mt19937_64 random(1812);
  std::uniform_int_distribution<long long> whole(1000000000000LL, 9999999999999LL);
  std::uniform_int_distribution<int> scale(-30, 40);
  const long double hairs[] = {0, 1e-3L, 1e-4L, 2e-5L, 1e-6L, 1e-7L, 1e-9L, 1e-12L, 1e-15L};
  for (int i = 0; i < 3000; ++i) {
    const long double half = (static_cast<long double>(whole(random)) + 0.5L) * std::pow(10.0L, scale(random) - 12);
    for (const long double hair : hairs) {
      // The nearest long doubles above and below a hair's shift.
      const long double shift = hair * std::fabs(half) * 1e-13L;
      ExpectExactRounding(half + shift);
      ExpectExactRounding(half - shift);
    }
  }
  // Exact halves (whole numbers and a half) round up.
  ExpectExactRounding(1234567890123.5L);
  ExpectExactRounding(-9999999999999.5L);
  ExpectExactRounding(12345678901234.5L * 2);
}

TEST(BoundsRounding, NinesCarryIntoTheNextPlace) {
  for (int e = -20; e <= 30; ++e) {
    const long double nines = 9.99999999999951L * std::pow(10.0L, e);
    ExpectExactRounding(nines);
    ExpectExactRounding(std::nextafter(nines, 0.0L));
  }
}

TEST(BoundsRounding, BoundsApartGiveARealOnlyWhereTheyRoundAlike) {
  BcdReal r{};
  EXPECT_TRUE(CasBoundsRounded({1.23456789012341L, 1.23456789012344L}, &r));
  EXPECT_FALSE(CasBoundsRounded({1.2345678901234L, 1.2345678901236L}, &r));
  EXPECT_FALSE(CasBoundsRounded({-1e-30L, 1e-30L}, &r));
  EXPECT_FALSE(CasBoundsRounded({0, 0}, &r));
}

}  // namespace
