// Interim body until the rational normal form lands: the tree is left as it
// is (an equivalent form).

#include "backup/algebra/simplify/rational/cas_normal_form.h"

CasNode* CasNormalForm(CasNode* tree) { return tree; }
