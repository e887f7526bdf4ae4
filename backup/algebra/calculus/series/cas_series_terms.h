#pragma once
// Term lists of the series engine: a list node (opcode 7) of terms, each a
// two-operand list [exponent, coefficient], the exponent a number (integer,
// fraction or real), the coefficient any tree. Exponents strictly decrease
// along the list, no two terms share one, and no coefficient is the integer
// 0; the empty list is the zero series.
//
// Walkers hand out borrowed pointers; getters hand out copies; setters take
// over the exponent and coefficient they store. A list or term that is not
// a list node where one is expected raises 156.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Exponent and coefficient of the first term (borrowed) and the cell of the
// second term (null when there is none). The list must not be empty.
CasOperandCell* CasSeriesFirstTerm(const CasNode* list, CasNode** exponent, CasNode** coefficient);
// The term of the cell, and the next cell; no cell gives null and leaves
// the outputs untouched.
CasOperandCell* CasSeriesNextTerm(const CasOperandCell* cell, CasNode** exponent, CasNode** coefficient);

// Copy of the coefficient of the exponent, the integer 0 when absent.
CasNode* CasSeriesCoefficient(const CasNode* list, const CasNode* exponent);
// Copy of the first exponent, null for the empty list.
CasNode* CasSeriesLeadingExponent(const CasNode* list);
// Copy of the first coefficient, the integer 0 for the empty list.
CasNode* CasSeriesLeadingCoefficient(const CasNode* list);
// The first coefficient becomes c (the old one freed); on the empty list c
// is freed. Returns the list.
CasNode* CasSeriesSetLeadingCoefficient(CasNode* list, CasNode* coefficient);

// The term of the exponent set to c (both taken over): inserted in order,
// replaced, or removed when c is the integer 0.
void CasSeriesSetTerm(CasNode* list, CasNode* exponent, CasNode* coefficient);
// c added to the coefficient of the exponent (both taken over).
void CasSeriesAddTerm(CasNode* list, CasNode* exponent, CasNode* coefficient);
// The product series of two lists (both taken over).
CasNode* CasSeriesMultiply(CasNode* a, CasNode* b);
// The same, one pair of terms after another, whatever the exponents.
CasNode* CasSeriesMultiplyTermByTerm(CasNode* a, CasNode* b);
// The same for lists whose exponents are all integers in -32767..32767,
// without the terms whose exponent passes limit; null (both lists left
// alone) for an empty list or another exponent.
CasNode* CasSeriesMultiplySmallExponents(CasNode* a, CasNode* b, int limit);
// The product of two lists (both taken over) with every term above exponent
// n dropped, as a product of series at order n keeps it.
CasNode* CasSeriesMultiplyUpTo(CasNode* a, CasNode* b, int n);
// CasSeriesMultiplyUpTo with b only read: b stays the caller's, as it was.
CasNode* CasSeriesMultiplyUpToBorrowing(CasNode* a, const CasNode* b, int n);
// The same by lowering both lists to a lowest exponent of at least 0,
// multiplying term by term, cutting and raising back; any exponents.
CasNode* CasSeriesMultiplyShifted(CasNode* a, CasNode* b, int n);
// 1 when some term other than the last has an exponent that is not an
// integer leaf.
int CasSeriesHasFractionalExponent(const CasNode* list);
