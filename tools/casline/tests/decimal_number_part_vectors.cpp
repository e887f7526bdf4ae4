// Decimal mod, int, intg and frac of values past 13 digits: every line of
// tools/oracles/numeric/decimal_number_parts.txt (written by
// tools/oracles/decimal_number_parts_oracle.py from mpmath) runs through
// casline's line road. Exact operands (typed decimals, fractions) and
// floors that bounds fix must give all 13 digits right; a value read back
// in its 13-digit rounding may show fewer digits or end in an error, but
// each digit shown must be right; a floor out of every bound's reach is an
// error. In 13-digit steps mod(10^13+5.12,7) printed 6 for 1.12, a
// with's y=pi/3 was rounded before mod(10^10,y) multiplied its error, and
// frac(pi*10^13+5.12i) lost its real part to the cancelling.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "testing/vector_sample.h"
#include "tools/casline/casline_session.h"
#include "tools/casline/tests/moded_vector_file.h"
#include "tools/casline/tests/vector_text.h"

namespace {

const std::filesystem::path kVectors =
    std::filesystem::path(ROMWRIGHT_SOURCE_DIR) / "tools" / "oracles" / "numeric" / "decimal_number_parts.txt";

// One unit of the 13th significant digit of a value (0 for 0).
double ThirteenthDigitUnit(double value) {
  if (value == 0) return 0;
  return std::pow(10.0, std::floor(std::log10(std::fabs(value))) - 12);
}

void CheckLine(const vectortext::ModedLine& line, const casline::ShownLine& shown) {
  const std::string where = "[" + line.group + "] " + line.input + "\n  printed: " + shown.text;
  if (line.first == "error") {
    EXPECT_FALSE(shown.ok) << where << "\n  wanted an error";
    return;
  }
  const bool sureOnly = line.second == "sure";
  if (sureOnly && !shown.ok) return;
  double re = 0;
  double im = 0;
  ASSERT_TRUE(shown.ok && vectortext::ParsePrintedParts(shown.text, &re, &im)) << where;
  // A complex value's parts are written "re,im"; each is held to its own
  // digits, as int, intg and frac take them apart.
  const std::size_t comma = line.first.find(',');
  const double wantRe = std::strtod(line.first.c_str(), nullptr);
  const double wantIm = comma == std::string::npos ? 0 : std::strtod(line.first.c_str() + comma + 1, nullptr);
  const double unitRe = sureOnly ? vectortext::LastDigitUnit(shown.text) : ThirteenthDigitUnit(wantRe);
  const double unitIm = sureOnly ? vectortext::LastDigitUnit(shown.text) : ThirteenthDigitUnit(wantIm);
  EXPECT_LE(std::fabs(re - wantRe), unitRe) << where << "\n  oracle:  " << line.first;
  EXPECT_LE(std::fabs(im - wantIm), unitIm) << where << "\n  oracle:  " << line.first;
}

TEST(DecimalNumberPartVectors, EveryShownDigitIsRightPastThirteenDigits) {
  int checked = 0;
  testing_support::VectorSample sample;
  vectortext::RunModedVectorFile(kVectors, CheckLine, &checked, &sample);
  EXPECT_GT(checked, 600);
}

}  // namespace
