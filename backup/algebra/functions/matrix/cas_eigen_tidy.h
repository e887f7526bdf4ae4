#pragma once
// Tidying of computed eigenvalues. A value is shown as the integer (or the
// Gaussian integer) it lies near only where that number is proven an
// eigenvalue of the matrix: det(c·I - A) and its derivatives vanish at c
// in exact arithmetic, and no more of the near values take c than its
// multiplicity. Near means within 10^-6 of the matrix's size (its largest
// row sum), not of 1: an absolute tolerance showed the eigenvalues of a
// matrix of size 10^-7 as 0, and 4.0000004 as 4. Where the matrix has no
// exact polynomial (roots, pi or e among entries that are no rational
// multiple of one number, or a polynomial that outgrows its share of the
// pool), and for a part of a value beside the real or imaginary axis, only
// what lies below the computation's own error (10^-11 of the size) is
// dropped.
//
// Mode flags are switched only for the exact check and come back on every
// way out; no error is raised but a break.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Each element of the list approximated, then tidied as above against the
// square matrix of numbers (kept). The list is taken over; a new list is
// returned.
CasNode* CasTidyEigenvalues(CasNode* list, const CasNode* matrix);
