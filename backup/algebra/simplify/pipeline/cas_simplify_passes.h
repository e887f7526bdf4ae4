#pragma once
// Passes of the simplify pipelines: factorials of one expression shifted by
// integers merged ((x+3)!/x! = (x+1)(x+2)(x+3)), sums replaced by their
// square-free factorisation when that is smaller, and a numeric
// coefficient multiplied into a sum factor (2·(1 + x) = 2 + 2·x).
//
// Passes take over their tree and return an equivalent one. A malformed
// coefficient product, and repeated or out-of-range factorial offsets,
// raise 156 (neither occurs on canonical products).

#include "backup/algebra/kernel/nodes/cas_node.h"

// ---- factorials ----
CasNode* CasCombineFactorials(CasNode* tree);
// The factor in *slot as an anchor y! or y!^k (k an integer leaf): *base
// is y without an integer first term c, *pairs the list ((c, k)); the slot
// then holds 1. 0 (nothing changed) for any other factor.
int CasTakeFactorialAnchor(CasNode** slot, CasNode** base, CasNode** pairs);
// z! or z!^j with z, or z less its integer first term, equal to base.
int CasIsFactorialOfShift(const CasNode* factor, const CasNode* base);
// The pair (offset, j) of such a factor; the slot then holds 1.
CasNode* CasTakeFactorialShift(CasNode** slot);
// The same shapes with z - base evaluating to an integer.
int CasIsFactorialOfIntegerShift(const CasNode* factor, const CasNode* base);
CasNode* CasTakeFactorialIntegerShift(CasNode** slot, const CasNode* base);
// The product of (base + c)!^k over the pairs, through the largest offset's
// factorial and the factors between (pairs consumed, base borrowed).
CasNode* CasBuildFactorialProduct(const CasNode* base, CasNode* pairs);

// ---- square-free parts ----
CasNode* CasSquareFreePass(CasNode* tree);
using CasSlotFn = int (*)(CasNode**);
// fn offered each direct operand slot; 1 when every call replaced its
// operand.
int CasTryOnOperands(CasNode* node, CasSlotFn fn);
// A sum in the slot replaced by its square-free factorisation when that
// measures strictly less; 1 when replaced.
int CasFactorSumIfSmaller(CasNode** slot);
CasNode* CasNumericSquareFreePass(CasNode* tree);
// Numbers, and sums, products and powers of numeric expressions.
int CasIsNumericExpression(const CasNode* tree);

// ---- coefficients ----
// Bottom-up; 1 when something changed.
int CasDistributeCoefficientPass(CasNode** slot);
// The leading number of a product multiplied into its first sum factor
// whose first term is a number; 1 when done. 156 unless a product of two or
// more factors led by a number.
int CasDistributeCoefficient(CasNode* product);
