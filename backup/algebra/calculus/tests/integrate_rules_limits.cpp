// The rational and square-root rules under the command driver: an integrand
// whose Hermite reduction or root reduction fills the node pool, and a break
// at points spread over both rules, end with their error and a clean pool;
// the next integral runs as if nothing had happened.

#include <string>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/service/cas_command.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/memstore/store/mcs_arena.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/tokens/tok_statement.h"

namespace {

// The integral sign of calculator text.
const std::string kIntegral = "\xEE\x53";

std::string Tokens(const std::string& text) {
  std::vector<char> out(kTokLineBytes);
  if (TokTextToTokens(text.c_str(), out.data(), nullptr, nullptr) != 0) return text;
  return out.data();
}

class IntegrateRulesLimits : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_EQ(McsInitArena(), 0);
    arena_ = McsArenaBase();
    SysDefaultSetupFlags();
    CasSetAngleMode(1);
    CasSetComplexMode(1);
    CasSetDecimalMode(0);
  }
  void TearDown() override {
    CasClearProtectedNames();
    McsFreeArena(arena_);
    McsSetArenaBase(nullptr);
    EngineTest::TearDown();
  }

  // The result kind, with the error code when it is an error.
  std::pair<int, int> Run(const std::string& plain) {
    const std::string tokens = Tokens(plain);
    BcdComplex number{};
    std::vector<std::uint8_t> buffer(kCasCommandStoredBytes, 0);
    int error = 0;
    CasResetCommandState();
    const int result = CasRunCommandText(tokens.data(), static_cast<int>(tokens.size()), &number, buffer.data(),
                                         &error, 0, kCasCommandStoredBytes);
    return {result, error};
  }
  McsArena* arena_ = nullptr;
};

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
