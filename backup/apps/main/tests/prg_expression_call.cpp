// Store statuses as program errors, and the refusal of program runs from
// expressions while the interpreter is not built.

#include "backup/apps/main/prg_expression_call.h"

#include <gtest/gtest.h>

#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/apps/main/prg_status_error.h"

namespace {

// Checks which program error code each listed store status turns into, and that a program run
// asked for from an expression is refused with its buffer untouched. The second test asks for the
// same run with assist mode off and on, and compares the buffer only after both.
TEST(PrgMcsStatusToError, ListedStatusesAndTheGeneralCode) {
  struct Row {
    int status;
    int code;
  } rows[] = {
      {0, 0},     {'0', 65},  {'2', 47},  {'4', 47},  {'5', 47},  {'G', 47}, {'I', 47},
      {'3', 32},  {'`', 32},  {'?', 35},  {'F', 35},  {'O', 35},  {'@', 111}, {'A', 38},
      {'P', 4},   {'p', 4},   {'S', 4},   {192, 4},   {-1, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.status);
    EXPECT_EQ(PrgMcsStatusToError(row.status), row.code);
  }
}

TEST(PrgRunFromExpression, RefusesEveryRunAndLeavesTheBufferAlone) {
  cas::Engine engine;
  // The 0xA5 fill makes a stray write show up in the comparison at the end.
  std::vector<std::uint8_t> buffer(kPrgExpressionBufferBytes, 0xA5);
  const std::vector<std::uint8_t> before = buffer;
  EXPECT_EQ(PrgRunFromExpression("main", "prog", buffer.data()), kCasErrOwnText);
  EXPECT_STREQ(CasErrorMessage(), "No program run yet");
  CasEnableAssistMode();
  CasSetAssistMode(1);
  // Code 42 is expected only if the mode reads back as 1; otherwise this check is skipped.
  if (CasIsAssistMode() == 1) {
    EXPECT_EQ(PrgRunFromExpression("main", "prog", buffer.data()), 42);
  }
  CasSetAssistMode(0);
  EXPECT_EQ(buffer, before);
}

}  // namespace
