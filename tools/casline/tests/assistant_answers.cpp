// Answers of the Assistant display that are written out in full: a 5x5
// determinant is the cofactor sums of its entries, larger than one
// expression slot, and casline shows it as the program lines do. Read back
// in the Algebra display, the written-out form is worth the determinant.
#include <gtest/gtest.h>

#include <string>

#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"

namespace {

TEST(AssistantAnswers, FiveByFiveDeterminantIsWrittenOutAndWorthTheDeterminant) {
  const char* matrices[] = {
      "[[1,2,3,4,5],[6,7,8,9,1],[2,3,4,5,6],[7,8,9,1,2],[3,4,5,6,7]]",
      "[[-3,2,-4,4,-1],[-5,-3,5,0,2],[4,3,-2,1,5],[3,3,5,-2,3],[-3,5,-3,0,-2]]",
      "[[9,-8,7,-6,5],[4,-3,2,-1,9],[-8,7,6,5,-4],[3,2,-9,1,8],[-7,6,5,-4,3]]",
  };
  casline::Session session;
  ASSERT_TRUE(session.Start(casline::Options{}));
  casline::Options assistant;
  assistant.assistant = true;
  for (const char* m : matrices) {
    SCOPED_TRACE(m);
    const std::string det = std::string("det(") + m + ")";
    session.SetModes(assistant);
    const casline::ShownLine written = session.Run(det, false);
    ASSERT_TRUE(written.ok) << written.text;
    EXPECT_GT(written.text.size(), 500u) << written.text;
    session.SetModes(casline::Options{});
    const casline::ShownLine value = session.Run(det, false);
    const casline::ShownLine readBack = session.Run(written.text, false);
    ASSERT_TRUE(value.ok && readBack.ok) << value.text << "\n" << readBack.text;
    EXPECT_EQ(readBack.text, value.text);
  }
}

// A power of zero to 0 has no value in the Decimal Assistant either, as in
// the Algebra display and in Main: 0^0 printed 1 and 2*0^0 printed 2. Other
// powers keep their values, and a form the Assistant keeps as written
// stays so.
TEST(AssistantAnswers, DecimalZeroToThePowerZeroIsUndefined) {
  struct Row {
    const char* line;
    const char* shown;
  };
  const Row rows[] = {
      {"0^0", "Undefined"},         {"(0)^0", "Undefined"},     {"0.^0", "Undefined"},
      {"sqrt(0)^0", "Undefined"},   {"{0,1}^0", "{Undefined,1}"}, {"2^0", "1"},
      {"(1/3)^0", "1"},             {"0^(1/2)", "0"},           {"(1-1)^0", "(1-1)^0"},
  };
  casline::Options decimal;
  decimal.decimalMode = 1;
  decimal.assistant = true;
  for (const int complexMode : {1, 2}) {
    decimal.complexMode = complexMode;
    casline::Session session;
    ASSERT_TRUE(session.Start(decimal));
    for (const Row& row : rows) {
      const casline::ShownLine shown = session.Run(row.line, false);
      EXPECT_EQ(shown.text, row.shown) << row.line << " (mode " << complexMode << ")";
    }
  }
  // 2*0^0 shows its Undefined factor, never the number 2.
  casline::Session session;
  decimal.complexMode = 1;
  ASSERT_TRUE(session.Start(decimal));
  const casline::ShownLine doubled = session.Run("2*0^0", false);
  EXPECT_NE(doubled.text.find("Undefined"), std::string::npos) << doubled.text;
}

}  // namespace
