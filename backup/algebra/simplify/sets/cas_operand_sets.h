#pragma once
// Small operations on the operand list of a node that the whole engine
// shares: taking the first or last operand off, walking and editing the
// cell list, copying and joining lists, sets kept in an operand list, the
// 16-bit count of an integer leaf, and the postfix percent operator.
//
// Sorted sets are nodes whose operands are pairwise different and increase
// under CasCompareTrees; the sets made here are lists (7). Unordered sets
// (the codes of an error node among them) only keep their operands pairwise
// different. Every operation keeps a node's count equal to its operands.
//
// Ownership: a tree inserted is taken over (a duplicate is freed); what a
// join or intersection consumes is stated per operation. Misuse (popping an
// empty node, a short list, an empty second set) raises 156.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

// Handler of the postfix percent (198): operand / 100.
CasNode* CasEvalPercent(CasNode* node);

// Detaches and returns operand 1 / the last operand; count minus 1.
CasNode* CasPopFirstOperand(CasNode* node);
CasNode* CasPopLastOperand(CasNode* node);

// Cell walking: operand 1 into *first and the cell list returned; a cell's
// operand into *operand and the next cell returned (null cell: null, the
// slot left alone).
CasOperandCell* CasFirstOperandAndCells(CasNode* node, CasNode** first);
CasOperandCell* CasCellOperandAndNext(CasOperandCell* cell, CasNode** operand);
// The tree becomes the cell's operand, or operand 1 when cell is null. The
// old operand is the caller's.
void CasSetOperandAt(CasNode* node, CasOperandCell* cell, CasNode* tree);
// A new cell holding tree after cell (at the head of the cells, so operand
// 2, when cell is null); count plus 1; the new cell.
CasOperandCell* CasInsertOperandAfter(CasNode* node, CasOperandCell* cell, CasNode* tree);

// A new list of copies of the first n operands of a list.
CasNode* CasListHead(const CasNode* list, std::uint16_t n);
// The operands of b appended to a (b consumed); an empty a is freed and b
// returned.
CasNode* CasListConcat(CasNode* a, CasNode* b);

CasNode* CasSortedSetInsert(CasNode* set, CasNode* tree);
int CasSortedSetHas(const CasNode* set, const CasNode* tree);
// A copy of the first element of a (in a's order) that b holds; null when
// none.
CasNode* CasSortedSetFirstCommon(const CasNode* a, const CasNode* b);
// Both consumed: a list of the elements of a that b holds, in a's order.
CasNode* CasSortedSetIntersect(CasNode* a, CasNode* b);
// Both consumed: the set cut before its first element greater than bound.
CasNode* CasSortedSetKeepUpTo(CasNode* set, CasNode* bound);

// Appends tree unless an operand compares equal (tree freed then).
CasNode* CasSetAddUnique(CasNode* node, CasNode* tree);
// Each operand of b added to a in b's order (b consumed); an a without
// operands is freed and b returned; a b without operands raises 156.
CasNode* CasSetUnion(CasNode* a, CasNode* b);

// The integer leaf as a signed 16-bit value; a magnitude above 32767
// raises 15 (CasIntegerToShort) or 4 (CasIntegerToCount, for sizes to
// allocate). Nothing is consumed.
std::int16_t CasIntegerToShort(const CasNode* leaf);
std::int16_t CasIntegerToCount(const CasNode* leaf);
