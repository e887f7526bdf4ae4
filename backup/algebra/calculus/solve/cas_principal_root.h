#pragma once
// Complex-mode checks of the candidates x = t^q that the roots t of a
// polynomial in t = x^(1/q) give.

#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"

// Whether t (kept) may be the principal q-th root of t^q, its argument in
// (-pi/q, pi/q]: x^(1/q) is that root, so any other t gives an x found
// already, or no root. Where the decimal value cannot tell, true (the
// substitution test decides).
bool CasMayBePrincipalRoot(const CasNode* t, const CasNode* q);

// Whether the candidates (kept) together pass the room of a command's
// result: written exactly, such an answer cannot be shown.
bool CasCandidatesOutgrowResult(const std::vector<CasNode*>& candidates);
