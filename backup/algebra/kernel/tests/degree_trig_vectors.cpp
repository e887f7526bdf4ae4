// sin, cos and tan of decimal angles in degrees against the degree trig
// oracle (tools/oracles/degree_trig_oracle.py): each value byte for byte
// as its 13-digit rounding, exact zeros at whole and right angles, the
// tangent's poles reported, and the angles the routine leaves alone.

#include "backup/algebra/kernel/decimal_math/bcd_degree_trig.h"
#include "backup/algebra/kernel/tests/bcd_test_values.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using bcd_test::Describe;
using bcd_test::Matches;
using bcd_test::Value;

BcdDegreeFunction FunctionOf(const std::string& name) {
  if (name == "sin") return BcdDegreeFunction::kSin;
  if (name == "cos") return BcdDegreeFunction::kCos;
  return BcdDegreeFunction::kTan;
}

TEST(DegreeTrig, ValuesMatchTheOracle) {
  std::ifstream in(ROMWRIGHT_SOURCE_DIR "/backup/algebra/kernel/tests/data/degree_trig_vectors.txt");
  std::string text;
  int rows = 0;
  int poles = 0;
  while (std::getline(in, text)) {
    std::istringstream words(text);
    std::string function, angle, equals, expected;
    words >> function >> angle >> equals >> expected;
    SCOPED_TRACE(text);
    BcdReal x = Value(angle);
    const BcdReal before = x;
    const int status = BcdDegreeTrig(FunctionOf(function), x);
    if (expected == "pole") {
      ++poles;
      EXPECT_EQ(status, kBcdDegreePole);
      EXPECT_TRUE(std::memcmp(before.bytes, x.bytes, sizeof x.bytes) == 0) << "a pole leaves the angle";
    } else {
      ASSERT_EQ(status, kBcdDegreeDone);
      EXPECT_TRUE(Matches(x, expected)) << Describe(x);
    }
    ++rows;
  }
  EXPECT_GT(rows, 2000) << "the vector file was read";
  EXPECT_GE(poles, 8);  // the odd right angles from -630 to 630
}

TEST(DegreeTrig, LeavesWhatItCannotReduce) {
  const char* angles[] = {"9E9", "-1.5E12", "+inf", "-inf", "undef", "err16"};
  for (const char* angle : angles) {
    SCOPED_TRACE(angle);
    BcdReal x = Value(angle);
    const BcdReal before = x;
    EXPECT_EQ(BcdDegreeTrig(BcdDegreeFunction::kSin, x), kBcdDegreeNotHandled);
    EXPECT_TRUE(std::memcmp(before.bytes, x.bytes, sizeof x.bytes) == 0);
  }
}

}  // namespace
