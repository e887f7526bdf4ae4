#pragma once
// Row echelon forms (ref, rref) by fraction-free elimination: rows are
// combined by cross-multiplication and divided only once, by their leading
// entries, at the end. The pivot-row order and the leading-entry
// normalisation also serve the factorisations and the eigenvector search;
// the tolerance zero test serves every numeric matrix routine.
//
// Every matrix routine takes over the matrix it is given and returns the
// new one; the row and column counts are the caller's (checked against the
// matrix, 156 when they disagree).

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas {
class MatrixGrid;
}

// Zero tests: mode 0 exact (integer 0, or a real equal to 0); mode 1
// integer 0 or a real below 10^-6 in magnitude; mode 2 the same below
// 10^-10. A complex literal is zero when both parts are. Any other tree is
// not zero in modes 1 and 2. Read-only.
int CasIsZeroWithin(const CasNode* tree, int mode);

// Handlers of ref (151) and rref (152).
CasNode* CasEvalRef(CasNode* node);
CasNode* CasEvalRref(CasNode* node);

// For each target row t in turn, the first row at or below t with a
// non-zero entry in the leftmost column that has one is moved to t.
CasNode* CasMatrixOrderPivotRows(CasNode* matrix);
CasNode* CasEchelonCrossMultiply(CasNode* matrix, std::uint32_t rows, std::uint32_t columns);
CasNode* CasEchelonSkipZeroColumn(CasNode* matrix, std::uint32_t rows, std::uint32_t columns);
// Each row with a non-zero entry divided by its first one (zero under the
// mode's test); entries left of it are not touched.
CasNode* CasNormalizeLeadingEntries(CasNode* matrix, std::uint32_t rows, std::uint32_t columns, int mode);
// Entries above the leading 1s cleared.
CasNode* CasReduceAboveLeading(CasNode* matrix, std::uint32_t rows, std::uint32_t columns);

namespace cas {
// The same steps on a grid, in place.
void OrderPivotRows(MatrixGrid& grid);
MatrixGrid EchelonCrossMultiply(MatrixGrid grid);
void NormalizeLeadingEntries(MatrixGrid& grid, int mode);
void ReduceAboveLeading(MatrixGrid& grid);
}  // namespace cas
