#pragma once
// Canonical products: nested products flattened, negative-looking sum
// factors negated, factors in the term order, numeric factors folded into
// one leading number, factors with like bases merged into one power, the
// factor 1 dropped and a minus sign distributed over a lone sum. A constant
// factor of a directed infinity is absorbed into its direction.
//
// Every operation consumes the trees it is given and returns a tree the
// caller owns. Consistency failures raise 156.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Handler of opcode 12. Another opcode is returned unchanged; null raises
// 156.
CasNode* CasSimplifyProduct(CasNode* product);
CasNode* CasMakeProduct(CasNode* a, CasNode* b);
// CasMakeProduct of copies of a and b, which are left as they are.
CasNode* CasMakeProductOfCopies(const CasNode* a, const CasNode* b);
// a · b^(-1).
CasNode* CasMakeQuotient(CasNode* a, CasNode* b);
// a / b as CasMakeQuotient(a, CasCopyTree(b)) makes it; b stays the caller's.
CasNode* CasMakeQuotientByCopyOf(CasNode* a, const CasNode* b);
// A product of no operands becomes 0, of one that operand, others are
// simplified; other trees unchanged.
CasNode* CasTidyProduct(CasNode* tree);
// A node of the opcode over a and b, nested operands of the same opcode
// spliced in and sorted in the term order, not simplified.
CasNode* CasMakeSortedNode(CasNode* a, CasNode* b, std::uint8_t opcode);
// The fold function of products.
CasNode* CasMulNumberFactors(CasNode* a, CasNode* b);
// Neighbours with like bases merged; returns the new list.
CasOperandCell* CasMergeLikeFactors(CasOperandCell* cells);
// Two factors with like bases as one; null when they cancel.
CasNode* CasCombineLikeFactors(CasNode* a, CasNode* b);
// A copy of the numeric first factor of the product in *slot, which then
// holds the product without it; integer 1 (slot unchanged) otherwise.
CasNode* CasTakeNumericCoefficient(CasNode** slot);
// Of a list of [factor, exponent] pairs: the exponent of greatest absolute
// value among those above 1 in absolute value, or null. Only reads.
const CasNode* CasLargestPowerExponent(const CasNode* pairs);
// The signum of a factor (through the dispatcher).
CasNode* CasSignumOfDirection(CasNode* factor);
// InertPower (92) back to a power, also as the base of a power.
CasNode* CasUnmarkInertPower(CasNode* tree);

// Off only for the tests that compare the short ways through the product
// simplifier with its general way (on by default).
void CasSetProductShortcuts(bool on);

// The merge-restart mark of the running product simplification.
int CasGetProductRestart();
void CasSetProductRestart(int value);
