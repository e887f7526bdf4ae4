#pragma once
// Natural logarithm and exponential of a number node as decimal values.
// Both take over their argument; error nodes pass; a node that is not a
// real leaf or a complex number raises 156.

#include "backup/algebra/kernel/nodes/cas_node.h"

// A real e gives 1, a real 0 -infinity, a positive real its logarithm, a
// negative real error node 17 unless complex values are allowed (then the
// complex logarithm, as for a complex number).
CasNode* CasNumericLn(CasNode* x);
// A real x gives e^x through the power constructor; a complex x gives
// e^re (cos im + i sin im).
CasNode* CasNumericExp(CasNode* x);
