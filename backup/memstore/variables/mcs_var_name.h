#pragma once
// The check of a name about to become a variable.

// 0 for a usable name; 35 for a command or function name; 38 for an empty
// name or one with a character not allowed in names; 39 for a name longer
// than 8 bytes. A name that is exactly one letter of the display pages
// (0xEC or 0xED with trail 0xA1 to 0xBA) is rewritten in place to its ASCII
// letter ("A" to "Z", "a" to "z"). Null: 38.
int McsCheckVarName(char* name);
