/*
 * Differentiates expression trees by structural rules. CasDiffCore checks a diff node, applies
 * CasDerivative as often as the order asks, normalises the result and, if a point is given,
 * substitutes it. CasDerivative dispatches on the opcode to the sum, product, power or chain rule,
 * and these call it again for their operands. The rules consume their tree and often reuse its
 * nodes, so anything still needed from a node has to be copied before that node is changed or
 * freed.
 */
#include "backup/algebra/calculus/diff/cas_derivative.h"

#include <vector>

#include "backup/algebra/calculus/diff/cas_diff_by_expression.h"
#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/numbers/cas_power.h"
#include "backup/algebra/simplify/approx/cas_sure_digits.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/elementary/cas_abs_signum.h"
#include "backup/algebra/simplify/elementary/cas_ln_exp.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"
#include "backup/algebra/simplify/guards/cas_threading.h"
#include "backup/algebra/simplify/polynomial/cas_poly_gcd.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

namespace {

// Order 100 is still computed; 101 is left held.
constexpr int kMaxOrder = 100;

// Off only for the tests that compare the rules with the way that copies
// whole products and leaves.
thread_local bool productRuleSkipsReplaced = true;

bool IsZero(const CasNode* x) { return CasIsSmallInt(x, 0) != 0; }

CasNode* Zero(CasNode* consumed) {
  CasFreeTree(consumed);
  return CasNewZero();
}

// 1 + (-1)·u^2, built with the simplifying constructors.
CasNode* OneMinusSquare(const CasNode* u) {
  return CasMakeSum(CasNewOne(), CasMakeProduct(CasNewMinusOne(), CasMakePower(CasCopyTree(u), CasNewTwo())));
}

CasNode* OnePlusSquare(const CasNode* u) { return CasMakeSum(CasNewOne(), CasMakePower(CasCopyTree(u), CasNewTwo())); }

// A held derivative of the whole node when it holds the variable, else 0.
// CasDerivative(copy of t): the variable itself gives 1 and a leaf of the
// kinds that have no derivative 0 without the copy.
CasNode* DerivativeOfCopy(const CasNode* t, const CasNode* v) {
  if (productRuleSkipsReplaced) {
    // This test must come before the switch: the variable is usually a name itself, and x with
    // respect to x has to give 1, not the 0 of other names.
    if (CasTreesEqual(t, v)) return CasNewOne();
    switch (t->opcode) {
      case kOpInteger:
      case kOpReal:
      case kOpName:
      case kOpFraction:
        return CasNewZero();
      default:
        break;
    }
  }
  return CasDerivative(CasCopyTree(t), v);
}

CasNode* HeldOrZero(CasNode* node, const CasNode* v) {
  if (!CasTreeContains(v, node)) return Zero(node);
  // The held node copies its operands, so the original is still owned here and is freed
  // afterwards.
  CasNode* held = CasNewHeldDerivative(node, v);
  CasFreeTree(node);
  return held;
}

// The derivative of diff(g, y[, n[, a]]) with respect to x; consumes d.
CasNode* DerivativeOfDerivative(CasNode* d, const CasNode* x) {
  if (d->count < 2) CasRaiseError(kCasErrInternal);
  const CasNode* y = CasSecondOperand(d);
  if (d->count >= 4) {
    if (CasTreesEqual(y, x) || !CasTreeContains(x, CasFourthOperand(d))) return Zero(d);
  } else if (!CasTreeContains(x, d->u.links.first)) {
    return Zero(d);
  }
  // Differentiating again in the same variable raises the order: diff(g, x) becomes diff(g, x, 2),
  // and diff(g, x, 2) becomes diff(g, x, 3). The node is reused, and g is not differentiated.
  if (d->count < 4 && CasTreesEqual(y, x)) {
    if (d->count == 2) {
      CasAppendOperand(d, CasNewTwo());
    } else {
      CasOperandCell* cell = CasLastOperandCell(d);
      cell->operand = CasMakeSum(CasNewOne(), cell->operand);
    }
    d->flags |= kCasFlagFinal;
    return d;
  }
  // A mixed derivative, in x of something already differentiated in y, has no rule and is held
  // around the whole node.
  return HeldOrZero(d, x);
}

// Leibniz rule: b'·f(b) - a'·f(a) plus the integral of the integrand's derivative in x. For the
// integral of t·x over t from 0 to x, the bound terms give x^2 and the remaining integral of t
// gives x^2/2, together 3·x^2/2.
CasNode* IntegralRule(CasNode* node, const CasNode* x) {
  if (node->count < 2) CasRaiseError(kCasErrInternal);
  const bool definite = node->count >= 4;
  if (CasTreesEqual(CasSecondOperand(node), x)) {
    if (definite) return Zero(node);
    // An indefinite integral in x is undone by the derivative in x, so the integrand itself is the
    // answer.
    CasNode* integrand = CasCopyTree(node->u.links.first);
    CasFreeTree(node);
    return integrand;
  }
  CasNode* boundTerms = nullptr;
  if (definite) {
    const CasNode* t = CasSecondOperand(node);
    const CasNode* a = CasThirdOperand(node);
    const CasNode* b = CasFourthOperand(node);
    // Both boundary values are taken from copies of the original integrand. This has to happen
    // before the node's first operand is replaced by its derivative below.
    CasNode* atB = CasSubstituteEverywhereAndEval(CasCopyTree(node->u.links.first), t, b);
    CasNode* atA = CasSubstituteEverywhereAndEval(CasCopyTree(node->u.links.first), t, a);
    CasNode* upper = CasMakeProduct(CasDerivative(CasCopyTree(b), x), atB);
    CasNode* lower = CasMakeProduct(CasDerivative(CasCopyTree(a), x), atA);
    boundTerms = CasMakeDifference(upper, lower);
  }
  node->u.links.first = CasDerivative(node->u.links.first, x);
  // The integrand has changed, so the final mark no longer applies and is cleared before the node
  // is dispatched.
  node->flags &= static_cast<std::uint8_t>(~kCasFlagFinal);
  CasNode* integral = CasDispatch(node);
  return boundTerms == nullptr ? integral : CasMakeSum(boundTerms, integral);
}

// f'(u) for a function node f(u, ...); consumes the node. Held or merged
// derivatives come back as diff nodes.
CasNode* OuterDerivative(CasNode* node, const CasNode* v) {
  // u points into the node, so the cases below copy it before they free the node. Other cases keep
  // u where it is and turn the node into the outer derivative by changing its opcode.
  const CasNode* u = node->u.links.first;
  switch (node->opcode) {
    case kOpAbs:
      // With complex numbers allowed, signum is not the derivative of abs, so the derivative is
      // held.
      if (CasComplexAllowed() != 0) return HeldOrZero(node, v);
      node->opcode = kOpSignum;
      node->flags = 0;
      return CasEvalSignum(node);
    case kOpLn: {
      CasNode* result = CasMakePower(CasCopyTree(u), CasNewMinusOne());
      CasFreeTree(node);
      return result;
    }
    case kOpLog: {
      // The one-operand form is the base ten logarithm, with derivative 1/(ln(10)·u). With further
      // operands the derivative is held.
      if (node->count != 1) return HeldOrZero(node, v);
      CasNode* ln10 = CasNewUnary(kOpLn, CasNewTen());
      CasNode* result = CasMakePower(CasMakeProduct(ln10, CasCopyTree(u)), CasNewMinusOne());
      CasFreeTree(node);
      return result;
    }
    case kOpSin:
    case kOpSinh:
    case kOpCosh:
      // These three swap without a change of sign; cos is handled separately because its
      // derivative is -sin.
      node->opcode = node->opcode == kOpSin ? kOpCos : node->opcode == kOpSinh ? kOpCosh : kOpSinh;
      node->flags = 0;
      return CasDispatch(node);
    case kOpCos:
      node->opcode = kOpSin;
      node->flags = 0;
      return CasMultiplyExpand(CasNewMinusOne(), CasDispatch(node));
    case kOpTan: {
      node->flags = 0;
      // The tan node itself becomes the base of the square, giving 1 + tan(u)^2, so it must not be
      // freed here.
      return CasMakeSum(CasNewOne(), CasMakePower(node, CasNewTwo()));
    }
    case kOpTanh:
      node->opcode = kOpCosh;
      node->flags = 0;
      return CasNewPowerNode(CasDispatch(node), CasNewMinusTwo());
    case kOpAsin:
    case kOpAcos: {
      CasNode* root = CasMakePower(OneMinusSquare(u), CasNewMinusHalf());
      // The opcode is read before the node is freed; acos differs from asin only by the factor -1.
      const bool negate = node->opcode == kOpAcos;
      CasFreeTree(node);
      return negate ? CasMultiplyExpand(CasNewMinusOne(), root) : root;
    }
    case kOpAtan: {
      CasNode* result = CasMakePower(OnePlusSquare(u), CasNewMinusOne());
      CasFreeTree(node);
      return result;
    }
    case kOpAsinh: {
      CasNode* result = CasMakePower(OnePlusSquare(u), CasNewMinusHalf());
      CasFreeTree(node);
      return result;
    }
    case kOpAcosh: {
      // Two roots are built instead of one root of u^2 - 1, because the two forms differ in sign
      // for u below -1. At u = -2 the product of the inverse roots is -1/sqrt(3), while the single
      // inverse root is +1/sqrt(3).
      CasNode* plus = CasMakePower(CasMakeSum(CasNewOne(), CasCopyTree(u)), CasNewMinusHalf());
      CasNode* minus = CasMakePower(CasMakeSum(CasNewMinusOne(), CasCopyTree(u)), CasNewMinusHalf());
      CasFreeTree(node);
      return CasMakeProduct(plus, minus);
    }
    case kOpAtanh: {
      CasNode* result = CasMakePower(OneMinusSquare(u), CasNewMinusOne());
      CasFreeTree(node);
      return result;
    }
    case kOpDiff:
      return DerivativeOfDerivative(node, v);
    case kOpWith: {
      // When the condition's left side is the variable, the variable is bound there and the result
      // does not move with it.
      const CasNode* condition = node->count >= 2 ? CasSecondOperand(node) : nullptr;
      if (condition != nullptr && !CasIsLeaf(condition) && condition->count > 0 &&
          CasTreesEqual(condition->u.links.first, v))
        return Zero(node);
      return HeldOrZero(node, v);
    }
    default:
      return HeldOrZero(node, v);
  }
}

CasNode* ChainRule(CasNode* node, const CasNode* v) {
  // For real u, ln(abs(u)) and ln(u) have the same derivative u'/u, so the abs is dropped instead
  // of bringing a signum into the result.
  if (node->opcode == kOpLn && node->count == 1 && node->u.links.first->opcode == kOpAbs &&
      node->u.links.first->count == 1) {
    CasNode* abs = node->u.links.first;
    node->u.links.first = abs->u.links.first;
    // u now belongs to the ln node. It is unhooked and the count set to 0 so that freeing the abs
    // shell does not take u with it.
    abs->u.links.first = nullptr;
    abs->count = 0;
    CasFreeTree(abs);
  }
  if (node->opcode == kOpIntegral) return IntegralRule(node, v);
  if (node->opcode == kOpDiff) return DerivativeOfDerivative(node, v);
  // The inner derivative comes first because OuterDerivative consumes the node. A zero here does
  // not settle a function of several operands, since the variable may be in a later one.
  CasNode* inner = DerivativeOfCopy(node->u.links.first, v);
  // Only the first operand is differentiated; a function of one operand
  // whose operand does not move does not move either.
  if (IsZero(inner) && node->count == 1 && node->opcode != kOpWith) {
    CasFreeTree(inner);
    return Zero(node);
  }
  CasNode* outer = OuterDerivative(node, v);
  // A diff node coming back is already the derivative of the whole function in v, so multiplying
  // by the inner derivative would count it twice.
  if (outer->opcode == kOpDiff) {
    CasFreeTree(inner);
    return outer;
  }
  return CasMakeProduct(outer, inner);
}

// Makes one term per factor that moves, a copy of the product with that factor replaced by its
// derivative: x·sin(x) gives 1·sin(x) and x·cos(x). In 3·x·sin(x) the factor 3 adds no term.
CasNode* ProductRule(CasNode* product, const CasNode* v) {
  std::vector<CasNode*> terms;
  std::uint16_t index = 0;
  for (const CasNode* factor : cas::OperandsOf(product)) {
    CasNode* d = DerivativeOfCopy(factor, v);
    if (IsZero(d)) {
      CasFreeTree(d);
      // The index has to advance for skipped factors too, because it is what locates the slot in
      // both the product and its copy.
      ++index;
      continue;
    }
    // The factor being replaced is left out of the copy (a null operand
    // copies as null) rather than copied and freed again.
    CasNode** original = &product->u.links.first;
    // Index 0 is the node's first link; index n is the n-th cell of the list, so for index 2 the
    // loop steps once.
    if (index > 0) {
      CasOperandCell* cell = product->u.links.cells;
      for (std::uint16_t k = 1; k < index; ++k) cell = cell->next;
      original = &cell->operand;
    }
    CasNode* copy = nullptr;
    {
      // Put back even when the copy raises, so the product frees whole.
      struct PutBack {
        CasNode** at;
        CasNode* factor;
        ~PutBack() { *at = factor; }
      } putBack{original, *original};
      // The factor is missing from the product only while the copy is made. The guard restores it
      // at the end of this block, before the loop reads the next operand.
      if (productRuleSkipsReplaced) *original = nullptr;
      copy = CasCopyTree(product);
    }
    copy->flags = 0;
    CasNode** slot = &copy->u.links.first;
    if (index > 0) {
      CasOperandCell* cell = copy->u.links.cells;
      for (std::uint16_t k = 1; k < index; ++k) cell = cell->next;
      slot = &cell->operand;
    }
    CasFreeTree(*slot);
    *slot = d;
    CasNode* term = CasSimplifyProduct(copy);
    if (IsZero(term))
      CasFreeTree(term);
    else
      terms.push_back(term);
    ++index;
  }
  CasFreeTree(product);
  if (terms.empty()) return CasNewZero();
  // A lone term is returned as it is, so a sum node is built only over two or more terms.
  if (terms.size() == 1) return terms[0];
  CasNode* sum = CasNewNodeOver(kOpSum, terms);
  sum->flags = 0;
  return CasSimplifySum(sum);
}

// Uses (u^e)' = u^e·e'·ln(u) + e·u^(e-1)·u' and leaves out a part whose inner derivative is 0. For
// x^3 only the second part remains, x^2·1·3. For 2^x only the first remains, 2^x·1·ln(2).
CasNode* PowerRule(CasNode* power, const CasNode* v) {
  if (power->count != 2) CasRaiseError(kCasErrInternal);
  const CasNode* u = power->u.links.first;
  const CasNode* e = CasSecondOperand(power);
  CasNode* first = nullptr;
  CasNode* de = DerivativeOfCopy(e, v);
  // The logarithm is built only when the exponent moves, so a plain power such as x^3 never brings
  // in ln(x).
  if (!IsZero(de)) {
    CasNode* ln = CasEvalLn(CasNewUnary(kOpLn, CasCopyTree(u)));
    first = CasMakeProduct(CasMakeProduct(CasCopyTree(power), de), ln);
  } else {
    CasFreeTree(de);
  }
  CasNode* du = DerivativeOfCopy(u, v);
  if (IsZero(du)) {
    CasFreeTree(du);
    CasFreeTree(power);
    return first != nullptr ? first : CasNewZero();
  }
  // e points at the operand that the next lines consume and lower by one, so the original exponent
  // is copied first: x^3 becomes x^2 while the factor stays 3.
  CasNode* exponent = CasCopyTree(e);
  CasOperandCell* cell = power->u.links.cells;
  cell->operand = CasMakeSum(cell->operand, CasNewMinusOne());
  power->flags = 0;
  CasNode* second = CasMakeProduct(CasMakeProduct(CasSimplifyPower(power), du), exponent);
  return first != nullptr ? CasMakeSum(first, second) : second;
}

}  // namespace

