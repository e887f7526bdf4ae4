#pragma once
// Sign, relation-direction and shape helpers that many handlers share, so
// that every handler which rewrites an inequality or pulls out a sign gives
// the same answer: which way a relation points and how it mirrors, whether
// a tree reads as negative, taking out a leading minus sign or the
// imaginary unit, and splitting sums and products into their relation,
// constant and other parts.
//
// Predicates only read. Rewrites take over their tree and return the
// result. Malformed input (a null slot, a non-sum where a sum is needed)
// raises 156.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"  // CasRelationDirection

// The relation that holds with the sides exchanged: < and >, <= and >=
// swap; everything else is returned as it is.
std::uint8_t CasMirrorRelationOp(std::uint8_t opcode);
// The opcode of the first direct operand that is an inequality, else 0.
std::uint8_t CasFirstInequalityOperand(const CasNode* node);

// Whether the tree reads as negative (where a minus sign is pulled out): a
// negative number; a complex number by its real part, or by its imaginary
// part when the real part is zero; a product by its first factor; a sum by
// its numeric value when it has one, else by its last term.
int CasLooksNegative(const CasNode* tree);
// 1 when every term of the sum looks negative; 156 for a non-sum.
int CasSumLooksNegative(const CasNode* sum);
// A tree that looks negative, as the raw product -1 * (-tree multiplied
// out): integers, fractions and products; a sum becomes the raw product
// node over them as well. Reals, complex numbers and other trees, and trees
// that do not look negative, are returned unchanged.
CasNode* CasFactorOutMinusOne(CasNode* tree);
// Takes the imaginary unit out of a purely imaginary tree in the slot (i·b
// gives b; i·infinity a signed infinity; i·x gives x, 2i·x gives 2·x) and
// answers 1; else 0 and the tree is left alone.
int CasDivideOutImaginaryUnit(CasNode** slot);
// A negative integer or fraction, or the two-operand product of one with e
// or pi.
int CasIsNegativeConstantMultiple(const CasNode* tree);
// The absolute value of such a number or product (-1·e gives e); 156 for
// other products.
CasNode* CasNegateConstantMultiple(CasNode* tree);
// Whether e^x (10^x) may be reduced by ln (log) to x: x surely real, or a
// constant whose imaginary part lies within [-pi, pi]. 0 for other trees
// and when it cannot be decided.
int CasIsPrincipalExpPower(const CasNode* tree);
int CasIsPrincipalTenPower(const CasNode* tree);
// Bottom-up: in every sum, sin(u)^2 followed later by cos(u)^2 becomes
// 1 + 0; a changed tree is evaluated again.
CasNode* CasApplyPythagoreanIdentity(CasNode* tree);
// The sum or product split: constant operands (flag bit 2) into *constants,
// the others returned, each in a new node of the opcode with its constant
// flag recomputed. A constant part of undecided sign is put back in front
// of the others and *constants is an empty node. The input shell is freed.
CasNode* CasSplitConstantOperands(CasNode* node, CasNode** constants);
using CasRelationCombiner = CasNode* (*)(CasNode*, CasNode*);
// Takes the operands of the sum or product (consumed) from the front:
// relations are folded left to right with combine into *relation, the
// others appended to *rest (a new node of the opcode). 1 when a relation
// was found and every combination stayed a relation; 0, everything freed
// and both slots null, when an operand is an infinity, a combination stops
// being a relation, or no relation was found.
int CasSplitRelationOperands(CasNode* node, CasNode** relation, CasNode** rest, CasRelationCombiner combine);
// x / 100, simplified as any quotient.
CasNode* CasDivideByHundred(CasNode* x);
