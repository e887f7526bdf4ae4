#pragma once
// Store names: calculator text of 1 to 8 bytes, kept as 8 NUL-padded bytes
// (no NUL after an 8-byte name). Longer names are cut to 8 bytes; case is
// kept, and names compare as unsigned bytes (TxtCompareN with 8).

// Copies the first 8 bytes of name into out8, padding with NULs.
// Returns 0, or 240 for a null or empty name (out8 is then all NULs).
int McsNormaliseName(const char* name, char out8[8]);

namespace memstore {

// Order of two normalised names: negative, 0 or positive.
int CompareNames(const char* a8, const char* b8);

}  // namespace memstore
