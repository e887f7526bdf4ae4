// The positive test: so far nothing counts as positive.

#include "backup/algebra/calculus/integral/cas_integrate_roots_positive.h"

int CasIsPositiveForm(const CasNode*) { return 0; }
