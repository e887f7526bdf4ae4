// Two-way analysis of variance: effect-coded nested models fitted by
// Householder reflections, their residual sums of squares compared
// (type III sums of squares with sum-to-zero coding).
//
// Every cell must hold an observation: an empty cell leaves the full model
// rank-deficient and its sums of squares meaningless, so it answers 53.
// "No interaction" means exactly one observation in every cell.
#include <algorithm>
#include <numeric>
#include <vector>

#include "backup/apps/statistics/calc/record/stat_checks.h"
#include "backup/apps/statistics/calc/distributions/stat_distributions.h"
#include "backup/apps/statistics/calc/inference/stat_tests.h"
#include "backup/memstore/store/mcs_memory_info.h"

namespace statcalc {

namespace {

// Level numbers (0-based, increasing with the value) and the level count.
void NumberLevels(const std::vector<Real>& values, std::vector<int>& level, int& count) {
  std::vector<size_t> order(values.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](size_t i, size_t j) { return Less(values[i], values[j]); });
  level.assign(values.size(), 0);
  count = 0;
  for (size_t k = 0; k < order.size(); ++k) {
    if (k > 0 && Greater(values[order[k]], values[order[k - 1]])) ++count;
    level[order[k]] = count;
  }
  ++count;
}

// Effect code of level i (0-based) of a factor with `levels` levels, for
// column c of its block.
int Code(int i, int levels, int c) {
  if (i == levels - 1) return -1;
  return i == c ? 1 : 0;
}

enum Block { kAEffects, kBEffects, kInteraction };

// The residual sum of squares of y on the intercept and the given blocks,
// by Householder reflections on a column-major copy. 0 or an error.
uint16_t ResidualSS(const std::vector<int>& la, const std::vector<int>& lb, int a, int b, const std::vector<Real>& y,
                    std::initializer_list<Block> blocks, Real& rss) {
  const size_t n = y.size();
  std::vector<std::vector<Real>> columns;
  columns.emplace_back(n, Real::Int(1));
  for (Block block : blocks) {
    if (block == kAEffects) {
      for (int c = 0; c < a - 1; ++c) {
        std::vector<Real> col(n);
        for (size_t i = 0; i < n; ++i) col[i] = Real::Int(Code(la[i], a, c));
        columns.push_back(col);
      }
    } else if (block == kBEffects) {
      for (int c = 0; c < b - 1; ++c) {
        std::vector<Real> col(n);
        for (size_t i = 0; i < n; ++i) col[i] = Real::Int(Code(lb[i], b, c));
        columns.push_back(col);
      }
    } else {
      for (int m = 0; m < b - 1; ++m) {
        for (int k = 0; k < a - 1; ++k) {
          std::vector<Real> col(n);
          for (size_t i = 0; i < n; ++i) col[i] = Real::Int(Code(la[i], a, k) * Code(lb[i], b, m));
          columns.push_back(col);
        }
      }
    }
  }
  std::vector<Real> w = y;
  const size_t p = columns.size();
  for (size_t c = 0; c < p; ++c) {
    std::vector<Real>& v = columns[c];
    Real norm2 = Real::Int(0);
    for (size_t r = c; r < n; ++r) norm2 += Square(v[r]);
    const Real norm = Sqrt(norm2);
    if (!norm.IsFinite() || IsZero(norm)) return 53;
    // v = x + sign(x_c)·|x|·e_c, then the reflection I - 2vvᵀ/vᵀv.
    v[c] = Less(v[c], Real::Int(0)) ? v[c] - norm : v[c] + norm;
    Real vv = Real::Int(0);
    for (size_t r = c; r < n; ++r) vv += Square(v[r]);
    auto reflect = [&](std::vector<Real>& target) {
      Real s = Real::Int(0);
      for (size_t r = c; r < n; ++r) s += v[r] * target[r];
      const Real factor = Real::Int(2) * s / vv;
      for (size_t r = c; r < n; ++r) target[r] -= factor * v[r];
    };
    for (size_t j = c + 1; j < p; ++j) reflect(columns[j]);
    reflect(w);
    if (const uint16_t brk = StatPollBreak()) return brk;
  }
  rss = Real::Int(0);
  for (size_t r = p; r < n; ++r) rss += Square(w[r]);
  return rss.ErrorCode();
}

// F and p of one effect row; an error carried by p ends the computation.
uint16_t EffectRow(const Real& ss, const Real& df, const Real& msErr, const Real& dfErr, Real& ms, Real& f,
                   Real& p) {
  static const Real kLimit = Real::Of(9.99e99);
  ms = ss / df;
  if (IsZero(ms) && IsZero(msErr)) return 53;
  StatAnovaFTest(ms, df, msErr, dfErr, kLimit, f, p);
  return p.ErrorCode();
}

}  // namespace

