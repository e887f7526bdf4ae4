#pragma once
// Clean-up and order of computed eigenvalues: values within 10^-6 of an
// integer (or of the real axis, or of the imaginary axis) are snapped, and
// the list is sorted in decreasing order, reals before complex numbers of
// the same real part. The eigenvalues of a real matrix come in conjugate
// pairs; computed ones may differ in their last digits, which would show
// a pair with two real parts and let a-bi sort first, so pairs are made
// exact conjugates before the sort.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Each element approximated, then: a real whose fractional part is below
// 10^-6 in magnitude becomes its integer part; a complex literal with a
// tiny real part gets the real 0 there, one with a tiny imaginary part
// becomes its real part, one with both tiny the real 0. The list is taken
// over; a new list is returned.
CasNode* CasTidyEigenvalues(CasNode* list);
// The list sorted by the keys (a list of the same length, usually a copy),
// largest key first; both taken over. Keys that are no numbers where a
// comparison needs one stay where they are.
CasNode* CasSortByEigenvalue(CasNode* list, CasNode* keys);
// For the eigenvalues of a real matrix (the list taken over): each complex
// literal and the one nearest to its conjugate, when the two lie within
// 10^-9 of their size, become exact conjugates, the parts averaged. Other
// elements are left as they are.
CasNode* CasPairConjugateEigenvalues(CasNode* list);
