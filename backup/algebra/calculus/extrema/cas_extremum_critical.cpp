// Critical points moved onto the exact derivative's zero.

#include "backup/algebra/calculus/extrema/cas_extremum_critical.h"

#include <algorithm>
#include <cmath>

#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/operators/cas_operators.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

namespace cas::extrema {
namespace {

// The first reach tried on either side of a point (relative), and the
// last: a root search gives ten digits at least, and a sign change
// farther out belongs to another point.
constexpr double kFirstReach = 1e-12;
constexpr double kLastReach = 1e-3;
// Halvings of a bracket: down to the last bits of a double.
constexpr int kMostHalvings = 60;

// The numerator of g's derivative with g's decimals read exactly, or null
// when it is no polynomial in x. New tree.
CasNode* ExactSlopeNumerator(const CasNode* g, const CasNode* x) {
  CasNode* const operands[] = {CasRealsToRationals(CasCopyTree(g)), CasCopyTree(x), CasNewOne()};
  CasNode* diff = CasNewNodeOver(kOpDiff, operands);
  diff->flags = 0;
  CasNode* d = CasToCommonDenominator(CasDiffCore(diff));
  if (d->opcode == kOpError || CasTreeHasOpcode(d, kOpDiff) != 0) {
    CasFreeTree(d);
    return nullptr;
  }
  CasNode* numerator = nullptr;
  CasNode* denominator = nullptr;
  CasSplitNumDen(d, &numerator, &denominator);
  CasFreeTree(denominator);
  if (CasIsPolynomialIn(numerator, x) == 0 || CasTreeContains(x, numerator) == 0) {
    CasFreeTree(numerator);
    return nullptr;
  }
  return numerator;
}

// The exact sign of the numerator at t (the decimal t shows): 1, -1, 0,
// or 2 when it cannot be told.
int SignAt(const CasNode* numerator, const CasNode* x, double t) {
  BcdReal at{};
  BcdFromDouble(t, at);
  CasNode* point = CasRealsToRationals(CasNewRealLeaf(at));
  CasNode* value = CasCopyTree(numerator);
  CasReplaceAndEval(&value, x, point);
  value = CasEvaluate(value);
  CasFreeTree(point);
  const int sign = CasCompareWithZero(value);
  CasFreeTree(value);
  if (sign == kCasSignZero) return 0;
  if (sign == kCasSignPositive) return 1;
  if (sign == kCasSignNegative) return -1;
  return 2;
}

// The zero of the numerator next to c, or c when none is found.
double ZeroNear(const CasNode* numerator, const CasNode* x, double c) {
  const int atC = SignAt(numerator, x, c);
  if (atC == 0 || atC == 2) return c;
  const double scale = std::fmax(1.0, std::fabs(c));
  for (double reach = kFirstReach * scale; reach <= kLastReach * scale; reach *= 4) {
    for (const double side : {-1.0, 1.0}) {
      const double far = c + side * reach;
      const int there = SignAt(numerator, x, far);
      if (there == 2) return c;
      if (there == 0) return far;
      if (there == atC) continue;
      double near = c;
      double away = far;
      for (int i = 0; i < kMostHalvings; ++i) {
        const double mid = near + (away - near) / 2;
        if (mid == near || mid == away) break;
        const int s = SignAt(numerator, x, mid);
        if (s == 2) break;
        if (s == 0) return mid;
        if (s == atC) near = mid;
        else away = mid;
      }
      return std::fabs(near - c) <= std::fabs(away - c) ? near : away;
    }
  }
  return c;
}

}  // namespace

void PolishCriticalPoints(const CasNode* g, const CasNode* x, std::vector<CasNode*>* points) {
  if (std::none_of(points->begin(), points->end(), [](const CasNode* p) { return p->opcode == kOpReal; })) return;
  const CasErrorCode code = cas::RunGuarded([&] {
    // Exact arithmetic throughout, in Decimal mode too.
    cas::ModeScope exact;
    exact.DecimalMode(0).DecimalCommand(0);
    CasNode* numerator = ExactSlopeNumerator(g, x);
    if (numerator == nullptr) return;
    for (CasNode*& point : *points) {
      if (point->opcode != kOpReal) continue;
      const double c = BcdToDouble(point->u.real);
      const double zero = ZeroNear(numerator, x, c);
      if (zero == c || !std::isfinite(zero)) continue;
      BcdReal at{};
      BcdFromDouble(zero, at);
      CasNode* moved = CasNewRealLeaf(at);
      CasFreeTree(point);
      point = moved;
    }
    CasFreeTree(numerator);
  });
  if (code == kCasErrBreak || code == kCasErrMemory) CasRaiseError(code);
}

}  // namespace cas::extrema
