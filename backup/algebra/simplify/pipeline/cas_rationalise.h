#pragma once
// Passes of the simplify pipeline, each bottom-up over the whole tree:
// absolute values gathered (|a|·|b|·c = c·|a·b|, |x|^2 = |x^2|), powers of
// products and sums taken apart, nested products flattened, and the
// denominators of negative powers cleared of complex values and of square
// and cube roots (1/(1 + √2) = √2 - 1).
//
// Each takes over its tree and returns an equivalent one; a denominator
// that cannot be cleared leaves its power as it was.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasAbsPass(CasNode* tree);
CasNode* CasAbsPowerPass(CasNode* tree);
CasNode* CasAbsProductPass(CasNode* tree);
// (f1·...·fk)^e: the factors known positive each raised to e, the rest
// raised to e together.
CasNode* CasSplitPowerOfProduct(CasNode* tree);
// x^(a1+...+ak) as x^a1·...·x^ak.
CasNode* CasSplitPowerOfSum(CasNode* tree);
// Products inside products spliced into them (no sign rewriting, unlike the
// kernel's CasFlattenProducts).
CasNode* CasFlattenProductsPass(CasNode* tree);
CasNode* CasComplexDenominatorPass(CasNode* tree);
CasNode* CasRadicalDenominatorPass(CasNode* tree);
// 1/s written as M/R with R free of square and then cube roots; the
// integer 0 when that cannot be done. Takes over s.
CasNode* CasReciprocalWithoutRadicals(CasNode* sum);
int CasIsOneThird(const CasNode* node);
