#pragma once
// Canonical sums: nested sums flattened, terms in the term order, numeric
// terms folded into one leading number, like terms combined, zeros dropped,
// a sum of one term replaced by that term. Also the helpers that products
// and powers share: the leading-number fold, decimal contagion and the
// removal of tiny reals.
//
// Every operation consumes the trees it is given and returns a tree the
// caller owns. Consistency failures raise 156; faults of the user's
// expression come back as error nodes.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

// Handler of opcode 13. Null or another opcode is returned unchanged.
CasNode* CasSimplifySum(CasNode* sum);
CasNode* CasMakeSum(CasNode* a, CasNode* b);
// a + 0 as CasMakeSum(a, 0) gives it (the break check and the checks of a
// term kept alone), without building the 0 and the sum around it.
CasNode* CasMakeSumWithZero(CasNode* a);
// a + (-1)·b.
CasNode* CasMakeDifference(CasNode* a, CasNode* b);
// A sum of no operands becomes 0, of one that operand, others are
// simplified; other trees unchanged.
CasNode* CasTidySum(CasNode* tree);

// Combines first with each following number-like operand (numbers,
// infinities, error nodes) through fold while they last; returns a new
// cell holding the accumulated value followed by the untouched remainder.
using CasNumberFold = CasNode* (*)(CasNode*, CasNode*);
CasOperandCell* CasFoldLeadingNumbers(CasNode* first, CasOperandCell* rest, CasNumberFold fold);
// The fold function of sums: numbers added, infinities and errors dominant.
CasNode* CasAddNumberTerms(CasNode* a, CasNode* b);
// Two like terms as one; null when they cancel.
CasNode* CasCombineLikeTerms(CasNode* a, CasNode* b);
// Like neighbours of a sorted list merged; returns the new list.
CasOperandCell* CasMergeLikeTerms(CasOperandCell* cells);

// Some operand is a real leaf or a complex literal with a real-leaf real
// part. 156 for a leaf or a node without operands.
int CasHasRealOperand(const CasNode* node);
// Every operand with the constant flag replaced by its approximation; the
// node is changed in place and returned. 156 as above.
CasNode* CasApproximateConstOperands(CasNode* node);
// Reals below 10^-10 replaced by 0 in leaves, complex parts, sum terms and
// first factors of products; *changed tells whether anything was.
CasNode* CasDropTinyReals(CasNode* tree, int* changed);
// No tree of the list holds the opcode at any depth.
int CasCellsLackOpcode(const CasOperandCell* cells, std::uint8_t opcode);
