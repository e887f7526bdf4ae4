// Interim body until the realness tests land: only real numbers are
// known to be real.

#include "backup/algebra/functions/complex/cas_re_im.h"

#include "backup/algebra/kernel/nodes/cas_predicates.h"

int CasMayBeNonReal(const CasNode* tree) { return tree != nullptr && CasIsRealNumber(tree) ? 0 : 1; }
