// Stand-in for the simplifier of sums, products and powers until it is
// written, kept whole in this one file so that the real simplifier can take
// its place: nested sums and products are flattened, their numbers folded
// into one leading number, zeros (in sums) and ones (in products) dropped,
// the operands sorted in the canonical term order, and a power of two
// numbers computed. A complex literal with a zero imaginary part becomes
// its real part. Nothing else is rewritten: like terms are not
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

}  // namespace

CasNode* CasSimplifySum(CasNode* sum) {
  if (sum == nullptr || sum->opcode != kOpSum) CasRaiseError(kCasErrInternal);
  return Fold(sum, CasNumberAdd, false);
}

CasNode* CasSimplifyProduct(CasNode* product) {
  if (product == nullptr || product->opcode != kOpProduct) CasRaiseError(kCasErrInternal);
  return Fold(product, CasNumberMul, true);
}

CasNode* CasSimplifyPower(CasNode* power) {
  if (power == nullptr || power->opcode != kOpPower || power->count != 2) CasRaiseError(kCasErrInternal);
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

namespace {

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
