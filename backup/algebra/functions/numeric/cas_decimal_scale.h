#pragma once
// Lengths of vectors of decimals near the ends of the double range: their
// squares leave the range (3E-155 squared underflows, 3E160 overflows), so
// a length is formed on copies brought near 1 by a power of ten, and that
// power is put back on the result. Exact and symbolic elements are never
// scaled: a tree with any such element gets the plan "no scaling".

#include <span>

struct CasNode;

// The power of ten to take out of the elements before squaring them: 0
// unless every element is a decimal number (a real leaf, a complex of real
// leaves, or zero) and the largest exponent among them lies beyond +-100.
// In a Decimal command, where typed decimals reach a handler as exact
// fractions, an element counts by its approximated value.
int CasDecimalScaleOf(std::span<const CasNode* const> elements);

// A copy of x (null for null), approximated in a Decimal command, with
// each real leaf multiplied by 10^n exactly (only its exponent changes); n
// 0 gives a plain copy. A leaf pushed below the range becomes 0: it is
// negligible beside the largest element, which lands near 1.
CasNode* CasShiftDecimals(const CasNode* x, int n);

// length * 10^n, length being a decimal formed from shifted elements.
CasNode* CasUnshiftLength(CasNode* length, int n);
