#pragma once
// The random number generator shared by the engine's random commands, the
// program command that seeds it and the LINK reset of "Random Value". Its
// whole state is two real items of folder "system", so it survives between
// calculations and travels with a memory backup:
//   0xE4 0xCD  seed: 0 (take the clock) or an integer 1 to 9
//   0xE4 0xCE  state: -1 (freshly seeded) or the last value drawn
// The step is the minimal standard multiplicative congruential generator
// (multiplier 16807, modulus 2^31 - 1) by Schrage's method in decimal-real
// arithmetic, with the mask 123459876 applied by exclusive or when it starts
// from an integer.
//
// Runs on the calculator thread like the store; reads the platform clock
// and the busy clock's sample count only when the seed is 0.

#include "backup/algebra/kernel/decimal/bcd_real.h"

constexpr int kRandomBadArgument = 8;
constexpr int kRandomStoreFailed = 4;
constexpr int kRandomXorRange = 28;

// Item names of the seed and the state in folder "system".
constexpr char kRandomSeedName[] = "\xE4\xCD";
constexpr char kRandomStateName[] = "\xE4\xCE";

// Mode 1: an integer from low to high (both finite integers below 10^10 in
// magnitude, low < high, else 8). Any other mode: a value in [0, 1) with 10
// significant digits (low and high unused). 0, or an error code with the
// error value in `out`: 4 when the items cannot be read or written, 8 for a
// bad argument or a negative step value, 28 for a step value outside 32 bits.
int NumRandom(int mode, const BcdReal& low, const BcdReal& high, BcdReal& out);

// Stores the seed n (a finite integer 0 to 9, else 8 with the error value
// written into n) and the state -1. 4 when a store fails.
int NumRandSeed(BcdReal& n);

// Stores the seed 0 and the state -1: the values depend on the clock again.
// The store's status.
int NumResetRandom();
