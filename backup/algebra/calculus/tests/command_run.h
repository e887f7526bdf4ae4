#pragma once
// Integrals run through the command driver as the applications run them:
// the result kind and, for an error, its code.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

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
};

}  // namespace commandrun
