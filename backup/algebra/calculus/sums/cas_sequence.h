#pragma once
// sequence and sumSeq (opcodes 41 and 42): the polynomial of lowest degree
// through given points, and the polynomial of the partial sums of that
// sequence from index 1. The polynomial antidifference here also serves
// the sum sign.
//
//   sequence(values, variable), sequence(abscissae, values, variable);
//   the same for sumSeq. Values alone are taken at 1, 2, ..., n.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Handlers of opcodes 41 and 42: the polynomial, an error node, or the
// Undefined leaf for an infinity among the points.
CasNode* CasEvalSequence(CasNode* node);
CasNode* CasEvalSumSeq(CasNode* node);

// The interpolating polynomial through (abscissae[i], values[i]) by
// Neville's scheme, collected in powers of the variable; lists of different
// lengths raise 156. Both lists are taken over.
CasNode* CasInterpolate(CasNode* abscissae, CasNode* values, const CasNode* variable);
// S with S(n) = P(1) + ... + P(n) for the polynomial P in the variable,
// written in the result variable; an infinity as P is returned as it is.
// Takes over P.
CasNode* CasPolynomialAntidifference(CasNode* polynomial, const CasNode* variable, const CasNode* resultVariable);
// ((variable - xj)·A + (xi - variable)·B) / (xi - xj), expanded; error node
// 16 when xi = xj. Takes over A and B.
CasNode* CasNevilleStep(CasNode* a, CasNode* b, const CasNode* xi, const CasNode* xj, const CasNode* variable);
// The list {1, 2, ..., n}.
CasNode* CasNewIndexList(int n);
