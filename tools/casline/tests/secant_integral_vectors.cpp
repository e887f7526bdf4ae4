// Definite integrals of sec, csc, tan and cot of a linear argument (and
// their squares, a sum with t, sin/cos^2) in Radian and Degree mode,
// Standard and Decimal: every line of
// tools/oracles/numeric/secant_integrals.txt (written by
// tools/oracles/secant_integral_oracle.py, mpmath's quad, divergence decided
// from the poles) runs through casline's line road. A range with a pole
// inside or at a bound must diverge: its signed infinity, or Undefined, never
// a number (sec(2t) from -pi/4 to -1 showed 16.5, sec(t) from 0 to 135
// degrees 50.5); any other range must show its value (sec of degree angles
// beyond a turn gave Overflow, and sec(30 - 2t) from -3 to 50.25 degrees a
// non-real result).
//
// The same runs every line of tools/oracles/numeric/numeric_integrals.txt
// (tools/oracles/numeric_integral_oracle.py): the form with a tolerance as
// fifth operand, which goes to the numeric back end, beside the four-operand
// form, over secant forms, rational functions with poles at integers and
// smooth integrands. Across a pole both must diverge: the numeric form summed
// across it (sec(t) from 0 to 2 showed -7), and a pole at a bound with a
// pole of odd order inside gave one signed infinity (1/((t+3)t) from -3 to
// 15 showed -infinity).
//
// And every line of tools/oracles/numeric/unsolved_pole_integrals.txt
// (tools/oracles/unsolved_pole_integral_oracle.py): denominators whose real
// zeros the solver gives no exact value for, roots of t^5-t-1 or of
// t-cos(t), in both forms. A zero inside the range was summed across
// (1/(t-cos(t)) from 0 to 1 showed 1), and ln|t^5-t-1| taken across its
// root gave ln(29); where the zero is no pole (sin(D)/D) or lies outside,
// the value must show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"
#include "tools/casline/tests/directive_line.h"
#include "tools/casline/tests/vector_text.h"
#include "testing/vector_sample.h"

