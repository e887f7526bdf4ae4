// Definite integrals over infinite ranges and beside close poles and branch
// points: every line of tools/oracles/numeric/infinite_end_poles.txt
// (tools/oracles/infinite_end_pole_oracle.py; sympy's limits for the tails,
// the poles' order and signs at 100 digits, mpmath's quad for values) runs
// through casline's line road, in every mode block of the file.
// - a constant beside a decaying term over an infinite range diverges with
//   the constant's sign (-1 + 1/x from 1 to infinity was Timed out);
// - two poles closer than 1E-11, or a pole beside as close a numerator
//   zero, in integrands that are no quotient of rational polynomials, are
//   Undefined where f takes both signs (they showed infinity);
// - Degree, Decimal and Complex, a bound 1E-11 past the branch point of a
//   square root: both parts right (the imaginary part came out a quarter
//   low, or a real number stood for an imaginary one).
// The same check runs tools/oracles/numeric/pole_branch_integrals.txt
// (tools/oracles/pole_branch_integral_oracle.py) in Real and Complex,
// Radian and Degree, Standard and Decimal:
// - two simple poles 1E-13 apart in periodic families (sin(x) = 1/2 and
//   1/2 + 10^-13) inside the range are Undefined (they showed infinity);
// - a pole at pi/2 beside a numerator zero 10^-10 away diverges with the
//   numerator's sign there (it showed infinity for -infinity);
// - (sqrt(x) - 2^(1/4))/(x - sqrt(2)) and its kin are real and bounded
//   (they showed Non-Real Result).
// And tools/oracles/numeric/removable_end_integrals.txt
// (tools/oracles/removable_end_integral_oracle.py), in the same modes:
// - a pole pair with one pole on a bound and the other 10^-14 inside it
//   (cos(x) = -1/2 at 2pi/3 beside cos(x) = -1/2 + 10^-14) is
//   Undefined (it showed infinity);
// - a removable point inside the range, at the centre of a panel or at a
//   bound ((sqrt(x) - 2)/(x - 4) at 4), has its value (it stayed an
//   integral, or showed Undefined);
// - an integrand singular at an end (x^x, ln(x)/(1 + x) at 0), and the
//   cancelling exact form beside a close pole pair in Decimal mode, show
//   ten digits (they showed five, or four).
// And tools/oracles/numeric/bound_pair_spike_integrals.txt (the same
// oracle's second file), in the same modes:
// - the pair with a bound a hair beside the member (120 + 10^-13 degrees),
//   and Degree pairs on a bound, are Undefined where a simple pole lies
//   inside (they showed infinity), the bound's pole alone its infinity;
// - 1/((sin(x) - c)^2 + 10^-m) beside, across and at a bound of its peak
//   has its value (0..1 beside 2pi/3 ran for minutes);
// - 1/((x - p)(x - p + 10^-m)) up to a typed 3.14 shows ten digits (it
//   showed two, 630 for 627.5646186).
// And tools/oracles/numeric/peak_rounding_integrals.txt (the oracle's third
// file), in the same modes:
// - a peak 10^8 high, 1/((cos(x) + 1/2)^2 + 10^-16), whose 13-digit nodes
//   leave five to eight sure digits: those digits rounded, or the integral
//   held (it showed 36276000 for 36275982.66, its whole part padded with
//   zeros);
// - 1/((x - pi)(x - pi + 10^-14)) up to 3.14: its sure digits rounded (it
//   showed 627.564618 for 627.5646185873);
// - a pole pair 10^-k below a typed bound b, from b - 1 to b: Undefined.
// And tools/oracles/numeric/close_twin_integrals.txt (the fourth file):
// - 1/((x - pi)(x - pi + 10^-m)) up to 3.14159 .. 3.1415926, typed and
//   under approx: its exact form cancels to its last 20 digits, so its
//   sure digits rounded or the integral held (approx in Complex mode
//   showed -31634000 for 1530011.2).
// And tools/oracles/numeric/two_peak_integrals.txt (the fifth file):
// - two narrow peaks in one range, 1/((sin(x) - 1/2)^2 + 10^-16) over
//   0..180 degrees (mirror images about the middle) and kin, typed and
//   under approx: both counted, or the integral held (it showed 2.078E10
//   for 4.157E10, the area of one).
// Kind rounded: ten digits right within 0.6 units of the tenth, or fewer
// that are the truth's own rounded half up, or the integral held or an
// error.
// A divergence must print as wanted, a value must be right; a refusal (an
// error, the integral held) is allowed for values only, and must stay rare.
// A value of kind digits must show ten significant digits, right within
// 0.6 units of the tenth, and no refusal.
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
namespace infinite_end_pole_vectors {
namespace {

namespace fs = std::filesystem;

const fs::path kNumeric = fs::path(ROMWRIGHT_SOURCE_DIR) / "tools" / "oracles" / "numeric";
const fs::path kFile = kNumeric / "infinite_end_poles.txt";
// The integral files' rows each take a second or more under the sanitizers.
constexpr std::size_t kSlowRowWeight = 4;
const fs::path kPoleBranchFile = kNumeric / "pole_branch_integrals.txt";
const fs::path kRemovableEndFile = kNumeric / "removable_end_integrals.txt";
const fs::path kBoundPairSpikeFile = kNumeric / "bound_pair_spike_integrals.txt";
const fs::path kPeakRoundingFile = kNumeric / "peak_rounding_integrals.txt";
const fs::path kCloseTwinFile = kNumeric / "close_twin_integrals.txt";
const fs::path kTwoPeakFile = kNumeric / "two_peak_integrals.txt";
const std::string kInfinity = "\xE2\x88\x9E";
const std::string kMinus = "\xE2\x88\x92";
const std::string kIntegral = "\xE2\x88\xAB";

struct Wanted {
  std::string input, want, kind;
};

// The shown value's parts, an exact form through approx in the same modes.
bool ValueOf(casline::Session& session, const casline::ShownLine& shown, double* re, double* im, double* unit) {
  std::string text = vectortext::ReplaceAll(vectortext::Trim(shown.text), kMinus, "-");
  *unit = 0;
  if (vectortext::ParsePrintedParts(text, re, im)) {
    *unit = vectortext::ElementUnit(text);
    return true;
  }
  const casline::ShownLine approx = session.Run("approx(" + shown.text + ")", false);
  return approx.ok && vectortext::ParsePrintedParts(vectortext::ReplaceAll(approx.text, kMinus, "-"), re, im);
}

// Empty when the line printed what it must, else why not.
std::string Judge(casline::Session& session, const Wanted& row, const casline::ShownLine& shown, bool* refused) {
  const std::string got = vectortext::ReplaceAll(vectortext::Trim(shown.text), kMinus, "-");
  *refused = false;
  if (row.kind == "exactly") {
    const std::string want = row.want == "inf" ? kInfinity : row.want == "-inf" ? "-" + kInfinity : row.want;
    return shown.ok && got == want ? "" : "wanted " + row.want;
  }
  if (row.kind == "nonreal") return got.find("Non-Real") != std::string::npos ? "" : "wanted Non-Real Result";
  if (row.kind == "rounded") {
    // The integral held, or an error (too few digits sure): no digit shown.
    if (!shown.ok || got.rfind(kIntegral, 0) == 0) return "";
    double re = 0, im = 0, unit = 0;
    if (!ValueOf(session, shown, &re, &im, &unit)) return "wanted the digits of " + row.want;
    const double want = std::strtod(row.want.c_str(), nullptr);
    const double tenth = want == 0 ? 1e-12 : std::pow(10.0, std::floor(std::log10(std::fabs(want))) - 9);
    const bool ten = std::fabs(re - want) <= 0.6 * tenth && unit <= tenth;
    const bool rounded = std::fabs(re - want) <= unit / 2 * (1 + 1e-9);
    return (ten || rounded) && std::fabs(im) <= tenth ? "" : "wanted the digits of " + row.want + ", rounded";
  }
  if (row.kind == "digits") {
    double re = 0, im = 0, unit = 0;
    if (!shown.ok || got.rfind(kIntegral, 0) == 0 || !ValueOf(session, shown, &re, &im, &unit))
      return "wanted ten digits of " + row.want;
    const double want = std::strtod(row.want.c_str(), nullptr);
    const double tenth = want == 0 ? 1e-12 : std::pow(10.0, std::floor(std::log10(std::fabs(want))) - 9);
    return std::fabs(re - want) <= 0.6 * tenth && std::fabs(im) <= tenth ? "" : "wanted ten digits of " + row.want;
  }
  if (!shown.ok || got.rfind(kIntegral, 0) == 0) {
    *refused = true;
    return "";
  }
  double re = 0, im = 0, unit = 0;
  if (!ValueOf(session, shown, &re, &im, &unit)) return "no value read";
  const std::size_t comma = row.want.find(',');
  const double wantRe = std::strtod(row.want.c_str(), nullptr);
  const double wantIm = comma == std::string::npos ? 0 : std::strtod(row.want.c_str() + comma + 1, nullptr);
  const double size = std::fmax(1.0, std::fmax(std::fabs(wantRe), std::fabs(wantIm)));
  // Each part against its own size: a wrong small imaginary part beside a
  // large real one is wrong; one below the digits shown is not.
  const bool reOk = std::fabs(re - wantRe) <= std::fmax(unit, 1e-8 * std::fmax(1.0, std::fabs(wantRe)));
  const bool imOk = std::fabs(im - wantIm) <= std::max({unit, 1e-8 * std::fabs(wantIm), 1e-11 * size});
  return reOk && imOk ? "" : "wanted " + row.want;
}

// The sanitizer stage's sample runs through a test's blocks as one list: a
// fresh sample per block would always take each block's first row, and the
// integral files' first rows include their slowest (Complex peaks).
void RunBlock(const std::string& directive, const fs::path& file, testing_support::VectorSample& sample) {
  std::ifstream in(file);
  ASSERT_TRUE(in) << "cannot read " << file;
  casline::Session session;
  ASSERT_TRUE(session.Start(casline::Options{}));
  bool inside = false;
  int checked = 0, values = 0, refusals = 0;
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
    if (!inside) continue;
    const std::size_t arrow = line.find(" => ");
    const std::size_t kindAt = line.rfind(' ');
    ASSERT_TRUE(arrow != std::string::npos && kindAt > arrow + 3) << line;
    const Wanted row{line.substr(0, arrow), line.substr(arrow + 4, kindAt - arrow - 4), line.substr(kindAt + 1)};
    ++checked;
    if (sample.Skips()) continue;
    const casline::ShownLine shown = session.Run(row.input, false);
    bool refused = false;
    const std::string why = Judge(session, row, shown, &refused);
    EXPECT_TRUE(why.empty()) << directive << "\n  " << row.input << "\n  printed: " << shown.text << "\n  " << why;
    if (row.kind == "value" || row.kind == "complex") ++values;
    if (refused) ++refusals;
  }
  EXPECT_GE(checked, 10) << directive;
  EXPECT_LE(refusals, std::max(1, values / 10)) << directive << ": too many values left without an answer";
}

TEST(InfiniteEndPoleVectors, TailsAndClosePoles) {
  testing_support::VectorSample sample;
  for (const char* directive : {"--angle rad --standard", "--angle rad --decimal", "--angle rad --decimal --complex",
                                "--angle deg --decimal"})
    RunBlock(directive, kFile, sample);
}

TEST(InfiniteEndPoleVectors, DegreeBranchPoints) {
  testing_support::VectorSample sample;
  for (const char* directive :
       {"--angle deg --decimal --complex", "--angle deg --standard --complex", "--angle deg --decimal --real"})
    RunBlock(directive, kFile, sample);
}

TEST(PoleBranchIntegralVectors, PolesAndBranchPointsInEveryMode) {
  testing_support::VectorSample sample(kSlowRowWeight);
  for (const char* directive :
       {"--angle rad --standard --real", "--angle rad --decimal --real", "--angle rad --standard --complex",
        "--angle rad --decimal --complex", "--angle deg --standard --real", "--angle deg --decimal --complex"})
    RunBlock(directive, kPoleBranchFile, sample);
}

TEST(RemovableEndIntegralVectors, BoundPairsRemovablePointsAndSingularEnds) {
  testing_support::VectorSample sample(kSlowRowWeight);
  for (const char* directive :
       {"--angle rad --standard --real", "--angle rad --decimal --real", "--angle rad --standard --complex",
        "--angle rad --decimal --complex", "--angle deg --standard --real", "--angle deg --decimal --real"})
    RunBlock(directive, kRemovableEndFile, sample);
}

TEST(RemovableEndIntegralVectors, PairsBesideABoundSpikesAndTwinsPastATypedBound) {
  testing_support::VectorSample sample(kSlowRowWeight);
  for (const char* directive :
       {"--angle rad --standard --real", "--angle rad --decimal --real", "--angle rad --standard --complex",
        "--angle rad --decimal --complex", "--angle deg --standard --real", "--angle deg --decimal --real"})
    RunBlock(directive, kBoundPairSpikeFile, sample);
}

TEST(RemovableEndIntegralVectors, PeaksAndPolesBesideATypedBoundShowTheirDigitsRounded) {
  testing_support::VectorSample sample(kSlowRowWeight);
  for (const char* directive :
       {"--angle rad --standard --real", "--angle rad --decimal --real", "--angle rad --standard --complex",
        "--angle rad --decimal --complex", "--angle deg --standard --real", "--angle deg --decimal --real"})
    RunBlock(directive, kPeakRoundingFile, sample);
}

// Complex mode, where the exact form is written with logarithms of negative
// constants; the Real blocks' rows are all held or short in both builds.
TEST(RemovableEndIntegralVectors, TwinPolesBesidePiUpToACloseBoundShowNoDigitsTheFormCancels) {
  testing_support::VectorSample sample(kSlowRowWeight);
  for (const char* directive : {"--angle rad --standard --complex", "--angle rad --decimal --complex"})
    RunBlock(directive, kCloseTwinFile, sample);
}

// Degree Decimal, where the range's first panels see both peaks alike; the
// numeric road is the same in every mode, and a peak row costs a second.
TEST(RemovableEndIntegralVectors, TwoNarrowPeaksInOneRangeBothCount) {
  testing_support::VectorSample sample(kSlowRowWeight);
  RunBlock("--angle deg --decimal --real", kTwoPeakFile, sample);
}

}  // namespace
}  // namespace infinite_end_pole_vectors
