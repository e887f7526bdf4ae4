// The program services and their defaults.

#include "backup/algebra/kernel/eval/cas_program_services.h"

#include <cstdio>

#include "backup/algebra/kernel/engine/cas_error_codes.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/engine.h"

namespace {

// Sets the engine's message text for an error 200.
int OwnText(const char* text) {
  std::snprintf(cas::TheEngine().errorMessage, kCasErrorMessageBytes, "%s", text);
  return kCasErrOwnText;
}

int NoProgramRun(const char*, const char*, std::uint8_t*) {
  // Assistant mode refuses programs in functions whether or not there is
  // an interpreter.
  if (CasIsAssistMode()) return 42;
  return OwnText("No program run yet");
}

std::uint16_t StoreFailure(int status) { return status == 0 ? 0 : kCasErrMemory; }

int NoPixelTest(int, int, bool*) { return OwnText("No graph screen yet"); }

int NoPointTest(const BcdReal&, const BcdReal&, bool*) { return OwnText("No graph screen yet"); }

constexpr cas::ProgramServices kDefaults = {NoProgramRun, StoreFailure, NoPixelTest, NoPointTest};
cas::ProgramServices current = kDefaults;

}  // namespace

namespace cas {

const ProgramServices& CurrentProgramServices() { return current; }

ProgramServices InstallProgramServices(const ProgramServices& services) {
  const ProgramServices previous = current;
  current.runFromExpression =
      services.runFromExpression != nullptr ? services.runFromExpression : kDefaults.runFromExpression;
  current.mcsStatusToError = services.mcsStatusToError != nullptr ? services.mcsStatusToError : kDefaults.mcsStatusToError;
  current.pixelTest = services.pixelTest != nullptr ? services.pixelTest : kDefaults.pixelTest;
  current.pointTest = services.pointTest != nullptr ? services.pointTest : kDefaults.pointTest;
  return previous;
}

void ResetProgramServices() { current = kDefaults; }

}  // namespace cas
