#pragma once
// Powers that share an exponent merged into one power of the product of
// their bases (√2·√3 = √6), at most one base that is not a positive
// constant per merged power so that the identity stays true for real
// values; and equality of numbers up to sign.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Fractional exponents only, products flagged keep-shape left alone: one
// product level, then each operand.
CasNode* CasMergeEqualRoots(CasNode* tree);
CasNode* CasMergeEqualRootsOneLevel(CasNode* tree);
// Any common exponent, also (b^f)^n against c^f.
CasNode* CasMergeEqualExponents(CasNode* tree);
CasNode* CasMergeEqualExponentsOneLevel(CasNode* tree);
// Of an anchor b^f or (b^f)^n: f, n (null without), whether there is an
// outer n, whether b is not a positive constant.
void CasRootAnchorParts(const CasNode* anchor, const CasNode** exponent, const CasNode** outer, int* hasOuter,
                        int* notPositive);
// 1 when the numbers are equal in absolute value (complex: equal or a = -b).
int CasNumbersEqualUpToSign(const CasNode* a, const CasNode* b);
