#pragma once
// Integrals run through the command driver as the applications run them:
// the result kind and, for an error, its code.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/service/cas_command.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/kernel/tests/command_fixture.h"

namespace commandrun {

// The integral sign of calculator text.
inline const std::string kIntegral = "\xEE\x53";

class CommandRunTest : public commandtest::CommandTest {
 protected:
  // The result kind, with the error code when it is an error.
  static std::pair<int, int> Run(const std::string& plain) {
    const std::string tokens = commandtest::Tokens(plain);
    BcdComplex number{};
    std::vector<std::uint8_t> buffer(kCasCommandStoredBytes, 0);
    int error = 0;
    CasResetCommandState();
    const int result = CasRunCommandText(tokens.data(), static_cast<int>(tokens.size()), &number, buffer.data(),
                                         &error, 0, kCasCommandStoredBytes);
    return {result, error};
  }

  // The line ends with the error and leaves no node and no frame behind.
  static void ExpectCleanError(const std::string& line, int code) {
    const auto out = Run(line);
    EXPECT_EQ(out.first, kCasCommandError);
    EXPECT_EQ(out.second, code);
    EXPECT_EQ(cas::PoolBytesInUse(), 0u);
    EXPECT_EQ(CasErrorDepth(), 0);
  }

  // A break at points spread over the line's polls ends it cleanly each
  // time (every point would take long); then the line runs whole again.
  void ExpectBreaksEndCleanly(const std::string& line) {
    int polls = 0;
    int breakAt = 0;
    engine.breakPoll = [&] { return ++polls == breakAt; };
    ASSERT_EQ(Run(line).first, kCasCommandExpression);
    const int total = polls;
    ASSERT_GT(total, 10);
    for (breakAt = 1; breakAt <= total; breakAt += total / 40 + 1) {
      SCOPED_TRACE(breakAt);
      polls = 0;
      ExpectCleanError(line, kCasErrBreak);
    }
    breakAt = 0;
    polls = 0;
    EXPECT_EQ(Run(line).first, kCasCommandExpression);
  }
};

}  // namespace commandrun
