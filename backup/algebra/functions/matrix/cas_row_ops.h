#pragma once
// The elementary row operations a user applies step by step: swap, mRow,
// mRowAdd and rowAdd. Row indices count from 1. In Assistant mode the new
// entries are written out unsimplified (k·a + b as typed).

#include "backup/algebra/kernel/nodes/cas_node.h"

// swap(matrix, r1, r2)
CasNode* CasEvalSwap(CasNode* node);
// mRow(k, matrix, r): row r times k
CasNode* CasEvalMRow(CasNode* node);
// mRowAdd(k, matrix, r1, r2): row r2 becomes k·row r1 + row r2
CasNode* CasEvalMRowAdd(CasNode* node);
// rowAdd(matrix, r1, r2): row r2 becomes row r1 + row r2
CasNode* CasEvalRowAdd(CasNode* node);
