#pragma once
// re and im, the part-taking walkers behind them, and the realness tests
// that the simplifiers consult before identities that hold only for real
// values.
//
// The walkers take over their tree; the tests only read.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Handlers of re (171) and im (172).
CasNode* CasEvalRe(CasNode* node);
CasNode* CasEvalIm(CasNode* node);

CasNode* CasRealPartTree(CasNode* tree);
CasNode* CasImagPartTree(CasNode* tree);
// A product (taken over) divided by its first operand, as CasMakeQuotient
// divides it; a number times a name gives the name without the division.
CasNode* CasProductAfterFirstFactor(CasNode* product);

inline constexpr int kCasRealYes = 0;      // the tree is real
inline constexpr int kCasRealNo = 1;       // it can take non-real values
inline constexpr int kCasRealUnknown = 2;  // undecided
int CasMayBeNonReal(const CasNode* tree);

int CasIsNumberLikeAtom(const CasNode* tree);
int CasIsAbsSplittable(const CasNode* tree);
int CasIsSimpleNumericTree(const CasNode* tree);
int CasIsCheapToExpand(const CasNode* tree);
