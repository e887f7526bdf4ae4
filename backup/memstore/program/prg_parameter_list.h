#pragma once
// Stand-in for the program layer's parameter-list parser until the Program
// application's services are built: splits a comma-separated list of
// parameter names, checks each, and joins them again with commas, blanks
// removed. No state.

// Parses `length` bytes of text (it stops early at a NUL) into out, which
// must hold length + 1 bytes. 0; 45 for more than 98 commas; 38 or 39 for a
// name that is no valid variable name (an empty one included); 35 for a
// reserved name or system variable. The list may be empty.
int PrgParseParameterList(const char* text, int length, char* out);
