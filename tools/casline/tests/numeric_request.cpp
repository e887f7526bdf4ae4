// The engine's one-shot numeric request: the next command line takes the
// numeric method of solve, fMin and fMax (as the command written out in its
// numeric form would), and the line after it is back to the exact method.

#include <gtest/gtest.h>

#include <string>

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "tools/casline/casline_session.h"

namespace {

struct Case {
  const char* line;         // what the user typed
  const char* numericForm;  // the same command with the numeric method's arguments
};

// Each line alone would be answered exactly; its numeric form differs.
constexpr Case kCases[] = {
    {"solve(x^2=2,x)", "solve(x^2=2,x,0,-∞,∞)"},
    {"solve(ln(x)=2,x)", "solve(ln(x)=2,x,0,-∞,∞)"},
    {"fMin(x^4-4x^2,x)", "fMin(x^4-4x^2,x,-∞,∞,4)"},
    {"fMax(x-x^3,x,0,1)", "fMax(x-x^3,x,0,1,4)"},
};

class NumericRequest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(session_.Start(casline::Options{})); }
  void TearDown() override { CasSetNumericRequest(0); }
  std::string Run(const std::string& line) {
    const casline::ShownLine shown = session_.Run(line, false);
    EXPECT_TRUE(shown.ok) << line << " -> " << shown.text;
    return shown.text;
  }
  casline::Session session_;
};

TEST_F(NumericRequest, TheNextLineTakesTheNumericMethodAndUsesTheRequestUp) {
  for (const Case& c : kCases) {
    const std::string exact = Run(c.line);
    const std::string numeric = Run(c.numericForm);
    ASSERT_NE(exact, numeric) << c.line << ": the case shows nothing";
    CasSetNumericRequest(1);
    EXPECT_EQ(Run(c.line), numeric) << c.line;
    EXPECT_EQ(CasNumericRequest(), 0) << c.line;
    EXPECT_EQ(Run(c.line), exact) << c.line << " after the request was used";
  }
}

TEST_F(NumericRequest, CommandsWithoutANumericMethodKeepTheirAnswerAndClearIt) {
  // Systems, inequalities and other commands: the request changes nothing,
  // yet the line still uses it up.
  for (const char* line : {"solve({x+y=3,x-y=1},{x,y})", "solve(x^2>4,x)", "factor(x^2-1)"}) {
    const std::string plain = Run(line);
    CasSetNumericRequest(1);
    EXPECT_EQ(Run(line), plain) << line;
    EXPECT_EQ(CasNumericRequest(), 0) << line;
  }
}

TEST_F(NumericRequest, ALineTheEngineRefusesUsesItUpToo) {
  CasSetNumericRequest(1);
  EXPECT_FALSE(session_.Run("fMin(x^2,{1,2})", false).ok);
  EXPECT_EQ(CasNumericRequest(), 0);
  EXPECT_NE(Run("solve(x^2=2,x)"), Run("solve(x^2=2,x,0,-∞,∞)"));
}

}  // namespace
