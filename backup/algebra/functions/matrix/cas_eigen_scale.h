#pragma once
// A matrix of numbers as s·Q: one numeric constant s times a matrix Q of
// rational numbers. The exact characteristic polynomial of such a matrix
// stays as small as Q's (its k-th coefficient is s^k times Q's) and its
// eigenvalues are s times Q's. Entries that mix integers with roots, pi or
// powers of e make the exact coefficients swell past the node pool from
// 4 × 4 on, so those matrices take the numeric iteration instead.
//
// No mode flag is read or changed; the matrix is kept.

#include <optional>

#include "backup/algebra/kernel/nodes/cas_node.h"

struct CasScaledMatrix {
  CasNode* rational;  // Q, a new matrix of integers and fractions
  CasNode* scale;     // s, new; null when the matrix is rational itself
};

// Q and s when every element of the square matrix (real leaves read as
// rationals) is a rational multiple of its first non-zero element; empty
// when two elements have no rational ratio.
std::optional<CasScaledMatrix> CasSplitScale(const CasNode* matrix);

// Each value of the list (taken over) times s (kept), approximated; the
// list itself when s is null.
CasNode* CasScaleEigenvalues(CasNode* list, const CasNode* scale);
