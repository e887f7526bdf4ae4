// Interpolating polynomials (Neville's scheme) and the partial-sum
// polynomial, behind sequence and sumSeq.

#include "backup/algebra/calculus/sums/cas_sequence.h"

#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_degree.h"

namespace {

// Takes the list over and hands back its elements as separate copies, each owned by the caller,
// because the scheme below uses them up one by one.
std::vector<CasNode*> TakeElements(CasNode* list) {
  std::vector<CasNode*> elements;
  for (const CasNode* element : cas::OperandsOf(list)) elements.push_back(CasCopyTree(element));
  CasFreeTree(list);
  return elements;
}

bool IsNonEmptyList(const CasNode* node) { return node->opcode == kOpList && node->count > 0; }

bool HoldsInfinity(const CasNode* tree) { return CasTreeHasOpcode(tree, kOpInfinity) != 0; }

// The argument check of both commands: null when the node may go on, else
// the answer (the node consumed). abscissae and values are borrowed.
CasNode* CheckArguments(CasNode** slot, const CasNode** abscissae, const CasNode** values, const CasNode** variable) {
  CasNode* node = *slot;
  // Relations are refused ahead of the strict check, so they give the argument type error whatever
  // that check would answer.
  if (CasTreeAnyNode(node, CasIsRelationOrTruth) != 0) return CasReplaceByError(node, kCasErrArgumentType);
  if (CasCheckOperandsStrict(slot) != 0) return *slot;
  // The check works on the slot, so the node is read again before pointers into its operands are
  // handed out.
  node = *slot;
  const std::vector<const CasNode*> operands = cas::OperandsOf(node);
  if (operands.size() == 2) {
    *abscissae = nullptr;
    *values = operands[0];
    *variable = operands[1];
    if (!IsNonEmptyList(*values) || (*variable)->opcode != kOpName)
      return CasReplaceByError(node, kCasErrArgumentType);
    // A value that holds the variable would not be a fixed point of the polynomial: {x, 2} in x
    // ends here.
    if (CasTreeContains(*variable, *values) != 0) return CasReplaceByError(node, kCasErrDependentValue);
    if (HoldsInfinity(*values)) {
      CasFreeTree(node);
      return CasNewNode(kOpUndefined, 0);
    }
    return nullptr;
  }
  if (operands.size() == 3) {
    *abscissae = operands[0];
    *values = operands[1];
    *variable = operands[2];
    if (!IsNonEmptyList(*abscissae) || !IsNonEmptyList(*values) || (*variable)->opcode != kOpName)
      return CasReplaceByError(node, kCasErrArgumentType);
    // Unequal lengths get an error node here; let through, they would make CasInterpolate raise an
    // internal error.
    if ((*abscissae)->count != (*values)->count) return CasReplaceByError(node, kCasErrDimension);
    if (CasTreeContains(*variable, *abscissae) != 0 || CasTreeContains(*variable, *values) != 0)
      return CasReplaceByError(node, kCasErrDependentValue);
    if (HoldsInfinity(*abscissae) || HoldsInfinity(*values)) {
      CasFreeTree(node);
      return CasNewNode(kOpUndefined, 0);
    }
    return nullptr;
  }
  return CasReplaceByError(node, kCasErrArgumentCount);
}

// The interpolating polynomial of a checked node.
CasNode* PolynomialOf(const CasNode* abscissae, const CasNode* values, const CasNode* variable) {
  // Null abscissae mark the two-operand form, so three values are placed at 1, 2, 3.
  // CasInterpolate takes both lists over, hence the copies of what the node still owns.
  CasNode* xs = abscissae != nullptr ? CasCopyTree(abscissae) : CasNewIndexList(values->count);
  return CasInterpolate(xs, CasCopyTree(values), variable);
}

CasNode* Finish(CasNode* polynomial) { return CasEvaluate(CasFlushRealZeros(polynomial)); }

}  // namespace

// An n below 1 gives an empty list, which CasInterpolate refuses.
CasNode* CasNewIndexList(int n) {
  CasNode* list = CasNewNode(kOpList, 0);
  for (int i = 1; i <= n; ++i) CasAppendOperand(list, CasNewIntegerFromInt(i));
  return list;
}

// At xi the factor of b vanishes and a is left, at xj the reverse, so the result meets both ends
// and keeps the points a and b share. With a = 1 at 1 and b = 4 at 2 it is ((x - 2) - 4(x - 1)) /
// (-1) = 3x - 2.
CasNode* CasNevilleStep(CasNode* a, CasNode* b, const CasNode* xi, const CasNode* xj, const CasNode* variable) {
  CasNode* gap = CasMakeDifference(CasCopyTree(xi), CasCopyTree(xj));
  // Equal abscissae would divide by zero. a and b belong to this step, so they are freed on this
  // way out too.
  if (CasIsZero(gap) != 0) {
    CasFreeTree(gap);
    CasFreeTree(a);
    CasFreeTree(b);
    return CasNewErrorNode(kCasErrDomain);
  }
  CasNode* left = CasExpand(CasMakeProduct(CasMakeDifference(CasCopyTree(variable), CasCopyTree(xj)), a));
  CasNode* right = CasExpand(CasMakeProduct(CasMakeDifference(CasCopyTree(xi), CasCopyTree(variable)), b));
  return CasExpand(CasMakeQuotient(CasMakeSum(left, right), gap));
}

