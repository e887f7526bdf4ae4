// fMin and fMax of oscillating terms over infinite ranges, through casline's
// line road in Standard and Decimal mode, against mpmath
// (tools/oracles/extremum_oscillating_oracle.py writes
// tools/oracles/numeric/extremum_oscillating.txt). A decaying oscillation
// has its extremum near the origin, which the answer must name (not the 0
// or the tiny value met far out); a term that grows while it oscillates has
// none, and the answer must be the list holding only the expression, never
// a large finite value. The numeric search refines its point to 4 digits:
// the value holds to 1E-7, the point to 2E-3. Sums of two waves
// (tools/oracles/extremum_multimodal_oracle.py) are read the same way,
// over ranges of up to 30,000 units among them; a point written "*" is
// one of several equal peaks. Every point shown besides the true one must
// take the shown value: peaks equal to the shown digits are all listed. A line "tolerance 1e-8" holds the values of
// the rows after it to that share instead; after a line "only standard"
// the rows run in Standard mode alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"
#include "testing/vector_sample.h"

namespace extremumvectors {

namespace fs = std::filesystem;

const fs::path kFolder = fs::path(ROMWRIGHT_SOURCE_DIR) / "tools" / "oracles" / "numeric";
const fs::path kVectors = kFolder / "extremum_oscillating.txt";
const fs::path kMultimodal = kFolder / "extremum_multimodal.txt";

// The printed number, or its value approximated by the engine when it is
// an exact form (2^(1/2)×ⅇ^(-1/4×π)/2).
bool ValueOf(casline::Session& session, const std::string& text, double* value) {
  std::string plain = text;
  const std::string exponent = "\xE1\xB4\x87";  // ᴇ
  for (std::size_t at = 0; (at = plain.find(exponent, at)) != std::string::npos;) plain.replace(at, exponent.size(), "e");
  char* end = nullptr;
  *value = std::strtod(plain.c_str(), &end);
  if (end != nullptr && *end == '\0' && !plain.empty()) return true;
  const casline::ShownLine shown = session.Run("approx(" + text + ")", false);
  if (!shown.ok || shown.text == text) return false;
  return ValueOf(session, shown.text, value);
}

// {MaxValue=v,x=p,x=q,...}: v and the points as texts; false for any other
// shape.
bool SplitAnswer(const std::string& text, std::string* value, std::vector<std::string>* points) {
  const std::size_t equal = text.find('=');
  std::size_t comma = text.find(",x=");
  if (text.size() < 2 || text.front() != '{' || text.back() != '}' || equal == std::string::npos ||
      comma == std::string::npos || comma < equal)
    return false;
  *value = text.substr(equal + 1, comma - equal - 1);
  points->clear();
  while (comma != std::string::npos) {
    const std::size_t next = text.find(",x=", comma + 1);
    const std::size_t end = next == std::string::npos ? text.size() - 1 : next;
    points->push_back(text.substr(comma + 3, end - comma - 3));
    comma = next;
  }
  return true;
}

// The approximate value of the command's expression at the point:
// fMax(expr,x,a,b) becomes approx(expr|x=point).
std::string ExpressionAt(casline::Session& session, const std::string& line, const std::string& point) {
  const std::size_t open = line.find('(');
  const std::size_t variable = line.find(",x", open);
  const casline::ShownLine shown =
      session.Run("approx(" + line.substr(open + 1, variable - open - 1) + "|x=" + point + ")", false);
  return shown.ok ? shown.text : std::string();
}

// How far a shown value may be from the true one. Where tinyRelative is
// set, values below 1E-3 are held to 1E-7 of themselves: two peaks of
// sin(x)/(x^2 + 10^8) differ by parts in 10^7 of a value near 1E-8.
double ValueTolerance(double trueValue, bool tinyRelative, double share = 1e-7) {
  if (tinyRelative && std::fabs(trueValue) < 1e-3) return share * std::fabs(trueValue);
  return share * std::fmax(1.0, std::fabs(trueValue));
}

void ExpectTrueExtremaOrNoAnswer(const fs::path& vectors, int decimalMode, bool tinyRelative = false,
                                 int leastRows = 100) {
  std::ifstream in(vectors);
  ASSERT_TRUE(in) << "cannot read " << vectors;
  casline::Options options;
  options.decimalMode = decimalMode;
  casline::Session session;
  ASSERT_TRUE(session.Start(options));
  int rows = 0;
  // Each case searches a range in thousands of steps.
  testing_support::VectorSample sample(4);
  double share = 1e-7;
  const std::string directive = "tolerance ";
  bool standardOnly = false;
  for (std::string row; std::getline(in, row);) {
    if (row.empty() || row[0] == '#') continue;
    if (row.rfind(directive, 0) == 0) {
      share = std::strtod(row.c_str() + directive.size(), nullptr);
      ASSERT_GT(share, 0) << row;
      continue;
    }
    if (row == "only standard") {
      standardOnly = true;
      continue;
    }
    if (standardOnly && decimalMode != 0) continue;
    const std::size_t arrow = row.find(" => ");
    ASSERT_NE(arrow, std::string::npos) << row;
    ++rows;
    if (sample.Skips()) continue;
    const std::string line = row.substr(0, arrow);
    const std::string expected = row.substr(arrow + 4);
    const casline::ShownLine shown = session.Run(line, false);
    if (expected == "none") {
      EXPECT_TRUE(shown.ok && shown.text.front() == '{' && shown.text.find('=') == std::string::npos)
          << line << " printed " << shown.text;
      continue;
    }
    const std::size_t at = expected.find(" @ ");
    const double trueValue = std::strtod(expected.substr(0, at).c_str(), nullptr);
    const std::string truePointText = expected.substr(at + 3);
    std::string valueText;
    std::vector<std::string> pointTexts;
    double value = NAN;
    ASSERT_TRUE(shown.ok && SplitAnswer(shown.text, &valueText, &pointTexts)) << line << " printed " << shown.text;
    ASSERT_TRUE(ValueOf(session, valueText, &value)) << line << " printed " << shown.text;
    EXPECT_LE(std::fabs(value - trueValue), ValueTolerance(trueValue, tinyRelative, share))
        << line << " printed " << shown.text << ", true " << trueValue;
    const double truePoint = truePointText == "*" ? NAN : std::strtod(truePointText.c_str(), nullptr);
    bool trueOneShown = std::isnan(truePoint);
    for (const std::string& pointText : pointTexts) {
      double point = NAN;
      ASSERT_TRUE(ValueOf(session, pointText, &point)) << line << " printed " << shown.text;
      if (std::fabs(point - truePoint) <= 2e-3 * std::fmax(1.0, std::fabs(truePoint))) {
        trueOneShown = true;
        continue;
      }
      // Peaks closer than the shown digits: each point shown is one of
      // them, and the expression must take the shown value there.
      double there = NAN;
      ASSERT_TRUE(ValueOf(session, ExpressionAt(session, line, pointText), &there)) << line;
      EXPECT_LE(std::fabs(there - value), ValueTolerance(trueValue, tinyRelative, share))
          << line << " printed " << shown.text;
    }
    EXPECT_TRUE(trueOneShown) << line << " printed " << shown.text << ", true point " << truePoint;
  }
  EXPECT_GE(rows, leastRows) << "the vector file was read";
}

TEST(ExtremumVectors, OscillatingTermsGiveTheTrueExtremumOrNoAnswerInStandardMode) {
  ExpectTrueExtremaOrNoAnswer(kVectors, 0);
}

TEST(ExtremumVectors, OscillatingTermsGiveTheTrueExtremumOrNoAnswerInDecimalMode) {
  ExpectTrueExtremaOrNoAnswer(kVectors, 1);
}

// Many peaks on a finite range: the highest, not the one nearest the
// first sampling's best point. Two waves over an infinite range: no answer
// unless they peak together.
TEST(ExtremumVectors, ManyPeaksGiveTheGlobalExtremumAndUnattainedBoundsNoAnswerInStandardMode) {
  ExpectTrueExtremaOrNoAnswer(kMultimodal, 0, true, 50);
}

TEST(ExtremumVectors, ManyPeaksGiveTheGlobalExtremumAndUnattainedBoundsNoAnswerInDecimalMode) {
  ExpectTrueExtremaOrNoAnswer(kMultimodal, 1, true, 50);
}

}  // namespace extremumvectors
