// Integrals through the command driver, as the applications run them: an
// integrand that fills the node pool or a break in the middle of the
// rules ends with its error and a clean pool, and the next integral runs
// as if nothing had happened (the one-pass counter left raised by the
// error is reset).

#include <string>

#include "backup/algebra/calculus/tests/command_run.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"

namespace {

using commandrun::kIntegral;

class IntegralCommandText : public commandrun::CommandRunTest {};

TEST_F(IntegralCommandText, AnIntegrandThatFillsThePoolGivesMemoryWithACleanPool) {
  const auto out = Run(kIntegral + "((x^2+1)^200*x^3,x)");
  EXPECT_EQ(out.first, kCasCommandError);
  EXPECT_EQ(out.second, kCasErrMemory);
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
  EXPECT_EQ(CasErrorDepth(), 0);
  EXPECT_EQ(Run(kIntegral + "(x*sin(x),x)").first, kCasCommandExpression);
}

TEST_F(IntegralCommandText, ABreakAnywhereInTheRulesGivesBreakWithACleanPool) {
  int polls = 0;
  int breakAt = 0;
  engine.breakPoll = [&] { return ++polls == breakAt; };
  const std::string line = kIntegral + "(x^2*sin(x)+1/(x^2+1),x,0,1)";
  ASSERT_EQ(Run(line).first, kCasCommandExpression);
  const int total = polls;
  ASSERT_GT(total, 10);
  // Every point would take long; a spread of them covers the rule families.
  for (breakAt = 1; breakAt <= total; breakAt += total / 40 + 1) {
    SCOPED_TRACE(breakAt);
    polls = 0;
    const auto out = Run(line);
    EXPECT_EQ(out.first, kCasCommandError);
    EXPECT_EQ(out.second, kCasErrBreak);
    EXPECT_EQ(cas::PoolBytesInUse(), 0u);
    EXPECT_EQ(CasErrorDepth(), 0);
  }
  breakAt = 0;
  polls = 0;
  EXPECT_EQ(Run(line).first, kCasCommandExpression);
}

}  // namespace
