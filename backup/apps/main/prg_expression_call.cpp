// Stand-in for running programs from expressions until the interpreter is
// built: every run is refused with a code that says why.

#include "backup/apps/main/prg_expression_call.h"

#include <cstring>

#include "backup/algebra/kernel/engine/cas_error_codes.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/engine.h"

int PrgRunFromExpression(const char*, const char*, std::uint8_t*) {
  if (CasIsAssistMode()) return 42;
  static constexpr char kText[] = "No program run yet";
  static_assert(sizeof kText <= kCasErrorMessageBytes);
  std::memcpy(cas::TheEngine().errorMessage, kText, sizeof kText);
  return kCasErrOwnText;
}
