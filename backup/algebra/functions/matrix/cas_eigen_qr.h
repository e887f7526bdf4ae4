#pragma once
// Numeric eigenvalues of a square matrix of approximate values: reduction
// to upper Hessenberg form by Householder reflections, then implicit
// double-shift QR steps with deflation at small subdiagonal entries and an
// exceptional shift when the iteration stalls. All arithmetic goes through
// the canonical constructors, which evaluate numbers at once, so entries
// stay real leaves (or complex literals).
//
// A reflector is a list v with a factor beta and stands for I - beta·v·vᵀ.
// Tolerance 10^-6 throughout.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

// The eigenvalues in the order found, as a list; error node 27 (Can't
// Solve) when a block still has not split after 30 steps without
// progress, since a shorter list would read as a complete answer. The
// matrix (n × n, approximated) is taken over.
CasNode* CasQrIterateEigenvalues(CasNode* matrix, std::uint32_t n);
// Upper Hessenberg form of the same eigenvalues; taken over and returned.
CasNode* CasHessenbergReduce(CasNode* matrix, std::uint32_t n);
// The reflector of the list x (taken over) that maps x onto a multiple of
// the first unit vector; *beta receives the factor (integer 0 for x = 0).
CasNode* CasHouseholderVector(CasNode* x, CasNode** beta);
// ((a+d) ± ((a-d)^2 + 4bc)^(1/2))/2 of the 2 × 2 block [[a,b],[c,d]]: the
// + root is returned, the - root goes to *second. Elements are kept.
CasNode* CasEigenvalues2x2(const CasNode* a, const CasNode* b, const CasNode* c, const CasNode* d,
                           CasNode** second);

namespace cas {
// How many steps without progress the iteration allows.
inline constexpr int kQrIdleStepLimit = 30;
}  // namespace cas
