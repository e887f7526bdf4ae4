#pragma once
// How high a variable occurs in an expression tree, and the choice of the
// variable in which a polynomial is treated. Both measures only read their
// arguments; they look at sums, products, powers, numbers and lists, and
// test equality with the variable by CasTreesEqual.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

// The degree of the zero polynomial (a null tree or the integer 0) and the
// cap of a product's degree.
inline constexpr int kCasDegreeOfZero = -32767;
inline constexpr int kCasDegreeCap = 32767;

// Sums give the maximum of their terms, products the sum of their factors
// (a running sum of exactly 32767 is returned at once, 32768 or more raises
// 156), b^e with an integer e gives deg(b)*|e| signed like e while that
// stays within -32766..32766 (any other power counts as an atom), the
// variable 1, other nodes 0. A power node without two operands raises 156.
int CasDegree(const CasNode* tree, const CasNode* variable);
// The ordinary total degree in a variable or a list of variables:
// products add, sums take the maximum, b^e with a non-negative integer e
// gives deg(b)*e (15 above 32767), other powers and numbers 0, a node equal
// to the variable (or to one of the list) 1.
int CasTotalDegree(const CasNode* tree, const CasNode* variables);
std::int16_t CasTotalDegree16(const CasNode* tree, const CasNode* variables);
// The variable of least total degree (the first listed on ties), detached
// from the list (which must hold one) and handed to the caller.
CasNode* CasLeastDegreeVariable(const CasNode* tree, CasNode* variables);
// Unlinks the cell (operand 2..n) from the node, frees the cell and returns
// its operand; a null cell detaches operand 1.
CasNode* CasDetachOperandCell(CasNode* node, CasOperandCell* cell);
