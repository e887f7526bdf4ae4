// sin, cos and tan in degrees of a rational multiple of pi beside rationals
// and typed decimals, and of a whole multiple of such a sum, taken on the
// wide sum: large angles against mpmath (50 digits), the exact quarter
// turns, and the sums left to the caller.

#include "backup/algebra/kernel/decimal_math/bcd_pi_sum.h"
#include "backup/algebra/kernel/tests/bcd_test_values.h"

#include <gtest/gtest.h>

#include <cmath>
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

// The rest in degrees once the quarter turns are off, for bounds closer
// than 13 digits: within a few units of the long double's last place
// however large the multiple of pi (mpmath, 40 digits), and exactly 0 on a
// quarter turn without pi.
TEST(DegreePiSum, RestAfterQuarterTurnsKeepsTheLongDoublesDigits) {
  struct RestRow {
    const char* what;
    BcdPiSumExact exact;
    int quadrant;
    long double rest;
  };
  const RestRow rows[] = {
      {"228pi", {228, 1, 0, 1}, 0, -3.716874981527141630517309L},
      {"2283269pi+7173100", {2283269, 1, 7173100, 1}, 2, 21.1165693136177913612951L},
      {"700000pi/3-64431", {700000, 3, -64431, 1}, 1, -2.714162381577692049877235L},
      {"pi-2469/200", {1, 1, -2469, 200}, 0, -9.203407346410206761537357L},
      {"pi-pi+540", {0, 1, 540, 1}, 2, 0.0L},
  };
  for (const RestRow& row : rows) {
    SCOPED_TRACE(row.what);
    int quadrant = -1;
    long double rest = 7;
    ASSERT_TRUE(BcdDegreesOffQuarterTurns(row.exact, nullptr, 0, &quadrant, &rest));
    EXPECT_EQ(quadrant, row.quadrant);
    if (row.rest == 0) EXPECT_EQ(rest, 0.0L);
    else EXPECT_LE(std::fabs(rest - row.rest), 4e-19L * std::fabs(row.rest));
  }
  int quadrant = -1;
  long double rest = 7;
  EXPECT_FALSE(BcdDegreesOffQuarterTurns({0, 1, 9000000000, 1}, nullptr, 0, &quadrant, &rest));
  EXPECT_EQ(rest, 7.0L);
}

}  // namespace
