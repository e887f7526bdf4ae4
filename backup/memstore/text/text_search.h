#pragma once
// Searching and counting characters of calculator text, stepping over
// two-byte characters as units. Never reads past a NUL. No state.

#include <cstdint>

// Searches NUL-terminated text for a character: a code with bit 15 set is a
// two-byte character (high byte first), else the low byte is a one-byte
// character. True when found, with the byte offset of its first byte in
// `offset` (may be null). The NUL itself is never found.
bool TxtFindChar(const char* text, uint16_t code, int* offset);

// Characters from `start` up to `end`, stepping with TxtSkipChar; 0 when
// they are equal, when end lies before start or at a NUL met on the way.
int TxtCountChars(const char* start, const char* end);
