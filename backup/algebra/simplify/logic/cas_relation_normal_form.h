#pragma once
// The one form the logic operators give every relation before combining
// them: L op c, L the terms of left minus right that hold a name, const or
// constn, c minus the rest, and the leading coefficient of L not negative
// (both sides negated and the operator mirrored where it was). No
// coefficient is divided out: 2x < 4 stays 2x < 4.
//
// Also here: splitting chains a < b < c into and-nodes, the ordered
// relation lists of the formula machinery (inequalities first), replacing a
// logic operand by what the truth decision says of it, the test whether two
// relations state the same condition, and the left sides that group
// relations for the interval tables.
//
// Rewrites take over their trees; predicates and side finders only read
// (side finders return a pointer into the tree).

#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasNormalizeRelation(CasNode* relation);
CasNode* CasNormalizeAllRelations(CasNode* tree);
CasNode* CasSplitInequalityChains(CasNode* tree);

// Relation lists: inequalities precede equations and inequations. An
// inequality goes after the last inequality (to the front when there is
// none).
void CasInsertRelation(std::vector<CasNode*>& list, CasNode* relation);

// The operand to use in a formula, from the operand and the truth decision
// about a copy of it (both taken over).
CasNode* CasApplyJudgement(CasNode* operand, CasNode* judgement);
// CasApplyJudgement of the operand and its own truth decision.
CasNode* CasJudgedOperand(CasNode* operand);

// 1 when both are relations stating the same condition (x < 1 and 1 > x).
int CasRelationsSameCondition(const CasNode* a, const CasNode* b);

// The left side of a relation, or of the relation reached through the
// first operands of and/or nodes; null otherwise.
const CasNode* CasRelationLeftSide(const CasNode* tree);
// Relation groups: relations on one left side L holding a name in every
// term, whose right sides hold no name, joined by and/or.
const CasNode* CasRelationGroupSide(const CasNode* tree);
int CasRelationGroupHasSide(const CasNode* tree, const CasNode* side);
int CasIsRelationGroup(const CasNode* tree);

// True values are counted and dropped (false ones dropped), relations go to
// the relation list, everything else to the term list. Real errors are
// kept as terms.
void CasSortXorItem(CasNode* item, std::vector<CasNode*>& relations, std::vector<CasNode*>& terms, int* count);

// Shared small predicates.
int CasHoldsVariable(const CasNode* tree);  // a name, const or constn inside
int CasIsChainedInequality(const CasNode* tree);
