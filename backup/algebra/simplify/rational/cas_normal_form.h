#pragma once
// Rational normal form: the canonical sums and products keep a quotient a/b
// as a*b^(-1) with its negative powers scattered among factors and terms;
// these operations make the denominator explicit. A split hands out a
// numerator and a denominator (never absent: 1 when there is none); the
// normal form is numerator*denominator^(-1) with sums brought over a common
// denominator and common factors cancelled. Also the handlers of combine,
// numerator and denominator.
//
// Every operation takes over the tree it is given; splits hand out their
// two results through the out-parameters, numerator first. Inconsistent
// input raises 156; error nodes of the operands are passed on, not raised.

#include "backup/algebra/kernel/nodes/cas_node.h"

// 1 when the number, or the first operand of a product or sum (recursively)
// is negative; a complex literal by its real part, or its imaginary part
// when the real part is zero. Only reads.
int CasHasNegativeLead(const CasNode* tree);
// Appends part to the collecting product; the integer 1 is dropped once the
// product holds two factors or more.
void CasAppendFactorUnlessOne(CasNode* part, CasNode* collecting);

// Plain split, no cancellation: x^(-2) gives 1 over x^2.
void CasSplitNumDen(CasNode* tree, CasNode** numerator, CasNode** denominator);
// Split that also brings sums over a common denominator, cancels common
// factors of products and splits positive integer powers.
void CasSplitNumDenReduced(CasNode* tree, CasNode** numerator, CasNode** denominator);
// Split for the numerator and denominator commands: the unsigned infinity
// gives Undefined twice, leaves and signed infinities stand over 1.
void CasSplitNumDenChecked(CasNode* tree, CasNode** numerator, CasNode** denominator);
void CasSplitProductReduced(CasNode* product, CasNode** numerator, CasNode** denominator);
void CasSplitSumOverCommonDenominator(CasNode* sum, CasNode** numerator, CasNode** denominator);
void CasSplitIntegerPower(CasNode* power, CasNode** numerator, CasNode** denominator);

// numerator*denominator^(-1) for sums, products and complex literals; lists
// and matrices element by element; other trees unchanged.
CasNode* CasToCommonDenominator(CasNode* tree);
CasNode* CasSumOverCommonDenominator(CasNode* sum);
CasNode* CasProductOverCommonDenominator(CasNode* product);
// 1/2+(1/3)i as the product (3+2i)*6^(-1), flagged final so that no later
// evaluation merges it back into a literal.
CasNode* CasComplexOverCommonDenominator(CasNode* literal);
// The normal form: lists, relations, sums, products and integer powers are
// entered, function arguments and other powers are not.
CasNode* CasNormalForm(CasNode* tree);
// One level of normal form, the common denominator, and the split.
void CasNormalFormSplit(CasNode* tree, CasNode** numerator, CasNode** denominator);

// Handlers of combine (60), numerator (44) and denominator (45).
CasNode* CasEvalCombine(CasNode* node);
CasNode* CasEvalNumerator(CasNode* node);
CasNode* CasEvalDenominator(CasNode* node);
