#include "backup/algebra/simplify/operators/cas_simple_rationals.h"

#include <cmath>
#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

namespace {

// Denominators beyond this no longer make a fraction simpler than the
// decimal itself.
constexpr double kLargestDenominator = 1e7;
// Numerators stay within the small-integer constructor.
constexpr double kLargestNumerator = 2e9;

// Whether p/q rounds to the real of leaf.
bool RoundsTo(std::int32_t p, std::int32_t q, const CasNode* leaf) {
  CasNode* exact = CasFractionOf(CasNewIntegerFromInt(p), CasNewIntegerFromInt(q));
  CasNode* real = CasNumberToReal(CasCopyTree(exact));
  const bool same = real->opcode == kOpReal && CasNumberCompare(real, leaf) == 0;
  CasFreeTree(real);
  if (!same) CasFreeTree(exact);
  return same;
}

// The simplest fraction behind a real leaf: the first convergent of its
// continued fraction that rounds to it, or null.
CasNode* SimpleFraction(const CasNode* leaf) {
  const double value = BcdToDouble(leaf->u.real);
  if (!std::isfinite(value) || value == 0) return nullptr;
  const double size = std::fabs(value);
  double rest = size;
  // Convergents h/k from h(-1)/k(-1) = 1/0 and h(-2)/k(-2) = 0/1.
  double h1 = 1, k1 = 0, h2 = 0, k2 = 1;
  for (int step = 0; step < 40; ++step) {
    const double a = std::floor(rest);
    const double h = a * h1 + h2;
    const double k = a * k1 + k2;
    if (k > kLargestDenominator || h > kLargestNumerator) return nullptr;
    const auto p = static_cast<std::int32_t>(value < 0 ? -h : h);
    const auto q = static_cast<std::int32_t>(k);
    if (RoundsTo(p, q, leaf)) return CasFractionOf(CasNewIntegerFromInt(p), CasNewIntegerFromInt(q));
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

void Convert(CasNode** slot) {
  CasNode* node = *slot;
  if (node == nullptr) return;
  if (node->opcode == kOpReal) {
    CasNode* simple = SimpleFraction(node);
    if (simple == nullptr) {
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
  Convert(&node->u.links.first);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next) Convert(&cell->operand);
}

}  // namespace

CasNode* CasRealsToSimpleRationals(CasNode* tree) {
  Convert(&tree);
  return tree;
}
