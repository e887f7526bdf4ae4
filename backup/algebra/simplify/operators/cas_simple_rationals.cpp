#include "backup/algebra/simplify/operators/cas_simple_rationals.h"

#include <cmath>
#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal/bcd_scale.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

namespace {

// About 0.3 Q^2 * 10^-12 of all 13-digit mantissas round from some p/q with
// q <= Q: at 10^5 one digit string in three hundred, so digits that only
// happen to lie near a fraction are rarely taken for it.
constexpr double kLargestDenominator = 1e5;
// Numerators stay within the small-integer constructor.
constexpr double kLargestNumerator = 2e9;

// 10^power exactly, or null outside the reals' range.
CasNode* PowerOfTen(int power) {
  BcdReal one;
  BcdFromSmallInt(1, one);
  if (BcdShiftPow10(one, power) != 0) return nullptr;
  return CasBcdToRational(one);
}

// sign * (p/q)^(1/2 if root) * 10^power, exact.
CasNode* Candidate(double sign, double p, double q, bool root, int power) {
  CasNode* scale = PowerOfTen(power);
  if (scale == nullptr) return nullptr;
  CasNode* digits = CasFractionOf(CasNewIntegerFromInt(static_cast<std::int32_t>(p)),
                                  CasNewIntegerFromInt(static_cast<std::int32_t>(q)));
  if (root) digits = CasMakePower(digits, CasFractionOf(CasNewIntegerFromInt(1), CasNewIntegerFromInt(2)));
  CasNode* value = CasMakeProduct(digits, scale);
  if (sign < 0) value = CasMakeProduct(CasNewIntegerFromInt(-1), value);
  return value;
}

// Whether the exact candidate rounds to the real of leaf.
bool RoundsTo(const CasNode* candidate, const CasNode* leaf) {
  CasNode* real = CasApproximate(CasCopyTree(candidate));
  const bool same = real->opcode == kOpReal && CasNumberCompare(real, leaf) == 0;
  CasFreeTree(real);
  return same;
}

// The first convergent p/q of the continued fraction of digits (in [1, 10]
// up to rounding) whose candidate rounds to leaf, or null.
CasNode* SimplestFrom(double digits, double sign, bool root, int power, const CasNode* leaf) {
  double rest = digits;
  // Convergents h/k from h(-1)/k(-1) = 1/0 and h(-2)/k(-2) = 0/1.
  double h1 = 1, k1 = 0, h2 = 0, k2 = 1;
  for (int step = 0; step < 40; ++step) {
    const double a = std::floor(rest);
    const double h = a * h1 + h2;
    const double k = a * k1 + k2;
    if (k > kLargestDenominator || h > kLargestNumerator) return nullptr;
    if (h > 0) {
      CasNode* candidate = Candidate(sign, h, k, root, power);
      if (candidate == nullptr) return nullptr;
      if (RoundsTo(candidate, leaf)) return candidate;
      CasFreeTree(candidate);
    }
    const double fraction = rest - a;
    if (fraction <= 0) return nullptr;
    rest = 1 / fraction;
    h2 = h1;
    k2 = k1;
    h1 = h;
    k1 = k;
  }
  return nullptr;
}

// Whether the digits of value end within its first 9: a whole number or a
// short decimal (4986289, 5.1194) is that value, not the rounding of
// another; of 13-digit roundings only one in 10^4 looks so.
bool IsShortDecimal(double value, int power) {
  const double digits = std::fabs(value) / std::pow(10.0, power - 8);
  return std::fabs(digits - std::nearbyint(digits)) < 1e-4;
}

// The simplest exact value behind a real leaf, or null.
CasNode* SimpleValue(const CasNode* leaf) {
  const double value = BcdToDouble(leaf->u.real);
  if (!std::isfinite(value)) return nullptr;
  if (value == 0) return CasRealLeafToRational(CasCopyTree(leaf));
  const double sign = value < 0 ? -1 : 1;
  const int power = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  if (IsShortDecimal(value, power)) return CasRealLeafToRational(CasCopyTree(leaf));
  const double digits = std::fabs(value) / std::pow(10.0, power);
  if (CasNode* fraction = SimplestFrom(digits, sign, false, power, leaf)) return fraction;
  // The root's square keeps a whole power of ten: the exponent is taken
  // down to an even one.
  const int even = power - ((power % 2) + 2) % 2;
  const double square = std::pow(std::fabs(value) / std::pow(10.0, even), 2);
  return SimplestFrom(square, sign, true, even, leaf);
}

void Convert(CasNode** slot, int* unread) {
  CasNode* node = *slot;
  if (node == nullptr) return;
  if (node->opcode == kOpReal) {
    CasNode* simple = SimpleValue(node);
    if (simple == nullptr) {
      ++*unread;
      *slot = CasRealLeafToRational(node);
    } else {
      CasFreeTree(node);
      *slot = simple;
    }
    return;
  }
  if (node->opcode == kOpPi || node->opcode == kOpE) return;
  if (CasIsLeaf(node) || node->u.links.first == nullptr) return;
  cas::RecursionGuard guard;
  Convert(&node->u.links.first, unread);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next) Convert(&cell->operand, unread);
}

}  // namespace

CasNode* CasRealsToSimpleRationals(CasNode* tree, int* unread) {
  int count = 0;
  Convert(&tree, &count);
  if (unread != nullptr) *unread = count;
  return tree;
}
