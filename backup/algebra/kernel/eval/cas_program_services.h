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
// graph tests find no graph window open (-1). A refused run leaves its
// buffer alone.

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
  // The graph window's pixel at column, row: 1 lit, 0 not lit, -1 no graph
  // window open, -2 outside the window.
  int (*testPixel)(std::int16_t column, std::int16_t row);
  // The graph window at the graph coordinates x, y: 1 lit, 0 not lit, -1 no
  // graph window open, -2 outside the view.
  int (*testPoint)(const BcdReal& x, const BcdReal& y);
};

// The services in use; never null members.
const ProgramServices& CurrentProgramServices();
// Installs services; a null member keeps the default for it. Returns the
// services that were in use.
ProgramServices InstallProgramServices(const ProgramServices& services);
// Puts the defaults back (core stop).
void ResetProgramServices();

}  // namespace cas
