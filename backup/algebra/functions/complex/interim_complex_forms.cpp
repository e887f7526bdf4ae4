// Interim body until the complex forms land: a tree without a complex form
// (all the interim complex expansion gives back) is already its sum.

#include "backup/algebra/functions/complex/cas_complex_forms.h"

CasNode* CasComplexFormToSum(CasNode* tree) { return tree; }
