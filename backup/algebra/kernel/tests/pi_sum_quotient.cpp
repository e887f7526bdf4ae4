// A multiple of pi beside typed decimals whose terms count m/n times
// (m*(S)/n): the terms' exact sum scaled and divided inside the one
// rounding, against mpmath (50 digits); parts out of reach are left.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backup/algebra/kernel/decimal_math/bcd_pi_sum.h"
#include "backup/algebra/kernel/tests/bcd_test_values.h"

namespace {

using bcd_test::Describe;
using bcd_test::Matches;
using bcd_test::Value;

struct Row {
  const char* what;
  std::int64_t numerator, denominator, whole, wholeDenominator, scale, divisor;
  std::vector<std::string> terms;
  const char* expected;  // null: left unwritten
};

TEST(PiSumQuotient, TermsCountedByAQuotientAreRoundedOnce) {
  const Row rows[] = {
      // The difference rounded to 13 digits and then divided was a unit
      // off in the last digit (...593E-14).
      {"(3.586037098034-(pi+4/9))/3", -1, 3, -4, 27, 1, 3, {"3.586037098034"}, "-7.922763569594E-14"},
      {"5*(2.910823422821-(pi-3/13))/3", -5, 3, 15, 39, 5, 3, {"2.910823422821"}, "7.292179468764E-13"},
      // A negative scale and two terms.
      {"-7*(0.4749259869231+1E-13-(pi-8/3))/9", 7, 9, -56, 27, -7, 9, {"0.4749259869231", "1E-13"},
       "-5.711082535144E-14"},
      // Scale and divisor near a million.
      {"1000003*(1.23456789-pi/6)/999983", -1000003, 5999898, 0, 1, 1000003, 999983, {"1.23456789"},
       "0.7109833340257"},
      // A divisor of 0, negative, or past the parts' reach.
      {"(pi+1.)/0", 1, 1, 0, 1, 1, 0, {"1"}, nullptr},
      {"(pi+1.)/-2", 1, 1, 0, 1, 1, -2, {"1"}, nullptr},
      {"(pi+1.)/2^52", 1, 1, 0, 1, 1, std::int64_t{1} << 52, {"1"}, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    BcdPiSumExact exact;
    exact.numerator = row.numerator;
    exact.denominator = row.denominator;
    exact.whole = row.whole;
    exact.wholeDenominator = row.wholeDenominator;
    exact.termScale = row.scale;
    exact.termDivisor = row.divisor;
    std::vector<BcdReal> terms;
    for (const std::string& text : row.terms) terms.push_back(Value(text));
    BcdReal out = Value("7");
    const bool done = BcdPiMultipleSum(exact, terms.data(), static_cast<int>(terms.size()), out);
    EXPECT_EQ(done, row.expected != nullptr);
    EXPECT_TRUE(Matches(out, row.expected != nullptr ? row.expected : "7")) << Describe(out);
  }
}

}  // namespace
