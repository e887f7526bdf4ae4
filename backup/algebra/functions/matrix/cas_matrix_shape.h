#pragma once
// Handlers of the matrix node itself and of the commands that report or
// change a matrix's shape without arithmetic: trn, dim, ident, colDim,
// rowDim and diag. Each takes over its node and returns the result or an
// error node.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Opcode 129: strings, logic and truth values refused (43), polar vectors
// converted to rectangular form.
CasNode* CasEvalMatrix(CasNode* node);
CasNode* CasEvalTrn(CasNode* node);
CasNode* CasEvalDim(CasNode* node);
CasNode* CasEvalIdent(CasNode* node);
CasNode* CasEvalColDim(CasNode* node);
CasNode* CasEvalRowDim(CasNode* node);
CasNode* CasEvalDiag(CasNode* node);
