#pragma once
// Error nodes inside results: finding the failure a result carries, and
// merging the codes of two error nodes. A failure is any code but 18, 106
// and those of 200 and above (those are result words).
//
// Searches only read; the merges take over what they are given.

#include "backup/algebra/kernel/engine/cas_error_codes.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

// The first failure code of an error node in the tree, looking into lists,
// matrices and relations and their elements; 0 when there is none.
CasErrorCode CasFindRealError(const CasNode* tree);
// The first code of the first error node reached through lists, matrices
// and relations by their first operands; 0 when there is none.
CasErrorCode CasFirstErrorCode(const CasNode* tree);
// Appends the integer leaf to the error node unless an equal code is
// already there (the leaf is then freed). Returns the error node.
CasNode* CasAddErrorCode(CasNode* errorNode, CasNode* leaf);
// Appends each code of source to target (codes already present dropped)
// and frees source; a target without codes is freed and source returned.
// A source without codes raises 156.
CasNode* CasMergeErrorNodes(CasNode* target, CasNode* source);
