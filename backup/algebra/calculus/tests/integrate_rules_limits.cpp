// The rational and square-root rules under the command driver: an integrand
// whose Hermite reduction or root reduction fills the node pool, and a break
// at points spread over both rules, end with their error and a clean pool;
// the next integral runs as if nothing had happened.

#include <string>

#include "backup/algebra/calculus/tests/command_run.h"
#include "backup/algebra/kernel/engine/cas_error.h"

namespace {

using commandrun::kIntegral;

class IntegrateRulesLimits : public commandrun::CommandRunTest {};

TEST_F(IntegrateRulesLimits, IntegrandsThatFillThePoolGiveMemoryWithACleanPool) {
  for (const char* integrand : {"1/(x^2+x+1)^60", "(x^2+1)^(1/2)*(x^2+2)^100"}) {
    SCOPED_TRACE(integrand);
    ExpectCleanError(kIntegral + "(" + integrand + ",x)", kCasErrMemory);
  }
  EXPECT_EQ(Run(kIntegral + "(1/(x^2+1)^2+(1-x^2)^(1/2),x)").first, kCasCommandExpression);
}

// Integration by parts is the last resort after the rules: where it fills
// the pool (the rules left a remainder of (x^2+1)^(1/2)*(x^2+2)^300, and
// t tan(t) has no elementary antiderivative), the integral stays as typed,
// and the next integral runs as if nothing had happened.
TEST_F(IntegrateRulesLimits, ByPartsThatFillsThePoolLeavesTheIntegral) {
  for (const char* integrand : {"(x^2+1)^(1/2)*(x^2+2)^300", "x*tan(x)"}) {
    SCOPED_TRACE(integrand);
    EXPECT_EQ(Run(kIntegral + "(" + integrand + ",x)").first, kCasCommandExpression);
    EXPECT_EQ(CasErrorDepth(), 0);
  }
  EXPECT_EQ(Run(kIntegral + "(1/(x^2+1)^2+(1-x^2)^(1/2),x)").first, kCasCommandExpression);
}

TEST_F(IntegrateRulesLimits, ABreakInTheRationalOrRootRulesGivesBreakWithACleanPool) {
  ExpectBreaksEndCleanly(kIntegral + "(x^3/(x^2+2*x+3)^(1/2)+(x^5+1)/(x^2+1)^3,x)");
}

}  // namespace
