#pragma once
// The parameter list of a program or function as the compiler and the
// function writer check it: comma-separated names, each checked as a
// variable name (so a blank around a name is 38), joined again by commas.
// A list of blanks only is empty. The program layer applies the same rule
// to what it defines. No state.

// Parses `length` bytes of text (it stops early at a NUL) into out, which
// must hold length + 1 bytes. 0; 45 for more than 98 commas; 38 or 39 for a
// name that is no valid variable name (an empty one included); 35 for a
// reserved name or system variable. The list may be empty.
int PrgParseParameterList(const char* text, int length, char* out);
