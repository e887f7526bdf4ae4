#pragma once
// The dot product of two vectors without conjugation.

#include "backup/algebra/kernel/nodes/cas_node.h"

// u and v each a one-row or one-column matrix (a row may be a list): the
// sum of u_k·v_k, simplified (raw product and sum nodes in Assistant mode);
// vectors of different lengths give error node 9. Both consumed.
CasNode* CasVectorDot(CasNode* u, CasNode* v);
