#pragma once
// The store items Numeric Solve keeps: the equation ("system"\"SolveEq",
// a text item), the search bounds ("system"\"SolveLwr" and "SolveUpr",
// 12-byte reals) and the equation's variable names ("@APLWORK"\"num_vlst",
// a list the engine makes). Every read is bounded by the item's size.
#include <cstdint>
#include <string>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_real.h"

inline constexpr int kNumSolveMaxVariables = 99;

// Writes the default bounds (9 x 10^999 and -9 x 10^999); 0, or 4 when a
// bound cannot be stored.
int NumSolveInitBounds();

// Both bounds; 0, or the store status of the first that cannot be read
// (missing, not a 12-byte real).
int NumSolveReadBounds(BcdReal* lower, BcdReal* upper);

// The equation's linear text as stored (empty when there is none), read up
// to its NUL or the item's end.
std::string NumSolveReadEquation();

// Stores the equation's linear text (size rounded up to a multiple of 4);
// 0, or 4 when the store refuses it.
int NumSolveWriteEquation(const std::string& text);

// The equation's variable names, listed by the engine into "num_vlst" of
// "@APLWORK"; 0 with the names, 20 with none, 74 with 100 or more, or the
// engine's or the store's code. An empty equation gives 0 and no names.
int NumSolveListVariables(const std::string& equation, std::vector<std::string>* names);

// Removes "num_vlst", as the window's end does.
void NumSolveForgetVariables();
