#pragma once
// Whether a name denotes a system variable, and the form in which it is
// stored.

// 1 when the NUL-terminated name is a system variable: a two-byte code with
// lead 0xE4 and trail 10 or more, or lead 0xE5 to 0xE7 (copied out); a
// graph-function name (copied out); or a name whose token code has the
// system-variable class (stored as the two code bytes and a NUL). Any other
// name is copied out as at most 8 bytes and a NUL, and the answer is 0.
// `stored` holds 9 bytes. Null name: "" and 0.
int TokSystemVariableName(const char* name, char* stored);
