// Two-way analysis of variance: effect-coded nested models fitted by
// Householder reflections (stat_least_squares.h), their residual sums of
// squares compared (type III sums of squares with sum-to-zero coding).
//
// Every cell must hold an observation: an empty cell leaves the full model
// rank-deficient and its sums of squares meaningless, so it answers 53.
// "No interaction" means exactly one observation in every cell.
#include <algorithm>
#include <numeric>
#include <vector>

#include "backup/apps/statistics/calc/record/stat_checks.h"
#include "backup/apps/statistics/calc/distributions/stat_distributions.h"
#include "backup/apps/statistics/calc/inference/stat_least_squares.h"
#include "backup/apps/statistics/calc/inference/stat_tests.h"
#include "backup/memstore/store/mcs_memory_info.h"

namespace statcalc {

namespace {

// Level numbers (0-based, increasing with the value) and the level count,
// walking the observations in the stable order of their values.
uint16_t NumberLevels(const std::vector<Real>& values, std::vector<int>& level, int& count) {
  std::vector<uint32_t> order(values.size());
  std::iota(order.begin(), order.end(), 0u);
  if (const uint16_t e = StatMergeSortIndex(values, order)) return e;
  level.assign(values.size(), 0);
  count = 0;
  for (size_t k = 0; k < order.size(); ++k) {
    if (k > 0 && Greater(values[order[k]], values[order[k - 1]])) ++count;
    level[order[k]] = count;
  }
  ++count;
  return 0;
}

enum Block { kAEffects, kBEffects, kInteraction };

// Where each block's columns sit in the design row.
struct DesignLayout {
  int a, b;
  int Start(Block block) const {
    if (block == kInteraction) return 1;
    if (block == kAEffects) return 1 + (a - 1) * (b - 1);
    return 1 + (a - 1) * (b - 1) + (a - 1);
  }
  int Width(Block block) const {
    if (block == kInteraction) return (a - 1) * (b - 1);
    return block == kAEffects ? a - 1 : b - 1;
  }
};

// The design matrix of the intercept and the given blocks, in that order,
// from the observations' design rows.
StatDesignMatrix ModelMatrix(const std::vector<std::vector<int32_t>>& rows, const DesignLayout& layout,
                             std::initializer_list<Block> blocks) {
  int cols = 1;
  for (Block block : blocks) cols += layout.Width(block);
  StatDesignMatrix m(static_cast<int>(rows.size()), cols);
  for (size_t r = 0; r < rows.size(); ++r) {
    int c = 1;
    m.At(static_cast<int>(r) + 1, c++) = Real::Int(rows[r][0]);
    for (Block block : blocks) {
      for (int k = 0; k < layout.Width(block); ++k) {
        m.At(static_cast<int>(r) + 1, c++) = Real::Int(rows[r][static_cast<size_t>(layout.Start(block) + k)]);
      }
    }
  }
  return m;
}

// The residual sum of squares of y on the model's columns: triangularised
// in one pass, the reflections applied to a copy of y.
uint16_t ModelResidualSS(StatDesignMatrix m, const std::vector<Real>& y, Real& rss) {
  std::vector<Real> d;
  if (const uint16_t e = StatHouseholderQR(m, d, 1, m.cols)) return e;
  std::vector<Real> work = y;
  if (const uint16_t e = StatLeastSquaresApply(m, d, work, 1, m.cols, &rss, false, nullptr, false, true)) return e;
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
  if (const uint16_t e = NumberLevels(fa, la, a)) return e;
  if (const uint16_t e = NumberLevels(fb, lb, b)) return e;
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
  std::vector<std::vector<int32_t>> rows(n, std::vector<int32_t>(cells));
  for (size_t i = 0; i < n; ++i) StatAnovaDesignRow(la[i] + 1, lb[i] + 1, a, b, rows[i].data());
  // Every model holds the intercept, so the sums of squares are those of
  // the data less their mean; the reflections then round relative to the
  // spread rather than to the size of the data.
  Real mean = Real::Int(0);
  for (const Real& v : y) mean += v;
  mean = mean / Real::Int(static_cast<int32_t>(n));
  Real spread = Real::Int(0);
  for (Real& v : y) {
    v = v - mean;
    spread += Square(v);
  }
  if (spread.IsError()) return spread.ErrorCode();
  const DesignLayout layout{a, b};
  Real rssAdd, rssNoA, rssNoB, rssFull;
  if (const uint16_t e = ModelResidualSS(ModelMatrix(rows, layout, {kAEffects, kBEffects}), y, rssAdd)) return e;
  if (const uint16_t e = ModelResidualSS(ModelMatrix(rows, layout, {kInteraction, kBEffects}), y, rssNoA)) return e;
  if (const uint16_t e = ModelResidualSS(ModelMatrix(rows, layout, {kInteraction, kAEffects}), y, rssNoB)) return e;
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
  // A residual of an exact fit comes out of the reflections as rounding
  // noise: elements of about u·√(Σ(y - ȳ)²) (u = 5E-13, the 13-digit unit)
  // grown by at most the number of cells, so a sum of squares of noise is
  // below n·cells·u²·Σ(y - ȳ)², under 3E-21 of it within the work memory's
  // n·cells < 1E4. Below 1E-20 of the spread a sum of squares is 0, so
  // that an effect without spread over an error without spread is 0/0
  // (53) and not noise over noise.
  static const Real kNoiseShare = Real::Of(1e-20);
  const Real noise = kNoiseShare * spread;
  for (Real* v : {&rssAdd, &rssNoA, &rssNoB, &rssFull}) {
    if (LessEq(Abs(*v), noise)) *v = Real::Int(0);
  }
  auto effectSS = [&](const Real& reduced) {
    const Real ss = Abs(r.noInteraction ? reduced : reduced - rssFull);
    return LessEq(ss, noise) ? Real::Int(0) : ss;
  };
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
  r.ssA = effectSS(rssNoA);
  if (const uint16_t e = EffectRow(r.ssA, r.dfA, r.msErr, r.dfErr, r.msA, r.fA, r.pA)) return e;
  r.dfB = Real::Int(b - 1);
  r.ssB = effectSS(rssNoB);
  if (const uint16_t e = EffectRow(r.ssB, r.dfB, r.msErr, r.dfErr, r.msB, r.fB, r.pB)) return e;
  for (Real* v : {&r.dfA, &r.ssA, &r.msA, &r.fA, &r.pA, &r.dfB, &r.ssB, &r.msB, &r.fB, &r.pB}) {
    if (const uint16_t e = CheckValue(*v)) return e;
  }
  if (r.noInteraction) {
    r.dfAB = r.ssAB = r.msAB = r.fAB = r.pAB = Real::Int(0);
  } else {
    r.dfAB = interactionDf;
    r.ssAB = effectSS(rssAdd);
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
