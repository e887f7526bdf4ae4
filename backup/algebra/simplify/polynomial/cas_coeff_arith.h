#pragma once
// Whole-list arithmetic on coefficient lists (cas_coeff_list.h): scaling,
// sums, differences and products in the general form (tree coefficients)
// and the integer form (BigInt coefficients); the content and primitive
// part of a list; the integer content of an expression; and the atoms of a
// polynomial expression, from which division and gcd choose their main
// variable.
//
// Every result keeps the list invariants (descending exponents, no zero
// coefficient). Arguments are consumed unless marked borrowed. A list or
// term of the wrong shape, and an inexact division in CasIntPrimitivePart,
// raise 156; coefficient overflow raises 15 when its leaf is made.
//
// An atom is a subtree the polynomial code treats as one indeterminate:
// anything but a number (opcodes 1, 2, 5, 6), a sum, a product, or a power
// with a non-negative integer exponent. A set of atoms is a list of copies
// in ascending CasCompareTrees order without repeats.

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

// ---- general form ----
// Each coefficient c becomes CasExpand(c * factor); the list is returned.
CasNode* CasScaleCoefficients(CasNode* list, CasNode* factor);
// Each coefficient c becomes CasEvaluate(c / divisor).
CasNode* CasDivideCoefficientsEval(CasNode* list, CasNode* divisor);
// Each coefficient c becomes CasPolyDivide(c, divisor).
CasNode* CasDivideCoefficients(CasNode* list, CasNode* divisor);
CasNode* CasPolyMultiply(CasNode* a, CasNode* b);
CasNode* CasPolySubtract(CasNode* a, CasNode* b);
// The gcd of all coefficients (list borrowed); 1 for the empty list.
CasNode* CasContent(const CasNode* list);
// Divides the list in place by its content and returns the content; a
// one-term list hands out its coefficient and keeps 1.
CasNode* CasPrimitivePart(CasNode* list);

// ---- integer form ----
CasNode* CasIntMultiply(CasNode* a, CasNode* b);
// a + b (a's terms added into b).
CasNode* CasIntAdd(CasNode* a, CasNode* b);
// acc + a*b and acc - a*b, into acc (returned).
CasNode* CasIntAddProduct(CasNode* acc, CasNode* a, CasNode* b);
CasNode* CasIntSubtractProduct(CasNode* acc, CasNode* a, CasNode* b);
// Divides the list in place by the gcd of its coefficients and returns it
// (positive, except that a one-term list hands out its signed coefficient);
// BigInt 1 for a missing list.
BigInt* CasIntPrimitivePart(CasNode* list);

// ---- atoms and integer content (trees borrowed) ----
// The sorted set of the tree's atoms.
CasNode* CasCollectVariables(const CasNode* tree);
// Copies of the atoms in walk order, repeats kept.
CasNode* CasListAtoms(const CasNode* tree);
// The atoms of the tree, in set order, that contain the part as a subtree.
CasNode* CasSharedVariables(const CasNode* tree, const CasNode* part);
// The gcd of the integer coefficients of the tree's terms (tree consumed):
// 1 as soon as a term has no integer numeric factor, 0 for the integer 0.
BigInt* CasIntegerContent(CasNode* tree);
