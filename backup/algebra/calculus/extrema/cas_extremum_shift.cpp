// Waves that all turn about one point s (cos(x - 3000) + cos(sqrt(2)
// (x - 3000))) moved so that they turn about 0: the extremum searches look
// near 0 first, and the point where such waves peak together is s.

#include <cmath>
#include <vector>

#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/calculus/extrema/cas_extremum_waves.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"

namespace {

// Turning points this close (relative) are one: their exact difference
// did not simplify to 0, but no search could tell them apart.
constexpr double kSameTurn = 1e-12;

struct Turn {
  CasNode* slope;  // a of a (x - s), exact
  CasNode* point;  // s, exact
};

// a and s of a wave's argument a x + b: s = -b / a.
Turn TurnOf(const CasNode* wave, const CasNode* x) {
  const CasNode* arg = wave->u.links.first;
  CasNode* slope = CasDerivative(CasCopyTree(arg), x);
  CasNode* zero = CasNewZero();
  CasNode* offset = CasSubstituteFreeAndEval(CasCopyTree(arg), x, zero);
  CasFreeTree(zero);
  CasNode* point =
      CasEvaluate(CasMakeQuotient(CasMakeProduct(CasNewIntegerFromInt(-1), offset), CasCopyTree(slope)));
  return {slope, point};
}

bool SameTurn(const CasNode* a, const CasNode* b) {
  if (CasTreesEqual(a, b) != 0) return true;
  CasNode* difference = CasEvaluate(CasMakeDifference(CasCopyTree(a), CasCopyTree(b)));
  if (CasIsZero(difference) != 0) {
    CasFreeTree(difference);
    return true;
  }
  const double d = cas::extrema::ApproxRealValue(difference);
  const double s = cas::extrema::ApproxRealValue(CasCopyTree(a));
  return std::isfinite(d) && std::isfinite(s) && std::fabs(d) <= kSameTurn * std::fmax(1.0, std::fabs(s));
}

}  // namespace

CasNode* CasWavesTurnedAboutZero(const CasNode* expression, const CasNode* variable, double* shift) {
  std::vector<double> frequencies;
  if (!cas::extrema::CollectFrequencies(expression, variable, frequencies) || frequencies.empty()) return nullptr;
  std::vector<const CasNode*> waves;
  cas::extrema::CollectWaves(expression, variable, waves);
  std::vector<Turn> turns;
  bool shared = true;
  for (const CasNode* w : waves) {
    turns.push_back(TurnOf(w, variable));
    if (!SameTurn(turns.front().point, turns.back().point)) {
      shared = false;
      break;
    }
  }
  const double s = shared && !turns.empty() ? cas::extrema::ApproxRealValue(CasCopyTree(turns.front().point)) : 0;
  CasNode* tree = nullptr;
  if (shared && std::isfinite(s) && s != 0) {
    // Each wave rebuilt on a x exactly: a substitution of x + s would
    // leave a (x + s) - a s, rounded where its two parts are large.
    tree = CasCopyTree(expression);
    for (std::size_t i = 0; i < waves.size(); ++i) {
      CasNode* const operands[] = {CasMakeProduct(CasCopyTree(turns[i].slope), CasCopyTree(variable))};
      CasNode* turned = CasEvaluate(CasNewNodeOver(waves[i]->opcode, operands));
      CasReplaceSubtree(&tree, waves[i], turned);
      CasFreeTree(turned);
    }
    tree = CasEvaluate(tree);
    *shift = s;
  }
  for (Turn& t : turns) {
    CasFreeTree(t.slope);
    CasFreeTree(t.point);
  }
  return tree;
}
