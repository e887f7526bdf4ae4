// Stand-in for the simplifier of sums, products and powers until it is
// written, kept whole in this one file so that the real simplifier can take
// its place: nested sums and products are flattened, their numbers folded
// into one leading number, zeros (in sums) and ones (in products) dropped,
// the operands sorted in the canonical term order, and a power of two
// numbers computed. Negation, subtraction, division and square roots are
// rewritten into those forms; a complex literal with a zero imaginary part
// becomes its real part. Nothing else is rewritten: like terms are not
// combined.

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/numbers/cas_power.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/cas_arith_rewrites.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_flatten.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"
#include "backup/algebra/simplify/guards/cas_threading.h"
#include "backup/algebra/simplify/relations/cas_relation_arith.h"
#include "backup/algebra/simplify/relations/cas_relation_handlers.h"
#include "backup/algebra/simplify/relations/cas_sign_helpers.h"

#include <algorithm>
#include <vector>

namespace {

bool IsNumber(const CasNode* x) {
  return x->opcode == kOpInteger || x->opcode == kOpReal || x->opcode == kOpFraction || x->opcode == kOpComplex;
}

bool IsIntegerValue(const CasNode* x, int value) {
  if (x->opcode != kOpInteger) return false;
  const BigInt* v = x->u.integer;
  const bool negative = BigIsNegative(v);
  const int magnitude = value < 0 ? -value : value;
  return BigLength(v) == 1 && BigMagnitude(v)[0] == magnitude && (negative == (value < 0));
}

bool IsZero(const CasNode* x) {
  return IsIntegerValue(x, 0) || (x->opcode == kOpReal && CasRealIsZero(x->u.real));
}

// The operands of node, spliced with those of operands of the same opcode;
// the node and the spliced shells are freed.
void Flatten(CasNode* node, std::vector<CasNode*>& out) {
  cas::RecursionGuard guard;
  const std::uint8_t opcode = node->opcode;
  std::vector<CasNode*> operands;
  if (node->u.links.first != nullptr) operands.push_back(node->u.links.first);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr;) {
    CasOperandCell* next = cell->next;
    operands.push_back(cell->operand);
    CasFree(cell);
    cell = next;
  }
  CasFree(node);
  for (CasNode* operand : operands) {
    if (operand->opcode == opcode && !CasIsLeaf(operand))
      Flatten(operand, out);
    else
      out.push_back(operand);
  }
}

CasNode* Build(std::uint8_t opcode, const std::vector<CasNode*>& operands) {
  CasNode* node = CasNewNode(opcode, static_cast<std::uint16_t>(operands.size()));
  node->u.links.first = operands[0];
  CasOperandCell** tail = &node->u.links.cells;
  for (std::size_t i = 1; i < operands.size(); ++i) {
    auto* cell = static_cast<CasOperandCell*>(CasAlloc(sizeof(CasOperandCell)));
    cell->operand = operands[i];
    cell->next = nullptr;
    *tail = cell;
    tail = &cell->next;
  }
  CasUpdateConstFlag(node);
  return node;
}

template <class Combine>
CasNode* Fold(CasNode* node, Combine combine, bool isProduct) {
  std::vector<CasNode*> operands;
  Flatten(node, operands);
  CasNode* number = nullptr;
  std::vector<CasNode*> rest;
  for (std::size_t i = 0; i < operands.size(); ++i) {
    CasNode* operand = operands[i];
    if (operand->opcode == kOpError) {
      // The numbers before it were consumed into the running number: free
      // that, not them again.
      if (number != nullptr) CasFreeTree(number);
      for (CasNode* other : rest) CasFreeTree(other);
      for (std::size_t j = i + 1; j < operands.size(); ++j) CasFreeTree(operands[j]);
      return operand;
    }
    if (IsNumber(operand))
      number = number == nullptr ? operand : combine(number, operand);
    else
      rest.push_back(operand);
  }
  if (number != nullptr && number->opcode == kOpError) {
    for (CasNode* other : rest) CasFreeTree(other);
    return number;
  }
  if (isProduct && number != nullptr && IsIntegerValue(number, 0) && !rest.empty()) {
    for (CasNode* other : rest) CasFreeTree(other);
    return number;
  }
  const bool neutral = number != nullptr && (isProduct ? IsIntegerValue(number, 1) : IsIntegerValue(number, 0));
  if (neutral && !rest.empty()) {
    CasFreeTree(number);
    number = nullptr;
  }
  if (number != nullptr) rest.insert(rest.begin(), number);
  if (rest.empty()) return isProduct ? CasNewOne() : CasNewZero();
  if (rest.size() == 1) return rest[0];
  CasNode* folded = Build(isProduct ? kOpProduct : kOpSum, rest);
  // Matrix products do not commute: their factors keep the order given.
  if (isProduct && std::any_of(rest.begin(), rest.end(), [](const CasNode* x) { return x->opcode == kOpMatrix; }))
    return folded;
  return CasSortOperands(folded, 1, CasCompareTerms);
}

