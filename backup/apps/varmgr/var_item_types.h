#pragma once
// How the Variable Manager names and filters item types: the 3- or
// 4-character label of a list row, and the variable-type filter codes of
// the type dialog (1 "ALL" to 13 "MEM"). Reads the store; no changes.
#include <cstdint>

inline constexpr int kVarFilterAll = 1;
inline constexpr int kVarFilterCount = 13;

// The label of an item of this type; kindCode is the program header's
// classification (used for type 71 only; -1 when the header is unreadable).
const char* VarTypeLabel(std::uint8_t type, int kindCode);

// The program kind code of item data, or -1 when it is no program or its
// header does not fit.
int VarProgramKind(const std::uint8_t* data, std::uint32_t size, std::uint8_t type);

// Whether an item of this type and kind passes the filter code.
bool VarTypePasses(int code, std::uint8_t type, int kindCode);

// Whether the item (folder, stored name) exists and passes the filter.
bool VarTypeFilterMatch(const char* folder, const char* name, int code);

// "ALL", "EXPR", ... for codes 1 to 13; null otherwise.
const char* VarFilterName(int code);
