// Sums and products whose bounds a with gives, beside the same signs typed:
// every line of tools/oracles/numeric/sign_with_bounds.txt (written by
// tools/oracles/sign_with_bounds_oracle.py from exact fractions and mpmath)
// runs through casline's line road, in Radian and Degree, Standard and
// Decimal. Worked with the bound free, the sign read a value stored under
// its index (after 7->j, sum(1/j,j,1,hb)|hb=3 gave 3/7), and its closed
// form knew no whole steps (sum(j,j,1,hb)|hb=7/2 gave 63/8, an empty range
// a value); a whole range below 0 of (j+1)/j had no product at all.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "testing/vector_sample.h"
#include "tools/casline/casline_session.h"
#include "tools/casline/tests/moded_vector_file.h"
#include "tools/casline/tests/vector_text.h"

namespace sign_with_bounds {
namespace {

const std::filesystem::path kVectors =
    std::filesystem::path(ROMWRIGHT_SOURCE_DIR) / "tools" / "oracles" / "numeric" / "sign_with_bounds.txt";

void CheckLine(const vectortext::ModedLine& line, const casline::ShownLine& shown) {
  const std::string where = "[" + line.group + "] " + line.input + "\n  printed: " + shown.text;
  ASSERT_TRUE(shown.ok) << where;
  if (line.second == "exact") {
    EXPECT_EQ(vectortext::Trim(shown.text), line.first) << where;
    return;
  }
  double re = 0;
  double im = 0;
  ASSERT_TRUE(vectortext::ParsePrintedParts(shown.text, &re, &im)) << where;
  const double want = std::strtod(line.first.c_str(), nullptr);
  EXPECT_LE(std::fabs(re - want), 1e-9 * std::fmax(1.0, std::fabs(want))) << where << "\n  oracle:  " << line.first;
  EXPECT_EQ(im, 0.0) << where;
}

TEST(SignWithBoundsVectors, BoundsGivenByAWithCutToWholeStepsAndLeaveTheIndexBound) {
  int checked = 0;
  testing_support::VectorSample sample;
  vectortext::RunModedVectorFile(kVectors, CheckLine, &checked, &sample);
  EXPECT_GT(checked, 400);
}

}  // namespace
}  // namespace sign_with_bounds
