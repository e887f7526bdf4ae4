// The bound of a quasi-periodic sum: terms that are periodic in x with
// periods of no common multiple, such as sin(x) + sin(sqrt(2) x).

#include <cmath>
#include <numeric>
#include <optional>
#include <vector>

#include "backup/algebra/calculus/extrema/cas_extremum_numeric.h"
#include "backup/algebra/calculus/shared/cas_numeric_stored.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numeric/num_real_steps.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"

namespace cas::extrema::quasi {

// Frequencies whose ratio is p/q with q up to this share a period.
constexpr long kLargestDenominator = 1000;

// The approximate value as a double; NaN when it is not a real number.
double ValueOf(CasNode* tree) {
  CasNode* a = CasApproximate(tree);
  if (CasIsRationalNumber(a) != 0) a = CasNumberToReal(a);
  const double v = a->opcode == kOpReal ? BcdToDouble(a->u.real) : std::nan("");
  CasFreeTree(a);
  return v;
}

double ValueAt(const CasNode* tree, const CasNode* x, int at) {
  CasNode* point = CasNewIntegerFromInt(at);
  const double v = ValueOf(CasSubstituteFreeAndEval(CasCopyTree(tree), x, point));
  CasFreeTree(point);
  return v;
}

// The denominator q of a ratio p/q (q up to the largest), 0 for none.
long DenominatorOf(double ratio) {
  for (long q = 1; q <= kLargestDenominator; ++q) {
    const double p = ratio * static_cast<double>(q);
    if (std::fabs(p - std::round(p)) <= 1e-9 * std::fmax(1.0, std::fabs(p))) return q;
  }
  return 0;
}

// The frequencies of x in the tree: every x must stand inside a sin or cos
// of an argument linear in x. False when some x stands elsewhere.
bool CollectFrequencies(const CasNode* t, const CasNode* x, std::vector<double>& out) {
  if (CasTreeContains(x, t) == 0) return true;
  if (CasTreesEqual(t, x) != 0 || CasIsLeaf(t) != 0) return false;
  if ((t->opcode == kOpSin || t->opcode == kOpCos) && t->count == 1) {
    const CasNode* arg = t->u.links.first;
    const double a0 = ValueAt(arg, x, 0);
    const double a1 = ValueAt(arg, x, 1);
    const double a2 = ValueAt(arg, x, 2);
    const double a = a1 - a0;
    if (!std::isfinite(a0 + a1 + a2) || a == 0) return false;
    if (std::fabs((a2 - a0) - 2 * a) > 1e-10 * std::fmax(1.0, std::fabs(a))) return false;
    out.push_back(std::fabs(a));
    return true;
  }
  for (const CasNode* o : cas::OperandsOf(t))
    if (!CollectFrequencies(o, x, out)) return false;
  return true;
}

struct Group {
  double base = 0;    // a frequency of the group
  long multiple = 1;  // the period is 2 pi multiple / base
  std::vector<const CasNode*> terms;
};

// Adds a frequency to the group: false when it shares no period with it.
bool Joins(Group& g, double frequency) {
  const long q = DenominatorOf(frequency / g.base);
  if (q == 0) return false;
  const long multiple = std::lcm(g.multiple, q);
  if (multiple > kLargestDenominator) return false;
  g.multiple = multiple;
  return true;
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
      const double c = q::ValueOf(CasCopyTree(term));
      if (!std::isfinite(c)) return std::nullopt;
      constant += c;
      continue;
    }
    std::vector<double> frequencies;
    if (!q::CollectFrequencies(term, variable, frequencies) || frequencies.empty()) return std::nullopt;
    q::Group own;
    own.base = frequencies[0];
    for (const double f : frequencies)
      if (!q::Joins(own, f)) return std::nullopt;
    bool placed = false;
    for (q::Group& g : groups) {
      q::Group trial = g;
      if (q::Joins(trial, own.base) && q::Joins(trial, own.base / static_cast<double>(own.multiple))) {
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
    const double period = 2 * M_PI * static_cast<double>(g.multiple) / g.base;
    BcdReal lo{}, hi{}, x{}, value{};
    BcdFromDouble(0, lo);
    BcdFromDouble(period, hi);
    const int status = CasRunOnStoredExpr(sum, variable, [&](NumStoredExprPoint& point) {
      return CasExtremumOverFiniteRange(mode, point, lo, hi, num::Real(9), complexMode, 64000, x, value);
    });
    CasFreeTree(sum);
    if (status != 0 || BcdKindOf(value) != BcdKind::Finite) return std::nullopt;
    bound += BcdToDouble(value);
  }
  return bound;
}
