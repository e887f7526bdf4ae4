#pragma once
// The busy clock marks the periods in which a long computation runs, so the
// break check knows when a break may be asked for; it also holds the break
// hold and the pending-break flag that the break check reads and sets. Its
// sample count seeds random numbers.
//
// Process-wide state of the thread that runs the calculator code; not
// thread-safe. Starting a running clock changes nothing, so nested
// computations do not restart it. Never blocks. Time samples read the
// platform's current clock (UTC).
#include <cstdint>

// The running phase (1 or 2) when the clock already runs, nothing changed;
// otherwise starts it: phase 1, pending break cleared, a first time sample
// taken, returns 0.
int SysBusyClockStart();

// 1 when the clock was running (phase and pending break now cleared), else
// 0. Clears the break hold in both cases.
int SysBusyClockStop();

// 1 holds breaks (the break check reports none), 0 releases the hold.
void SysHoldBreak(int value);

// Takes a time sample (the count grows by one). Flag 0 only remembers the
// current second and minute and returns 0. Otherwise, while the clock runs:
// +1 when the second changed (the phase flips between 1 and 2), +2 when the
// minute changed; 0 while stopped.
int SysBusyClockTick(int flag);

// Number of time samples taken since the process started.
std::uint32_t SysBusyClockTicks();

namespace memstore {

// What the break check reads and sets.
bool BusyClockRunning();
bool BreakHeld();
bool BreakPending();
void SetBreakPending();

}  // namespace memstore
