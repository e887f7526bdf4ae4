#pragma once
// Substitution in trees. Every inserted copy carries the re-evaluate flag,
// so that CasReevaluateMarked afterwards recomputes only the paths from the
// inserted copies to the root.
//
// The slot's tree is changed in place (replaced subtrees are freed); old
// and new are only read. Equality is CasTreesEqual.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Every subtree equal to old becomes a fresh copy of new; Inert (89) nodes
// are not entered. 1 when anything was replaced.
int CasReplaceSubtree(CasNode** slot, const CasNode* oldTree, const CasNode* newTree);
// The same, looking only through sums, products and the bases of powers.
int CasReplaceInTerms(CasNode** slot, const CasNode* oldTree, const CasNode* newTree);
// CasReplaceSubtree, then CasReevaluateMarked of the slot when anything
// was replaced; 1 when anything was.
int CasReplaceAndEval(CasNode** slot, const CasNode* oldTree, const CasNode* newTree);
// Replacement that respects bound variables: a diff, integral, lim,
// taylor, sum sign, product sign or with whose bound variable involves old
// or new is not searched. With everywhere = 1 and old a name, an integral,
// lim, taylor or sign node bound by old is wrapped as "with old = new",
// and a derivative by old gets old = new as its point of evaluation.
// Protect and Unprotect are searched in operand 1 only (everywhere = 0), a
// call form in its arguments only. 1 when anything was replaced.
int CasSubstitute(CasNode** slot, const CasNode* oldTree, const CasNode* newTree, int everywhere);
// CasSubstitute with everywhere = 1 or 0, then CasReevaluateMarked when
// anything changed. Take over tree; return the new tree.
CasNode* CasSubstituteEverywhereAndEval(CasNode* tree, const CasNode* oldTree, const CasNode* newTree);
CasNode* CasSubstituteFreeAndEval(CasNode* tree, const CasNode* oldTree, const CasNode* newTree);
