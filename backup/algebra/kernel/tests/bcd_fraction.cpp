// Fraction approximation of decimal reals.

#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal/bcd_div.h"
#include "backup/algebra/kernel/decimal/bcd_fraction.h"
#include "backup/algebra/kernel/decimal/bcd_text.h"
#include "backup/algebra/kernel/tests/bcd_test_values.h"

#include <gtest/gtest.h>

#include <fstream>
#include <numeric>
#include <random>
#include <sstream>
#include <string>

namespace {

using bcd_test::Describe;
using bcd_test::Matches;
using bcd_test::Value;

TEST(BcdFraction, SplitsIntoIntegerPartAndFraction) {
  struct Row {
    const char* x;
    const char* whole;
    const char* num;
    const char* den;
  };
  const Row rows[] = {
      {"2.5", "2", "1", "2"},
      {"-2.5", "-2", "-1", "2"},
      {"0.3333333333333", "0", "1", "3"},
      {"0.6666666666667", "0", "2", "3"},
      {"0.1428571428571", "0", "1", "7"},
      {"3", "3", "0", "1"},
      {"0.125", "0", "1", "8"},
      {"3.142857142857", "3", "1", "7"},
      {"3.14159292035398", "3", "16", "113"},
      {"0.75", "0", "3", "4"},
      {"12345.0625", "12345", "1", "16"},
      // The fraction is read off the digits, not off a binary difference.
      {"1.000000000001", "1", "1", "1E12"},
      {"-7.00000000001", "-7", "-1", "1E11"},
      {"1.0000000000001", "1", "1", "1E13"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.x);
    BcdReal x = Value(r.x);
    BcdReal num = Value("undef"), den = Value("undef");
    ASSERT_EQ(BcdToFraction(x, num, den), 0);
    EXPECT_TRUE(Matches(x, r.whole)) << Describe(x);
    EXPECT_TRUE(Matches(num, r.num)) << Describe(num);
    EXPECT_TRUE(Matches(den, r.den)) << Describe(den);
  }
}

TEST(BcdFraction, ValuesWithoutAFractionOrWithoutANumber) {
  struct Row {
    const char* x;
    BcdStatus status;
    const char* after;
  };
  const Row rows[] = {
      {"1.23456789012345E-20", 18, "err18"},
      {"err17", 17, "err17"},
      {"+inf", 0, "undef"},
      {"undef", 0, "undef"},
      {"true", 0, "undef"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.x);
    BcdReal x = Value(r.x);
    BcdReal num{}, den{};
    EXPECT_EQ(BcdToFraction(x, num, den), r.status);
    EXPECT_TRUE(Matches(x, r.after)) << Describe(x);
  }
}

// Computed values carry 13 digits, so a value with an integer part holds
// its fraction in fewer digits; it must still find the simple fraction.
TEST(BcdFraction, ComputedValuesWithAnIntegerPartFindTheirFraction) {
  const std::pair<const char*, const char*> rows[] = {
      {"2.333333333333", "3"}, {"2.166666666667", "6"}, {"-41.11111111111", "9"}, {"799.3170212766", "470"}};
  for (const auto& [x, den] : rows) {
    SCOPED_TRACE(x);
    BcdReal v = Value(x);
    BcdReal num, d;
    ASSERT_EQ(BcdToFraction(v, num, d), 0);
    EXPECT_TRUE(Matches(d, den)) << Describe(d);
  }
}

// p/q computed in decimal comes back as the same fraction in lowest terms.
TEST(BcdFraction, RecoversSmallFractions) {
  std::mt19937 rng(11);
  for (int i = 0; i < 500; ++i) {
    const std::int32_t q = 2 + static_cast<std::int32_t>(rng() % 999);
    const std::int32_t p = static_cast<std::int32_t>(rng() % 2000000) - 1000000;
    if (p % q == 0) continue;
    SCOPED_TRACE(testing::Message() << p << "/" << q);
    BcdReal x, divisor;
    BcdFromInt32(p, x);
    BcdFromInt32(q, divisor);
    BcdDiv(x, divisor);
    BcdReal num, den;
    ASSERT_EQ(BcdToFraction(x, num, den), 0);
    const std::int32_t g = std::gcd(p % q, q);
    std::int32_t whole = 0, n = 0, d = 0;
    ASSERT_EQ(BcdToInt32(x, whole), 0);
    ASSERT_EQ(BcdToInt32(num, n), 0);
    ASSERT_EQ(BcdToInt32(den, d), 0);
    EXPECT_EQ(whole, p / q);
    EXPECT_EQ(n, (p % q) / g);
    EXPECT_EQ(d, q / g);
  }
}


// An integral decimal real of up to 15 digits as an exact integer.
__int128 WholeOf(const BcdReal& x) {
  char text[kBcdTextBytes];
  BcdToText(x, text);
  std::string t(text);
  const bool negative = !t.empty() && t[0] == '-';
  if (negative) t.erase(0, 1);
  const std::size_t mark = t.find('E');
  const int e = mark == std::string::npos ? 0 : std::stoi(t.substr(mark + 1));
  std::string digits;
  for (char c : t.substr(0, mark)) if (c >= '0' && c <= '9') digits += c;
  __int128 v = 0;
  int place = 0;
  for (char c : digits) {
    if (place > e) {
      if (c != '0') ADD_FAILURE() << "not an integer: " << text;
      continue;
    }
    v = v * 10 + (c - '0');
    ++place;
  }
  for (; place <= e; ++place) v *= 10;
  return negative ? -v : v;
}

__int128 Pow10(int n) {
  __int128 v = 1;
  while (n-- > 0) v *= 10;
  return v;
}

// Values I + p/q (q up to 10^5) rounded to 13 digits, from
// tools/oracles/fraction_oracle.py: the integer part and fraction found give
// each value back in every one of its 13 digits, and a value below 1 comes
// back as p/q itself.
TEST(BcdFraction, FractionsGiveTheValueBackToThirteenDigits) {
  std::ifstream file(ROMWRIGHT_SOURCE_DIR "/backup/algebra/kernel/tests/data/fraction_vectors.txt");
  ASSERT_TRUE(file.is_open());
  std::string line;
  int rows = 0;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string xText;
    long long whole = 0, p = 0, q = 0;
    ASSERT_TRUE(fields >> xText >> whole >> p >> q) << line;
    SCOPED_TRACE(line);
    ++rows;
    BcdReal x = Value(xText);
    BcdReal num, den;
    ASSERT_EQ(BcdToFraction(x, num, den), 0);
    const __int128 i = WholeOf(x), n = WholeOf(num), d = WholeOf(den);
    ASSERT_GE(d, 1);
    // The 13 digits of x as an integer X and the scale s with x = X 10^-s.
    const std::size_t mark = xText.find('E');
    const int e = std::stoi(xText.substr(mark + 1));
    __int128 shown = 0;
    int digits = 0;
    for (char c : xText.substr(0, mark))
      if (c >= '0' && c <= '9') {
        shown = shown * 10 + (c - '0');
        ++digits;
      }
    const int s = digits - 1 - e;
    ASSERT_GE(s, 0);
    // |i d + n| 10^s / d rounds half up to X: 2|i d + n| 10^s in [(2X-1) d, (2X+1) d).
    __int128 top = i * d + n;
    if (top < 0) top = -top;
    const __int128 twice = 2 * top * Pow10(s);
    EXPECT_TRUE(twice >= (2 * shown - 1) * d && twice < (2 * shown + 1) * d)
        << "got " << static_cast<long long>(i) << " + " << static_cast<long long>(n) << "/" << static_cast<long long>(d);
    if (whole == 0) {
      EXPECT_EQ(n, p);
      EXPECT_EQ(d, q);
    }
  }
  EXPECT_GT(rows, 0);
}

}  // namespace
