#pragma once
// The store's own writer of function items (the one TokStoreFunction uses
// when the program layer has installed no definer): a function defined by an
// expression is an item of type 'H' with a four-word header (word 0 zero,
// word 4 the length of the text area, word 8 the kind word 3, word 12 the
// attribute word) and the text area: the parameter list and a NUL, then the
// body in token form and its NUL, padded with zeros to a multiple of 4.

#include <cstdint>

// Writes (or replaces) the item. The parameter list is normalised by
// PrgParseParameterList; with acceptReserved, a list that names a reserved
// name or system variable (35) is kept as typed. 0, a code of the parameter
// list, 8 for bad lengths, or a status of McsWriteItem.
int PrgStoreFunctionItem(const char* folder, const char* name, const char* parameters, const char* body,
                         int parameterLength, int bodyLength, uint32_t attribute, int acceptReserved);
