// Interim body until the square-free factorisation lands: the tree is left
// as it is (an equivalent form).

#include "backup/algebra/simplify/polynomial/cas_square_free.h"

CasNode* CasFactorRationalSquareFree(CasNode* tree) { return tree; }
