#include "backup/algebra/calculus/solve/cas_typed_identity.h"

#include <algorithm>
#include <array>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"

namespace {

// Both halves of the plane and both halves of the imaginary axis, where the
// principal branches of ln and of roots part from their rewrites; -1 and
// thirds otherwise, which few poles meet (a point at a pole is passed over).
constexpr int kPoints[][2] = {{-3, 0}, {0, 4}, {0, -4}, {-5, 2}, {-5, -2}, {7, 5}, {2, -7}, {-8, 0}};
// For a missed solution, two far out in the left half too: a sector of
// ln((x+2)^2) - 2 ln(x+2) begins left of -2.
constexpr int kFarPoints[][2] = {{-20, -20}, {-20, 20}};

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

bool WithinOf(const CasNode* a, const CasNode* b, const CasNode* scale, int digits) {
  CasNode* gap = Magnitude(CasMakeDifference(CasCopyTree(a), CasCopyTree(b)));
  CasNode* tolerance = CasApproximate(CasEvaluate(
      CasMakeProduct(CasCopyTree(scale), CasMakePower(CasNewTen(), CasNewIntegerFromInt(-digits)))));
  const bool within = CasIsRealNumber(gap) != 0 && CasIsRealNumber(tolerance) != 0 && CasCompareAbsTrees(gap, tolerance) != 1;
  CasFreeTree(gap);
  CasFreeTree(tolerance);
  return within;
}

// Whether the sides have values at point that agree, taken apart and as
// one difference worked before its digits are read: sides far larger than
// their difference (x^100 and x^100+1) agree in their digits alone.
bool AgreeAt(const CasNode* left, const CasNode* right, const CasNode* x, const CasNode* point) {
  bool agree = false;
  const CasErrorCode code = cas::RunGuarded([&] {
    CasNode* l = ValueAt(left, x, point);
    CasNode* r = ValueAt(right, x, point);
    CasNode* difference = CasMakeDifference(CasCopyTree(left), CasCopyTree(right));
    CasNode* d = ValueAt(difference, x, point);
    CasFreeTree(difference);
    if (l != nullptr && r != nullptr && d != nullptr) {
      CasNode* scale = CasMakeSum(CasNewOne(), CasMakeSum(Magnitude(CasCopyTree(l)), Magnitude(CasCopyTree(r))));
      CasNode* zero = CasNewZero();
      agree = WithinOf(l, r, scale, 10) && WithinOf(d, zero, scale, 10);
      CasFreeTree(zero);
      CasFreeTree(scale);
    }
    CasFreeTree(l);
    CasFreeTree(r);
    CasFreeTree(d);
  });
  if (code == kCasErrBreak || code == kCasErrMemory) CasRaiseError(code);
  return code == kCasOk && agree;
}

// The approximated values of answer's x = v entries; false when an entry
// is no plain number point.
bool PointValues(const CasNode* answer, const CasNode* x, std::vector<CasNode*>* values) {
  for (const CasNode* e : cas::OperandsOf(answer)) {
    if (e->opcode != kOpEqual || e->count != 2 || !CasTreesEqual(e->u.links.first, x)) return false;
    CasNode* v = CasApproximate(CasCopyTree(CasSecondOperand(e)));
    values->push_back(v);
    if (CasIsNumber(v) == 0) return false;
  }
  return true;
}

}  // namespace

bool CasTypedSidesAgreeOffAnswer(const CasNode* typed, const CasNode* x, const CasNode* answer) {
  if (!CasIsRelation(typed) || typed->count != 2 || answer->opcode != kOpList) return false;
  std::vector<CasNode*> values;
  bool missing = false;
  const CasErrorCode code = cas::RunGuarded([&] {
    if (!PointValues(answer, x, &values)) return;
    std::vector<std::array<int, 2>> points;
    for (const auto& p : kPoints) points.push_back({p[0], p[1]});
    for (const auto& p : kFarPoints) points.push_back({p[0], p[1]});
    for (const auto& p : points) {
      CasNode* point = CasApproximate(Point(p[0], p[1]));
      CasNode* one = CasNewOne();
      CasNode* scale = CasMakeSum(one, Magnitude(CasCopyTree(point)));
      const bool listed = std::any_of(values.begin(), values.end(),
                                      [&](const CasNode* v) { return WithinOf(v, point, scale, 8); });
      CasFreeTree(scale);
      CasNode* exact = Point(p[0], p[1]);
      missing = !listed && AgreeAt(typed->u.links.first, CasSecondOperand(typed), x, exact);
      CasFreeTree(exact);
      CasFreeTree(point);
      if (missing) return;
    }
  });
  for (CasNode* v : values) CasFreeTree(v);
  if (code == kCasErrBreak || code == kCasErrMemory) CasRaiseError(code);
  return code == kCasOk && missing;
}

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
