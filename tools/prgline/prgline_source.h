#pragma once
// Program and function sources in display form, as prgline --load reads
// them: each item starts with a line "Program name(params)" (a program,
// type 'G') or "Function name(params)" (a function of statements, type
// 'H'); the lines after it up to the next such line are its body. Each
// item is written with its source and compiled by the program compiler.

#include <string>

namespace prgline {

// Stores and compiles every item of the UTF-8 source into the current
// folder. True, or false with *error naming the item and the reason.
bool LoadSource(const std::string& source, std::string* error);

}  // namespace prgline
