// The bound of a quasi-periodic sum: terms that are periodic in x with
// periods of no common multiple, such as sin(x) + sin(sqrt(2) x).

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <optional>
#include <vector>

#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/calculus/extrema/cas_extremum_numeric.h"
#include "backup/algebra/calculus/extrema/cas_extremum_sample.h"
#include "backup/algebra/calculus/extrema/cas_extremum_waves.h"
#include "backup/algebra/calculus/shared/cas_numeric_stored.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numeric/num_real_steps.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"

namespace cas::extrema::quasi {

// Frequencies whose ratio is p/q with q up to this share a period.
constexpr long kLargestDenominator = 1000;

using Slope = std::shared_ptr<CasNode>;

Slope Own(CasNode* tree) {
  return Slope(tree, [](CasNode* t) { CasFreeTree(t); });
}

// The denominator q (up to the largest) of the ratio a / b of two exact
// slopes, 0 when the ratio is no such fraction. Only an exactly rational
// ratio gives a period: 0.3333333333 is not 1/3, however close.
long DenominatorOf(const CasNode* a, const CasNode* b) {
  CasNode* ratio = CasEvaluate(CasMakeQuotient(CasCopyTree(a), CasCopyTree(b)));
  long found = 0;
  if (ratio->opcode == kOpInteger) {
    found = 1;
  } else if (ratio->opcode == kOpFraction) {
    for (long q = 2; q <= kLargestDenominator && found == 0; ++q) {
      CasNode* p = CasEvaluate(CasMakeProduct(CasCopyTree(ratio), CasNewIntegerFromInt(static_cast<std::int32_t>(q))));
      if (p->opcode == kOpInteger) found = q;
      CasFreeTree(p);
    }
  } else if (ratio->opcode == kOpReal) {
    // A decimal is exactly the fraction its digits spell.
    for (long q = 1; q <= kLargestDenominator && found == 0; ++q) {
      BcdStatus st = 0;
      const BcdReal p = num::Mul(ratio->u.real, num::Real(static_cast<std::int32_t>(q)), st);
      if (st == 0 && !BcdIsNonInteger(p)) found = q;
    }
  }
  CasFreeTree(ratio);
  return found;
}

}  // namespace cas::extrema::quasi

namespace cas::extrema {

double ApproxRealValue(CasNode* tree) {
  CasNode* a = CasApproximate(tree);
  if (CasIsRationalNumber(a) != 0) a = CasNumberToReal(a);
  const double v = a->opcode == kOpReal ? BcdToDouble(a->u.real) : std::nan("");
  CasFreeTree(a);
  return v;
}

// The exact slope a of a wave sin(a x + b) or cos(a x + b); null for any
// other tree.
quasi::Slope WaveSlope(const CasNode* t, const CasNode* x) {
  if ((t->opcode != kOpSin && t->opcode != kOpCos) || t->count != 1) return nullptr;
  const CasNode* arg = t->u.links.first;
  if (CasTreeContains(x, arg) == 0) return nullptr;
  // The slope taken exactly: values of a(x - s) at a few points lose the
  // slope to the rounding of a s once the shift s is large.
  CasNode* slope = CasDerivative(CasCopyTree(arg), x);
  if (CasTreeContains(x, slope) != 0 || slope->opcode == kOpError) {
    CasFreeTree(slope);
    return nullptr;
  }
  return quasi::Own(slope);
}

double WaveFrequency(const CasNode* t, const CasNode* x) {
  const quasi::Slope slope = WaveSlope(t, x);
  if (!slope) return 0;
  const double a = ApproxRealValue(CasCopyTree(slope.get()));
  return std::isfinite(a) ? std::fabs(a) : 0;
}

// The waves' frequencies with their exact slopes, in the same order.
bool CollectSlopes(const CasNode* t, const CasNode* x, std::vector<double>& out, std::vector<quasi::Slope>& slopes) {
  if (CasTreeContains(x, t) == 0) return true;
  if (CasTreesEqual(t, x) != 0 || CasIsLeaf(t) != 0) return false;
  if (t->opcode == kOpSin || t->opcode == kOpCos) {
    quasi::Slope slope = WaveSlope(t, x);
    if (!slope) return false;
    const double a = ApproxRealValue(CasCopyTree(slope.get()));
    if (!std::isfinite(a) || a == 0) return false;
    out.push_back(std::fabs(a));
    slopes.push_back(std::move(slope));
    return true;
  }
  for (const CasNode* o : cas::OperandsOf(t))
    if (!CollectSlopes(o, x, out, slopes)) return false;
  return true;
}

bool CollectFrequencies(const CasNode* t, const CasNode* x, std::vector<double>& out) {
  if (CasTreeContains(x, t) == 0) return true;
  if (CasTreesEqual(t, x) != 0 || CasIsLeaf(t) != 0) return false;
  if (t->opcode == kOpSin || t->opcode == kOpCos) {
    const double a = WaveFrequency(t, x);
    if (a == 0) return false;
    out.push_back(a);
    return true;
  }
  for (const CasNode* o : cas::OperandsOf(t))
    if (!CollectFrequencies(o, x, out)) return false;
  return true;
}

}  // namespace cas::extrema

