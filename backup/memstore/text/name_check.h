#pragma once
// Validity checks of variable names. A name is at most 8 bytes: a letter
// (ASCII or of the display pages) followed by ASCII letters, digits, '_',
// display-page letters and symbols; or one special letter alone.
//
// Every check reads only the bytes it is given a length for (or up to the
// NUL), so text of any length and content is safe. Codes from tok_errors.h.

#include <cstdint>

// 0 for a valid name of n bytes, 38 (invalid) or 39 (longer than 8 bytes).
// The flag (may be null) is 1 for a name that is a single special letter,
// else 0. Null text: 38.
int TxtCheckName(const char* text, int n, int* specialFlag);

// TxtCheckName over the whole NUL-terminated name.
int TxtCheckNameText(const char* name, int* specialFlag);

// 35 for the name of a system variable (as TokSystemVariableName tells),
// else TxtCheckNameText.
int TxtCheckVariableName(const char* name, int* specialFlag);

// 38 when a special letter starts within the first n - 1 bytes (before a
// NUL), else 0.
int TxtCheckNoSpecialLetters(const char* text, int n);
