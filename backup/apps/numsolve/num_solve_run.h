#pragma once
// One run of the numeric solver for the Numeric Solve window: the chosen
// variable of the current folder solved from its own value between the
// stored bounds, the result stored back into it. No windows: the caller
// shows the outcome.
#include <string>

#include "backup/algebra/kernel/decimal/bcd_real.h"

struct NumSolveOutcome {
  // 0 found, 29 not converged (result is the last iterate), 27 no answer,
  // or the error to show (47 locked, 4 no memory, the engine's codes).
  int code = 0;
  BcdReal result{};
  BcdReal leftMinusRight{};
  std::string resultLine;      // name "=" result, 9 characters of value
  std::string differenceLine;  // "Left-Right=" and the difference
  // The result could not be stored into the variable (its error), though
  // it was found.
  int storeError = 0;
};

// Solves the equation's linear text for the variable (a name of the
// current folder). A variable without a value is given 0 first; missing
// bounds are made again.
NumSolveOutcome NumSolveRun(const std::string& equation, const std::string& variable);

// A value as the result window shows it: 9 characters, normal form.
std::string NumSolveShortText(const BcdReal& value);