namespace cas::extrema::quasi {

struct Group {
  double base = 0;    // a frequency of the group
  long multiple = 1;  // the period is 2 pi multiple / base
  Slope slope;        // the exact slope whose size is base
  std::vector<const CasNode*> terms;
};

Group GroupOf(double frequency, const Slope& slope) {
  Group g;
  g.base = frequency;
  g.slope = slope;
  return g;
}

// Adds a wave of the exact slope to the group: false when it shares no
// period with it.
bool Joins(Group& g, const CasNode* slope) {
  const long q = DenominatorOf(slope, g.slope.get());
  if (q == 0) return false;
  const long multiple = std::lcm(g.multiple, q);
  if (multiple > kLargestDenominator) return false;
  g.multiple = multiple;
  return true;
}

// The best value of a tree whose waves all belong to the group, over one
// period of the group.
std::optional<double> BestOverPeriod(const CasNode* tree, const CasNode* x, const Group& g, int mode, int complexMode) {
  const double period = 2 * M_PI * static_cast<double>(g.multiple) / g.base;
  BcdReal lo{}, hi{}, at{}, value{};
  BcdFromDouble(0, lo);
  BcdFromDouble(period, hi);
  const int status = CasRunOnStoredExpr(tree, x, [&](NumStoredExprPoint& point) {
    return CasExtremumOverFiniteRange(mode, point, lo, hi, num::Real(9), complexMode, 64000, at, value);
  });
  if (status != 0 || BcdKindOf(value) != BcdKind::Finite) return std::nullopt;
  return BcdToDouble(value);
}

}  // namespace cas::extrema::quasi

std::optional<double> CasQuasiPeriodicBound(const CasNode* expression, const CasNode* variable, int mode,
                                            int complexMode) {
  namespace q = cas::extrema::quasi;
  if (expression->opcode != kOpSum) return std::nullopt;
  double constant = 0;
  std::vector<q::Group> groups;
  for (const CasNode* term : cas::OperandsOf(expression)) {
    if (CasTreeContains(variable, term) == 0) {
      const double c = cas::extrema::ApproxRealValue(CasCopyTree(term));
      if (!std::isfinite(c)) return std::nullopt;
      constant += c;
      continue;
    }
    std::vector<double> frequencies;
    std::vector<q::Slope> slopes;
    if (!cas::extrema::CollectSlopes(term, variable, frequencies, slopes) || frequencies.empty()) return std::nullopt;
    q::Group own = q::GroupOf(frequencies[0], slopes[0]);
    for (const q::Slope& s : slopes)
      if (!q::Joins(own, s.get())) return std::nullopt;
    // The slope of the group's whole period.
    const q::Slope unit = q::Own(CasEvaluate(CasMakeQuotient(
        CasCopyTree(own.slope.get()), CasNewIntegerFromInt(static_cast<std::int32_t>(own.multiple)))));
    bool placed = false;
    for (q::Group& g : groups) {
      q::Group trial = g;
      if (q::Joins(trial, own.slope.get()) && q::Joins(trial, unit.get())) {
        g = trial;
        g.terms.push_back(term);
        placed = true;
        break;
      }
    }
    if (!placed) {
      own.terms.push_back(term);
      groups.push_back(own);
    }
  }
  if (groups.size() < 2) return std::nullopt;
  // Each group's best value over one of its periods; the sum of them is
  // the bound no value of the whole can pass.
  double bound = constant;
  for (const q::Group& g : groups) {
    CasNode* sum = CasNewZero();
    for (const CasNode* t : g.terms) sum = CasMakeSum(sum, CasCopyTree(t));
    sum = CasEvaluate(sum);
    const std::optional<double> best = q::BestOverPeriod(sum, variable, g, mode, complexMode);
    CasFreeTree(sum);
    if (!best.has_value()) return std::nullopt;
    bound += *best;
  }
  return bound;
}

