#pragma once
// Storing a value into what a PrgVarRef names: plain variables, writable
// system variables, list and matrix elements.

#include <cstdint>

#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/program/prg_var_ref.h"

// Kinds 1 and 2 come from number, the others from expr (a stored
// expression). 0 or an error: 4 (no expression), 32, 47, 9, 75, a mapped
// store status.
int PrgStoreValue(const BcdComplex& number, const std::uint8_t* expr, const PrgVarRef& ref, int kind);