// The guards and threading every sum, product and power passes before its
// own work: wrong kinds and error operands, lists, matrices and relations.
// Null when the node is left to the fold.
CasNode* RouteSum(CasNode* node) {
  if (CasCheckOperands(&node)) return node;
  if (CasHasOperandOpcode(node, kOpList)) return CasThreadNary(node, kOpList);
  if (CasHasOperandOpcode(node, kOpMatrix)) return CasThreadNaryOverMatrices(node, kOpMatrix);
  if (CasHasOperandOpcode(node, kOpNotEqual)) return CasSumWithNotEqual(node);
  if (CasFirstInequalityOperand(node) != 0) return CasSumWithInequality(node);
  if (CasHasOperandOpcode(node, kOpEqual)) {
    CasNode* result = CasThreadNary(node, kOpEqual);
    return result->opcode == kOpEqual ? CasEvalEquation(result) : result;
  }
  if (CasHasOperandOpcode(node, kOpUndefined)) {
    CasFreeTree(node);
    return CasNewNode(kOpUndefined, 0);
  }
  return nullptr;
}

CasNode* RouteProduct(CasNode* node) {
  if (CasCheckOperands(&node)) return node;
  const bool list = CasHasOperandOpcode(node, kOpList) != 0;
  const bool matrix = CasHasOperandOpcode(node, kOpMatrix) != 0;
  if (list && matrix) return CasReplaceByError(node, kCasErrArgumentType);
  if (list) return CasThreadNary(node, kOpList);
  if (matrix) return CasThreadNaryOverMatrices(node, kOpMatrix);
  if (CasHasOperandOpcode(node, kOpNotEqual)) return CasProductWithNotEqual(node);
  if (CasFirstInequalityOperand(node) != 0) return CasProductWithInequality(node);
  if (CasHasOperandOpcode(node, kOpEqual)) {
    bool marked = false;
    auto clear = [&](CasNode* operand) {
      if (operand->opcode == kOpEqual && (operand->flags & kCasFlagKeepShape) != 0) {
        operand->flags &= static_cast<std::uint8_t>(~kCasFlagKeepShape);
        marked = true;
      }
    };
    clear(node->u.links.first);
    for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next) clear(cell->operand);
    CasNode* result = CasThreadNary(node, kOpEqual);
    return result->opcode == kOpEqual && !marked ? CasEvalEquation(result) : result;
  }
  return nullptr;
}

CasNode* RoutePower(CasNode* node) {
  if (CasCheckOperands(&node)) return node;
  const bool list = CasHasOperandOpcode(node, kOpList) != 0;
  const bool matrix = CasHasOperandOpcode(node, kOpMatrix) != 0;
  if (list && matrix) return CasReplaceByError(node, kCasErrArgumentType);
  if (list) return CasThreadNary(node, kOpList);
  if (matrix) return CasThreadNaryOverMatrices(node, kOpMatrix);
  const CasNode* exponent = node->u.links.cells->operand;
  if (exponent->opcode == kOpNotEqual || CasIsInequalityOp(exponent->opcode))
    return CasReplaceByError(node, kCasErrArgumentType);
  if (node->u.links.first->opcode == kOpNotEqual) return CasPowerOfNotEqual(node);
  if (CasIsInequalityOp(node->u.links.first->opcode)) return CasPowerOfInequality(node);
  if (CasCheckBinaryArgsEq(&node)) return node->opcode == kOpEqual ? CasEvalEquation(node) : node;
  return nullptr;
}

}  // namespace

CasNode* CasSimplifySum(CasNode* sum) {
  if (sum == nullptr || sum->opcode != kOpSum) CasRaiseError(kCasErrInternal);
  if (sum->count > 0) {
    sum = CasFlattenSums(sum);
    if (CasNode* routed = RouteSum(sum)) return routed;
  }
  return Fold(sum, CasNumberAdd, false);
}

CasNode* CasSimplifyProduct(CasNode* product) {
  if (product == nullptr || product->opcode != kOpProduct) CasRaiseError(kCasErrInternal);
  if (product->count > 0)
    if (CasNode* routed = RouteProduct(product)) return routed;
  return Fold(product, CasNumberMul, true);
}

