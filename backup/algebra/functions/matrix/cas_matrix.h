#pragma once
// Matrices as expression trees, and the small operations every matrix
// command builds on. A matrix is a node of opcode 129 whose operands are its
// rows, each row a node of opcode 129 holding the elements in column order;
// a 129 node whose first operand is no row is a bare row (the parser makes
// them). The column count is read from the first row only.
//
// Positions count from 1, except in CasCopyOperandAt (from 0). Positions
// out of range are the caller's fault and raise 156; the user-facing shape
// errors are error nodes (16). Nothing here evaluates anything. Element
// reads hand out copies; an operation that replaces something builds a new
// matrix, so callers go on with the one returned.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

// ---- shape ----

// Opcode 129 whose first operand has opcode 129.
int CasIsMatrix(const CasNode* node);
// Operand count of the matrix / of its first row (0 without rows).
std::uint32_t CasMatrixRowCount(const CasNode* matrix);
std::uint32_t CasMatrixColumnCount(const CasNode* matrix);
// A matrix of rows × columns elements, the elements taken over row by row.
CasNode* CasMatrixFromElements(std::uint32_t rows, std::uint32_t columns, CasNode* const* elements);

// ---- element and row access (kept; copies handed out) ----

CasNode* CasMatrixGetElement(const CasNode* matrix, std::uint32_t row, std::uint32_t column);
// The matrix and value are taken over; a new matrix is returned.
CasNode* CasMatrixSetElement(CasNode* matrix, CasNode* value, std::uint32_t row, std::uint32_t column);
CasNode* CasCopyOperandAt(const CasNode* node, std::uint32_t index);
CasNode* CasMatrixRowCopy(const CasNode* matrix, std::uint32_t row);
CasNode* CasMatrixColumnAsRow(const CasNode* matrix, std::uint32_t column);
// Only used on square matrices: the column is checked against the row count.
CasNode* CasMatrixColumnAsColumn(const CasNode* matrix, std::uint32_t column);
// Error node 16 outside 1..columns.
CasNode* CasMatrixColumnToList(const CasNode* matrix, std::uint32_t column);

// ---- shape builders ----

CasNode* CasMatrixTranspose(CasNode* matrix);                                        // consumed
CasNode* CasMatrixMinor(const CasNode* matrix, std::uint32_t row, std::uint32_t column);  // kept
// mode 1: without the first row; mode 0: without the first column. Kept.
CasNode* CasMatrixDropFirst(const CasNode* matrix, int mode);
// Rows (columns) 1..k-1; the matrix itself when it has fewer than k; error
// node 16 for k < 2. Consumed.
CasNode* CasMatrixTakeRows(CasNode* matrix, std::int32_t k);
CasNode* CasMatrixTakeColumns(CasNode* matrix, std::int32_t k);
// Rows r1..r2, columns c1..c2; error node 16 for an empty or outside block.
CasNode* CasMatrixSubBlock(CasNode* matrix, std::int32_t r1, std::int32_t r2, std::int32_t c1, std::int32_t c2);
CasNode* CasMatrixSwapRows(CasNode* matrix, std::uint32_t r1, std::uint32_t r2);
CasNode* CasMatrixSwapColumns(CasNode* matrix, std::uint32_t c1, std::uint32_t c2);
// An integer 0 in front of / after every row, in place.
CasNode* CasMatrixPrependZeroColumn(CasNode* matrix);
CasNode* CasMatrixAppendZeroColumn(CasNode* matrix);
// n × n, copies of x on the diagonal, integer 0 elsewhere; x consumed.
CasNode* CasMatrixScalarDiagonal(CasNode* x, std::uint32_t n);
// The block written into the matrix with its top left at (r0, c0).
CasNode* CasMatrixPasteBlock(CasNode* block, CasNode* matrix, std::uint32_t r0, std::uint32_t c0);
// Elements a..b (from 1) as a new list; the list consumed.
CasNode* CasListSlice(CasNode* list, std::uint32_t a, std::uint32_t b);
// Σ u_k·v_k over the elements of u (simplified); both kept.
CasNode* CasListDot(const CasNode* u, const CasNode* v);

// ---- predicates (read-only) ----

// An infinity, error node or Undefined anywhere.
int CasHasInfiniteOrUndefined(const CasNode* tree);
int CasMatrixHasInfiniteOrUndefined(const CasNode* matrix);
// A real leaf, or a complex literal with a real-leaf real part, anywhere
// (pi and e are not entered).
int CasHasRealLeaf(const CasNode* tree);
int CasMatrixHasRealLeaf(const CasNode* matrix);
int CasListHasRealLeaf(const CasNode* list);

// ---- parser support ----

// Each bare row outside a matrix becomes a one-row matrix. The tree when
// something changed, else null.
CasNode* CasWrapBareRows(CasNode* tree);
