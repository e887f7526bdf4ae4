#pragma once
// Defining a function by an expression: the item of type 'H' with a
// four-word header (0, the text length, kind 3, the attribute word) and
// the text block: parameter list, NUL, body in token form, NUL.

#include <cstdint>
#include <string>

// Checks a comma-separated list of variable names, each by the naming
// rules (so a blank around a name is 38); at most 99 names (45). 0 with
// the names in *out joined by commas. With keepReserved a list naming a
// reserved name (35) is used as written.
int PrgNormaliseVariableList(const char* text, int length, bool keepReserved, std::string* out);

// Stores the function folder\name. editor 1: the graph editor's store
// (the attribute word is kept, the body is not test-evaluated, reserved
// names in the list are accepted). 0 or an error; on an error a value the
// name held before, which was no function, is back in place.
int PrgDefineFunction(const char* folder, const char* name, const char* parameters, const char* body,
                      int parameterLength, int bodyLength, std::uint32_t attribute, int editor);
