#pragma once
// Order of computed eigenvalues (their clean-up is cas_eigen_tidy's): the
// list is sorted in decreasing order, reals before complex numbers of
// the same real part. The eigenvalues of a real matrix come in conjugate
// pairs; computed ones may differ in their last digits, which would show
// a pair with two real parts and let a-bi sort first, so pairs are made
// exact conjugates before the sort.

#include "backup/algebra/kernel/nodes/cas_node.h"

// The list sorted by the keys (a list of the same length, usually a copy),
// largest key first; both taken over. Keys that are no numbers where a
// comparison needs one stay where they are.
CasNode* CasSortByEigenvalue(CasNode* list, CasNode* keys);
// For the eigenvalues of a real matrix (the list taken over): each complex
// literal and the one nearest to its conjugate, when the two lie within
// 10^-9 of their size, become exact conjugates, the parts averaged. Other
// elements are left as they are.
CasNode* CasPairConjugateEigenvalues(CasNode* list);
