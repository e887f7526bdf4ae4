// Interim body until the factoriser lands: the square-free factorisation
// only (exact, but factors of multiplicity one stay whole).
#include "backup/algebra/simplify/factor/cas_factor_expression.h"
#include "backup/algebra/simplify/polynomial/cas_square_free.h"

CasNode* CasFactorForPfe(CasNode* tree) { return CasFactorRationalSquareFree(tree); }
