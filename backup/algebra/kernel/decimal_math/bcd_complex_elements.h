#pragma once
// Decimal complex numbers as list and matrix elements of memory-store items.
// A 24-byte element is a whole BcdComplex; a 12-byte element is a real and
// reads as (value, 0). Writing keeps the element complex-sized when it
// already is, so a list never shrinks an element it was given as complex.
//
// Every helper returns the store's status unchanged (0 on success); nothing
// is written on failure. Indexes, rows and columns count from 0.

#include <cstdint>

#include "backup/algebra/kernel/decimal_math/bcd_complex.h"

int BcdComplexGetListElement(const char* folder, const char* name, std::uint32_t index, BcdComplex& z);
int BcdComplexSetListElement(const char* folder, const char* name, std::uint32_t index, const BcdComplex& z);
int BcdComplexGetMatrixElement(const char* folder, const char* name, std::uint32_t row, std::uint32_t column,
                               BcdComplex& z);
int BcdComplexSetMatrixElement(const char* folder, const char* name, std::uint32_t row, std::uint32_t column,
                               const BcdComplex& z);

// The first 16 bits of list element `index` as a signed value (an element
// shorter than two bytes gives 25).
int McsGetShortListElement(const char* folder, const char* name, std::uint32_t index, std::int16_t& out);
