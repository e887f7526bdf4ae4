#pragma once
// The algebra of matrices: sums element by element, the matrix product,
// scalar multiples, integer powers by repeated products, and functions of
// square matrices (non-integer powers, powers with a matrix exponent, ln,
// the trigonometric and hyperbolic functions) through the diagonal or the
// eigen-decomposition. Results and data errors are trees (error nodes 9,
// 15, 16, 43, 201); both operands are consumed.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

// A two-operand node (sum, product, power or any other two-operand
// command) at least one of whose operands is a matrix; kind is 129.
CasNode* CasMatrixArithmetic(CasNode* node, std::uint8_t kind);
// f(M) for a one-operand function node whose operand is a matrix.
CasNode* CasMatrixFunction(CasNode* node);
// A square matrix whose elements off the diagonal are all zero; read-only.
int CasIsDiagonalMatrix(const CasNode* node);
// Not a matrix, or its determinant is zero; read-only.
int CasIsSingularMatrix(const CasNode* node);
