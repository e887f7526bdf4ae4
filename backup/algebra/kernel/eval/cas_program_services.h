#pragma once
// What the engine needs of the program language and of the graph screen,
// which sit above it: running a program from an expression, a memory-store
// status as a program error, and the pixel and point tests of the graph.
// Each service is a replaceable function. The programs that assemble the
// whole core install the applications' services after core start-up; core
// stop puts the defaults back.
//
// The defaults answer as if no application were there: a program run is
// refused (42 in Assistant mode, otherwise 200 with the message "No program
// run yet"), every store failure is 4 ("Insufficient Memory"), and the
// graph tests answer 200 with the message "No graph screen yet". None of
// them touches its buffer or output arguments on refusal.

#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_real.h"

namespace cas {

// Room for a program's arguments and its result as a stored expression.
inline constexpr std::uint16_t kProgramBufferBytes = 3072;

struct ProgramServices {
  // Runs folder\name with its arguments, a stored expression in buffer
  // (kProgramBufferBytes bytes); the result comes back in the same buffer
  // as a stored expression. Returns 0, or an error code (200 with the
  // engine's message text set). A result that would not fit is refused
  // with 4.
  int (*runFromExpression)(const char* folder, const char* name, std::uint8_t* buffer);
  // The program error for a memory-store status (0 for 0).
  std::uint16_t (*mcsStatusToError)(int status);
  // Whether the graph screen's pixel at row, column is on: 0 with *on set,
  // or an error code.
  int (*pixelTest)(int row, int column, bool* on);
  // Whether the graph screen's point at x, y (graph coordinates) is on: 0
  // with *on set, or an error code.
  int (*pointTest)(const BcdReal& x, const BcdReal& y, bool* on);
};

// The services in use; never null members.
const ProgramServices& CurrentProgramServices();
// Installs services; a null member keeps the default for it. Returns the
// services that were in use.
ProgramServices InstallProgramServices(const ProgramServices& services);
// Puts the defaults back (core stop).
void ResetProgramServices();

}  // namespace cas
