#include "backup/algebra/calculus/solve/cas_typed_identity.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"

namespace {

// Both halves of the plane and both halves of the imaginary axis, where the
// principal branches of ln and of roots part from their rewrites; -1 and
// thirds otherwise, which few poles meet (a point at a pole is passed over).
constexpr int kPoints[][2] = {{-3, 0}, {0, 4}, {0, -4}, {-5, 2}, {-5, -2}, {7, 5}, {2, -7}, {-8, 0}};

CasNode* Point(int re, int im) {
  return CasEvaluate(CasMakeSum(CasNewFraction(static_cast<std::int16_t>(re), 3),
                                CasMakeProduct(CasNewFraction(static_cast<std::int16_t>(im), 3), CasNewImagUnit())));
}

// The value of side at x = point, approximated; null when it is no number.
CasNode* ValueAt(const CasNode* side, const CasNode* x, const CasNode* point) {
  CasNode* v = CasApproximate(CasSubstituteFreeAndEval(CasCopyTree(side), x, point));
  if (CasIsNumber(v) != 0) return v;
  CasFreeTree(v);
  return nullptr;
}

CasNode* Magnitude(CasNode* v) { return CasApproximate(CasEvaluate(CasNewUnary(kOpAbs, v))); }

// Whether the sides differ at point by more than their rounding.
bool DifferAt(const CasNode* left, const CasNode* right, const CasNode* x, const CasNode* point) {
  bool differ = false;
  const CasErrorCode code = cas::RunGuarded([&] {
    CasNode* l = ValueAt(left, x, point);
    CasNode* r = right != nullptr ? ValueAt(right, x, point) : CasNewZero();
    if (l != nullptr && r != nullptr) {
      CasNode* scale = CasMakeSum(CasNewOne(), CasMakeSum(Magnitude(CasCopyTree(l)), Magnitude(CasCopyTree(r))));
      CasNode* tolerance = CasApproximate(CasEvaluate(
          CasMakeProduct(scale, CasMakeQuotient(CasNewOne(), CasNewIntegerFromInt(100000000)))));
      CasNode* gap = Magnitude(CasMakeDifference(CasCopyTree(l), CasCopyTree(r)));
      differ = CasIsRealNumber(gap) != 0 && CasIsRealNumber(tolerance) != 0 && CasCompareAbsTrees(gap, tolerance) == 1;
      CasFreeTree(gap);
      CasFreeTree(tolerance);
    }
    CasFreeTree(l);
    CasFreeTree(r);
  });
  if (code == kCasErrBreak || code == kCasErrMemory) CasRaiseError(code);
  return code == kCasOk && differ;
}

}  // namespace

bool CasTypedSidesDifferOffLine(const CasNode* typed, const CasNode* x) {
  const bool relation = CasIsRelation(typed) && typed->count == 2;
  const CasNode* left = relation ? typed->u.links.first : typed;
  const CasNode* right = relation ? CasSecondOperand(typed) : nullptr;
  for (const auto& p : kPoints) {
    CasNode* point = Point(p[0], p[1]);
    const bool differ = DifferAt(left, right, x, point);
    CasFreeTree(point);
    if (differ) return true;
  }
  return false;
}
