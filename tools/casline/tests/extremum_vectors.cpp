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
// the rows run in Standard mode alone. Waves over ranges whose ends lie on
// or a hair off their extremum's points are read against exact truth
// (tools/oracles/extremum_periodic_ends_oracle.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"
#include "tools/casline/tests/directive_line.h"
#include "testing/vector_sample.h"

namespace extremumvectors {

namespace fs = std::filesystem;

const fs::path kFolder = fs::path(ROMWRIGHT_SOURCE_DIR) / "tools" / "oracles" / "numeric";
const fs::path kVectors = kFolder / "extremum_oscillating.txt";
const fs::path kMultimodal = kFolder / "extremum_multimodal.txt";
const fs::path kPointsDigits = kFolder / "extremum_points_digits.txt";
const fs::path kPeriodicEnds = kFolder / "extremum_periodic_ends.txt";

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

// One unit of the last digit a printed point claims. The search's points
// drop their trailing zeros, so a decimal claims at least its 4 places
// while the display's 10 digits have room for them; a number with an
// exponent claims its mantissa's places; an exact form (5×π/2), 1E-12.
double ClaimedUnit(const std::string& text, double value) {
  const std::string exponent = "\xE1\xB4\x87";  // ᴇ
  const std::size_t mark = text.find(exponent);
  const std::string mantissa = text.substr(0, mark);
  if (mantissa.find_first_not_of("-0123456789.") != std::string::npos) return 1e-12 * std::fmax(1.0, std::fabs(value));
  const std::size_t dot = mantissa.find('.');
  const int places = dot == std::string::npos ? 0 : static_cast<int>(mantissa.size() - dot - 1);
  if (mark != std::string::npos) return std::pow(10.0, std::atoi(text.c_str() + mark + exponent.size()) - places);
  std::string whole = mantissa.substr(0, dot);
  if (!whole.empty() && whole[0] == '-') whole.erase(0, 1);
  const int wholeDigits = whole == "0" ? 0 : static_cast<int>(whole.size());
  return std::pow(10.0, -std::max(places, std::min(4, 10 - wholeDigits)));
}

// Each row of the file in the modes its "--" lines name: the value to the
// digits shown, and every point where it is taken shown once, within one
// unit of its last digit.
void ExpectEveryPointShownOnce(const fs::path& vectors, int leastRows) {
  std::ifstream in(vectors);
  ASSERT_TRUE(in) << "cannot read " << vectors;
  casline::Session session;
  ASSERT_TRUE(session.Start(casline::Options{}));
  int rows = 0;
  testing_support::VectorSample sample(4);
  for (std::string row; std::getline(in, row);) {
    if (row.empty() || row[0] == '#') continue;
    if (row.rfind("--", 0) == 0) {
      casline::Options modes;
      std::string error;
      ASSERT_TRUE(caselines::ApplyDirective(row, casline::Options{}, &modes, &error)) << row << ": " << error;
      session.SetModes(modes);
      continue;
    }
    const std::size_t arrow = row.find(" => ");
    ASSERT_NE(arrow, std::string::npos) << row;
    ++rows;
    if (sample.Skips()) continue;
    const std::string line = row.substr(0, arrow);
    std::vector<double> truePoints;
    for (std::size_t at = row.find(" @ ", arrow); at != std::string::npos; at = row.find(" @ ", at + 3))
      truePoints.push_back(std::strtod(row.c_str() + at + 3, nullptr));
    const double trueValue = std::strtod(row.c_str() + arrow + 4, nullptr);
    // A stored answer is read back: it keeps 13 digits of each point, not
    // the 10 shown.
    const std::size_t store = line.find("->");
    casline::ShownLine shown = session.Run(line, false);
    if (store != std::string::npos && shown.ok) shown = session.Run(line.substr(store + 2), false);
    std::string valueText;
    std::vector<std::string> pointTexts;
    double value = NAN;
    ASSERT_TRUE(shown.ok && SplitAnswer(shown.text, &valueText, &pointTexts)) << line << " printed " << shown.text;
    ASSERT_TRUE(ValueOf(session, valueText, &value)) << line << " printed " << shown.text;
    EXPECT_LE(std::fabs(value - trueValue), 2e-9 * std::fmax(1.0, std::fabs(trueValue)))
        << line << " printed " << shown.text << ", true " << trueValue;
    const std::string searched = line.substr(0, store);
    std::vector<int> hits(truePoints.size(), 0);
    for (const std::string& pointText : pointTexts) {
      double point = NAN;
      ASSERT_TRUE(ValueOf(session, pointText, &point)) << line << " printed " << shown.text;
      std::size_t nearest = 0;
      for (std::size_t i = 1; i < truePoints.size(); ++i)
        if (std::fabs(truePoints[i] - point) < std::fabs(truePoints[nearest] - point)) nearest = i;
      const double off = std::fabs(truePoints[nearest] - point);
      const double claimed = store == std::string::npos ? ClaimedUnit(pointText, point)
                                                        : 1e-13 * std::fmax(1.0, std::fabs(point));
      EXPECT_LE(off, claimed * (1 + 1e-9))
          << line << " printed " << shown.text << ": x=" << pointText << " is " << off << " from " << truePoints[nearest];
      // The expression takes the value at each point shown: a kink's point
      // needs more digits than a smooth top's.
      double there = NAN;
      ASSERT_TRUE(ValueOf(session, ExpressionAt(session, searched, pointText), &there)) << line << " at " << pointText;
      EXPECT_LE(std::fabs(there - trueValue), 1e-6 * std::fmax(1.0, std::fabs(trueValue)))
          << line << " printed " << shown.text << ": the value at x=" << pointText << " is " << there;
      ++hits[nearest];
    }
    for (std::size_t i = 0; i < truePoints.size(); ++i)
      EXPECT_EQ(hits[i], 1) << line << " printed " << shown.text << ": x=" << truePoints[i] << " shown " << hits[i]
                            << " times";
  }
  EXPECT_GE(rows, leastRows) << "the vector file was read";
}

// Equal extrema at many points (periodic kinks and tops, equal spikes).
TEST(ExtremumVectors, EveryEqualPointIsShownOnceWithOnlyTrueDigits) { ExpectEveryPointShownOnce(kPointsDigits, 15); }

// Waves whose ends lie on, or 1E-6 to 1E-14 off, members of the family
// where the extremum is taken, near 0 and far out, in radians and
// degrees, Standard and Decimal: the members inside each shown once; an
// end a hair outside a member, or a hair inside it, is no point of its
// own.
TEST(ExtremumVectors, EndsOnOrAHairOffAMemberListEachMemberInsideOnce) {
  ExpectEveryPointShownOnce(kPeriodicEnds, 40);
}

// Close peaks centred on decimals: in Decimal mode the peaks' tops are
// found as in Standard mode (whose points the vectors above check against
// mpmath), not left at the numeric search's four places.
TEST(ExtremumVectors, DecimalCentresGiveTheTopsStandardModeGives) {
  const char* const lines[] = {
      "fMax(1/(1+10^4*(x-7)^2)+1/(1+10^4*(x-7.1)^2),x,0,10)",
      "fMax(1/(1+10^4*(x-0.04)^2)+1/(1+10^4*(x-0.14)^2),x,-1,2)",
      "fMin(-1/(1+10^5*(x-2.5)^2)-1/(1+10^5*(x-2.6)^2),x,0,5)",
      "fMax(1/(1+10^6*(x-30.2)^2)+1/(1+10^6*(x-30.25)^2),x,29,31)",
  };
  casline::Session standard;
  casline::Session decimal;
  casline::Options decimalOptions;
  decimalOptions.decimalMode = 1;
  ASSERT_TRUE(standard.Start(casline::Options{}));
  ASSERT_TRUE(decimal.Start(decimalOptions));
  for (const char* line : lines) {
    const casline::ShownLine exact = standard.Run(line, false);
    const casline::ShownLine decimals = decimal.Run(line, false);
    ASSERT_TRUE(exact.ok && decimals.ok) << line;
    EXPECT_EQ(decimals.text, exact.text) << line;
  }
}

// Bounds a hair off a family member, given exactly, at either end: a
// member outside is not listed, though it rounds onto the end; one inside
// is, though it rounds past it.
TEST(ExtremumVectors, AMemberAHairOffAnEndIsListedOnlyWhenInside) {
  const struct {
    const char* line;
    const char* member;
    bool listed;
  } cases[] = {
      {"fMax(cos(x)^2,x,1,100*pi-10^(-10))", "x=314.1592654", false},
      {"fMin(sin(x)^2,x,0,99*pi-10^(-9))", "x=311.0176727", false},
      {"fMax(cos(2*x),x,pi/2,99*pi-10^(-10))", "x=311.0176727", false},
      {"fMin(sin(x),x,7.85398163397448,3*pi/2+50*2*pi-10^(-9))", "x=318.8716543", false},
      {"fMax(cos(x)^2,x,1,100*pi+10^(-13))", "x=314.1592654", true},
      {"fMin(sin(x)^2,x,0,99*pi+10^(-12))", "x=311.0176727", true},
      {"fMax(cos(x),x,-2*pi*40+10^(-11),2*pi*40)", "x=-251.3274", false},
      {"fMax(cos(x),x,-2*pi*40-10^(-11),2*pi*40)", "x=-251.3274", true},
      {"fMin(sin(x),x,-pi/2+10^(-12),199*pi)", "x=-1.57", false},
      {"fMin(sin(x),x,-pi/2-10^(-12),199*pi)", "x=-1.570796327", true},
  };
  casline::Session session;
  ASSERT_TRUE(session.Start(casline::Options{}));
  for (const auto& c : cases) {
    const casline::ShownLine shown = session.Run(c.line, false);
    ASSERT_TRUE(shown.ok) << c.line;
    EXPECT_EQ(shown.text.find(c.member) != std::string::npos, c.listed) << c.line << " printed " << shown.text;
    EXPECT_NE(shown.text.find(",x="), std::string::npos) << c.line << " printed " << shown.text;
  }
}

}  // namespace extremumvectors
