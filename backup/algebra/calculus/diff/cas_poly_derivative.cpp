/*
 * Differentiates an expression tree by recursive descent, consuming the input and giving back a
 * new tree. One recursive routine serves the three entry points, and a flag handed down through it
 * decides whether the terms of a sum first try a one-step monomial rule. Sums, products and lists
 * are taken apart into vectors of operands, and the derivatives are built into new nodes.
 * Ownership moves with the pieces: each is placed in a new node, freed, or copied first when
 * another term still needs it. Sums, products and powers finish in the same helper, which drops
 * zero parts and evaluates what is left.
 */
#include "backup/algebra/calculus/diff/cas_poly_derivative.h"

#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_power.h"
#include "backup/algebra/simplify/cas_simplify.h"

namespace {

// Empties the node and hands its operands to the caller. The cells are freed here and the links
// and count cleared, so freeing the node afterwards does not take the operands with it.
std::vector<CasNode*> Detach(CasNode* node) {
  std::vector<CasNode*> out;
  if (node->count == 0) return out;
  out.push_back(node->u.links.first);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr;) {
    out.push_back(cell->operand);
    CasOperandCell* next = cell->next;
    CasFree(cell);
    cell = next;
  }
  node->u.links.first = nullptr;
  node->u.links.cells = nullptr;
  node->count = 0;
  return out;
}

// A node of the opcode over the operands (taken over), flags 0.
CasNode* Over(std::uint8_t opcode, const std::vector<CasNode*>& operands) {
  CasNode* node = CasNewNode(opcode, 0);
  node->u.links.first = nullptr;
  node->u.links.cells = nullptr;
  for (CasNode* operand : operands) {
    if (node->count == 0) {
      node->u.links.first = operand;
      node->count = 1;
    } else {
      CasAppendOperand(node, operand);
    }
  }
  CasUpdateConstFlag(node);
  return node;
}

bool IsSmallZero(const CasNode* x) { return CasIsSmallInt(x, 0) != 0; }

CasNode* Derivative(CasNode* tree, const CasNode* v, bool direct);

// c*v^k and v^k with integer c and k, the terms of an expanded polynomial in
// v: the product rule would copy both factors and evaluate three products
// for the one term c*k*v^(k-1), evaluated here once. Null for other shapes.
CasNode* MonomialDerivative(CasNode* term, const CasNode* v) {
  // A null result leaves the term whole and still owned by the caller, which then applies the
  // general rules. For 3*x^4 the factors are 3, 4 and x^(4 + (-1)), and the single evaluation
  // folds them to 12*x^3. A bare x or 3*x holds no power node, so it goes the general way.
  CasNode* power = term;
  CasNode* coefficient = nullptr;
  if (term->opcode == kOpProduct) {
    if (term->count != 2 || term->u.links.first->opcode != kOpInteger) return nullptr;
    coefficient = term->u.links.first;
    power = term->u.links.cells->operand;
  }
  if (power->opcode != kOpPower || power->count != 2 || !CasTreesEqual(power->u.links.first, v)) return nullptr;
  const CasNode* exponent = power->u.links.cells->operand;
  if (exponent->opcode != kOpInteger) return nullptr;
  CasNode* lowered = Over(kOpSum, {CasCopyTree(exponent), CasNewMinusOne()});
  std::vector<CasNode*> factors;
  if (coefficient != nullptr) factors.push_back(CasCopyTree(coefficient));
  factors.push_back(CasCopyTree(exponent));
  factors.push_back(CasNewPowerNode(CasCopyTree(v), lowered));
  // The new factors are copies, so the term can go before the evaluation.
  CasFreeTree(term);
  return CasEvaluate(Over(kOpProduct, factors));
}

// Sum of the parts, evaluated; none gives 0, one gives itself.
CasNode* SumOf(std::vector<CasNode*> parts) {
  std::vector<CasNode*> kept;
  for (CasNode* part : parts) {
    if (IsSmallZero(part))
      CasFreeTree(part);
    else
      kept.push_back(part);
  }
  if (kept.empty()) return CasNewZero();
  if (kept.size() == 1) return kept[0];
  return CasEvaluate(Over(kOpSum, kept));
}

