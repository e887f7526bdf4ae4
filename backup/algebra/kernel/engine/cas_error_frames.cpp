/*
 * Keeps the error frames as a bare depth count in the current engine and turns a raise into a
 * thrown cas::ErrorUnwind. A push stores no data about its caller: the matching catch is the one
 * in cas::RunGuarded.
 */
#include <cstring>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/engine.h"

CasErrorCode CasPushErrorFrame() {
  cas::Engine& engine = cas::TheEngine();
  if (engine.errorDepth >= kCasErrorFrameSlots) return kCasErrMemory;
  ++engine.errorDepth;
  return kCasOk;
}

int CasPopErrorFrame() {
  cas::Engine& engine = cas::TheEngine();
  if (engine.errorDepth > 0) --engine.errorDepth;
  return engine.errorDepth;
}

int CasErrorDepth() { return cas::TheEngine().errorDepth; }

void CasRaiseError(CasErrorCode code) {
  cas::Engine& engine = cas::TheEngine();
  // Running on after a failed check would act on broken data.
  if (engine.errorDepth <= 0) cas::FatalInternalError("an error was raised with no error frame pushed");
  // Popped before the throw, so a guard that catches ErrorUnwind must not pop again.
  --engine.errorDepth;
  engine.lexerBracketDepth = 0;
  throw cas::ErrorUnwind(code);
}

void CasRaiseErrorText(const char* text) {
  cas::Engine& engine = cas::TheEngine();
  std::size_t n = 0;
  if (text != nullptr)
    while (n + 1 < kCasErrorMessageBytes && text[n] != '\0') ++n;
  if (n > 0) std::memcpy(engine.errorMessage, text, n);
  engine.errorMessage[n] = '\0';
  CasRaiseError(kCasErrOwnText);
}

const char* CasErrorMessage() { return cas::TheEngine().errorMessage; }
