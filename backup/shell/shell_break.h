#pragma once
// The break check that the calculator code calls from its long-running
// loops. Inside a busy period (SysBusyClockStart .. SysBusyClockStop) and
// without a break hold it keeps the thread's messages flowing and reports a
// break when Escape is down, when the thread was told to quit, or when a
// break was already seen in this busy period (the pending break sticks
// until the busy clock starts or stops again). Outside a busy period it
// costs two flag reads and reports nothing.
//
// On the PC there is no calculator keyboard: Escape is a process-wide flag
// that a front end holds down and releases, and an interrupt (SIGINT, for
// terminal programs that ask for it) is one press, taken by the next check
// in a busy period. Runs on the thread that runs the calculator code; only
// the Escape flag and the interrupt may be set from elsewhere.
#include <cstdint>

// 1 when the running computation is to be broken off, else 0.
std::uint16_t ShellPollBreak();

// 1 when the calculator's break key reads pressed, or when Escape is down
// (then every waiting keyboard message of the thread is dropped) or an
// interrupt came in; else 0.
int ShellEscapePressed();

// The engine's break hook: ShellPollBreak() != 0.
bool ShellEngineBreakPoll();

namespace shell {

// Escape held down (true) or released (false). Any thread.
void SetEscapeDown(bool down);
bool EscapeDown();

// One press of the break key, as a terminal's interrupt gives it. Any
// thread, and safe in a signal handler.
void RequestInterrupt();

// Installs a SIGINT handler that calls RequestInterrupt. False when it
// could not be installed.
bool InstallInterruptBreak();

// The calculator key queries the check reads (15 the break key, 13 the
// key that pauses a computation while held); SysHardwareQueryStub, which
// answers 0, unless a test sets another. Null restores the stub.
using KeyQuery = int (*)(int query);
void SetKeyQuery(KeyQuery query);

// The touch query: non-zero while the screen is touched, with the pen's
// position in *x, *y. The stubs answer untouched unless a test or a host
// sets another. Null restores the stubs.
using PenQuery = int (*)(int* x, int* y);
void SetPenQuery(PenQuery query);

// Non-zero while the key of that index is held (the key query).
int KeyHeld(int index);
// Non-zero while the screen is touched; the position when it is.
int PenDown(int* x, int* y);

// 1 while the check waits for the pause key to be released.
int WaitingForRelease();

}  // namespace shell
