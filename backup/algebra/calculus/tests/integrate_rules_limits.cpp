// The rational and square-root rules under the command driver: an integrand
// whose Hermite reduction or root reduction fills the node pool, and a break
// at points spread over both rules, end with their error and a clean pool;
// the next integral runs as if nothing had happened.

#include <string>

#include "backup/algebra/calculus/tests/command_run.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"

namespace {

using commandrun::kIntegral;

class IntegrateRulesLimits : public commandrun::CommandRunTest {};

TEST_F(IntegrateRulesLimits, IntegrandsThatFillThePoolGiveMemoryWithACleanPool) {
  for (const char* integrand : {"1/(x^2+x+1)^60", "(x^2+1)^(1/2)*(x^2+2)^100", "(x^2+1)^(1/2)*(x^2+2)^300"}) {
    SCOPED_TRACE(integrand);
    const auto out = Run(kIntegral + "(" + integrand + ",x)");
    EXPECT_EQ(out.first, kCasCommandError);
    EXPECT_EQ(out.second, kCasErrMemory);
    EXPECT_EQ(cas::PoolBytesInUse(), 0u);
    EXPECT_EQ(CasErrorDepth(), 0);
  }
  EXPECT_EQ(Run(kIntegral + "(1/(x^2+1)^2+(1-x^2)^(1/2),x)").first, kCasCommandExpression);
}

TEST_F(IntegrateRulesLimits, ABreakInTheRationalOrRootRulesGivesBreakWithACleanPool) {
  int polls = 0;
  int breakAt = 0;
  engine.breakPoll = [&] { return ++polls == breakAt; };
  const std::string line = kIntegral + "(x^3/(x^2+2*x+3)^(1/2)+(x^5+1)/(x^2+1)^3,x)";
  ASSERT_EQ(Run(line).first, kCasCommandExpression);
  const int total = polls;
  ASSERT_GT(total, 10);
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
