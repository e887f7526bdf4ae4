#pragma once
// Factors that are never zero, dropped from an equation d = 0 before its
// numeric roots are sought: b^u (b a positive constant, ⅇ among them) and
// exp(u). Such a factor only scales d, and where it underflows it makes
// every point look like a root to a search that watches |d|.

#include "backup/algebra/kernel/nodes/cas_node.h"

// d (taken over) without its never-zero factors in x; d itself when it is
// not a product, or when nothing in x would be left.
CasNode* CasDropNeverZeroFactors(CasNode* d, const CasNode* x);

// Whether factor is such a never-zero factor in x.
bool CasIsNeverZeroFactor(const CasNode* factor, const CasNode* x);
