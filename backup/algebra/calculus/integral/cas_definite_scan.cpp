// Poles no solver finds exactly (a root of t^5 - t - 1, of t - cos(t)):
// zeros of the integrand's denominators and of the cosines under its
// tangents, located on a grid over the range and judged by f's growth
// beside each, as the listed poles are.

#include <cmath>
#include <vector>

#include "backup/algebra/calculus/integral/cas_definite_integral.h"
#include "backup/algebra/calculus/solve/cas_solve_for_variable.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/approx/cas_value_bounds.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

namespace {

// Cells of the grid: a pair of zeros closer than a cell shows only as a
// minimum of the magnitude there.
constexpr int kCells = 600;
// Points judged at most: a factor with many zeros in the range (a cosine
// of t^2) has its first ones judged, enough to find a pole.
constexpr std::size_t kMostPoints = 64;

struct Factor {
  CasNode* g;
  // The solver gives its zeros exactly: a zero at a bound has been judged
  // by exact values already. In 13 digits 0.3333333333333 is a zero of
  // t - 1/3, which lies outside the range all the same.
  bool solved;
  // The solver proves it has no real zero: the grid's values, rounded to
  // their digits, may still read 0 at the bottom of a dip (t^2 - 4t + 4 +
  // 10^-13 rounds to 4 - 4), where nothing is.
  bool none;
};

// Whether the solver gives g's zeros exactly, and whether it proves there
// is no real one.
void SolveExactly(const CasNode* g, const CasNode* x, bool* exact, bool* none) {
  CasNode* solutions = CasSolveForVariable(CasCopyTree(g), x);
  *none = CasErrorNodeHasCode(solutions, kCasErrNoSolution) != 0;
  *exact = solutions->opcode == kOpList || *none;
  if (solutions->opcode == kOpList) {
    bool allNonReal = true;
    for (const CasNode* s : cas::OperandsOf(solutions)) {
      // An equation the solver hands back unsolved (cos(t) - t = 0) places
      // no zero.
      *exact = *exact && s->opcode == kOpEqual && s->count == 2 && CasTreeHasOpcode(s, kOpReal) == 0 &&
               CasTreesEqual(s->u.links.first, x) != 0 && CasTreeContains(x, CasSecondOperand(s)) == 0;
      allNonReal = allNonReal && CasTreeHasOpcodePair(s, kOpImagUnit, kOpComplex) != 0;
    }
    *none = *exact && allNonReal;
  }
  CasFreeTree(solutions);
}

// The factors whose zeros may be poles: the denominator's factors, a power
// taken by its base (so that (t - cos(t))^2 changes sign at its zero), an
// absolute value by its argument, and the cosines under tangents.
std::vector<Factor> PoleFactors(const CasNode* f, const CasNode* x) {
  CasNode* numerator = nullptr;
  CasNode* denominator = nullptr;
  CasSplitNumDen(CasToCommonDenominator(CasCopyTree(f)), &numerator, &denominator);
  CasFreeTree(numerator);
  CasNode* all = CasNewIntegerFromInt(1);
  CasCollectTanCosines(f, &all);
  all = CasMakeProduct(all, denominator);
  std::vector<Factor> factors;
  const auto add = [&](const CasNode* g) {
    if (g->opcode == kOpPower && g->count == 2 && CasIsRealNumber(CasSecondOperand(g)) != 0 &&
        CasNumberIsNegative(CasSecondOperand(g)) == 0)
      g = g->u.links.first;
    // |h| never changes sign: its zeros are h's (1/|t - cos(t)| went
    // unseen, the dip staying above 0, and summed to 39).
    if (g->opcode == kOpAbs && g->count == 1) g = g->u.links.first;
    if (CasTreeContains(x, g) == 0) return;
    for (const Factor& known : factors)
      if (CasTreesEqual(known.g, g) != 0) return;
    Factor factor{CasCopyTree(g), false, false};
    SolveExactly(g, x, &factor.solved, &factor.none);
    factors.push_back(factor);
  };
  if (all->opcode == kOpProduct) {
    for (const CasNode* factor : cas::OperandsOf(all)) add(factor);
  } else {
    add(all);
  }
  CasFreeTree(all);
  return factors;
}

// The grid's place of u in [0, 1] over the range; an infinite end is
// reached as u/(1 - u) grows.
struct Grid {
  double lo, hi;
  double At(double u) const {
    if (u <= 0 && std::isinf(lo)) return lo;
    if (u >= 1 && std::isinf(hi)) return hi;
    if (!std::isinf(lo) && !std::isinf(hi)) return lo + (hi - lo) * u;
    if (!std::isinf(lo)) return lo + u / (1 - u);
    if (!std::isinf(hi)) return hi - (1 - u) / u;
    const double s = 2 * u - 1;
    return s / (1 - s * s);
  }
};

// The zero of g between a and b, where g(a) and g(b) differ in sign:
// halved until the two ends meet in a double.
double Bisect(const CasNode* g, const CasNode* x, double a, double b, double ga) {
  for (int i = 0; i < 200; ++i) {
    const double m = a + (b - a) / 2;
    if (m <= std::fmin(a, b) || m >= std::fmax(a, b)) break;
    const double gm = CasValueNear(g, x, m);
    if (std::isnan(gm) || gm == 0) return m;
    if ((gm > 0) == (ga > 0)) {
      a = m;
      ga = gm;
    } else {
      b = m;
    }
  }
  return a;
}

// The place of the least |g| between a and b (golden section); with a
// sign of 1 or -1, of the least sign * g.
double Bottom(const CasNode* g, const CasNode* x, double a, double b, int sign = 0) {
  const double r = (std::sqrt(5.0) - 1) / 2;
  const auto depth = [&](double at) {
    const double v = CasValueNear(g, x, at);
    return sign == 0 ? std::fabs(v) : sign * v;
  };
  double c = b - r * (b - a);
  double d = a + r * (b - a);
  double gc = depth(c);
  double gd = depth(d);
  for (int i = 0; i < 120 && c < d; ++i) {
    if (std::isnan(gc) || std::isnan(gd)) break;
    if (gc <= gd) {
      b = d;
      d = c;
      gd = gc;
      c = b - r * (b - a);
      gc = depth(c);
    } else {
      a = c;
      c = d;
      gc = gd;
      d = a + r * (b - a);
      gd = depth(d);
    }
  }
  return gc <= gd ? c : d;
}

// Whether g reads the one sign at points spread between a and b.
bool SignThroughout(const CasNode* g, const CasNode* x, double a, double b, bool positive) {
  constexpr int kParts = 8;
  for (int k = 1; k < kParts; ++k) {
    const double v = CasValueNear(g, x, a + (b - a) * k / kParts);
    if (std::isnan(v) || v == 0 || (v > 0) != positive) return false;
  }
  return true;
}

// The zeros of g in the grid's range: where it changes sign, is 0 at a
// grid point, or crosses over (or is exactly 0) at the bottom of a dip
// between two larger magnitudes.
// A dip of g whose bottom crosses 0: a grid point beside it and the bottom.
struct Crossing {
  double outside, bottom;
};

void ScanFactor(const CasNode* g, const CasNode* x, const Grid& grid, std::vector<double>* zeros,
                std::vector<Crossing>* crossings) {
  std::vector<double> at(kCells + 1);
  std::vector<double> v(kCells + 1);
  for (int i = 0; i <= kCells; ++i) {
    at[i] = grid.At(static_cast<double>(i) / kCells);
    v[i] = std::isinf(at[i]) ? std::nan("") : CasValueNear(g, x, at[i]);
  }
  for (int i = 0; i <= kCells && zeros->size() < kMostPoints; ++i) {
    if (std::isnan(v[i])) continue;
    if (v[i] == 0) {
      zeros->push_back(at[i]);
      continue;
    }
    if (i < kCells && !std::isnan(v[i + 1]) && v[i + 1] != 0 && (v[i] > 0) != (v[i + 1] > 0)) {
      zeros->push_back(Bisect(g, x, at[i], at[i + 1], v[i]));
      continue;
    }
    if (i == 0 || i == kCells || std::isnan(v[i - 1]) || std::isnan(v[i + 1])) continue;
    const double here = std::fabs(v[i]);
    if (here >= std::fabs(v[i - 1]) || here > std::fabs(v[i + 1]) || (v[i - 1] > 0) != (v[i + 1] > 0)) continue;
    // A dip that stays on one side is no zero however small it gets:
    // 1/(t^2 + 10^-18) over -1..1 converges, its least value 10^-18 only
    // small beside the cells around it. Two zeros inside one cell show as a
    // dip whose bottom crosses over: each is bisected on its own side.
    const double c = Bottom(g, x, at[i - 1], at[i + 1]);
    const double bottom = CasValueNear(g, x, c);
    if (std::isnan(bottom)) continue;
    if (bottom == 0 || (bottom > 0) == (v[i] > 0)) {
      // The least |g| may lie at one of two zeros of the dip, 0 there or
      // a hair to the outer side: the bottom of g itself then lies past 0
      // between them (e^t - 1 - t - 10^-10 had only its zero at +1.4E-5
      // found, and one sign beside it). Only where g keeps that sign all
      // the way between: the rounding of a double zero (t^4 - 4t^2 + 4 at
      // sqrt(2)) reads either sign here and there. Nor where g's exact
      // value there has the other sign: e^t - 1 - t + 10^-14 reads -1E-13
      // from its 13 digits and has no zero at all.
      const double deepest = Bottom(g, x, at[i - 1], at[i + 1], v[i] > 0 ? 1 : -1);
      const double beyond = CasValueNear(g, x, deepest);
      if (!std::isnan(beyond) && beyond != 0 && (beyond > 0) != (v[i] > 0) &&
          CasProvenSignAtPlace(g, x, deepest) != (beyond > 0 ? kCasSignNegative : kCasSignPositive)) {
        const double first = Bisect(g, x, at[i - 1], deepest, v[i - 1]);
        const double second = Bisect(g, x, deepest, at[i + 1], beyond);
        if (SignThroughout(g, x, first, second, beyond > 0)) {
          zeros->push_back(first);
          zeros->push_back(second);
          crossings->push_back({at[i - 1], deepest});
          continue;
        }
      }
      if (bottom == 0) zeros->push_back(c);
      continue;
    }
    zeros->push_back(Bisect(g, x, at[i - 1], c, v[i - 1]));
    zeros->push_back(Bisect(g, x, c, at[i + 1], bottom));
    crossings->push_back({at[i - 1], c});
  }
}

// Where a zero c of g found on the grid lies: the points are read to 13
// digits, so one within a few units of the 13th digit of a bound may lie
// on either side of it. The zero lies inside where g's sign at the bound
// differs from its sign a little inside, each told by guaranteed bounds of
// g's exact value there (t^7 - 3t^2 + 1 reads 0 at 0.5840000229052, 2E-14
// short of its zero, and crosses 1.5E-13 inside). Where the bounds do not
// tell, a bound of 13 digits where g does not read 0 is judged by the
// 13-digit signs (1/(t^5 - t - 1) from 1.167303978261, 4E-13 below its
// root, has no value, and was read as a pole at the bound, +infinity); a
// bound of more digits (an exact fraction), or g 0 there, leaves it
// unknown, and the integral with it: finite on one side, divergent on the
// other.
enum class BoundSide { Inside, Outside, Unknown };
// Units of the 13th digit within which a zero found may lie on either side
// of a bound: g's own rounding moves it.
constexpr double kNearBound = 20;

BoundSide SideOfBound(const CasNode* g, const CasNode* x, const Grid& grid, double c, const CasNode* low,
                      const CasNode* high) {
  const double unit = std::pow(10.0, std::floor(std::log10(std::fmax(std::fabs(c), 1e-300))) - 12);
  for (const double bound : {grid.lo, grid.hi}) {
    if (std::isinf(bound) || std::fabs(c - bound) > kNearBound * unit) continue;
    const double inside = bound + (bound == grid.lo ? 2 : -2) * kNearBound * unit;
    const int inwardSign = CasProvenSignAtPlace(g, x, inside);
    const int atSign = CasProvenSignAt(g, x, bound == grid.lo ? low : high);
    const auto told = [](int s) { return s == kCasSignPositive || s == kCasSignNegative; };
    if (told(inwardSign) && told(atSign)) return inwardSign != atSign ? BoundSide::Inside : BoundSide::Outside;
    BcdReal r;
    BcdFromDouble(bound, r);
    if (BcdToDouble(r) != bound) return BoundSide::Unknown;
    const double at = CasValueNear(g, x, bound);
    if (std::isnan(at) || at == 0) return BoundSide::Unknown;
    const double inward = CasValueNear(g, x, inside);
    if (std::isnan(inward) || inward == 0) return BoundSide::Unknown;
    return (inward > 0) != (at > 0) ? BoundSide::Inside : BoundSide::Outside;
  }
  return BoundSide::Inside;
}

// The zero c inside the range as a 13-digit leaf: one that rounds onto a
// bound (or past it) is moved inward by units of its 13th digit, so that
// it is still read from both sides; the readings lie far beyond the move.
CasNode* InsideLeaf(double c, const CasNode* low, const CasNode* high, bool nearLow) {
  const double unit = 1e-12 * std::fmax(1.0, std::fabs(c));
  BcdReal r;
  BcdFromDouble(c, r);
  CasNode* leaf = CasNewRealLeaf(r);
  for (int k = 1; k <= 3 && (CasBoundBelow(low, leaf) == 0 || CasBoundBelow(leaf, high) == 0); ++k) {
    CasFreeTree(leaf);
    BcdFromDouble(c + (nearLow ? k : -k) * unit, r);
    leaf = CasNewRealLeaf(r);
  }
  return leaf;
}

// The constant flags of the tree, bottom up. A value put in for x by
// replacement leaves the nodes above it flagged as holding a name; in
// degree mode the bounds of the pass's radian cos(pi x/180) are taken only
// for a node flagged constant, and without them cos(pi 120/180) + 1/2 -
// 10^-14 fell back to its 13-digit value with a margin far wider than it.
void RefreshConstFlags(CasNode* t) {
  if (t == nullptr || CasIsLeaf(t)) return;
  RefreshConstFlags(t->u.links.first);
  for (CasOperandCell* cell = t->u.links.cells; cell != nullptr; cell = cell->next) RefreshConstFlags(cell->operand);
  CasUpdateConstFlag(t);
}

}  // namespace

