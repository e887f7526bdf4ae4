#pragma once
// Element access of lists and matrices, and the shape fix the parser
// applies to row vectors. Accessors only read and hand out copies.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

// A copy of element index + 1 (index counts from 0); 156 when the index is
// not below the element count.
CasNode* CasListElementCopy(const CasNode* list, std::uint32_t index);
// A copy of the element at row, column (both from 1); 156 outside.
CasNode* CasMatrixGetElement(const CasNode* matrix, std::uint32_t row, std::uint32_t column);
// Every matrix node whose first operand is no row (a bare row vector)
// becomes a one-row matrix. Takes over the tree and returns it.
CasNode* CasWrapRowVectors(CasNode* tree);