CasNode* CasSimplifyPower(CasNode* power) {
  if (power == nullptr || power->opcode != kOpPower || power->count != 2) CasRaiseError(kCasErrInternal);
  if (CasNode* routed = RoutePower(power)) return routed;
  CasNode* base = power->u.links.first;
  CasNode* exponent = power->u.links.cells->operand;
  if (base->opcode == kOpError || exponent->opcode == kOpError) {
    CasNode* error = base->opcode == kOpError ? base : exponent;
    power->u.links.first = nullptr;
    CasFree(power->u.links.cells);
    power->u.links.cells = nullptr;
    CasFree(power);
    CasFreeTree(error == base ? exponent : base);
    return error;
  }
  auto detach = [&] {
    CasFree(power->u.links.cells);
    CasFree(power);
  };
  if (IsIntegerValue(exponent, 1)) {
    detach();
    CasFreeTree(exponent);
    return base;
  }
  if (IsNumber(exponent) && IsZero(exponent) && exponent->opcode == kOpInteger) {
    detach();
    CasFreeTree(base);
    CasFreeTree(exponent);
    return CasNewOne();
  }
  if (IsNumber(base) && IsNumber(exponent)) {
    detach();
    if (IsZero(base) && exponent->opcode != kOpComplex) {
      // 0^y: 0 for y > 0, unsigned infinity for y < 0.
      const bool negative = CasNumberIsNegative(exponent) != 0;
      CasFreeTree(exponent);
      if (!negative) return base;
      CasFreeTree(base);
      return CasNewUnsignedInfinity();
    }
    return CasNumberPower(base, exponent);
  }
  // e or pi to a decimal power is a decimal.
  if ((base->opcode == kOpE || base->opcode == kOpPi) && exponent->opcode == kOpReal) {
    detach();
    const BcdReal value = base->u.links.first->u.real;
    const BcdReal y = exponent->u.real;
    CasFreeTree(base);
    CasFreeTree(exponent);
    return CasRealPowerNode(value, y);
  }
  CasUpdateConstFlag(power);
  return power;
}

CasNode* CasMultiplyExpand(CasNode* a, CasNode* b) {
  cas::RecursionGuard guard;
  CasNode* sum = a->opcode == kOpSum ? a : b->opcode == kOpSum ? b : nullptr;
  if (sum == nullptr) return CasMakeProduct(a, b);
  CasNode* other = sum == a ? b : a;
  std::vector<CasNode*> terms;
  Flatten(sum, terms);
  CasNode* result = nullptr;
  for (std::size_t i = 0; i < terms.size(); ++i) {
    CasNode* factor = i + 1 == terms.size() ? other : CasCopyTree(other);
    CasNode* term = CasMultiplyExpand(factor, terms[i]);
    result = result == nullptr ? term : CasMakeSum(result, term);
  }
  return result;
}

namespace {

// Operand 1 of a one-operand node, and both of a two-operand node; the node
// is freed. 156 for another opcode or count.
CasNode* TakeOnly(CasNode* node, std::uint8_t opcode) {
  if (node == nullptr || node->opcode != opcode || node->count != 1 || node->u.links.first == nullptr)
    CasRaiseError(kCasErrInternal);
  CasNode* operand = node->u.links.first;
  CasFreeOperandCells(node->u.links.cells);
  CasFree(node);
  return operand;
}

void TakeBoth(CasNode* node, std::uint8_t opcode, CasNode** first, CasNode** second) {
  if (node == nullptr || node->opcode != opcode || node->count != 2 || node->u.links.first == nullptr ||
      node->u.links.cells == nullptr || node->u.links.cells->next != nullptr)
    CasRaiseError(kCasErrInternal);
  *first = node->u.links.first;
  *second = node->u.links.cells->operand;
  CasFree(node->u.links.cells);
  CasFree(node);
}

}  // namespace

CasNode* CasEvalNegate(CasNode* node) { return CasMakeProduct(CasNewMinusOne(), TakeOnly(node, kOpNegate)); }

CasNode* CasEvalSubtract(CasNode* node) {
  CasNode* a = nullptr;
  CasNode* b = nullptr;
  TakeBoth(node, kOpSubtract, &a, &b);
  return CasMakeDifference(a, b);
}

CasNode* CasEvalDivide(CasNode* node) {
  if (node != nullptr && node->opcode == kOpDivide && node->count == 2 && node->u.links.cells != nullptr &&
      node->u.links.cells->operand != nullptr && node->u.links.cells->operand->opcode == kOpMatrix)
    return CasReplaceByError(node, kCasErrDimension);
  CasNode* a = nullptr;
  CasNode* b = nullptr;
  TakeBoth(node, kOpDivide, &a, &b);
  return CasMakeQuotient(a, b);
}

CasNode* CasEvalSqrt(CasNode* node) { return CasMakePower(TakeOnly(node, kOpSqrt), CasNewHalf()); }

CasNode* CasEvalComplex(CasNode* node) {
  if (node == nullptr || node->opcode != kOpComplex || node->count != 2 || node->u.links.first == nullptr ||
      node->u.links.cells == nullptr || node->u.links.cells->operand == nullptr)
    CasRaiseError(kCasErrInternal);
  if (!IsZero(node->u.links.cells->operand)) {
    CasUpdateConstFlag(node);
    return node;
  }
  CasNode* re = nullptr;
  CasNode* im = nullptr;
  TakeBoth(node, kOpComplex, &re, &im);
  CasFreeTree(im);
  return re;
}
