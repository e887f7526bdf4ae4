#pragma once
// The canonical orders of expression trees. The simplifiers keep sums and
// products sorted by the term order so that like terms meet and equal
// expressions print alike; the structural order gives a total order for
// equality tests and searches.
//
// Every comparison gives -1, 0 or 1 (first below, equal, first above) and
// only reads its operands. Nothing allocates except the numeric tie-break
// (copies evaluated in the pool, freed again) and the coefficient stripping
// of the power-merge order (one shallow node, freed before returning).
// Errors: 156 for a power with other than two operands in the term order;
// the numeric tie-break swallows evaluation errors except a break (1).

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

// How numbers compare in the term order while a simplifier sorts.
inline constexpr int kCasSortNumbersEqual = 0;
inline constexpr int kCasSortNumbersBySignedValue = 1;
inline constexpr int kCasSortNumbersByMagnitude = 2;
int CasGetProductSortMode();
void CasSetProductSortMode(int mode);

namespace cas {
// Sets the product sort mode for a scope and puts the old one back at its
// end, a raise included.
class ProductSortModeScope {
 public:
  explicit ProductSortModeScope(int mode) : saved_(CasGetProductSortMode()) { CasSetProductSortMode(mode); }
  ~ProductSortModeScope() { CasSetProductSortMode(saved_); }
  ProductSortModeScope(const ProductSortModeScope&) = delete;
  ProductSortModeScope& operator=(const ProductSortModeScope&) = delete;

 private:
  int saved_;
};
}  // namespace cas

// ---- structural order ----
// Numbers before names, names before strings, atoms before compound terms;
// compound terms by their operands first, then by opcode.
int CasCompareTrees(const CasNode* a, const CasNode* b);
// 1 when both have the same opcode and operand count and compare equal.
int CasTreesEqual(const CasNode* a, const CasNode* b);
// 1 when both are the same tree node for node: kinds, flags, counts and
// payloads (1/2 and 2/4 differ, and so do 0.5 and 1/2).
int CasTreesIdentical(const CasNode* a, const CasNode* b);
// Non-axis names in reverse bytewise order, then the axis names z, y, x.
int CasCompareNames(const CasName& a, const CasName& b);
// Up to eight bytes as signed characters; two zero bytes end it equal.
int CasCompareNameBytes(const CasName& a, const CasName& b);
// x, y or z in either case, followed by a zero byte or seven spaces.
int CasIsAxisName(const CasName& name);
// Bytewise as signed characters; a prefix is below the longer text. A null
// text is the empty text.
int CasCompareStrings(const char* a, const char* b);
int CasCompareIntegerLeaves(const BigInt* a, const BigInt* b);
int CasCompareOpcodes(std::uint8_t a, std::uint8_t b);
// Pairwise by CasCompareTrees; a list that runs out first is below.
int CasCompareCellLists(const CasOperandCell* a, const CasOperandCell* b);

// ---- term order of sums and products ----
int CasCompareTerms(const CasNode* a, const CasNode* b);
// The display variant: a number stands after name-free terms and before
// terms with variables.
int CasCompareTermsForOutput(const CasNode* a, const CasNode* b);
// Pairwise by the term order (output 0) or its display variant (output 1).
int CasCompareTermLists(const CasOperandCell* a, const CasOperandCell* b, int output);
// Two numbers by the product sort mode: magnitude (2) or signed value (any
// other mode); the larger value is below. A complex number is below every
// other number; two complex numbers compare by their real parts.
int CasCompareNumericValues(const CasNode* a, const CasNode* b);
// 0 while the sort mode is 0, else CasCompareNumericValues.
int CasCompareNumbersIfSorting(const CasNode* a, const CasNode* b);

using CasTreeOrder = int (*)(const CasNode*, const CasNode*);
// Sorts the operands of node in place so that an operand x is placed after
// y when compare(x, y) == after; operands that compare equal end in the
// reverse of their input order (as insertion at the first element not
// "after" gives). Null, leaves and nodes with at most one operand are
// returned unchanged. Returns node. O(n log n) comparisons.
CasNode* CasSortOperands(CasNode* node, int after, CasTreeOrder compare);

// ---- order used when powers of like bases are merged ----
// May change the opcode of a compared power to InertPower (92) so that it is
// not merged again.
int CasComparePowerTerms(CasNode* a, CasNode* b);
// CasCompareTrees with a leading numeric factor of a product ignored.
int CasCompareIgnoringCoefficient(const CasNode* a, const CasNode* b);
// The tree without the leading numeric factor of a product: the tree itself
// when it has none, the remaining factor of a two-factor product, or a new
// shallow product node sharing the remaining cells, handed out through
// *shell (null otherwise) for the caller to free with CasFree alone.
const CasNode* CasDropNumericFactor(const CasNode* tree, CasNode** shell);
// 1 when one tree is the product (-1, other).
int CasIsNegationOf(const CasNode* a, const CasNode* b);