// The switch is thread-local, so it changes the rules for the calling thread alone.
void CasSetProductRuleSkipsReplacedFactor(bool on) { productRuleSkipsReplaced = on; }

CasNode* CasNewHeldDerivative(const CasNode* tree, const CasNode* variable) {
  CasNode* held = CasNewBinary(kOpDiff, CasCopyTree(tree), CasCopyTree(variable));
  held->flags |= kCasFlagFinal;
  return held;
}

CasNode* CasDerivative(CasNode* tree, const CasNode* variable) {
  if (tree == nullptr || variable == nullptr) CasRaiseError(kCasErrInternal);
  cas::RecursionGuard guard;
  // Equality is tested before the opcode, so a whole subtree can serve as the variable: sin(x)^2
  // with respect to sin(x) reaches the power rule and its base gives 1.
  if (CasTreesEqual(tree, variable)) {
    CasFreeTree(tree);
    return CasNewOne();
  }
  switch (tree->opcode) {
    case kOpInteger:
    case kOpReal:
    case kOpName:
    case kOpString:
    case kOpFraction:
    case kOpComplex:
    case kOpPi:
    case kOpE:
    case kOpInfinity:
    case kOpUndefined:
      return Zero(tree);
    case kOpError:
      return tree;
    case kOpSum:
    case kOpList: {
      // Operands are replaced by their derivatives in place. A list keeps its shape, zeros
      // included, while a sum is simplified afterwards so that its zero terms can drop out.
      CasMapOperandsWithArg(tree, const_cast<CasNode*>(variable), [](CasNode* operand, CasNode* v) {
        return CasDerivative(operand, v);
      });
      if (tree->opcode == kOpList) {
        CasUpdateConstFlag(tree);
        return tree;
      }
      tree->flags = 0;
      return CasSimplifySum(tree);
    }
    case kOpProduct:
      return ProductRule(tree, variable);
    case kOpPower:
      return PowerRule(tree, variable);
    default:
      if (CasIsLeaf(tree) || tree->count == 0) return Zero(tree);
      return ChainRule(tree, variable);
  }
}