bool CasProvenBoundsAt(const CasNode* g, const CasNode* x, const CasNode* at, CasBounds* out) {
  if (CasErrorDepth() >= kCasErrorFrameSlots) return false;
  bool known = false;
  const CasErrorCode code = cas::RunGuarded([&] {
    CasNode* value = CasCopyTree(g);
    CasReplaceSubtree(&value, x, at);
    RefreshConstFlags(value);
    known = CasValueBounds(value, out);
    CasFreeTree(value);
  });
  if (code == kCasErrBreak) CasRaiseError(code);
  return code == kCasOk && known;
}

int CasProvenSignAt(const CasNode* g, const CasNode* x, const CasNode* at) {
  CasBounds bounds{};
  return CasProvenBoundsAt(g, x, at, &bounds) ? CasBoundsSign(bounds) : kCasSignUnknown;
}

bool CasProvenBoundsAtPlace(const CasNode* g, const CasNode* x, double place, CasBounds* out) {
  BcdReal r;
  BcdFromDouble(place, r);
  CasNode* leaf = CasNewRealLeaf(r);
  const bool known = CasProvenBoundsAt(g, x, leaf, out);
  CasFreeTree(leaf);
  return known;
}

int CasProvenSignAtPlace(const CasNode* g, const CasNode* x, double place) {
  CasBounds bounds{};
  return CasProvenBoundsAtPlace(g, x, place, &bounds) ? CasBoundsSign(bounds) : kCasSignUnknown;
}

