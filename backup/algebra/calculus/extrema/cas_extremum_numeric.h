#pragma once
// The numeric extremum search behind fMin and fMax.

#include "backup/algebra/kernel/nodes/cas_node.h"

// {value name = value, variable = point}, the list holding only the
// expression (other names in it, bounds that are no reals or infinities,
// no usable answer), or an error node (1 break, 17 non-real, the search's
// own codes). digits: 1 to 9. Nothing is taken over.
CasNode* CasExtremumNumeric(const CasNode* expression, const CasNode* variable, const CasNode* lo, const CasNode* hi,
                            int digits, int isMin);
