/*
 * Refuses each run without reading its arguments; only the assist-mode flag decides which error
 * the caller gets.
 */
#include "backup/program/prg_function_run.h"

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/program/prg_command_table.h"
#include "backup/program/prg_errors.h"

int PrgRunFunction(const char*, const char*, std::uint8_t*) {
  if (CasIsAssistMode()) return prg::kInsideFunction;
  return PrgOwnTextError("No program run yet");
}