uint16_t StatTwoWayAnova(int16_t, TwoWayAnovaRecord& r) {
  std::vector<Real> fa, fb, y;
  if (const uint16_t e = StatReadLists({r.factorA, r.factorB, r.data}, {&fa, &fb, &y})) return e;
  std::vector<int> la, lb;
  int a = 0, b = 0;
  NumberLevels(fa, la, a);
  NumberLevels(fb, lb, b);
  const size_t n = y.size();
  const size_t cells = static_cast<size_t>(a) * static_cast<size_t>(b);
  if (n < cells) return 9;
  std::vector<uint32_t> perCell(cells, 0);
  for (size_t i = 0; i < n; ++i) ++perCell[static_cast<size_t>(la[i]) * b + lb[i]];
  if (std::find(perCell.begin(), perCell.end(), 0u) != perCell.end()) return 53;
  if (a < 2 || b < 2) return 53;
  // The design must fit where the calculator keeps it: the work memory.
  if (static_cast<uint64_t>(n) * cells * 12 > static_cast<uint64_t>(std::max<int32_t>(McsFreeBytes(nullptr), 0))) {
    return 4;
  }
  r.noInteraction = std::all_of(perCell.begin(), perCell.end(), [](uint32_t c) { return c == 1; }) ? 1 : 0;
  Real rssAdd, rssNoA, rssNoB, rssFull;
  if (const uint16_t e = ResidualSS(la, lb, a, b, y, {kAEffects, kBEffects}, rssAdd)) return e;
  if (const uint16_t e = ResidualSS(la, lb, a, b, y, {kInteraction, kBEffects}, rssNoA)) return e;
  if (const uint16_t e = ResidualSS(la, lb, a, b, y, {kInteraction, kAEffects}, rssNoB)) return e;
  // The full model is the model of cell means: its residual sum of squares
  // is the spread inside the cells, formed directly so that data without
  // spread give exactly 0 (and the F ratios saturate) rather than the
  // reflections' rounding noise.
  rssFull = Real::Int(0);
  if (!r.noInteraction) {
    std::vector<Real> sums(cells, Real::Int(0));
    for (size_t i = 0; i < n; ++i) sums[static_cast<size_t>(la[i]) * b + lb[i]] += y[i];
    for (size_t c = 0; c < cells; ++c) sums[c] = sums[c] / Real::Int(static_cast<int32_t>(perCell[c]));
    for (size_t i = 0; i < n; ++i) rssFull += Square(y[i] - sums[static_cast<size_t>(la[i]) * b + lb[i]]);
    if (rssFull.IsError()) return rssFull.ErrorCode();
  }
  const Real interactionDf = Real::Int((a - 1) * (b - 1));
  if (r.noInteraction) {
    r.dfErr = interactionDf;
    r.ssErr = Abs(rssAdd);
  } else {
    r.dfErr = Real::Int(static_cast<int32_t>(n - cells));
    r.ssErr = rssFull;
  }
  r.msErr = r.ssErr / r.dfErr;
  for (Real* v : {&r.dfErr, &r.ssErr, &r.msErr}) {
    if (const uint16_t e = CheckValue(*v)) return e;
  }
  r.dfA = Real::Int(a - 1);
  r.ssA = r.noInteraction ? Abs(rssNoA) : Abs(rssNoA - rssFull);
  if (const uint16_t e = EffectRow(r.ssA, r.dfA, r.msErr, r.dfErr, r.msA, r.fA, r.pA)) return e;
  r.dfB = Real::Int(b - 1);
  r.ssB = r.noInteraction ? Abs(rssNoB) : Abs(rssNoB - rssFull);
  if (const uint16_t e = EffectRow(r.ssB, r.dfB, r.msErr, r.dfErr, r.msB, r.fB, r.pB)) return e;
  for (Real* v : {&r.dfA, &r.ssA, &r.msA, &r.fA, &r.pA, &r.dfB, &r.ssB, &r.msB, &r.fB, &r.pB}) {
    if (const uint16_t e = CheckValue(*v)) return e;
  }
  if (r.noInteraction) {
    r.dfAB = r.ssAB = r.msAB = r.fAB = r.pAB = Real::Int(0);
  } else {
    r.dfAB = interactionDf;
    r.ssAB = Abs(rssAdd - rssFull);
    if (const uint16_t e = EffectRow(r.ssAB, r.dfAB, r.msErr, r.dfErr, r.msAB, r.fAB, r.pAB)) return e;
    for (Real* v : {&r.dfAB, &r.ssAB, &r.msAB, &r.fAB, &r.pAB}) {
      if (const uint16_t e = CheckValue(*v)) return e;
    }
  }
  for (Real* p : {&r.pA, &r.pB, &r.pAB}) {
    StatFlushTiny(*p);
    if (Less(*p, Real::Int(0)) || Greater(*p, Real::Int(1))) return 53;
  }
  return 0;
}

}  // namespace statcalc
