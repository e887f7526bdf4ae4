#pragma once
// Argument steps that the matrix commands share: the empty-matrix test, the
// conversion of polar vectors to rectangular form, and the matrix value of
// an argument that is an expression of matrices.

#include "backup/algebra/kernel/nodes/cas_node.h"

// An opcode-129 node without rows or with an empty first row.
int CasIsEmptyMatrixNode(const CasNode* node);
// A matrix holding the polar angle mark goes through toRect; others are
// returned. Taken over.
CasNode* CasResolveAngleMarks(CasNode* matrix);
// The argument itself when it is a matrix; an expression holding matrices
// is evaluated and must give one (else error node 43; a non-real result
// while complex results are off gives 17); anything else gives 43. Taken
// over.
CasNode* CasMatrixValueOf(CasNode* argument);
// 1 for a matrix with a nested list, matrix or string, or a string
// anywhere: what no matrix command accepts.
int CasMatrixHasForeignElement(const CasNode* matrix);
