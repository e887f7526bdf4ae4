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

// Without the applications no graph window can be open.
constexpr int kNoGraphWindow = -1;

int NoGraphWindowPixel(std::int16_t, std::int16_t) { return kNoGraphWindow; }

int NoGraphWindowPoint(const BcdReal&, const BcdReal&) { return kNoGraphWindow; }

constexpr cas::ProgramServices kDefaults = {NoProgramRun, StoreFailure, NoGraphWindowPixel, NoGraphWindowPoint};
cas::ProgramServices current = kDefaults;

}  // namespace

namespace cas {

const ProgramServices& CurrentProgramServices() { return current; }

ProgramServices InstallProgramServices(const ProgramServices& services) {
  const ProgramServices previous = current;
  current.runFromExpression =
      services.runFromExpression != nullptr ? services.runFromExpression : kDefaults.runFromExpression;
  current.mcsStatusToError = services.mcsStatusToError != nullptr ? services.mcsStatusToError : kDefaults.mcsStatusToError;
  current.testPixel = services.testPixel != nullptr ? services.testPixel : kDefaults.testPixel;
  current.testPoint = services.testPoint != nullptr ? services.testPoint : kDefaults.testPoint;
  return previous;
}

void ResetProgramServices() { current = kDefaults; }

}  // namespace cas
