#pragma once
// The program compiler: turns the source of a program or function item
// into its compiled area in place. The parameter list is normalised, every
// statement is tokenised in program mode, block commands become jump codes
// whose 4-byte big-endian targets (offset in the compiled area + 12) are
// resolved after the last statement.
//
// The item keeps its source in every case; after an error it has no
// compiled area (compiled length 0). Single-threaded, like the store.

// Compiles the item (folder, name). 0, or: 4 (missing, malformed, or a
// store write failed), 32 (not a program or function, or a function defined
// by an expression, which is never compiled), 2 (blocks left open, or a
// block command out of place), 5 (a jump to a label never defined), 7, 38,
// 104, 110, or any code of the tokeniser or of the parameter list.
// *position (may be null) is 0, or after a statement error 1 plus the
// offset of the failing statement within the statement text.
int TokCompileProgram(const char* folder, const char* name, int* position);
