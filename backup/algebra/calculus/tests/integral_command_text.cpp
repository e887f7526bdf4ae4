// Integrals through the command driver, as the applications run them: an
// integrand that fills the node pool or a break in the middle of the
// rules ends with its error and a clean pool, and the next integral runs
// as if nothing had happened (the one-pass counter left raised by the
// error is reset).

#include <string>

#include "backup/algebra/calculus/tests/command_run.h"
#include "backup/algebra/kernel/engine/cas_error.h"

namespace {

using commandrun::kIntegral;

class IntegralCommandText : public commandrun::CommandRunTest {};

TEST_F(IntegralCommandText, AnIntegrandThatFillsThePoolGivesMemoryWithACleanPool) {
  ExpectCleanError(kIntegral + "((x^2+1)^200*x^3,x)", kCasErrMemory);
  EXPECT_EQ(Run(kIntegral + "(x*sin(x),x)").first, kCasCommandExpression);
}

TEST_F(IntegralCommandText, ABreakAnywhereInTheRulesGivesBreakWithACleanPool) {
  ExpectBreaksEndCleanly(kIntegral + "(x^2*sin(x)+1/(x^2+1),x,0,1)");
}

}  // namespace
