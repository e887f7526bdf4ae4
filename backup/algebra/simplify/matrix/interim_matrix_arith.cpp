// Interim body until the matrix functions land: the node is left as it is.

#include "backup/algebra/simplify/matrix/cas_matrix_arith.h"

CasNode* CasMatrixFunction(CasNode* node) { return node; }
