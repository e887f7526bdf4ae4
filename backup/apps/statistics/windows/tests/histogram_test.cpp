// Histogram bins against numpy.histogram over explicit edges
// (tools/oracles/stat_histogram_oracle.py), and the automatic bin width.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backup/algebra/kernel/number_text/txt_number_parse.h"
#include "backup/apps/statistics/windows/graphprep/stat_histogram.h"

namespace {

using statcalc::Real;

// EXPECT rather than ASSERT, because ASSERT can only return from a void function; a text that does
// not parse is reported and the test runs on.
Real Parse(const std::string& text) {
  Real value;
  EXPECT_EQ(TxtParseReal(text.c_str(), value.v), 1) << text;
  return value;
}

TEST(Histogram, BinsAgreeWithNumpy) {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) +
                   "/backup/apps/statistics/windows/tests/data/histogram_vectors.txt");
  ASSERT_TRUE(in.good());
  std::string caseLine, xLine, binsLine;
  int cases = 0;
  while (std::getline(in, caseLine)) {
    // Blank and # lines are skipped only between cases: the two lines after a case line are taken
    // as its data and its bins, whatever they hold.
    if (caseLine.empty() || caseLine[0] == '#') continue;
    ASSERT_TRUE(std::getline(in, xLine) && std::getline(in, binsLine));
    // The first five characters are a prefix dropped unchecked; start and step follow, separated
    // by spaces.
    std::istringstream c(caseLine.substr(5));
    std::string start, step;
    c >> start >> step;
    std::vector<Real> x, w;
    Real upper;
    std::istringstream xs(xLine.substr(2));
    for (std::string pair; xs >> pair;) {
      // Each entry is value:weight, and "-" stands for no weight: 2.5:3 adds to both x and w,
      // 2.5:- to x alone, so an unweighted case leaves w empty.
      const size_t colon = pair.find(':');
      x.push_back(Parse(pair.substr(0, colon)));
      if (pair.substr(colon + 1) != "-") w.push_back(Parse(pair.substr(colon + 1)));
      // The first value is taken without a comparison, so upper is right for all-negative data
      // too.
      if (x.size() == 1 || statcalc::Greater(x.back(), upper)) upper = x.back();
    }
    statwin::StatHistogramBins bins;
    const uint16_t e = statwin::StatHistogramCount(x, w, Parse(start), Parse(step), upper, bins);
    ++cases;
    if (binsLine == "bins err 51") {
      EXPECT_EQ(e, 51) << caseLine;
      continue;
    }
    ASSERT_EQ(e, 0) << caseLine;
    std::istringstream bs(binsLine.substr(5));
    size_t i = 0;
    for (std::string pair; bs >> pair; ++i) {
      const size_t colon = pair.find(':');
      // Guards the indexing below when too few bins came back; the check after the loop catches
      // too many.
      ASSERT_LT(i, bins.leftEdges.size()) << caseLine;
      EXPECT_TRUE(statcalc::Equal(bins.leftEdges[i], Parse(pair.substr(0, colon)))) << caseLine << " bin " << i;
      EXPECT_EQ(bins.counts[i].ToDouble(), std::stod(pair.substr(colon + 1))) << caseLine << " bin " << i;
    }
    EXPECT_EQ(i, bins.leftEdges.size()) << caseLine;
  }
  // Keeps a nearly empty vector file from passing.
  EXPECT_GT(cases, 30);
}

TEST(Histogram, AutomaticStepRoundsUpToFourDigitsBelowOneAndFiveAbove) {
  struct Case {
    // The step is a ninth of the range, rounded up: 4.9/9 = 0.54444.. gives 0.5445 and 1000/9 =
    // 111.111.. gives 111.12. An exact 9/9 stays 1, and the zero range 5..5 also gives 1.
    const char *floorMin, *max, *step;
  } cases[] = {{"3", "7.9", "0.5445"}, {"1", "4", "0.3334"}, {"0", "9", "1"}, {"5", "5", "1"}, {"0", "1000", "111.12"}};
  for (const Case& c : cases) {
    const Real step = statwin::StatGraphHistogramStep(Parse(c.floorMin), Parse(c.max));
    EXPECT_TRUE(statcalc::Equal(step, Parse(c.step))) << c.floorMin << ".." << c.max << " gave " << step.ToDouble();
  }
}

TEST(Histogram, RefusesNoDataUnevenWeightsAndBadSteps) {
  statwin::StatHistogramBins bins;
  const std::vector<Real> x{Real::Int(1), Real::Int(2)};
  // The codes are 8 for no data, 9 for two values with one weight, and 51 for a step of zero or
  // below.
  EXPECT_EQ(statwin::StatHistogramCount({}, {}, Real::Int(0), Real::Int(1), Real::Int(0), bins), 8);
  EXPECT_EQ(statwin::StatHistogramCount(x, {Real::Int(1)}, Real::Int(0), Real::Int(1), Real::Int(2), bins), 9);
  EXPECT_EQ(statwin::StatHistogramCount(x, {}, Real::Int(0), Real::Int(0), Real::Int(2), bins), 51);
  EXPECT_EQ(statwin::StatHistogramCount(x, {}, Real::Int(0), Real::Int(-1), Real::Int(2), bins), 51);
}

}  // namespace
