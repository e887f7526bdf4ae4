#include "backup/algebra/simplify/operators/cas_root_reading.h"

#include <array>
#include <cmath>

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/approx/cas_value_bounds.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"

namespace {

// Part of P^2 - Q^2 R that no exact answer leaves, against Q^2 R.
constexpr long double kNoiseShare = 1e-11L;
constexpr int kPoints = 4;  // enough to see a degree above 2

// A square root, or a power to a fraction, of something with a name in it
// (a coefficient read as the root of a fraction is a number).
bool HoldsRoot(const CasNode* node) {
  if (node == nullptr || CasIsLeaf(node)) return false;
  const bool root = node->opcode == kOpSqrt ||
                    (node->opcode == kOpPower && node->count == 2 && CasSecondOperand(node)->opcode == kOpFraction);
  if (root && CasTreeHasOpcode(node->u.links.first, kOpName) != 0) return true;
  if (HoldsRoot(node->u.links.first)) return true;
  for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    if (HoldsRoot(cell->operand)) return true;
  return false;
}

// The one name in the tree (null when none or more than one).
const CasNode* OneName(const CasNode* node, const CasNode* found, bool* more) {
  if (node == nullptr || *more) return found;
  if (node->opcode == kOpName) {
    if (found != nullptr && CasTreesEqual(found, node) == 0) *more = true;
    return found != nullptr ? found : node;
  }
  if (CasIsLeaf(node)) return found;
  found = OneName(node->u.links.first, found, more);
  for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    found = OneName(cell->operand, found, more);
  return found;
}

// v with name = t, worked out exactly (owned).
CasNode* At(const CasNode* v, const CasNode* name, int t) {
  CasNode* tree = CasCopyTree(v);
  CasNode* point = CasNewIntegerFromInt(t);
  CasReplaceAndEval(&tree, name, point);
  CasFreeTree(point);
  return CasEvaluate(tree);
}

long double Size(const CasNode* value) {
  CasBounds b{};
  if (!CasValueBounds(value, &b)) return -1;
  return std::fabs((b.low + b.high) / 2);
}

// The coefficients c0, c1, c2 of the polynomial of degree at most 2 through
// values at 0, 1, 2 (owned, taken over); false when the value at 3 shows a
// higher degree.
bool Coefficients(std::array<CasNode*, kPoints>& f, std::array<CasNode*, 3>& c) {
  CasNode* third = CasEvaluate(CasMakeDifference(
      CasMakeSum(CasCopyTree(f[3]), CasMakeProduct(CasNewIntegerFromInt(3), CasCopyTree(f[1]))),
      CasMakeSum(CasCopyTree(f[0]), CasMakeProduct(CasNewIntegerFromInt(3), CasCopyTree(f[2])))));
  const bool quadratic = CasIsZero(third) != 0;
  CasFreeTree(third);
  if (quadratic) {
    c[2] = CasEvaluate(CasMakeQuotient(
        CasMakeDifference(CasMakeSum(CasCopyTree(f[2]), CasCopyTree(f[0])),
                          CasMakeProduct(CasNewIntegerFromInt(2), CasCopyTree(f[1]))),
        CasNewIntegerFromInt(2)));
    c[1] = CasEvaluate(CasMakeDifference(CasMakeDifference(CasCopyTree(f[1]), CasCopyTree(f[0])), CasCopyTree(c[2])));
    c[0] = CasCopyTree(f[0]);
  }
  for (CasNode* value : f) CasFreeTree(value);
  return quadratic;
}

bool EntryLeavesNoise(const CasNode* entry) {
  if (entry == nullptr || entry->opcode != kOpEqual || entry->count != 2) return false;
  const CasNode* value = CasSecondOperand(entry);
  if (value->opcode != kOpSum || !HoldsRoot(value)) return false;
  bool more = false;
  const CasNode* name = OneName(value, nullptr, &more);
  if (name == nullptr || more) return false;
  // P is the terms without a root, T = Q R^(1/2) the one with it.
  const CasNode* root = nullptr;
  for (const CasNode* term : cas::OperandsOf(value)) {
    if (!HoldsRoot(term)) continue;
    root = term;
  }
  // Squared, the root leaves the name's values rational where R < 0 too.
  CasNode* p = CasEvaluate(CasMakeDifference(CasCopyTree(value), CasCopyTree(root)));
  CasNode* q2r = CasEvaluate(CasMakeProduct(CasCopyTree(root), CasCopyTree(root)));
  if (HoldsRoot(p) || HoldsRoot(q2r)) {
    CasFreeTree(p);
    CasFreeTree(q2r);
    return false;
  }
  std::array<CasNode*, kPoints> rest{};
  std::array<CasNode*, kPoints> square{};
  for (int t = 0; t < kPoints; ++t) {
    CasNode* pt = At(p, name, t);
    square[t] = At(q2r, name, t);
    rest[t] = CasEvaluate(CasMakeDifference(CasMakeProduct(CasCopyTree(pt), pt), CasCopyTree(square[t])));
  }
  CasFreeTree(p);
  CasFreeTree(q2r);
  std::array<CasNode*, 3> a{};
  std::array<CasNode*, 3> g{};
  const bool restQuadratic = Coefficients(rest, a);
  const bool bothQuadratic = Coefficients(square, g) && restQuadratic;
  bool noise = false;
  if (bothQuadratic) {
    for (int k = 0; k < 3; ++k) {
      if (CasIsZero(a[k]) != 0) continue;
      const long double part = Size(a[k]);
      const long double whole = Size(g[k]);
      if (part >= 0 && whole > 0 && part <= kNoiseShare * whole) noise = true;
    }
  }
  for (CasNode* node : a) CasFreeTree(node);
  for (CasNode* node : g) CasFreeTree(node);
  return noise;
}

}  // namespace

bool CasRootReadingLeavesNoise(const CasNode* answer) {
  cas::ExactCommandScope exact;
  CasNode* worked = CasEvaluate(CasCopyTree(answer));
  bool noise = false;
  if (worked->opcode == kOpList) {
    for (const CasNode* entry : cas::OperandsOf(worked))
      if (EntryLeavesNoise(entry)) noise = true;
  } else {
    noise = EntryLeavesNoise(worked);
  }
  CasFreeTree(worked);
  return noise;
}
