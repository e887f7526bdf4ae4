#pragma once
// The terminal's interrupt (SIGINT) as a flag that a program polls, for a
// long computation that offers to break off at its own check points. The
// signal handler only sets the flag; nothing else runs in signal context.
// Process-wide: one flag for every module of the process.

namespace platform {

// Installs the SIGINT handler (with SA_RESTART, so blocking calls elsewhere
// go on). False when the handler cannot be had.
bool InstallInterruptFlag();
// Sets the flag as a SIGINT would; from any thread.
void RaiseInterruptFlag();
// True once per interrupt: reading the flag clears it.
bool TakeInterruptFlag();

}  // namespace platform
