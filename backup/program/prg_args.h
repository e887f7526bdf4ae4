#pragma once
// The argument parsers every command handler uses. Each takes the cursor
// (just after the command token or a comma), reads one argument and leaves
// the cursor on the comma or terminator that ends it. Flag bits: 0x01 the
// argument is present, 0x10 it is the last one (no comma follows).

#include <cstdint>
#include <string>

#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/program/prg_var_ref.h"

inline constexpr std::uint8_t kArgPresent = 0x01;
inline constexpr std::uint8_t kArgLast = 0x10;

// One evaluated argument (mode 0 exact, 1 a number, 2 as the Decimal
// setting says). expr holds capacity bytes.
int PrgParseArgValue(const char** cursor, BcdComplex* number, std::uint8_t* expr, std::uint32_t capacity, int* kind,
                     std::uint8_t* flags, int mode);

// One variable reference with the usage given (indirection allowed).
int PrgParseArgVarRef(const char** cursor, PrgVarRef* ref, std::uint8_t* flags, int usage);

// The argument's text span without surrounding blanks; never fails.
int PrgParseArgText(const char** cursor, const char** start, int* length, std::uint8_t* flags);

// A required real number: 2 when absent, 32 when not real.
int PrgParseArgNumber(const char** cursor, BcdReal* value, std::uint8_t* flags);

// Moves past the comma after an argument.
void PrgNextArg(const char** cursor);
