#pragma once
// Running a program from an expression: the engine hands over the program's
// folder and name and its arguments as a stored expression in a buffer of
// kPrgExpressionBufferBytes bytes; the program's result comes back in the
// same buffer as a stored expression.
//
// The program interpreter is not part of this build yet: this stand-in
// refuses every run. In Assistant mode it answers 42 ("Invalid in a
// Function or Current Expression") as the interpreter does; otherwise it
// answers 200 with the engine's message text set to "No program run yet",
// the way commands without a handler are reported. The buffer is left as
// it was.

#include <cstdint>

#include "backup/algebra/kernel/eval/cas_program_services.h"
#include "backup/apps/main/prg_status_error.h"

inline constexpr std::uint32_t kPrgExpressionBufferBytes = cas::kProgramBufferBytes;

// 0 with the result in buffer, or an error code. A result that would not
// fit the buffer is to be refused with 4.
int PrgRunFromExpression(const char* folder, const char* name, std::uint8_t* buffer);
