/*
 * Reads a polynomial in one name from its tree into a vector of machine words, and turns such
 * words back into integer leaves. DenseRead passes the terms one by one to DenseAddMonomial, which
 * adds each coefficient into its exponent's slot; the first unsuitable term ends the read. The
 * name is a borrowed pointer into the tree, so that tree must outlive its use, and it may be set
 * even when the read fails.
 */
#include "backup/algebra/simplify/polynomial/cas_dense_poly.h"

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/simplify/polynomial/cas_poly_internal.h"

namespace cas::poly {

bool DenseLeafValue(const CasNode* leaf, long long* value) {
  if (leaf->opcode != kOpInteger) return false;
  const BigInt* big = leaf->u.integer;
  if (BigIsSpecial(big) || BigLength(big) > 6) return false;
  long long v = 0;
  // The highest index holds the most significant byte: bytes 44, 1 give 1*256 + 44 = 300. Six
  // bytes at most keep the shifts inside a long long.
  for (int i = BigLength(big) - 1; i >= 0; --i) v = (v << 8) | BigMagnitude(big)[i];
  *value = BigIsNegative(big) ? -v : v;
  return true;
}

namespace {

bool DenseIsTheName(const CasNode* leaf, const CasNode** name) {
  if (leaf->opcode != kOpName) return false;
  if (*name == nullptr) *name = leaf;
  return CasTreesEqual(leaf, *name);
}

// x or x^n (n >= 2): the exponent.
bool DensePowerOfName(const CasNode* node, const CasNode** name, long long* exponent) {
  if (node->opcode == kOpName) {
    *exponent = 1;
    return DenseIsTheName(node, name);
  }
  if (node->opcode != kOpPower || node->count != 2 || node->u.links.cells == nullptr) return false;
  long long e = 0;
  // The upper bound also limits how far DenseAddMonomial can grow the vector.
  if (!DenseLeafValue(node->u.links.cells->operand, &e) || e < 2 || e > kDenseDegreeLimit) return false;
  *exponent = e;
  return DenseIsTheName(node->u.links.first, name);
}

bool DenseAddMonomial(const CasNode* node, const CasNode** name, std::vector<long long>& coefficients) {
  long long c = 1;
  long long e = 0;
  if (node->opcode == kOpInteger) {
    if (!DenseLeafValue(node, &c)) return false;
  } else if (node->opcode == kOpProduct) {
    // The integer must come first and exactly one power follow, so x*3 or 2*x*y is refused.
    if (node->count != 2 || node->u.links.cells == nullptr || !DenseLeafValue(node->u.links.first, &c) || c == 0 ||
        c == 1 || !DensePowerOfName(node->u.links.cells->operand, name, &e))
      return false;
  } else if (!DensePowerOfName(node, name, &e)) {
    return false;
  }
  if (coefficients.size() <= static_cast<std::size_t>(e)) coefficients.resize(static_cast<std::size_t>(e) + 1, 0);
  long long& slot = coefficients[static_cast<std::size_t>(e)];
  slot += c;
  // A leaf may hold up to 48 bits, so the limit is enforced here, on the sum of like powers.
  // Checking after each addition also keeps the next one from overflowing.
  return slot < kDenseValueLimit && slot > -kDenseValueLimit;
}

}  // namespace

bool DenseRead(const CasNode* tree, const CasNode** name, std::vector<long long>& coefficients) {
  coefficients.clear();
  if (tree->opcode == kOpSum) {
    if (tree->count < 2) return false;
    if (!DenseAddMonomial(tree->u.links.first, name, coefficients)) return false;
    for (const CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
      if (!DenseAddMonomial(cell->operand, name, coefficients)) return false;
  } else if (!DenseAddMonomial(tree, name, coefficients)) {
    return false;
  }
  while (!coefficients.empty() && coefficients.back() == 0) coefficients.pop_back();
  // 3*x^2 + x - 4 leaves -4, 1, 3. In x - x + 5 the x slot cancels and is trimmed, leaving one
  // entry, which is refused as a constant.
  return coefficients.size() >= 2;
}

bool DenseLeavesFinished(const CasNode* tree) {
  // An exact comparison, not a mask: one further flag on the leaf makes the answer false.
  if (tree->opcode == kOpInteger) return tree->flags == (kCasFlagFinal | kCasFlagConstant);
  if (CasIsLeaf(tree) || tree->u.links.first == nullptr) return true;
  if (!DenseLeavesFinished(tree->u.links.first)) return false;
  for (const CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    if (!DenseLeavesFinished(cell->operand)) return false;
  return true;
}

bool DenseNameIsFree(const CasNode* name) {
  // The lookup takes the address of its tree pointer, so it gets a copy and the borrowed name
  // stays untouched.
  CasNode* probe = CasCopyTree(name);
  const bool free = CasNameValue(&probe) == 0;
  CasFreeTree(probe);
  return free;
}

BigInt* DenseBig(long long v) {
  // Exponents past 32 bits are built by parts.
  if (v >= INT32_MIN && v <= INT32_MAX) return BigFromInt32(static_cast<std::int32_t>(v));
  // Division and remainder both truncate toward zero, so the parts share the sign of v:
  // -5000000000 splits into -76293 and -61952. Below 2^47 the high part fits 32 bits.
  BigInt* high = BigFromInt32(static_cast<std::int32_t>(v / 65536));
  for (int i = 0; i < 16; ++i) high = BigShiftLeft1(high);
  return BigAdd(high, BigFromInt32(static_cast<std::int32_t>(v % 65536)));
}

CasNode* DenseLeaf(long long v) { return CasNewIntegerLeafChecked(DenseBig(v)); }

bool DenseExactArithmetic() { return !CasIsApproxArith() && !CasDecimalCommand() && CasGetDecimalMode() == 0; }

}  // namespace cas::poly
