#pragma once
// A matrix of expression trees for the linear solver: rows x columns cells
// in one block of the engine's work heap, row-major; a null cell holds no
// tree. An index outside the matrix raises 156.

#include "backup/algebra/kernel/nodes/cas_node.h"

struct CasExprMatrix {
  int rows = 0;
  int columns = 0;
  CasNode** cells = nullptr;
};

// All cells null.
CasExprMatrix CasExprMatrixNew(int rows, int columns);
// Every tree, then the block.
void CasExprMatrixFree(CasExprMatrix& m);
// The cell keeps its tree.
CasNode* CasExprMatrixGet(const CasExprMatrix& m, int row, int column);
// The cell becomes null.
CasNode* CasExprMatrixTake(CasExprMatrix& m, int row, int column);
// Stores without freeing the old tree.
void CasExprMatrixSet(CasExprMatrix& m, int row, int column, CasNode* tree);
// Frees the old tree, stores the new one.
void CasExprMatrixReplace(CasExprMatrix& m, int row, int column, CasNode* tree);
void CasExprMatrixSwapRows(CasExprMatrix& m, int a, int b);
void CasExprMatrixSwapColumns(CasExprMatrix& m, int a, int b);
