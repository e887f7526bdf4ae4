#pragma once
// Systems of linear equations whose coefficients are expressions: each
// expression of a list is to be zero, solved for a list of unknowns by
// fraction-free elimination (each step divided exactly by the previous
// pivot) and back substitution.
//
// Result codes: 0 a unique solution; 1 an equation beyond the first n does
// not reduce to 0 = 0; 2 an expression is not linear; 3 fewer expressions
// than unknowns; 4 no solution; 5 some unknowns stay free.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Both lists consumed (anything else raises 156). The answer by code: 0 and
// 5 the equations unknown = value in the order of the unknowns after the
// column exchanges (a free unknown as unknown = unknown); 3 the expression
// list itself; 1, 2 and 4 the empty list.
CasNode* CasSolveLinearSystem(CasNode* expressions, CasNode* unknowns, int* code);

// 1 when the unknown list is non-empty, every unknown is a name and every
// expression is linear in them; neither argument consumed.
int CasIsLinearSystem(const CasNode* expressions, const CasNode* unknowns);
// 1 when the list is non-empty, the expression is a polynomial in each
// unknown and its total degree in them is below 2.
int CasIsLinearIn(const CasNode* expression, const CasNode* unknowns);
