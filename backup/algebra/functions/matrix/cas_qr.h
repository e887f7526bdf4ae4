#pragma once
// QR(A, q, r): A factored by exact Gram–Schmidt into Q with orthonormal
// columns and R of A's shape, upper triangular (trapezoidal), stored in the
// two variables named. When column 1 of A is zero the first non-zero
// column is brought to the front for the work and put back in R, so Q·R is
// A in its own column order. A dependent column's norm is 0; that column
// of Q is completed from the cofactors of the columns before it. A matrix
// holding non-real numbers takes conjugates in every inner product and
// length, so Q is unitary; a matrix of decimals projects each column twice,
// so that Q keeps orthonormal columns where A is nearly dependent.
//
// Names are checked as LU checks them, before anything is written.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

// Handler of QR (163): the done node or an error node.
CasNode* CasEvalQR(CasNode* node);
// A with column k+1 exchanged with column 1, k (from 0) the first column
// whose sum of squares is not zero; k = 0 when there is none.
CasNode* CasQrLeadColumn(CasNode* matrix, std::uint32_t* k, std::uint32_t rows, std::uint32_t columns);
// R (A taken over), Q through *q.
CasNode* CasQrFactor(CasNode* matrix, CasNode** q, std::uint32_t rows, std::uint32_t columns);
CasNode* CasQrSwapBackColumn(CasNode* r, std::uint32_t k, std::uint32_t rows);