// Works up a triangle of partial polynomials. For 1, 4, 9 at 1, 2, 3 the first round gives 3x - 2
// and 5x - 6, the second x^2.
CasNode* CasInterpolate(CasNode* abscissae, CasNode* values, const CasNode* variable) {
  if (abscissae == nullptr || values == nullptr || abscissae->opcode != kOpList || values->opcode != kOpList ||
      abscissae->count != values->count || values->count == 0)
    CasRaiseError(kCasErrInternal);
  std::vector<CasNode*> x = TakeElements(abscissae);
  std::vector<CasNode*> p = TakeElements(values);
  const std::size_t n = p.size();
  // After round k, p[i] runs through the points i to i + k and p is one entry shorter. A single
  // point skips the loop and stays a constant.
  for (std::size_t k = 1; k < n; ++k) {
    std::vector<CasNode*> next;
    // Each step consumes p[i] but gets only a copy of p[i + 1], which the next step still needs as
    // its own first operand.
    for (std::size_t i = 0; i + 1 < p.size(); ++i)
      next.push_back(CasNevilleStep(p[i], CasCopyTree(p[i + 1]), x[i], x[i + k], variable));
    // The last entry was only ever copied, so it is freed here; the steps consumed the others.
    CasFreeTree(p.back());
    p = next;
  }
  for (CasNode* xi : x) CasFreeTree(xi);
  CasNode* polynomial = p.front();
  // An error node from a step may lie inside later results, so the whole tree is searched before
  // coefficients are collected.
  if (CasTreeHasOpcode(polynomial, kOpError) != 0) return CasEvaluate(polynomial);
  return CasFromCoefficientList(CasToCoefficientList(polynomial, variable), CasCopyTree(variable));
}

// The partial sums of a polynomial of degree d form one of degree d + 1, which d + 2 points fix.
// For P = k the sums 1, 3, 6 at 1, 2, 3 give n^2/2 + n/2.
CasNode* CasPolynomialAntidifference(CasNode* polynomial, const CasNode* variable, const CasNode* resultVariable) {
  if (CasIsSignedInfinity(polynomial) != 0) return polynomial;
  int degree = CasTotalDegree(polynomial, variable);
  // A negative degree counts as a constant, so at least two points are always taken; fewer could
  // leave the lists empty.
  if (degree < 0) degree = 0;
  CasNode* abscissae = CasNewNode(kOpList, 0);
  CasNode* sums = CasNewNode(kOpList, 0);
  CasNode* running = CasNewZero();
  for (int i = 1; i <= degree + 2; ++i) {
    CasNode* index = CasNewIntegerFromInt(i);
    CasNode* value = CasCopyTree(polynomial);
    CasReplaceAndEval(&value, variable, index);
    // The running sum is consumed and replaced on each pass, so the list gets a copy of it.
    running = CasMakeSum(running, CasEvaluate(value));
    CasAppendOperand(abscissae, index);
    CasAppendOperand(sums, CasCopyTree(running));
  }
  CasFreeTree(running);
  CasFreeTree(polynomial);
  return CasInterpolate(abscissae, sums, resultVariable);
}

CasNode* CasEvalSequence(CasNode* node) {
  if (node == nullptr || node->opcode != kOpSequence) CasRaiseError(kCasErrInternal);
  const CasNode* abscissae = nullptr;
  const CasNode* values = nullptr;
  const CasNode* variable = nullptr;
  if (CasNode* answer = CheckArguments(&node, &abscissae, &values, &variable)) return answer;
  CasNode* polynomial = PolynomialOf(abscissae, values, variable);
  // The lists and the variable point into the node, so it is freed only once the polynomial is
  // built.
  CasFreeTree(node);
  return Finish(polynomial);
}

CasNode* CasEvalSumSeq(CasNode* node) {
  if (node == nullptr || node->opcode != kOpSumSeq) CasRaiseError(kCasErrInternal);
  const CasNode* abscissae = nullptr;
  const CasNode* values = nullptr;
  const CasNode* variable = nullptr;
  if (CasNode* answer = CheckArguments(&node, &abscissae, &values, &variable)) return answer;
  CasNode* polynomial = PolynomialOf(abscissae, values, variable);
  // The sums start at index 1 even when the abscissae do not: 3, 5 at 2, 3 give 2x - 1, whose sums
  // 1, 4, 9 make x^2. The variable is still borrowed from the node here.
  CasNode* sums = CasPolynomialAntidifference(polynomial, variable, variable);
  CasFreeTree(node);
  return Finish(sums);
}
