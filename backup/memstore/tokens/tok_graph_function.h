#pragma once
// Graph-function names: y1..y100 (variable x), x1..x100 (y), xt1..xt100 and
// yt1..yt100 (t), z1..z100 (x,y) and r1..r100 (the angle letter 0xED 0x6E),
// with their prefix letters in either case. The number is 1 to 9, two digits
// not starting with 0, or exactly 100. Reads only the n bytes given.

// True for a graph-function name of n bytes; `variable` (may be null) gets
// the static text of its independent variable.
bool TokGraphFunctionVariable(const char* text, int n, const char** variable);

// The variable text of a NUL-terminated graph-function name, else null.
const char* TokFunctionVariable(const char* name);
