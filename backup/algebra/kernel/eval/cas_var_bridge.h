#pragma once
// The bridge between the engine and the memory store: a variable's stored
// value becomes a tree (or a stored expression in a pool block), and a
// result goes back as an expression item or as the "Answer" text. Values
// cross by copy; nothing returned points into the store.
//
// Item data comes from the store, which may hold items received from the
// calculator or read from an image file, so sizes are checked before data
// is read: a value too short for its type, or a stored expression that is
// malformed, gives code 156.
//
// Errors: pool exhaustion raises 4 (the caller's guard resets the pool);
// everything else is returned as a code, as stated per operation.

#include <cstdint>

#include "backup/algebra/kernel/engine/cas_error_codes.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

// A tree for one stored value or list element of the given item type and
// data size. On a code the result is null and *code says why; else *code
// is 0. With a non-zero stringFlag, text (type 5) gives an error node 201.
CasNode* CasNodeFromStoredValue(const std::uint8_t* data, std::uint8_t type, std::uint32_t size, int stringFlag,
                                CasErrorCode* code);

// The variable's value as a new stored expression in a pool block (its own
// size word bounds it), or null with *code: 1 no value (or a system
// variable that may not be fetched now), 33, 65, 8, 58, 156, or an element's
// code. folder: null or "" resolves the folder as for reading. *local is 1
// when the variable was found in a "@LOCAL" folder. Either out pointer may
// be null.
std::uint8_t* CasFetchVariable(const char* name, const char* folder, CasErrorCode* code, int* local);

// 1 when CasFetchVariable(name, null, ...) would find no variable and give
// code 1, found without building anything; 0 for a system variable's name
// and for a variable that is found.
int CasVariableIsUnset(const char* name);

// Writes size bytes of stored-expression data as an item of type 18: into
// the program-local folder holding a variable of that name, else into the
// current folder (CasStoreExprVariable), or into the given folder
// (CasWriteExprItem). 0; 47 when the store refuses with '2', '4' or '5'
// (locked, in use, a type that may not be replaced); 4 for any other
// refusal.
CasErrorCode CasStoreExprVariable(const std::uint8_t* data, const char* name, std::uint32_t size);
CasErrorCode CasWriteExprItem(const std::uint8_t* data, const char* folder, const char* name, std::uint32_t size);

// Copies the text of "Answer" in "@APLWORK" into buffer (bufferBytes bytes):
// 0; -1 when there is no such item; 4 when the text and its terminator do
// not fit (buffer then holds an empty text).
int CasLoadAnswerText(char* buffer, std::uint32_t bufferBytes);

// Replaces "Answer" in "@APLWORK" by the text as a type-5 item of the text
// length rounded up to the next multiple of 4 above it; the store's status.
int CasStoreAnswerText(const char* text);

// The parser's restriction on system variables: while on, only the result
// and sequence variables of the 0xE42E to 0xE457 range may be fetched.
// The setter returns the old value.
int CasSysVarRestricted();
int CasSetSysVarRestricted(int restricted);
