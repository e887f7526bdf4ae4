#pragma once
// Running a compiled function or program item from an expression (the
// engine's call of a user function whose body is statements).
//
// Stand-in until the body runner is built: every run is refused, 42 in
// Assistant mode, otherwise 200 with the text "No program run yet". The
// buffer is left as it was.

#include <cstdint>

int PrgRunFunction(const char* folder, const char* name, std::uint8_t* buffer);
