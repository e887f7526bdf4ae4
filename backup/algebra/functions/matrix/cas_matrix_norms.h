#pragma once
// The matrix norms: norm (Frobenius, exact and symbolic), colNorm and
// rowNorm (the largest column or row sum of absolute values, numeric
// constants only). Each handler takes over its command node.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasEvalNorm(CasNode* node);
CasNode* CasEvalColNorm(CasNode* node);
CasNode* CasEvalRowNorm(CasNode* node);
// (Σ |m_ij|²)^(1/2) of a matrix or a bare row (taken over); anything else
// gives error node 43.
CasNode* CasFrobeniusNorm(CasNode* matrix);
