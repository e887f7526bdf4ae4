// Definite integrals of a piecewise whose condition holds the integration
// variable, against sympy's exact integrals of the pieces, each checked by
// mpmath's quadrature: tools/oracles/piecewise_integral_oracle.py writes
// tools/oracles/judge_value/piecewise_integrals.txt. The condition must
// wait for the variable's values, not take its branch for an unknown tt
// before the integral is taken (piecewise(tt<1/2,1,2) from 0 to 1 was 2).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "testing/vector_sample.h"
#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"
#include "tools/casline/tests/directive_line.h"
#include "tools/casline/tests/vector_text.h"

namespace piecewise_integral_vectors {

struct Row {
  std::string line;
  std::string want;  // the value, or "held"
};

std::vector<Row> Rows() {
  std::vector<Row> rows;
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) + "/tools/oracles/judge_value/piecewise_integrals.txt");
  for (std::string text; std::getline(in, text);) {
    if (text.empty() || text[0] == '#') continue;
    const std::vector<std::string> sides = vectortext::SplitTrimmed(text, " => ");
    if (sides.size() == 2) rows.push_back({sides[0], sides[1]});
  }
  return rows;
}

const std::string kIntegral = "\xE2\x88\xAB(";

// Empty when the shown text answers the row, else why not.
std::string Fault(const Row& row, const std::string& shown) {
  if (row.want == "held")
    return shown.rfind(kIntegral, 0) == 0 ? "" : "gave " + shown + ", not the integral held";
  double re = 0;
  double im = 0;
  const double want = std::stod(row.want);
  if (vectortext::ParsePrintedParts(shown, &re, &im) && im == 0 &&
      std::fabs(re - want) <= 1e-9 * std::max(1.0, std::fabs(want)))
    return "";
  return "gave " + shown + ", not " + row.want;
}

// In each mode; the exact answers of Standard mode are read through approx.
TEST(PiecewiseIntegralVectors, PiecesTakeTheBranchesChosenInsideThem) {
  const std::vector<Row> rows = Rows();
  ASSERT_GT(rows.size(), 150u) << "the vector file was not read";
  casline::Session session;
  ASSERT_TRUE(session.Start(casline::Options{}));
  for (const char* modes : {"--standard", "--standard --display assistant", "--decimal",
                            "--decimal --display assistant", "--decimal --angle deg"}) {
    std::string error;
    casline::Options options;
    ASSERT_TRUE(caselines::ApplyDirective(modes, casline::Options{}, &options, &error)) << error;
    session.SetModes(options);
    const bool exact = options.decimalMode == 0;
    int wrong = 0;
    testing_support::VectorSample sample;
    for (const Row& row : rows) {
      if (sample.Skips()) continue;
      std::string shown = session.Run(row.line, false).text;
      if (exact && row.want != "held") shown = session.Run("approx(ans(1))", false).text;
      const std::string fault = Fault(row, shown);
      EXPECT_EQ(fault, "") << modes << ": " << row.line;
      if (!fault.empty() && ++wrong > 10) break;
    }
  }
}

// What the integral shows where it has no value or waits for one: an
// antiderivative of a piecewise on tt stays whole, and a with's value
// decides a piecewise whose condition is free of tt in the algebra display
// too (the limits of its antiderivative took the relation for an argument
// error).
TEST(PiecewiseIntegralVectors, HeldAndWaitingIntegrals) {
  casline::Session session;
  ASSERT_TRUE(session.Start(casline::Options{}));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\xE2\x88\xAB(piecewise(tt<1/2,1,2),tt)", "\xE2\x88\xAB(piecewise(tt<1/2,1,2),tt)"},
      {"\xE2\x88\xAB(piecewise(xw<\xCF\x80,1,2),tt,0,1)|xw=3", "1"},
      {"\xE2\x88\xAB(piecewise(xw<\xCF\x80,tt,2),tt,0,1)|xw=4", "2"},
      {"\xE2\x88\xAB(piecewise(xw<\xCF\x80,1,2),tt)|xw=3", "tt"},
      {"\xE2\x88\xAB(piecewise(tt<xw,1,2),tt,0,xw)|xw=1/3", "1/3"},
      {"\xE2\x88\xAB(piecewise(tt<1/2,1,2,3),tt,0,1)", "3/2"},
      {"\xE2\x88\xAB(piecewise(sin(tt)>0,1,-1),tt,0,7)", "7-2\xC3\x97\xCF\x80"},
      {"\xE2\x88\xAB(piecewise(tt>1,1/tt^2,0),tt,0,\xE2\x88\x9E)", "1"},
      {"seq(\xE2\x88\xAB(piecewise(tt<k/4,1,2),tt,0,1),k,0,4)", "{2,7/4,3/2,5/4,1}"},
      {"\xE2\x88\x91(\xE2\x88\xAB(piecewise(k<2,tt,1),tt,0,1),k,1,3)", "5/2"},
  };
  for (const char* modes : {"--display algebra", "--display assistant"}) {
    std::string error;
    casline::Options options;
    ASSERT_TRUE(caselines::ApplyDirective(modes, casline::Options{}, &options, &error)) << error;
    session.SetModes(options);
    for (const auto& [line, value] : cases) EXPECT_EQ(session.Run(line, false).text, value) << modes << ": " << line;
  }
}

}  // namespace piecewise_integral_vectors
