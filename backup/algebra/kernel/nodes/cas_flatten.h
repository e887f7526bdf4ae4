#pragma once
// Flattening of nested sums and products, and the expansion helpers the
// simplifier's callers use on sums. All work in place on the caller's tree
// or take it over and return the result; 156 for inconsistent input.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Every operand with the node's own opcode is replaced by its operands, in
// place and in order; such an operand without operands is dropped. A node
// left with no operands gets a null operand 1 (it must have had count 1).
// Returns the node.
CasNode* CasFlattenNested(CasNode* node);
// CasFlattenNested for sums only; other nodes unchanged.
CasNode* CasFlattenSums(CasNode* node);
// CasFlattenNested for products only; before splicing, each sum factor that
// reads as negative is replaced by its negation multiplied out, and when an
// odd number were, -1 becomes the new first factor.
CasNode* CasFlattenProducts(CasNode* node);
// In a sum, each product or power term that contains a sum is multiplied
// out (fully when it holds a small power of a sum), and the sum simplified
// again. Lists go element by element into a new list, equations side by
// side into a new unsimplified equation; anything else is returned as it
// is. Takes over the tree.
CasNode* CasExpandInsideSums(CasNode* tree);
// A power whose exponent is a non-negative integer below 15 (base of 2
// operands), 5 (3 operands) or 3 (4 or 5 operands). 156 for a non-power.
int CasIsSmallSumPower(const CasNode* power);
int CasHasSmallSumPower(const CasNode* tree);
// A leaf, or a sum (or single term) of products (or single factors) none
// of which is a sum, a fraction, or a power with a negative integer
// exponent or with an integer exponent over a sum or product. Null: 0.
int CasIsExpanded(const CasNode* tree);