std::optional<double> CasWaveBound(const CasNode* expression, const CasNode* variable, int mode, int complexMode) {
  namespace q = cas::extrema::quasi;
  if (CasTreeContains(variable, expression) == 0) {
    const double c = cas::extrema::ApproxRealValue(CasCopyTree(expression));
    return std::isfinite(c) ? std::optional<double>(c) : std::nullopt;
  }
  std::vector<double> frequencies;
  std::vector<q::Slope> slopes;
  if (!cas::extrema::CollectSlopes(expression, variable, frequencies, slopes) || frequencies.empty())
    return std::nullopt;
  q::Group one = q::GroupOf(frequencies[0], slopes[0]);
  for (const q::Slope& s : slopes)
    if (!q::Joins(one, s.get())) {
      const std::optional<double> sum = CasQuasiPeriodicBound(expression, variable, mode, complexMode);
      return sum.has_value() ? sum : CasTorusBound(expression, variable, mode, complexMode);
    }
  return q::BestOverPeriod(expression, variable, one, mode, complexMode);
}

std::optional<double> cas::extrema::CommonPeriod(const CasNode* expression, const CasNode* variable) {
  std::vector<double> frequencies;
  std::vector<quasi::Slope> slopes;
  if (!CollectSlopes(expression, variable, frequencies, slopes) || frequencies.empty()) return std::nullopt;
  quasi::Group one = quasi::GroupOf(frequencies[0], slopes[0]);
  for (const quasi::Slope& s : slopes)
    if (!quasi::Joins(one, s.get())) return std::nullopt;
  return 2 * M_PI * static_cast<double>(one.multiple) / one.base;
}

bool cas::extrema::WavesShareNoPeriod(const CasNode* expression, const CasNode* variable) {
  std::vector<double> frequencies;
  std::vector<quasi::Slope> slopes;
  if (!CollectSlopes(expression, variable, frequencies, slopes) || frequencies.empty()) return false;
  quasi::Group one = quasi::GroupOf(frequencies[0], slopes[0]);
  for (const quasi::Slope& s : slopes)
    if (!quasi::Joins(one, s.get())) return true;
  return false;
}

namespace cas::extrema::quasi {

// Phases of the second group sampled over its period before refining.
constexpr int kTorusSamples = 16;
constexpr std::size_t kTorusPeaks = 2;

// g(c): the best over the first group's period with the second group's
// waves at phase variable c, as side * value.
class PhaseBest final : public NumPointFunction {
 public:
  PhaseBest(const CasNode* tree, const CasNode* x, const CasNode* phase, const Group& first, int mode, int complexMode)
      : tree_(tree), x_(x), phase_(phase), first_(first), mode_(mode), complexMode_(complexMode) {}
  CasErrorCode Evaluate(const BcdComplex& at, BcdComplex& value) override {
    CasNode* t = nullptr;
    {
      // Radians, as the searches over x evaluate their waves.
      cas::ModeScope scope(1, complexMode_);
      CasNode* c = CasNewRealLeaf(at.re);
      t = CasSubstituteFreeAndEval(CasCopyTree(tree_), phase_, c);
      CasFreeTree(c);
    }
    const std::optional<double> best = BestOverPeriod(t, x_, first_, mode_, complexMode_);
    CasFreeTree(t);
    if (!best.has_value()) return static_cast<CasErrorCode>(16);
    value = BcdComplex{};
    BcdFromDouble(*best, value.re);
    BcdFromDouble(0, value.im);
    return kCasOk;
  }

