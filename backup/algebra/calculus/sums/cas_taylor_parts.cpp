// The parts of an expression whose derivatives the taylor command's
// derivative method takes one by one.

#include "backup/algebra/calculus/sums/cas_taylor_parts.h"

#include <cstdint>
#include <optional>

#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/canonical/cas_product.h"

namespace cas::sums {

void FreeParts(std::vector<DifferentiatedPart>& parts) {
  for (DifferentiatedPart& part : parts) {
    CasFreeTree(part.expression);
    CasFreeTree(part.variable);
    CasFreeTree(part.point);
    CasFreeTree(part.slope);
  }
  parts.clear();
}

namespace {

bool IsInverseCircularOrHyperbolic(const CasNode* tree) {
  switch (tree->opcode) {
    case kOpAsin:
    case kOpAcos:
    case kOpAtan:
    case kOpAsinh:
    case kOpAcosh:
    case kOpAtanh:
      return tree->count == 1;
    default:
      return false;
  }
}

// A name no expression of the user holds, for the argument of a function.
constexpr std::int16_t kArgumentNameIndex = 300;

// The part for c·f(p + a·x), c and a free of x and f an inverse circular or
// hyperbolic function: f(t) in a name t of its own, at p + a·point, with
// slope a. Its derivatives in one name stay a power of 1 ± t^2 times a
// polynomial, where in x and the names of p and a their normal forms grew
// past the pool within five orders. Null for any other part.
std::optional<DifferentiatedPart> ArgumentPart(const CasNode* term, const CasNode* variable, const CasNode* point) {
  const std::vector<const CasNode*> factors =
      term->opcode == kOpProduct ? cas::OperandsOf(term) : std::vector<const CasNode*>{term};
  const CasNode* function = nullptr;
  for (const CasNode* factor : factors) {
    if (CasTreeContains(variable, factor) == 0) continue;
    if (function != nullptr || !IsInverseCircularOrHyperbolic(factor)) return std::nullopt;
    function = factor;
  }
  if (function == nullptr) return std::nullopt;
  const CasNode* argument = function->u.links.first;
  CasNode* slope = CasEvaluate(CasDerivative(CasCopyTree(argument), variable));
  if (slope->opcode == kOpFailed || CasTreeContains(variable, slope) != 0 || CasIsZero(slope) != 0 ||
      CasTreeHasOpcode(slope, kOpDiff) != 0) {
    CasFreeTree(slope);
    return std::nullopt;
  }
  DifferentiatedPart part;
  part.variable = CasNewIndexedTempName(kArgumentNameIndex);
  part.point = CasCopyTree(argument);
  CasReplaceAndEval(&part.point, variable, point);
  part.point = CasEvaluate(part.point);
  part.slope = slope;
  CasNode* rewritten = CasCopyTree(term);
  CasReplaceSubtree(&rewritten, argument, part.variable);
  part.expression = CasEvaluate(rewritten);
  return part;
}

// The terms of c·(t1 + t2 + ...), c free of the variable, each times c;
// empty for an expression of any other shape.
std::vector<CasNode*> ScaledTerms(const CasNode* expression, const CasNode* variable) {
  const std::vector<const CasNode*> factors =
      expression->opcode == kOpProduct ? cas::OperandsOf(expression) : std::vector<const CasNode*>{expression};
  const CasNode* sum = nullptr;
  for (const CasNode* factor : factors) {
    if (CasTreeContains(variable, factor) == 0) continue;
    if (sum != nullptr || factor->opcode != kOpSum) return {};
    sum = factor;
  }
  if (sum == nullptr) return {};
  std::vector<CasNode*> terms;
  for (const CasNode* term : cas::OperandsOf(sum)) {
    CasNode* scaled = CasCopyTree(term);
    for (const CasNode* factor : factors)
      if (factor != sum) scaled = CasMakeProduct(scaled, CasCopyTree(factor));
    terms.push_back(scaled);
  }
  return terms;
}

}  // namespace

std::vector<DifferentiatedPart> DifferentiatedParts(const CasNode* expression, const CasNode* variable,
                                                    const CasNode* point, int shift) {
  std::vector<DifferentiatedPart> parts;
  auto whole = [&](const CasNode* tree) {
    DifferentiatedPart part;
    part.expression = CasCopyTree(tree);
    part.variable = CasCopyTree(variable);
    part.point = CasCopyTree(point);
    parts.push_back(part);
  };
  std::vector<CasNode*> terms = shift > 0 ? ScaledTerms(expression, variable) : std::vector<CasNode*>{};
  bool inArgument = false;
  for (const CasNode* term : terms) {
    if (std::optional<DifferentiatedPart> part = ArgumentPart(term, variable, point)) {
      parts.push_back(*part);
      inArgument = true;
    } else {
      whole(term);
    }
  }
  for (CasNode* term : terms) CasFreeTree(term);
  if (!inArgument) {
    FreeParts(parts);
    whole(expression);
  }
  return parts;
}

}  // namespace cas::sums
