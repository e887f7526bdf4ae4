#pragma once
// The dot and cross products of two vectors given as matrices: a matrix of
// one row is a row vector, a matrix whose first row has one element a
// column vector, in any mix of orientations. Products and sums are
// simplified, or raw nodes in Assistant mode. Both operands consumed.

#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"

// Σ u(k)·conjg(v(k)); shapes that are not vectors, or lengths that differ,
// give error node 9.
CasNode* CasVectorDot(CasNode* u, CasNode* v);
// u × v for 3 elements; for 2, (0, 0, u(1)·v(2) − u(2)·v(1)). A column when
// u is a column, else a one-row matrix. Error node 9 for other shapes or
// lengths.
CasNode* CasVectorCross(CasNode* u, CasNode* v);

namespace cas::vectors {
// The elements of a row or column vector (read-only), or nothing when the
// matrix is neither.
std::vector<const CasNode*> Elements(const CasNode* matrix);
// Whether a vector matrix is a column (a first row of one element and more
// than one row).
bool IsColumn(const CasNode* matrix);
}  // namespace cas::vectors
