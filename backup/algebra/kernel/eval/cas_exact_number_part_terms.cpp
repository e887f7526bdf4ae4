#include "backup/algebra/kernel/eval/cas_exact_number_part_terms.h"

#include <vector>

#include "backup/algebra/functions/numeric/cas_numeric_const.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

namespace {

// An exact constant beyond this many nodes costs more to carry than the
// steps it mends.
constexpr int kMostConstantNodes = 4000;

bool IsNumberPart(const CasNode* node) {
  return node->opcode == kOpInt || node->opcode == kOpIntg || node->opcode == kOpFrac;
}

// Numbers, names, pi and e under the operations of rational arithmetic,
// the number-part functions, the elementary functions and inner signs and
// seqs: what an exact evaluation works out without rounding a number part.
bool IsExactlyWorkable(const CasNode* node, int depth = 0) {
  if (node == nullptr || depth > 40) return false;
  switch (node->opcode) {
    case kOpInteger:
    case kOpFraction:
    case kOpReal:
    case kOpName:
    case kOpPi:
    case kOpE:
      return true;
    case kOpFactorial:
    case kOpSqrt:
    case kOpAbs:
    case kOpExp:
    case kOpLn:
    case kOpLog:
    case kOpSin:
    case kOpCos:
    case kOpTan:
    case kOpMax:
    case kOpMin:
    case kOpSumSign:
    case kOpProductSign:
    case kOpSeq:
    case kOpProtect:
    case kOpUnprotect:
    case kOpSum:
    case kOpProduct:
    case kOpPower:
    case kOpNegate:
    case kOpDivide:
    case kOpInt:
    case kOpIntg:
    case kOpFrac:
    case kOpMod:
    case kOpPiecewise:
    case kOpEqual:
    case kOpLess:
    case kOpGreater:
    case kOpLessEqual:
    case kOpGreaterEqual:
    case kOpNotEqual:
    case kOpAnd:
    case kOpOr:
    case kOpNot:
    case kOpXor:
      break;
    default:
      return false;
  }
  if (node->count == 0) return false;
  for (const CasNode* operand : cas::OperandsOf(node))
    if (!IsExactlyWorkable(operand, depth + 1)) return false;
  return true;
}

bool BindsIndex(const CasNode* node) {
  return (node->opcode == kOpSumSign || node->opcode == kOpProductSign || node->opcode == kOpSeq) && node->count >= 2 &&
         CasSecondOperand(node)->opcode == kOpName;
}

// A number-part function whose argument holds an index (the node's own or
// that of a sign or seq around it inside the term); with names set, a mod
// or a piecewise holding one too.
bool TakesNumberPartOfIndex(const CasNode* node, std::vector<const CasNode*>* indices, bool names = false) {
  if (node == nullptr || CasIsLeaf(node)) return false;
  const bool piece = IsNumberPart(node) || (names && (node->opcode == kOpMod || node->opcode == kOpPiecewise));
  if (piece && node->count >= 1)
    for (const CasNode* index : *indices)
      if (CasTreeContains(index, node) != 0) return true;
  const bool binds = BindsIndex(node);
  if (binds) indices->push_back(CasSecondOperand(node));
  bool takes = false;
  for (const CasNode* operand : cas::OperandsOf(node))
    if (TakesNumberPartOfIndex(operand, indices, names)) {
      takes = true;
      break;
    }
  if (binds) indices->pop_back();
  return takes;
}

// A name other than the index: a stored value, read as a 13-digit real in
// a decimal command (a mod of k+j-3 of a stored 7 left the sum standing).
bool HoldsOtherName(const CasNode* node, const CasNode* index) {
  if (node == nullptr) return false;
  if (node->opcode == kOpName) return CasTreesEqual(node, index) == 0;
  if (CasIsLeaf(node)) return false;
  for (const CasNode* operand : cas::OperandsOf(node))
    if (HoldsOtherName(operand, index)) return true;
  return false;
}

bool IsExactNumber(const CasNode* node) {
  return node != nullptr && (node->opcode == kOpInteger || node->opcode == kOpFraction);
}

// A constant of pi, e, roots and functions of numbers, nothing left of a
// number part, sign or choice: the command approximates it once.
bool IsExactConstant(const CasNode* node) {
  if (node == nullptr || CasIsNumericConstant(node) == 0 || CasCountNodes(node) > kMostConstantNodes) return false;
  return CasTreeAnyNode(node, [](const CasNode* n) {
           return IsNumberPart(n) || n->opcode == kOpMod || n->opcode == kOpPiecewise ||
                          n->opcode == kOpSumSign || n->opcode == kOpProductSign || n->opcode == kOpSeq
                      ? 1
                      : 0;
         }) == 0;
}

bool IsExactValue(const CasNode* node) {
  if (IsExactNumber(node) || IsExactConstant(node)) return true;
  if (node == nullptr || node->opcode != kOpList) return false;
  for (const CasNode* element : cas::OperandsOf(node))
    if (!IsExactNumber(element) && !IsExactConstant(element)) return false;
  return true;
}

}  // namespace

namespace cas {

CasNode* EvaluateExactNumberPartTerms(CasNode* node) {
  if (node == nullptr || CasDecimalCommand() == 0 || CasIsAssistMode() != 0) return nullptr;
  const bool sign = (node->opcode == kOpSumSign || node->opcode == kOpProductSign) && node->count == 4;
  const bool seq = node->opcode == kOpSeq && (node->count == 4 || node->count == 5);
  if (!sign && !seq) return nullptr;
  const CasNode* index = CasSecondOperand(node);
  // The term as typed, under the index's protection.
  const CasNode* term = node->u.links.first;
  while (term->opcode == kOpProtect && term->count >= 1) term = term->u.links.first;
  if (index == nullptr || index->opcode != kOpName) return nullptr;
  std::vector<const CasNode*> indices{index};
  if (!TakesNumberPartOfIndex(term, &indices) &&
      !(HoldsOtherName(term, index) && TakesNumberPartOfIndex(term, &indices, true)))
    return nullptr;
  bool first = true;
  for (const CasNode* operand : cas::OperandsOf(node)) {
    if (!IsExactlyWorkable(first ? term : operand)) return nullptr;
    first = false;
  }
  CasNode* exact = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] {
    const cas::ExactCommandScope scope;
    exact = CasEvaluate(CasRealsToRationals(CasCopyTree(node)));
  });
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code != kCasOk) return nullptr;
  if (!IsExactValue(exact)) {
    CasFreeTree(exact);
    return nullptr;
  }
  CasFreeTree(node);
  return exact;
}

}  // namespace cas
