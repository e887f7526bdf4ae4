// Decimal angles in radians split into quarter turns and a remainder
// against the oracle (tools/oracles/radian_quadrant_oracle.py): the quarter
// turn modulo 4 and the remainder as the double nearest to it, for random
// angles and for angles a hair beside multiples of pi/2 and odd multiples
// of pi/4, where the split is hardest.

#include "backup/algebra/kernel/decimal_math/bcd_radian_quadrant.h"
#include "backup/algebra/kernel/tests/bcd_test_values.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

TEST(RadianQuadrant, SplitsMatchTheOracle) {
  std::ifstream in(ROMWRIGHT_SOURCE_DIR "/backup/algebra/kernel/tests/data/radian_quadrant_vectors.txt");
  std::string text;
  int rows = 0;
  while (std::getline(in, text)) {
    std::istringstream words(text);
    std::string angle, remainderHex;
    int quadrant = -1;
    words >> angle >> quadrant >> remainderHex;
    SCOPED_TRACE(text);
    double remainder = 0;
    int found = -1;
    ASSERT_TRUE(BcdRadiansQuadrant(bcd_test::Value(angle), &remainder, &found));
    EXPECT_EQ(found, quadrant);
    EXPECT_EQ(remainder, std::strtod(remainderHex.c_str(), nullptr));
    ++rows;
  }
  EXPECT_GT(rows, 2000) << "the vector file was read";
}

}  // namespace