int CasScannedPoleDivergence(const CasNode* node) {
  if (node == nullptr || node->opcode != kOpIntegral || node->count != 4) return 0;
  const CasNode* lower = CasThirdOperand(node);
  const CasNode* upper = CasFourthOperand(node);
  if (CasIsPlacedBound(lower) == 0 || CasIsPlacedBound(upper) == 0) return 0;
  const CasNode* x = CasSecondOperand(node);
  const bool ascending = CasBoundBelow(upper, lower) == 0;
  const CasNode* low = ascending ? lower : upper;
  const CasNode* high = ascending ? upper : lower;
  const Grid grid{CasBoundDouble(low), CasBoundDouble(high)};
  if (std::isnan(grid.lo) || std::isnan(grid.hi) || !(grid.lo < grid.hi)) return 0;
  std::vector<CasNode*> points;
  std::vector<Crossing> crossings;
  bool undecided = false;
  for (const Factor& factor : PoleFactors(node->u.links.first, x)) {
    std::vector<double> zeros;
    if (!factor.none) ScanFactor(factor.g, x, grid, &zeros, &crossings);
    for (const double c : zeros) {
      if (factor.solved) {
        // Its zeros at a bound were judged by their exact values.
        const double scale = std::fmax(1.0, std::fabs(c)) * 1e-12;
        if ((!std::isinf(grid.lo) && std::fabs(c - grid.lo) <= scale) ||
            (!std::isinf(grid.hi) && std::fabs(c - grid.hi) <= scale))
          continue;
      }
      const BoundSide side = SideOfBound(factor.g, x, grid, c, low, high);
      if (side == BoundSide::Unknown) {
        // Only a pole there leaves the integral unknown: sin(D)/D or
        // |D|^(-1/2) keep their value whichever side the zero lies on.
        const bool nearLow = std::fabs(c - grid.lo) < std::fabs(c - grid.hi);
        CasNode* const at[] = {CasCopyTree(nearLow ? low : high)};
        CasNode* list = CasNewNodeOver(kOpList, at);
        undecided = undecided || CasInteriorPoleDivergence(node, list) != 0;
        CasFreeTree(list);
        continue;
      }
      if (side == BoundSide::Outside) continue;
      points.push_back(InsideLeaf(c, low, high, std::fabs(c - grid.lo) < std::fabs(c - grid.hi)));
    }
    CasFreeTree(factor.g);
  }
  // Two zeros closer than a cell: read from beside them, the pair grows as
  // one pole of twice the order. Where f has the other sign between them,
  // its sign differs on the two sides of each zero: Undefined. Not across
  // poles of even order, where f's sign between comes from its numerator.
  if (!crossings.empty()) {
    CasNode* signPart = CasSignBesideEvenPoles(node->u.links.first, x);
    if (signPart != nullptr) crossings.clear();
    CasFreeTree(signPart);
  }
  for (const Crossing& pair : crossings) {
    const double outside = CasValueNear(node->u.links.first, x, pair.outside);
    const double between = CasValueNear(node->u.links.first, x, pair.bottom);
    if (std::isfinite(outside) && std::isfinite(between) && outside != 0 && between != 0 &&
        (outside > 0) != (between > 0)) {
      for (CasNode* point : points) CasFreeTree(point);
      return 2;
    }
  }
  if (points.empty()) return undecided ? 3 : 0;
  CasNode* list = CasNewNodeOver(kOpList, points);
  const int sign = CasInteriorPoleDivergence(node, list);
  CasFreeTree(list);
  return undecided && sign != 2 ? 3 : sign;
}
