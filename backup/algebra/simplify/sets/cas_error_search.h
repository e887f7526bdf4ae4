#pragma once
// Finding the failure a result carries. A failure is any code but 18, 106
// and those of 200 and above (those are result words). Searches only read.

#include "backup/algebra/kernel/engine/cas_error_codes.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

// The first failure code of an error node in the tree, looking into lists,
// matrices and relations and their elements; 0 when there is none.
CasErrorCode CasFindRealError(const CasNode* tree);
// The first code of the first error node reached through lists, matrices
// and relations by their first operands; 0 when there is none.
CasErrorCode CasFirstErrorCode(const CasNode* tree);
