#pragma once
// Memory-store statuses as the folder and variable commands report them.
#include <cstdint>

// 0 for 0; '0' 65, '1' 24, '2' '5' 'F' 'G' 47, '3' 32, '4' 'I' 64, '?' 'O'
// 35, '@' 111, 'A' 38, 'B' 66, 'C' 91, 'E' 59, 'H' 67, 'P' 'Q' 'R' 'S' '_'
// 4, anything else 104.
int PrgFolderStatusToError(int status);

// The type name GetType stores for an item (at most four characters).
const char* PrgTypeName(const char* folder, const char* name);

// The name (at most four characters) of an item type that is named by its
// type alone; "OTHR" for an unknown type. Expressions and programs, which
// each caller names from their contents, are not told apart here.
const char* PrgPlainTypeName(std::uint8_t type);