CasNode* Derivative(CasNode* tree, const CasNode* v, bool direct) {
  if (tree == nullptr || v == nullptr) CasRaiseError(kCasErrInternal);
  cas::RecursionGuard guard;
  // The whole tree is compared before the opcode is looked at, since a name equal to v would
  // otherwise reach the default case and give 0.
  if (CasTreesEqual(tree, v)) {
    CasFreeTree(tree);
    return CasNewOne();
  }
  switch (tree->opcode) {
    case kOpSum: {
      std::vector<CasNode*> terms = Detach(tree);
      CasFreeTree(tree);
      for (CasNode*& term : terms) {
        // The shortcut is tried here alone, on direct terms of a sum; a monomial standing by
        // itself goes through the product and power rules.
        CasNode* d = direct ? MonomialDerivative(term, v) : nullptr;
        term = d != nullptr ? d : Derivative(term, v, direct);
      }
      return SumOf(terms);
    }
    case kOpList: {
      std::vector<CasNode*> elements = Detach(tree);
      CasFreeTree(tree);
      // Zero derivatives stay in the list, so each result keeps the position of its element.
      for (CasNode*& element : elements) element = Derivative(element, v, direct);
      return Over(kOpList, elements);
    }
    case kOpProduct: {
      std::vector<CasNode*> factors = Detach(tree);
      CasFreeTree(tree);
      std::vector<CasNode*> terms;
      for (std::size_t i = 0; i < factors.size(); ++i) {
        // A copy is differentiated because the original factor is still needed in the terms of the
        // other factors. For 3*x^2 the term from the 3 is dropped as zero and the one from x^2
        // gives 3*(2*x).
        CasNode* d = Derivative(CasCopyTree(factors[i]), v, direct);
        if (IsSmallZero(d)) {
          CasFreeTree(d);
          continue;
        }
        std::vector<CasNode*> copy;
        // The derivative itself moves into place i, so it must not be freed afterwards; the other
        // places get copies.
        for (std::size_t j = 0; j < factors.size(); ++j) copy.push_back(j == i ? d : CasCopyTree(factors[j]));
        CasNode* term = CasEvaluate(Over(kOpProduct, copy));
        terms.push_back(term);
      }
      for (CasNode* f : factors) CasFreeTree(f);
      return SumOf(terms);
    }
    case kOpPower: {
      if (tree->count != 2) CasRaiseError(kCasErrInternal);
      CasNode* base = nullptr;
      CasNode* exponent = nullptr;
      CasSplitBinary(tree, &base, &exponent);
      std::vector<CasNode*> terms;
      CasNode* de = Derivative(CasCopyTree(exponent), v, direct);
      // With a constant exponent this branch is skipped, which keeps ln(b) out of results such as
      // the derivative of x^3.
      if (!IsSmallZero(de)) {
        CasNode* power = CasNewPowerNode(CasCopyTree(base), CasCopyTree(exponent));
        CasNode* ln = CasNewUnary(kOpLn, CasCopyTree(base));
        terms.push_back(CasEvaluate(Over(kOpProduct, {de, power, ln})));
      } else {
        CasFreeTree(de);
      }
      CasNode* db = Derivative(CasCopyTree(base), v, direct);
      if (!IsSmallZero(db)) {
        // The exponent is lowered and evaluated before the power is built: x^3 gives the exponent
        // 2 and then 3*x^2*1.
        CasNode* lowered = CasEvaluate(Over(kOpSum, {CasCopyTree(exponent), CasNewMinusOne()}));
        CasNode* power = CasNewPowerNode(CasCopyTree(base), lowered);
        terms.push_back(CasEvaluate(Over(kOpProduct, {CasCopyTree(exponent), power, db})));
      } else {
        CasFreeTree(db);
      }
      CasFreeTree(base);
      CasFreeTree(exponent);
      return SumOf(terms);
    }
    default:
      // A function of v also ends here, so sin(v) gives 0 and raises no error; callers must not
      // expect a full derivative from it.
      CasFreeTree(tree);
      return CasNewZero();
  }
}

}  // namespace

CasNode* CasPolyDerivative(CasNode* tree, const CasNode* variable) { return Derivative(tree, variable, true); }

CasNode* CasPolyDerivativeByProductRule(CasNode* tree, const CasNode* variable) {
  return Derivative(tree, variable, false);
}

CasNode* CasPolyNthDerivative(CasNode* tree, const CasNode* variable, int n) {
  if (n < 0) CasRaiseError(kCasErrInternal);
  // Each pass consumes the previous result. For x^2 and n = 3 the passes give 2*x, 2 and 0.
  for (int i = 0; i < n; ++i) tree = Derivative(tree, variable, true);
  return tree;
}
