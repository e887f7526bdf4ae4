#pragma once
// Test support for the integration rules: runs one rule on an integrand
// and checks its contract, f = d/dx(answer) + remainder, by values at
// points, with the engine's own derivative.

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"

namespace integrate_check {

// A rule under test: integrand (consumed), variable, remainder slot.
using Rule = std::function<CasNode*(CasNode*, const CasNode*, CasNode**)>;

struct Outcome {
  std::string answer;     // printed tree, "raised N" on an error
  std::string remainder;  // printed tree
  bool contractHolds = false;
  std::string gapNote;    // the point where the contract failed
};

// The value of the tree at x = point (the parameters a and b at fixed
// values), NaN when not a real number.
inline double ValueAt(const CasNode* tree, const CasNode* x, const std::string& point) {
  CasNode* where = treetext::Tree(point);
  CasNode* at = CasSubstituteFreeAndEval(CasCopyTree(tree), x, where);
  CasFreeTree(where);
  for (const auto& [name, number] : {std::pair{"a", "2/3"}, std::pair{"b", "-7/5"}}) {
    CasNode* parameter = CasNewNameLeaf(name);
    CasNode* value = treetext::Tree(number);
    at = CasSubstituteFreeAndEval(at, parameter, value);
    CasFreeTree(parameter);
    CasFreeTree(value);
  }
  CasNode* value = CasApproximate(at);
  double result = std::nan("");
  if (value->opcode == kOpReal) result = BcdToDouble(value->u.real);
  else if (CasIsZero(value) != 0) result = 0.0;
  CasFreeTree(value);
  return result;
}

// Runs the rule on the evaluated integrand and checks F' + R - f at the
// points (relative to the size of f there).
inline Outcome RunRule(const Rule& rule, const std::string& integrand, const std::vector<std::string>& points,
                   const char* variable = "x") {
  Outcome out;
  const CasErrorCode code = cas::RunGuarded([&] {
    CasNode* x = CasNewNameLeaf(variable);
    CasNode* f = CasEvaluate(treetext::Tree(integrand));
    CasNode* R = nullptr;
    CasNode* F = rule(CasCopyTree(f), x, &R);
    out.answer = treetext::Text(F);
    out.remainder = treetext::Text(R);
    CasNode* gap = CasMakeDifference(CasMakeSum(CasDerivative(CasCopyTree(F), x), CasCopyTree(R)), CasCopyTree(f));
    out.contractHolds = true;
    for (const std::string& point : points) {
      const double g = ValueAt(gap, x, point);
      const double size = ValueAt(f, x, point);
      if (!(std::fabs(g) <= 1e-9 * (1.0 + std::fabs(size)))) {
        out.contractHolds = false;
        out.gapNote = "gap " + std::to_string(g) + " at " + point;
      }
    }
    CasFreeTree(gap);
    CasFreeTree(F);
    CasFreeTree(R);
    CasFreeTree(f);
    CasFreeTree(x);
  });
  if (code != kCasOk) out.answer = "raised " + std::to_string(code);
  return out;
}

}  // namespace integrate_check
