#pragma once
// The values Numeric Solve shows and takes: the text of a variable's value
// for its row, and a typed value stored into a variable or a bound.
#include <string>

#include "backup/algebra/kernel/decimal/bcd_real.h"

// Where a typed value goes.
struct NumSolveTarget {
  enum Kind { kVariable, kLower, kUpper } kind = kVariable;
  std::string name;  // the variable (current folder) for kVariable
};

// The row text of a variable of the current folder: a real formatted, the
// engine's text of a complex, string, list, matrix or expression, empty
// without an item. 0, or 58 for any other item type.
int NumSolveValueText(const std::string& name, std::string* text);

// Evaluates the typed text and stores the real it gives; on success *shown
// (may be null) gets the stored value's text. 0; 2 a text that does not
// tokenise; the engine's error; 32 for anything but a real (a complex
// number, a non-numeric result, or a result the engine could not give as a
// number); 47 a locked item, 64 an item in use, 4 any other refusal; 104
// when the variable cannot be resolved.
int NumSolveStoreValue(const std::string& text, const NumSolveTarget& target, std::string* shown);

// A real as the rows show it (all digits).
std::string NumSolveRealText(const BcdReal& value);
