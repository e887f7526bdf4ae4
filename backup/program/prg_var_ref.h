#pragma once
// Variable references of the program language: folder\name, name[i],
// name[i,j] and #stringvariable, parsed from token text into PrgVarRef,
// with the naming rules and the classes of the system variables.

#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_real.h"

enum PrgVarRefKind : std::uint8_t {
  kRefPlain = 0,
  kRefSystem = 1,
  kRefSystemElement = 2,
  kRefSystemMatrixElement = 3,
  kRefGraphFunction = 4,
  kRefElement = 5,
  kRefMatrixElement = 6,
};

// What a caller accepts (see PrgParseVarRef).
enum PrgRefUsage : std::uint8_t {
  kUsageStore = 0,     // store targets and result variables: indexes allowed
  kUsageExisting = 2,  // names that must exist or are called
  kUsageUser = 4,      // user variables read or written by name
  kUsageNew = 5,       // new or local names
  kUsageFolder = 6,    // folder names
};

struct PrgVarRef {
  char folder[9];
  char name[9];
  std::uint8_t kind;
  std::int32_t index1;
  std::int32_t index2;
};

// Parses exactly length bytes. 0 or an error (38, 39, 35, 2, 8, 9, 16, 32,
// 109, 111, ...). Indexes are evaluated through the engine.
int PrgParseVarRef(const char* text, int length, PrgVarRef* out, int usage, bool allowIndirection);

// The naming rules: 0 with the name (at most 8 bytes and a NUL) in out9,
// 35 for a command or function name, 38 invalid or empty, 39 too long.
int PrgCheckName(const char* text, int length, char* out9);

// True for the stored form of a system-variable name (two bytes, lead 0xE4
// with trail 0x0A or more, or lead 0xE5 to 0xE7).
bool PrgIsSystemVariableCode(const char* name);

// Class of a system-variable token: 0 real, 3 string, 9 list, else 255.
int PrgSystemVariableClass(std::uint16_t token);
// 0 when a program may write the variable, else 47.
int PrgSystemVariableWritable(std::uint16_t token);

// An index value: 0 with *index, 16 for a fraction, 0 or less, or beyond
// the 32-bit range; a value that is not finite gives the conversion's code.
int PrgToIndex(const BcdReal& value, std::int32_t* index);

// "folder\name", or the name alone when the folder is empty (buffer of at
// least 19 bytes).
void PrgPathText(const char* folder, const char* name, char* buffer);

// The 16-bit token of a stored system-variable name.
std::uint16_t PrgNameToken(const char* name);
