#pragma once
// Starts and stops the calculator core that the Backup library carries: the
// algebra engine with its node pool and output buffer, the memory store, the
// language of the messages and the applications' LINK records.
//
// The core is process-wide. It is started once when the library loads and
// stopped once when it unloads; the memory image functions stop it and start
// it again. Run by one thread at a time; never blocks.

// Starts the core in the given language (see SysSetLanguage), in this order:
// engine and its node pool, pool reset, a new memory store with "main"
// current, the language, the LINK records written and processed, debug mode
// off, the output buffer taken. Returns the output buffer's holder count
// (non-zero) when the core is up, 0 when the engine's pool, the memory store
// or the output buffer could not be had (whatever was started is stopped
// again).
// Starting a core that is up stops it first, so nothing of the old one is
// left behind.
int SysStartCore(int language);

// The break check handed to the engine of every core started from now on
// (and to the running one): the library above the core sets it, since the
// engine may include nothing above it. Null: the engine never breaks.
void SysSetBreakPoll(bool (*poll)());

// Releases the output buffer, frees the engine with its pool and frees the
// memory store the core made, puts the engine's program services back to
// their defaults, then runs the stop resets of the layers above
// (core_stop_resets.h). The language stays. While the core is down only the
// stop resets run.
void SysStopCore();
