// A one-operand node built and dispatched once: the handler sees the
// operand as given (not evaluated again), and a failing operand replaces
// the node.
#include <gtest/gtest.h>

#include <string>

#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/memstore/system/sys_setup_flags.h"

namespace {

using treetext::Text;
using treetext::Tree;

class MakeUnary : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    for (int flag : {kSetupAngleUnit, kSetupComplexFormat, kSetupAssistant}) saved_[flag] = SysGetSetupFlag(flag);
    SysSetSetupFlag(kSetupComplexFormat, 1);  // Real
    SysSetSetupFlag(kSetupAngleUnit, 1);
    SysSetSetupFlag(kSetupAssistant, 0);
    CasSetComplexAllowed(0);
  }
  void TearDown() override {
    for (int flag : {kSetupAngleUnit, kSetupComplexFormat, kSetupAssistant}) SysSetSetupFlag(flag, saved_[flag]);
    CasSetComplexAllowed(0);
    EngineTest::TearDown();
  }

  // The text of the result, or "raise N".
  static std::string Make(std::uint8_t opcode, const std::string& operand) {
    std::string shown;
    const CasErrorCode code = Raised([&] { shown = Text(CasMakeUnary(opcode, Tree(operand))); });
    return code == kCasOk ? shown : "raise " + std::to_string(code);
  }

  std::uint8_t saved_[6] = {};
};

TEST_F(MakeUnary, BuildsTheNodeAndDispatchesItOnce) {
  struct Row {
    std::uint8_t opcode;
    const char* operand;
    const char* expected;
  } rows[] = {
      {kOpNegate, "5", "-5"},
      {kOpNegate, "-7/2", "7/2"},
      {kOpSqrt, "9", "3"},
      {kOpSqrt, "8", "(* 2 (^ 2 1/2))"},
      {kOpSqrt, "x", "(^ x 1/2)"},
      {kOpNegate, "err16", "err16"},  // a failing operand replaces the node
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.opcode) + " " + row.operand);
    EXPECT_EQ(Make(row.opcode, row.operand), row.expected);
  }
}

TEST_F(MakeUnary, LeavesTheOperandAsGiven) {
  // One pass over the new node only: an unevaluated operand is not folded,
  // where a whole evaluation would give the root of 3.
  const std::string once = Make(kOpSqrt, "(+ 1 2)");
  EXPECT_NE(once.find("(+ 1 2)"), std::string::npos) << once;
  std::string whole;
  ASSERT_EQ(Raised([&] { whole = Text(CasEvaluate(Tree("(sqrt (+ 1 2))"))); }), kCasOk);
  EXPECT_EQ(whole, "(^ 3 1/2)");
}

}  // namespace
