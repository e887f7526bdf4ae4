#pragma once
// Determinant and inverse, exact and symbolic. Up to 5 × 5 the determinant
// is built without any division (the 2 × 2 rule, Sarrus, cofactors down the
// first column); from 6 × 6 on by fraction-free elimination, whose
// divisions by the previous pivot are exact. The inverse is the adjugate
// over the determinant. The det command of a matrix of plain numbers with
// a typed decimal among them, in a decimal command, works on the exact
// values and rounds once.
//
// Each routine takes over the matrix it is given.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas {
class MatrixGrid;
}

// Handler of det (130).
CasNode* CasEvalDet(CasNode* node);
// The determinant of a square matrix with at least one row (the caller's
// guarantee; anything else raises 156).
CasNode* CasDeterminant(CasNode* matrix);
// Fraction-free elimination over the first n rows, pivoting on columns
// before `last` (the callers append one extra column that is carried along
// but never pivoted on). *singular is set when stopOnSingular is on and a
// column has no pivot; *sign is -1 after an odd number of row exchanges.
// Zero tests under CasIsZeroWithin's mode. The columns end in their first
// order.
CasNode* CasBareissEliminate(CasNode* matrix, std::uint32_t n, std::uint32_t last, int* singular, int* sign,
                             int zeroMode, int stopOnSingular);
// The inverse, or Undefined (opcode 85) when the determinant is zero.
CasNode* CasMatrixInverse(CasNode* matrix);

namespace cas {
CasNode* Determinant(const MatrixGrid& grid);
// CasExpand(Determinant(grid)), node for node; the grid is kept.
CasNode* ExpandedDeterminant(const MatrixGrid& grid);
// The same worked out as a polynomial, for a 2 × 2 to 5 × 5 grid of plain
// names and integers below 2^24 in magnitude that are their own values,
// in the settings where the expansion only multiplies out and sorts; null
// outside them.
CasNode* ExpandedDeterminantOfNamesAndIntegers(const MatrixGrid& grid);
void BareissEliminate(MatrixGrid& grid, std::uint32_t n, std::uint32_t last, int* singular, int* sign, int zeroMode,
                      int stopOnSingular);
}  // namespace cas