 private:
  const CasNode* tree_;
  const CasNode* x_;
  const CasNode* phase_;
  const Group& first_;
  int mode_;
  int complexMode_;
};

}  // namespace cas::extrema::quasi

std::optional<double> CasTorusBound(const CasNode* expression, const CasNode* variable, int mode, int complexMode) {
  namespace q = cas::extrema::quasi;
  std::vector<const CasNode*> waves;
  cas::extrema::CollectWaves(expression, variable, waves);
  std::vector<double> frequencies;
  if (!cas::extrema::CollectFrequencies(expression, variable, frequencies) || waves.empty()) return std::nullopt;
  q::Group groups[2];
  std::vector<int> groupOf;
  int count = 0;
  for (const CasNode* w : waves) {
    const q::Slope slope = cas::extrema::WaveSlope(w, variable);
    const double f = cas::extrema::WaveFrequency(w, variable);
    if (!slope || f == 0) return std::nullopt;
    int joined = -1;
    for (int g = 0; g < count && joined < 0; ++g) {
      q::Group trial = groups[g];
      if (q::Joins(trial, slope.get())) {
        groups[g] = trial;
        joined = g;
      }
    }
    if (joined < 0) {
      if (count == 2) return std::nullopt;
      groups[count] = q::GroupOf(f, slope);
      joined = count++;
    }
    groupOf.push_back(joined);
  }
  if (count != 2) return std::nullopt;
  // The second group's waves take their phase from a name of their own.
  CasNode* phase = CasNewNameLeaf("wave0");
  if (CasTreesEqual(phase, variable) != 0) {
    CasFreeTree(phase);
    phase = CasNewNameLeaf("Wave0");
  }
  CasNode* tree = CasCopyTree(expression);
  for (std::size_t i = 0; i < waves.size(); ++i) {
    if (groupOf[i] != 1) continue;
    CasNode* moved = CasSubstituteFreeAndEval(CasCopyTree(waves[i]), variable, phase);
    CasReplaceSubtree(&tree, waves[i], moved);
    CasFreeTree(moved);
  }
  tree = CasEvaluate(tree);
  q::PhaseBest g(tree, variable, phase, groups[0], mode, complexMode);
  const double side = mode == 1 ? 1 : -1;
  const double period = 2 * M_PI * static_cast<double>(groups[1].multiple) / groups[1].base;
  const double step = period / q::kTorusSamples;
  std::vector<double> values(q::kTorusSamples + 2);
  bool ok = true;
  for (int i = 0; i < q::kTorusSamples + 2 && ok; ++i) {
    double v = 0;
    ok = cas::extrema::SampleAt(g, step * (i - 1), v) == cas::extrema::Sampled::Usable;
    values[i] = side * v;
  }
  std::optional<double> bound;
  if (ok) {
    // The phase runs round its period: samples -1 and n + 1 close the ring.
    std::vector<int> peaks;
    for (int i = 1; i <= q::kTorusSamples; ++i)
      if (values[i] >= values[i - 1] && values[i] >= values[i + 1]) peaks.push_back(i);
    std::sort(peaks.begin(), peaks.end(), [&](int a, int b) { return values[a] > values[b]; });
    if (peaks.size() > q::kTorusPeaks) peaks.resize(q::kTorusPeaks);
    double best = -HUGE_VAL;
    for (const int i : peaks) {
      const cas::extrema::RefinedPeak r =
          cas::extrema::RefinePeak(g, side, step * (i - 2), step * i, step * (i - 1), values[i]);
      if (r.sampled != cas::extrema::Sampled::Usable) {
        ok = false;
        break;
      }
      best = std::max(best, r.value);
    }
    if (ok && !peaks.empty()) bound = side * best;
  }
  CasFreeTree(tree);
  CasFreeTree(phase);
  return bound;
}
