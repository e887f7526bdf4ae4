// sin, cos and tan in degrees of a rational multiple of pi beside rationals
// and typed decimals, and of a whole multiple of such a sum, taken on the
// wide sum: large angles against mpmath (50 digits), the exact quarter
// turns, and the sums left to the caller.

#include "backup/algebra/kernel/decimal_math/bcd_pi_sum.h"
#include "backup/algebra/kernel/tests/bcd_test_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using bcd_test::Describe;
using bcd_test::Matches;
using bcd_test::Value;

struct Row {
  const char* what;
  BcdDegreeFunction function;
  BcdPiSumExact exact;
  std::vector<std::string> terms;
  int status;
  const char* expected;  // when done
};

TEST(DegreePiSum, LargeAnglesKeepEveryDigitAndQuarterTurnsAreExact) {
  const Row rows[] = {
      // Past 10^7 degrees: rounded to 13 digits first, the sine was wrong
      // from the 7th digit.
      {"sin(2283269pi+7173100)", BcdDegreeFunction::kSin, {2283269, 1, 7173100, 1}, {}, kBcdDegreeDone,
       "-0.360266593035"},
      {"tan(2224168pi+6987430.)", BcdDegreeFunction::kTan, {2224168, 1, 0, 1}, {"6987430"}, kBcdDegreeDone,
       "0.3609914605865"},
      {"cos(13557052pi/6-7098455.92792247)", BcdDegreeFunction::kCos, {13557052, 6, 0, 1}, {"-7098455.92792247"},
       kBcdDegreeDone, "0.9999984769133"},
      {"sin(pi-355/113+180)", BcdDegreeFunction::kSin, {1, 1, -355 + 180 * 113, 113}, {}, kBcdDegreeDone,
       "4.655913425552E-9"},
      // The pi parts cancel: whole and quarter turns give exact zeros and
      // the tangent's pole.
      {"tan(pi-pi+90)", BcdDegreeFunction::kTan, {0, 1, 90, 1}, {}, kBcdDegreePole, nullptr},
      {"tan(pi-pi-270.)", BcdDegreeFunction::kTan, {0, 1, 0, 1}, {"-270"}, kBcdDegreePole, nullptr},
      {"sin(pi-pi+540)", BcdDegreeFunction::kSin, {0, 1, 540, 1}, {}, kBcdDegreeDone, "0"},
      {"cos(pi-pi+90.)", BcdDegreeFunction::kCos, {0, 1, 0, 1}, {"90"}, kBcdDegreeDone, "0"},
      {"tan(pi-pi+180)", BcdDegreeFunction::kTan, {0, 1, 180, 1}, {}, kBcdDegreeDone, "0"},
      // m*(S): the terms' exact sum taken m times inside the one rounding
      // (1000*(pi+30.) as 1000pi plus 1000 times the typed 30.).
      {"sin(1000*(pi+30.))", BcdDegreeFunction::kSin, {1000, 1, 0, 1, 1000}, {"30"}, kBcdDegreeDone,
       "0.3680053346047"},
      {"cos(-777*(pi/6-0.123456789))", BcdDegreeFunction::kCos, {-777, 6, 0, 1, -777}, {"-0.123456789"},
       kBcdDegreeDone, "0.6548769932062"},
      {"tan(123456*(2pi/3+5/7-2.5))", BcdDegreeFunction::kTan, {246912, 3, 617280, 7, 123456}, {"-2.5"},
       kBcdDegreeDone, "-1.257221665643"},
      {"m*(pi-pi+90.) on the pole", BcdDegreeFunction::kTan, {0, 1, 0, 1, 3}, {"90"}, kBcdDegreePole, nullptr},
      // Past the degree functions' limit, or a part out of reach: left.
      {"sin(9E9)", BcdDegreeFunction::kSin, {0, 1, 9000000000, 1}, {}, kBcdDegreeNotHandled, nullptr},
      {"sin(2^52 pi)", BcdDegreeFunction::kSin, {std::int64_t{1} << 52, 1, 1, 1}, {}, kBcdDegreeNotHandled, nullptr},
      {"sin(pi+1E15)", BcdDegreeFunction::kSin, {1, 1, 0, 1}, {"1E15"}, kBcdDegreeNotHandled, nullptr},
      {"sin(2^52*(pi+1.))", BcdDegreeFunction::kSin, {1, 1, 0, 1, std::int64_t{1} << 52}, {"1"},
       kBcdDegreeNotHandled, nullptr},
      {"sin(0*(pi+1.))", BcdDegreeFunction::kSin, {1, 1, 0, 1, 0}, {"1"}, kBcdDegreeNotHandled, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<BcdReal> terms;
    for (const std::string& text : row.terms) terms.push_back(Value(text));
    BcdReal out = Value("7");
    const int status =
        BcdDegreeTrigOfPiMultipleSum(row.function, row.exact, terms.data(), static_cast<int>(terms.size()), out);
    EXPECT_EQ(status, row.status);
    if (row.expected != nullptr) EXPECT_TRUE(Matches(out, row.expected)) << Describe(out);
    else EXPECT_TRUE(Matches(out, "7")) << "written where it was to be left: " << Describe(out);
  }
}

// A wide value and mpmath's (60 digits, as a pair of long doubles).
template <typename Function>
struct WideRow {
  const char* what;
  Function function;
  BcdPiSumExact exact;
  long double high;
  long double low;
};

// value lies within its error of the row's, and that error is at most
// 1E-28 of it (floor where the value is 0).
template <typename Function>
void ExpectWithinItsError(const BcdWideValue& value, const WideRow<Function>& row, long double floor) {
  const long double off = std::fabs((value.high - row.high) + (value.low - row.low));
  EXPECT_LE(off, value.error);
  EXPECT_LE(value.error, 1e-28L * std::fabs(row.high) + floor);
}

// The same functions to some 30 digits, for callers that add many of
// them: within the error given of mpmath's value (60 digits, as a pair of
// long doubles), the error 1E-28 of the value or less, and exact on a
// quarter turn without pi.
TEST(DegreePiSum, WideValueKeepsThirtyDigitsWithinItsError) {
  const WideRow<BcdDegreeFunction> rows[] = {
      {"sin(228pi)", BcdDegreeFunction::kSin, {228, 1, 0, 1}, -0.06482621553824233701291595L,
       -2.598629797067356453181762e-22L},
      {"cos(2283269pi+7173100)", BcdDegreeFunction::kCos, {2283269, 1, 7173100, 1}, -0.9328493886705213793196327L,
       -1.299322862535527506490454e-20L},
      {"tan(700000pi/3-64431)", BcdDegreeFunction::kTan, {700000, 3, -64431, 1}, 21.09413788088623332474258L,
       3.891179353099637423897771e-20L},
      {"sin(pi-2469/200)", BcdDegreeFunction::kSin, {1, 1, -2469, 200}, -0.159939891823922584638629L,
       4.831583322684921446092881e-21L},
      {"tan(89pi-7920), an odd quarter turn", BcdDegreeFunction::kTan, {89, 1, -7920, 1}, -5.911259410963840218306009L,
       -1.805681248070138773875518e-19L},
      {"cos(pi-pi+540)", BcdDegreeFunction::kCos, {0, 1, 540, 1}, -1.0L, 0.0L},
      {"sin(pi-pi+540)", BcdDegreeFunction::kSin, {0, 1, 540, 1}, 0.0L, 0.0L},
      {"sin(123456789123), past the degree functions' limit", BcdDegreeFunction::kSin, {0, 1, 123456789123, 1},
       8.3867056794542402963941671e-01L, -1.825771317654046638268751e-21L},
  };
  for (const WideRow<BcdDegreeFunction>& row : rows) {
    SCOPED_TRACE(row.what);
    BcdWideValue value{};
    ASSERT_EQ(BcdDegreeTrigOfPiMultipleSumWide(row.function, row.exact, nullptr, 0, &value), kBcdDegreeDone);
    ExpectWithinItsError(value, row, 1e-50L);
  }
  BcdWideValue value{};
  EXPECT_EQ(BcdDegreeTrigOfPiMultipleSumWide(BcdDegreeFunction::kTan, {0, 1, 90, 1}, nullptr, 0, &value),
            kBcdDegreePole);
  // Past 2^52 degrees the wide sum is no longer held exactly.
  EXPECT_EQ(BcdDegreeTrigOfPiMultipleSumWide(BcdDegreeFunction::kSin, {std::int64_t{1} << 51, 1, 0, 1}, nullptr, 0,
                                             &value),
            kBcdDegreeNotHandled);
}

// The same in radians: a whole or rational angle, beside a multiple of pi
// at times, against mpmath (60 digits), past the radian functions' limit
// too; the 13-digit function keeps that limit.
TEST(DegreePiSum, RadianWideValueKeepsThirtyDigitsWithinItsError) {
  const WideRow<BcdPiSumFunction> rows[] = {
      {"sin(3997)", BcdPiSumFunction::kSin, {0, 1, 3997, 1}, 7.7967374815145442366361161e-01L,
       1.019257441854567086212455e-21L},
      {"cos(318319/2)", BcdPiSumFunction::kCos, {0, 1, 318319, 2}, 9.9117067347433537725020711e-01L,
       6.893978930044903929803016e-21L},
      {"tan(-44871/20)", BcdPiSumFunction::kTan, {0, 1, -44871, 20}, -4.8656917913524918932986763e-01L,
       -6.473995372667692813986165e-22L},
      {"sin(1000000pi/3+1/2)", BcdPiSumFunction::kSin, {1000000, 3, 1, 2}, -9.9972156181739365069481573e-01L,
       -9.360898557560697660051486e-21L},
      {"cos(123456789123), past the radian functions' limit", BcdPiSumFunction::kCos, {0, 1, 123456789123, 1},
       4.3038966456878222227046792e-01L, 2.745803721652888489682071e-21L},
  };
  for (const WideRow<BcdPiSumFunction>& row : rows) {
    SCOPED_TRACE(row.what);
    BcdWideValue value{};
    ASSERT_TRUE(BcdTrigOfPiMultipleSumWide(row.function, row.exact, nullptr, 0, &value));
    ExpectWithinItsError(value, row, 1e-45L);
  }
  BcdWideValue value{};
  EXPECT_FALSE(BcdTrigOfPiMultipleSumWide(BcdPiSumFunction::kTan, {1, 2, 0, 1}, nullptr, 0, &value));
  BcdReal rounded{};
  EXPECT_FALSE(BcdTrigOfPiMultipleSum(BcdPiSumFunction::kCos, {0, 1, 123456789123, 1}, nullptr, 0, rounded));
}

}  // namespace
