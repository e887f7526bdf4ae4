#pragma once
// The factoring services the equation solver needs: the factors of a
// numerator (their bases, multiplicities dropped) and the split of a factor
// in one atom into pieces of degree one over radicals. The solver reaches
// the polynomial factoriser only through these calls.

#include "backup/algebra/kernel/nodes/cas_node.h"

// The bases of the factors of the tree (consumed), as a list: a product
// gives one entry per factor, a power with a non-negative integer exponent
// its base, anything else itself.
CasNode* CasSolveFactorBases(CasNode* tree);

// The pieces of a factor (consumed) in the atom (kept), as a list of
// coefficient lists in the atom: pieces of degree one where the roots can
// be written (rational roots, quadratics, binomials a*A^n+b, trinomials
// quadratic in A^k); what is left stays whole. A split whose radicals
// would fill the node pool is not made: the factor is one piece.
CasNode* CasSolveRootFactorLists(CasNode* factor, const CasNode* atom);

// A binomial a*A^n+b (consumed) as the product of its n root factors in the
// atom (kept); itself where they would fill the node pool.
CasNode* CasSolveSplitBinomial(CasNode* factor, const CasNode* atom);

// While one lives, no factor is split into root factors: every piece of
// degree above two keeps to the numeric roots. For a polynomial whose exact
// roots, each correct, are together too long to be shown (43 roots of
// x^43 + 3/2 over radicals of cos and sin).
class CasSolveKeepPiecesWhole {
 public:
  CasSolveKeepPiecesWhole();
  ~CasSolveKeepPiecesWhole();
  CasSolveKeepPiecesWhole(const CasSolveKeepPiecesWhole&) = delete;
  CasSolveKeepPiecesWhole& operator=(const CasSolveKeepPiecesWhole&) = delete;

 private:
  bool was_;
};
