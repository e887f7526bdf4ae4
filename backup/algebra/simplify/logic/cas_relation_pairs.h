#pragma once
// Two relations on one left side combined like two intervals: the
// conjunction intersects them, the disjunction unites them. Sides count as
// one when X1 - X2 or X1 + X2 is exactly zero (the second relation then
// mirrored); the right sides are compared by value. An undecidable
// comparison keeps both relations under the connective.
//
// Outcome codes of the pair outcomes: 0 no combination, 1 decided (false
// for and, true for or), 2 and 4 the result is one of the inputs (2 the
// first for and, the second for or; 4 the other), 3 the inputs are
// equivalent, 5 a new relation replaces both.

#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"

// Two normalised relations, taken over.
CasNode* CasAndRelationPair(CasNode* first, CasNode* second);
CasNode* CasOrRelationPair(CasNode* first, CasNode* second);

// Two formulas, only read (the work is done on copies); the outcome code
// goes to *outcome.
CasNode* CasAndPairOutcome(const CasNode* a, const CasNode* b, int* outcome);
CasNode* CasOrPairOutcome(const CasNode* a, const CasNode* b, int* outcome);

// Merges the relations of the list pairwise until no pair combines. 1 when
// the list collapsed to a decided value, which goes to *decided (the list
// is then empty); else 0 with the list merged.
int CasMergeAndRelations(std::vector<CasNode*>& list, CasNode** decided);
int CasMergeOrRelations(std::vector<CasNode*>& list, CasNode** decided);
