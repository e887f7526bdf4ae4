#pragma once
// Transcendental kernels of an integrand: the x-dependent parts that are
// not sums, products or integer powers (function applications, powers with
// a non-integer exponent or with x in the exponent, derivatives), their
// ranking, and the shape tests the integration driver chooses its retries
// by. Everything here only reads its trees, except CasCollectKernels, which
// puts copies into its list.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Puts a copy of each kernel of t in front of the list in *kernels (a list
// node, opcode 7); 0 as soon as more than `limit` kernels would be needed.
int CasCollectKernels(const CasNode* t, const CasNode* x, int limit, CasNode** kernels);
// 1 when, through sums, products and the bases of integer powers, t holds
// a power with another exponent or a trigonometric or hyperbolic function
// of x.
int CasHasTrigOrRootOf(const CasNode* t, const CasNode* x);
// 0: no logarithm or exponential of x; 1: one, beside sin or cos and no
// complex number; 2: one, beside sinh or cosh.
int CasClassifyLogExp(const CasNode* t, const CasNode* x);
// The highest kernel of t (a pointer into t), or null.
const CasNode* CasLeadingKernel(const CasNode* t, const CasNode* x);
// 1 when p ranks above q, -1 below, 0 the same; null ranks lowest.
int CasCompareKernels(const CasNode* p, const CasNode* q, const CasNode* x);