namespace {

bool IsRelationOrTruth(const CasNode* x) { return CasIsRelation(x) != 0 || CasIsNoSolutionOrIdentity(x) != 0; }

bool HasOperand(const CasNode* node, int (*pred)(const CasNode*)) {
  for (const CasNode* operand : cas::OperandsOf(node))
    if (pred(operand) != 0) return true;
  return false;
}

int DerivativeIsList(const CasNode* x) { return x->opcode == kOpList ? 1 : 0; }

}  // namespace

// Evaluates in a fixed order: operand checks, lists, order, kinds of operand, point, then the
// differentiation itself. Input errors replace the node and are returned; a wrong node shape is
// raised.
CasNode* CasDiffCore(CasNode* node) {
  if (node == nullptr) CasRaiseError(kCasErrInternal);
  // The default order is written into the node, so the code below can rely on a third operand.
  if (node->opcode == kOpDiff && node->count == 2) CasAppendOperand(node, CasNewOne());
  if (node->opcode != kOpDiff || node->count < 3 || node->count > 4) CasRaiseError(kCasErrInternal);
  if (CasCheckOperandsStrict(&node) != 0) return node;
  if (HasOperand(node, DerivativeIsList)) return CasThreadOverLists(node, kOpList);
  if (HasOperand(node, CasIsMatrix)) return CasReplaceByError(node, kCasErrArgumentType);

  const CasNode* expression = node->u.links.first;
  const CasNode* variable = CasSecondOperand(node);
  const CasNode* order = CasThirdOperand(node);
  // Order 0 is accepted: the loop below then runs no step and the result is the expression in
  // normal form.
  if (order->opcode != kOpInteger || CasCompareWithZero(order) == kCasSignNegative)
    return CasReplaceByError(node, kCasErrDomain);
  // This test also keeps the order small enough for the conversion to a short further down.
  if (CasCompareIntegerWithByte(order, kMaxOrder) > 0) {
    node->flags |= kCasFlagFinal;
    return node;
  }
  if (IsRelationOrTruth(expression) || IsRelationOrTruth(variable)) return CasReplaceByError(node, kCasErrArgumentType);
  if (variable->opcode != kOpName) return CasDiffByExpression(node);
  const CasNode* point = node->count == 4 ? CasFourthOperand(node) : nullptr;
  if (point != nullptr) {
    if (CasIsRelation(point) != 0) return CasReplaceByError(node, kCasErrArgumentType);
    // A point that contains the variable is refused, as in the derivative of x^2 in x at x + 1.
    if (CasTreeContains(variable, point)) return CasReplaceByError(node, kCasErrDependentValue);
    // The expression must have a value at the point before its derivative
    // is taken there.
    CasNode* value = CasSubstituteEverywhereAndEval(CasHoldRadianAngles(CasCopyTree(expression)), variable, point);
    if (value->opcode == kOpError) return CasReplaceByErrorNode(node, value);
    // With real numbers only, a non-real value at the point is an error, as for ln(x) at -1.
    const bool nonReal = CasComplexAllowed() == 0 && CasContainsNonReal(value) != 0;
    CasFreeTree(value);
    if (nonReal) return CasReplaceByError(node, kCasErrNonReal);
  }

  const int times = BigToShort(order->u.integer);
  CasNode* result = CasCopyTree(expression);
  for (int k = 0; k < times; ++k) {
    CasPollBreak();
    // A step without a rule leaves a diff node, and later steps raise its order: a third
    // derivative goes from diff(g, x) to order 2 and then to order 3.
    result = result->opcode == kOpDiff ? DerivativeOfDerivative(result, variable) : CasDerivative(result, variable);
  }
  {
    // The factors of the derivative's terms meet one another in many gcds.
    CasGcdExpansionScope sharedExpansions;
    result = CasNormalForm(result);
  }
  // In degrees the point's value is settled in its angles once put in.
  // The terms of a higher derivative cancel (x sin x twice at 208.76 loses
  // four digits), so the value shows only the digits its bounds fix.
  if (point != nullptr) {
    result = CasHoldRadianAngles(result);
    if (CasSubstitute(&result, variable, point, 1) != 0)
      result = CasEvaluateKeepingSureDigits(result, CasReevaluateMarked);
  }
  // The expression, variable and point are read through pointers into this node, so it is freed
  // last.
  CasFreeTree(node);
  return result;
}
