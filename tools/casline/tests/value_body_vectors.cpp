// Bodies whose names get their values afterwards, against sympy:
// tools/oracles/value_bodies_oracle.py writes
// tools/oracles/judge_value/value_bodies.txt. A piecewise under a with that
// gives its name a value must choose by that value, and mod of the index in
// seq, a sum or a product must be taken at each index value, not reduced
// with the index as a bare name first.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"
#include "tools/casline/tests/vector_text.h"

namespace value_body_vectors {

TEST(ValueBodyVectors, BodiesAreEvaluatedAtTheirValues) {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) + "/tools/oracles/judge_value/value_bodies.txt");
  casline::Session session;
  ASSERT_TRUE(session.Start(casline::Options{}));
  int rows = 0;
  for (std::string text; std::getline(in, text);) {
    if (text.empty() || text[0] == '#') continue;
    const std::vector<std::string> fields = vectortext::SplitTrimmed(text, " | ");
    ASSERT_EQ(fields.size(), 2u) << text;
    ++rows;
    const casline::ShownLine shown = session.Run(fields[0], false);
    EXPECT_TRUE(shown.ok && shown.text == fields[1]) << fields[0] << " gave " << shown.text << ", not " << fields[1];
  }
  EXPECT_GT(rows, 30) << "the vector file was not read";
}

TEST(ValueBodyVectors, AWaitingPiecewiseWithoutItsValueTakesItsLastBranch) {
  casline::Session session;
  ASSERT_TRUE(session.Start(casline::Options{}));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"piecewise(x>0,a,b)|y=2", "b"},
      {"piecewise(x>0,a,b,c)|y=2", "c"},
      {"seq(piecewise(x>0,1,2),k,1,3)", "{2,2,2}"},
      {"piecewise(x>y,a,b)|{x=2,y=1}", "a"},
  };
  for (const auto& [line, value] : cases) EXPECT_EQ(session.Run(line, false).text, value) << line;
}

}  // namespace value_body_vectors
