#pragma once
// Storing a function defined by an expression: the body is converted to
// token form and written as a function item.

#include <cstdint>

// Converts the NUL-terminated body text (TokTextToTokens) and stores the
// function (folder, name) with its parameter text and attribute word. On a
// conversion error that code is returned and *position is the offset of the
// error in the body; on success *position is the bytes read (the body's NUL
// included) plus the parameter text's length + 17. Store errors are
// returned as they come (4 when the attribute word cannot be written).
// TokStoreFunction keeps a parameter list that names a reserved name or
// system variable as typed; TokStoreFunctionText refuses it (35).
int TokStoreFunctionText(const char* folder, const char* name, const char* parameters, const char* body,
                         uint32_t attribute, int* position);
int TokStoreFunction(const char* folder, const char* name, const char* parameters, const char* body,
                     uint32_t attribute, int* position);

// Who writes the item for TokStoreFunction: the program layer installs its
// definition of functions (called with the editor flag 1) at start-up and
// puts the store's own writer back at core stop; null means the store's
// own writer, which answers as if the program layer were absent.
using TokFunctionDefiner = int (*)(const char* folder, const char* name, const char* parameters, const char* body,
                                   int parameterLength, int bodyLength, uint32_t attribute, int editor);
void TokSetFunctionDefiner(TokFunctionDefiner definer);
