/*
 * Picks a power of ten for elements with very large or very small decimals, shifts decimals by a
 * power of ten, and scales a length back. If the elements were shifted by -n, their length comes
 * out 10^n too small, and multiplying by 10^n restores it. A scale of 0 stands for no shifting at
 * all, and the other two functions then leave values as they are.
 */
#include "backup/algebra/functions/numeric/cas_decimal_scale.h"

#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal/bcd_scale.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/canonical/cas_product.h"

namespace {

// Squares of magnitudes up to 1E100 stay far inside the double range.
constexpr int kModerateExponent = 100;

// Largest exponent of x's real leaves into *largest; false when x is not a
// decimal number. Zero leaves count as decimal and carry no exponent.
bool Collect(const CasNode* x, bool* any, int* largest) {
  if (x->opcode == kOpReal) {
    BcdReal probe = x->u.real;
    if (BcdKindOf(probe) != BcdKind::Finite) return false;
    if (BcdIsZero(probe) == BcdEqual) return true;
    const int e = BcdExponent(x->u.real);
    // The first non-zero leaf sets the value whatever its sign; compared with the initial 0, an
    // exponent of -120 would be lost.
    if (!*any || e > *largest) *largest = e;
    *any = true;
    return true;
  }
  if (x->opcode == kOpComplex) {
    for (const CasNode* part : cas::OperandsOf(x))
      if (!Collect(part, any, largest)) return false;
    return true;
  }
  // An exact zero fits any scale; other exact values are left to the caller to approximate.
  return CasIsZero(x);
}

// Every real leaf of x, through rows and complex parts alike.
void Shift(CasNode* x, int n) {
  if (x->opcode == kOpReal) {
    if (BcdShiftPow10(x->u.real, n) != 0) x->u.real = BcdReal{};
    return;
  }
  if (CasIsLeaf(x)) return;
  for (const CasNode* part : cas::OperandsOf(x)) Shift(const_cast<CasNode*>(part), n);
}

}  // namespace

int CasDecimalScaleOf(std::span<const CasNode* const> elements) {
  bool any = false;
  int largest = 0;
  const bool decimalCommand = CasDecimalCommand() != 0;
  for (const CasNode* e : elements) {
    if (e == nullptr) return 0;
    if (Collect(e, &any, &largest)) continue;
    // Outside a decimal command one element that is not decimal rules scaling out; inside one, its
    // approximation is examined on a copy.
    if (!decimalCommand) return 0;
    CasNode* value = CasApproximate(CasCopyTree(e));
    const bool decimal = Collect(value, &any, &largest);
    CasFreeTree(value);
    if (!decimal) return 0;
  }
  // A largest exponent of 100 gives 0, while 150 gives 150 and -120 gives -120.
  if (!any || (largest >= -kModerateExponent && largest <= kModerateExponent)) return 0;
  return largest;
}

CasNode* CasShiftDecimals(const CasNode* x, int n) {
  CasNode* copy = CasCopyTree(x);
  if (copy == nullptr || n == 0) return copy;
  // Shift changes real leaves only, so exact entries must become decimals first or they would keep
  // their old size beside shifted ones.
  if (CasDecimalCommand() != 0) copy = CasApproximate(copy);
  Shift(copy, n);
  return copy;
}

CasNode* CasUnshiftLength(CasNode* length, int n) {
  if (n == 0) return length;
  // A real leaf is shifted in place; a length of another kind, or one whose shift fails, is
  // multiplied by a decimal factor built from 1.
  if (length->opcode == kOpReal && BcdShiftPow10(length->u.real, n) == 0) return length;
  BcdReal factor{};
  BcdFromInt16(1, factor);
  BcdShiftPow10(factor, n);
  return CasMakeProduct(length, CasNewRealLeaf(factor));
}