// Named apart: the unity build joins this file with other vector tests.
namespace secant_integral_vectors {
namespace {

namespace fs = std::filesystem;

const fs::path kVectorFolder = fs::path(ROMWRIGHT_SOURCE_DIR) / "tools" / "oracles" / "numeric";
const fs::path kVectorFile = kVectorFolder / "secant_integrals.txt";
const fs::path kNumericFile = kVectorFolder / "numeric_integrals.txt";
const fs::path kUnsolvedPoleFile = kVectorFolder / "unsolved_pole_integrals.txt";
const fs::path kNearSingularFile = kVectorFolder / "near_singular_integrals.txt";
const fs::path kDipPairFile = kVectorFolder / "dip_pair_integrals.txt";
const fs::path kMixedPoleFile = kVectorFolder / "mixed_pole_integrals.txt";
const fs::path kClosePoleFile = kVectorFolder / "close_pole_integrals.txt";
const std::string kInfinity = "\xE2\x88\x9E";
const std::string kMinus = "\xE2\x88\x92";
const std::string kIntegral = "\xE2\x88\xAB";

// A printed decimal as a value and one unit of its last digit; false for
// anything else (an exact form).
bool Decimal(const std::string& text, long double* value, long double* unit) {
  vectortext::PrintedNumber n;
  if (!vectortext::ParsePrintedNumber(vectortext::ReplaceAll(text, kMinus, "-"), &n) || n.digits.empty()) return false;
  *value = (n.negative ? -1.0L : 1.0L) * std::stold("0." + n.digits) * std::pow(10.0L, n.exponent + 1);
  *unit = std::pow(10.0L, n.exponent - static_cast<int>(n.digits.size() - 1));
  return true;
}

TEST(SecantIntegralVectors, ReadsPrintedDecimals) {
  long double v = 0, u = 0;
  ASSERT_TRUE(Decimal("-24924.4", &v, &u));
  EXPECT_NEAR(static_cast<double>(v), -24924.4, 1e-9);
  EXPECT_NEAR(static_cast<double>(u), 0.1, 1e-12);
  EXPECT_FALSE(Decimal("180\xC3\x97ln(2)/\xCF\x80", &v, &u));
}

// What a divergent line may print: its signed infinity, or Undefined (or an
// error) where the signs beside its poles differ or cannot be told.
bool DivergesAsWanted(const casline::ShownLine& shown, const std::string& want) {
  if (!shown.ok) return true;
  const std::string got = vectortext::ReplaceAll(vectortext::Trim(shown.text), kMinus, "-");
  if (got == "Undefined") return true;
  if (want == "inf") return got == kInfinity;
  if (want == "-inf") return got == "-" + kInfinity;
  return false;
}

// A divergence whose poles the digits place well: only its own signed
// infinity, or Undefined where that is wanted; no refusal.
bool DivergesExactly(const casline::ShownLine& shown, const std::string& want) {
  if (!shown.ok) return false;
  const std::string got = vectortext::ReplaceAll(vectortext::Trim(shown.text), kMinus, "-");
  if (want == "Undefined") return got == "Undefined";
  if (want == "inf") return got == kInfinity;
  if (want == "-inf") return got == "-" + kInfinity;
  return false;
}

// The lines of one mode block (its directive line as in the file), every
// other one from the first (half 0) or the second (half 1), so that no test
// runs long.
void RunBlock(const std::string& directive, int half, int fewest, const fs::path& file = kVectorFile) {
  std::ifstream in(file);
  ASSERT_TRUE(in) << "cannot read " << file;
  casline::Session session;
  ASSERT_TRUE(session.Start(casline::Options{}));
  const bool decimal = directive.find("--decimal") != std::string::npos;
  bool inside = false;
  int index = 0;
  int checked = 0, answered = 0, values = 0;
  testing_support::VectorSample sample;
  for (std::string line; std::getline(in, line);) {
    if (vectortext::Trim(line).empty() || line[0] == '#') continue;
    if (line.rfind("--", 0) == 0) {
      inside = line == directive;
      if (inside) {
        casline::Options modes;
        std::string error;
        ASSERT_TRUE(caselines::ApplyDirective(line, casline::Options{}, &modes, &error)) << error;
        session.SetModes(modes);
      }
      continue;
    }
    if (!inside || index++ % 2 != half) continue;
    const std::size_t arrow = line.find(" => ");
    ASSERT_NE(arrow, std::string::npos) << line;
    const std::string input = line.substr(0, arrow);
    const std::string want = line.substr(arrow + 4, line.rfind(' ') - arrow - 4);
    const std::string kind = line.substr(line.rfind(' ') + 1);
    if (sample.Skips()) continue;
    const casline::ShownLine shown = session.Run(input, false);
    ++checked;
    if (kind == "diverges") {
      EXPECT_TRUE(DivergesAsWanted(shown, want)) << input << "\n  printed: " << shown.text << "\n  wanted: " << want;
      continue;
    }
    if (kind == "exactly") {
      EXPECT_TRUE(DivergesExactly(shown, want)) << input << "\n  printed: " << shown.text << "\n  wanted: " << want;
      continue;
    }
    ++values;
    // A form too large for the answer's room is no wrong value; it must
    // stay rare. A decimal command has the numeric value to give instead.
    if (!decimal && !shown.ok && shown.text.find("Memory") != std::string::npos) continue;
    // Nor is a value whose sure digits fall short of its whole part, refused
    // rather than padded with zeros (a spike 10^7 high showed -31937000).
    if (!shown.ok && shown.text.find("Timed out") != std::string::npos &&
        std::fabs(std::strtold(want.c_str(), nullptr)) >= 10)
      continue;
    ASSERT_TRUE(shown.ok && shown.text.rfind(kIntegral, 0) != 0) << input << " printed " << shown.text;
    long double value = 0, unit = 0;
    std::string text = shown.text;
    if (!Decimal(text, &value, &unit)) {
      // An exact form: its value in the same angle unit.
      const casline::ShownLine approx = session.Run("approx(" + text + ")", false);
      ASSERT_TRUE(approx.ok && Decimal(approx.text, &value, &unit)) << input << " printed " << text;
      unit = 0;
    }
    const long double exact = std::strtold(want.c_str(), nullptr);
    const long double tolerance = std::fmax(unit, 1e-8L * std::fmax(1.0L, std::fabs(exact)));
    EXPECT_LE(std::fabs(value - exact), tolerance) << input << "\n  printed: " << shown.text << "\n  wanted: " << want;
    ++answered;
  }
  EXPECT_GE(checked, fewest / static_cast<int>(testing_support::VectorStride()));
  EXPECT_LE(values - answered, std::max(1, values / 10)) << "too many values left without an answer";
}

TEST(SecantIntegralVectors, RadianStandard) {
  RunBlock("--angle rad --standard", 0, 10);
  RunBlock("--angle rad --standard", 1, 10);
}
TEST(SecantIntegralVectors, RadianDecimal) {
  RunBlock("--angle rad --decimal", 0, 10);
  RunBlock("--angle rad --decimal", 1, 10);
}
TEST(SecantIntegralVectors, DegreeStandardFirstHalf) { RunBlock("--angle deg --standard", 0, 10); }
TEST(SecantIntegralVectors, DegreeStandardSecondHalf) { RunBlock("--angle deg --standard", 1, 10); }
TEST(SecantIntegralVectors, DegreeDecimalFirstHalf) { RunBlock("--angle deg --decimal", 0, 10); }
TEST(SecantIntegralVectors, DegreeDecimalSecondHalf) { RunBlock("--angle deg --decimal", 1, 10); }

TEST(NumericIntegralVectors, Radian) {
  for (const char* directive : {"--angle rad --standard", "--angle rad --decimal"})
    for (int half : {0, 1}) RunBlock(directive, half, 10, kNumericFile);
}
TEST(NumericIntegralVectors, Degree) {
  for (const char* directive : {"--angle deg --standard", "--angle deg --decimal"})
    for (int half : {0, 1}) RunBlock(directive, half, 10, kNumericFile);
}

TEST(NumericIntegralVectors, PolesTheSolverCannotPlace) {
  for (const char* directive :
       {"--angle rad --standard", "--angle rad --decimal", "--angle deg --standard", "--angle deg --decimal"})
    for (int half : {0, 1}) RunBlock(directive, half, 6, kUnsolvedPoleFile);
}

// tools/oracles/numeric/near_singular_integrals.txt
// (tools/oracles/near_singular_integral_oracle.py): |D|^(-p) across a zero
// only a grid finds (1/|t - cos(t)| showed 39), narrow spikes the numeric
// path summed at half their size, poles in every period over hundreds of
// periods (1/sin(t)^2 over 1..1000 showed 4.86E10), and two simple zeros
// closer than a grid cell (1/((t^3-2)^2 - 10^-10) showed infinity), beside
// their convergent neighbours.
TEST(NumericIntegralVectors, NearSingularIntegrands) {
  for (const char* directive : {"--angle rad --standard", "--angle rad --decimal"})
    for (int half : {0, 1}) RunBlock(directive, half, 10, kNearSingularFile);
}

// tools/oracles/numeric/dip_pair_integrals.txt
// (tools/oracles/dip_pair_integral_oracle.py): two simple poles of an even
// dip such as cosh(t) - 1 - 10^-10, where the readings between them fall on
// the 13-digit cancellation (infinity, where f changes sign across each) or
// the least |g| of the grid's dip lies at one of them (e^t - 1 - t - 10^-10
// showed infinity), beside the squared dip's infinity.
TEST(NumericIntegralVectors, ClosePolesOfAnEvenDip) {
  for (const char* directive : {"--angle rad --standard", "--angle rad --decimal"})
    for (int half : {0, 1}) RunBlock(directive, half, 8, kDipPairFile);
}

// tools/oracles/numeric/mixed_pole_integrals.txt
// (tools/oracles/mixed_pole_integral_oracle.py): a double pole beside a
// simple one at +-sqrt(b) (1/((t-1)^2 (t^2-2)) from 0 to 3 showed
// -infinity, f taking both signs beside sqrt(2)), bounds on the poles, and
// double poles of an even dip 1E-4 apart whose numerator has one sign at
// both (the ones of 2 - 2cos(t) + t^4 - 10^-8 were refused, Timed out).
// Each must print its own divergence, no refusal.
TEST(NumericIntegralVectors, EvenPolesBesideOthers) {
  for (const char* directive : {"--angle rad --standard", "--angle rad --decimal"})
    for (int half : {0, 1}) RunBlock(directive, half, 10, kMixedPoleFile);
}

// tools/oracles/numeric/close_pole_integrals.txt
// (tools/oracles/close_pole_integral_oracle.py): rational integrands whose
// poles f's values beside them hide: a simple pole at a root of a cubic
// under a constant of 10^6 (10^6 + 1/(t^3-3t+1) from 0 to 1 showed
// 1000000), a numerator zero 1E-11 from a triple pole, poles 1E-12 apart
// and bounds between them, a double pole of coefficient 10^8 beside a
// simple one, and spikes 1/((t-a)^2 + e^2) with no pole, in Real and
// Complex mode.
TEST(NumericIntegralVectors, PolesHiddenBesideAConstantOrACloseZero) {
  for (const char* directive : {"--angle rad --standard", "--angle rad --decimal", "--angle rad --standard --complex",
                                "--angle rad --decimal --complex"})
    for (int half : {0, 1}) RunBlock(directive, half, 10, kClosePoleFile);
}

}  // namespace
}  // namespace secant_integral_vectors
