#pragma once
// Internal to the polynomial files: a polynomial in one name with small
// integer coefficients read from its tree into machine words, for the
// shorter ways of division and content. The expander leaves such a
// polynomial as a sum of c, x, x^n, c*x and c*x^n; those shapes (in any
// order, like powers repeated) are read, any other tree is refused and
// goes the general way.

#include <vector>

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas::poly {

// Coefficient magnitudes stay below 2^46 (a leaf is made from them exactly)
// and exponents at most 4096.
inline constexpr long long kDenseDegreeLimit = 4096;
inline constexpr long long kDenseValueLimit = 1LL << 46;

// The value of an integer leaf of at most 6 bytes.
bool DenseLeafValue(const CasNode* leaf, long long* value);
// The coefficients by exponent (index = exponent, no trailing zeros) of a
// tree of those shapes in one name, the name shared with *name when it is
// set and recorded there otherwise; false for any other tree and for a
// tree of degree 0.
bool DenseRead(const CasNode* tree, const CasNode** name, std::vector<long long>& coefficients);
// Every integer leaf of a sum, product or power as the engine makes it
// (finished and constant, nothing else).
bool DenseLeavesFinished(const CasNode* tree);
// The general ways expand their operands, which looks the name up: true
// when the name has no value there.
bool DenseNameIsFree(const CasNode* name);
// The value as a BigInt and as an integer leaf (exact below 2^47).
BigInt* DenseBig(long long v);
CasNode* DenseLeaf(long long v);
// Exact arithmetic: no decimal mode, command or approximation under way
// (they would turn the general ways' exact steps into reals).
bool DenseExactArithmetic();

}  // namespace cas::poly
