#include "backup/algebra/simplify/guards/cas_arg_guards.h"

#include <array>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/guards/cas_threading.h"
#include "backup/algebra/simplify/matrix/cas_matrix_arith.h"

namespace {

bool IsErrorNode(const CasNode* node) { return node != nullptr && node->opcode == kOpError; }

bool IsTruthErrorNode(const CasNode* node) {
  return CasErrorNodeHasCode(node, kCasErrTrue) || CasErrorNodeHasCode(node, kCasErrFalse);
}

// A leaf is neither a logic operator nor a truth value, so the walks below
// pass over leaf operands without entering them (most operands are leaves).
static_assert(!CasIsLeafOpcode(kOpAnd) && !CasIsLeafOpcode(kOpOr) && !CasIsLeafOpcode(kOpNot) &&
              !CasIsLeafOpcode(kOpXor) && !CasIsLeafOpcode(kOpTrue) && !CasIsLeafOpcode(kOpFalse) &&
              !CasIsLeafOpcode(kOpCall) && !CasIsLeafOpcode(kOpError));

bool GuardWalkEnters(const CasNode* operand) { return operand != nullptr && !CasIsLeaf(operand); }

// CasTreeAnyNode with the logical-operator test written out (calls are not
// entered, nor the condition of a piecewise, where logic belongs): this
// walk runs over the operands of most calls.
bool HasLogic(const CasNode* tree) {
  if (tree == nullptr) return false;
  if (CasIsLogicalOp(tree->opcode)) return true;
  if (CasIsLeaf(tree) || tree->opcode == kOpCall) return false;
  cas::RecursionGuard guard;
  if (tree->opcode != kOpPiecewise && GuardWalkEnters(tree->u.links.first) && HasLogic(tree->u.links.first))
    return true;
  for (const CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    if (GuardWalkEnters(cell->operand) && HasLogic(cell->operand)) return true;
  return false;
}

// Operand 1 of a one-operand guard's node; 156 when there is none.
CasNode* ArgumentOf(CasNode** slot) {
  if (slot == nullptr || *slot == nullptr || CasIsLeaf(*slot) || (*slot)->u.links.first == nullptr)
    CasRaiseError(kCasErrInternal);
  return (*slot)->u.links.first;
}

int Replace(CasNode** slot, CasErrorCode code) {
  *slot = CasReplaceByError(*slot, code);
  return 1;
}

int ReplaceFresh(CasNode** slot, CasErrorCode code) {
  CasFreeTree(*slot);
  *slot = CasNewErrorNode(code);
  return 1;
}

bool AnyDirectOperand(const CasNode* node, bool (*test)(const CasNode*)) {
  if (node == nullptr || CasIsLeaf(node) || node->u.links.first == nullptr) return false;
  if (test(node->u.links.first)) return true;
  for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    if (test(cell->operand)) return true;
  return false;
}

bool IsString(const CasNode* node) { return node->opcode == kOpString; }
bool IsList(const CasNode* node) { return node->opcode == kOpList; }
bool IsMatrix(const CasNode* node) { return node->opcode == kOpMatrix; }
bool IsErrorOperand(const CasNode* node) { return node->opcode == kOpError; }
bool IsEquation(const CasNode* node) { return node->opcode == kOpEqual; }
bool IsRelationOrTruth(const CasNode* node) { return CasIsRelationOrTruth(node) != 0; }

void CopyConstantFlag(CasNode* node, const CasNode* from) {
  node->flags = static_cast<std::uint8_t>((node->flags & ~kCasFlagConstant) | (from->flags & kCasFlagConstant));
}

// Threads the call over a list or matrix argument (1); otherwise the call
// keeps its argument's constant flag and goes on (0).
int ThreadOrKeep(CasNode** slot, const CasNode* x) {
  if (x->opcode == kOpList) {
    *slot = CasThreadOverOperands(*slot);
    return 1;
  }
  if (x->opcode == kOpMatrix) {
    *slot = CasMapOverMatrix(*slot);
    return 1;
  }
  CopyConstantFlag(*slot, x);
  return 0;
}

}  // namespace

int CasHasTruthValue(const CasNode* tree) {
  if (tree == nullptr) return 0;
  if (tree->opcode == kOpTrue || tree->opcode == kOpFalse) return 1;
  if (CasIsLeaf(tree) || tree->u.links.first == nullptr) return 0;
  if (tree->opcode == kOpError && IsTruthErrorNode(tree)) return 1;
  cas::RecursionGuard guard;
  // Read in place: this walk runs over every operand tree of most calls.
  if (GuardWalkEnters(tree->u.links.first) && CasHasTruthValue(tree->u.links.first)) return 1;
  for (const CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    if (GuardWalkEnters(cell->operand) && CasHasTruthValue(cell->operand)) return 1;
  return 0;
}

namespace {

// What the combined walk below does at a node, by opcode: one table read
// in place of a row of opcode tests at every node of every operand tree.
enum GuardNodeKind : std::uint8_t {
  kGuardInner,  // walked into
  kGuardLeaf,   // nothing below, neither logic nor truth
  kGuardFound,  // a logical operator, TRUE or FALSE
  kGuardCall,   // entered for truth values only
  kGuardError,  // a truth value when it carries 246 or 247
};

constexpr std::array<std::uint8_t, 256> kGuardNodeKinds = [] {
  std::array<std::uint8_t, 256> kinds{};
  for (unsigned op = 0; op < kinds.size(); ++op) {
    if (CasIsLeafOpcode(op))
      kinds[op] = kGuardLeaf;
    else if ((op >= kOpAnd && op <= kOpXor) || op == kOpTrue || op == kOpFalse)
      kinds[op] = kGuardFound;
    else if (op == kOpCall)
      kinds[op] = kGuardCall;
    else if (op == kOpError)
      kinds[op] = kGuardError;
    else
      kinds[op] = kGuardInner;
  }
  return kinds;
}();

bool HasLogicOrTruthValueBelow(const CasNode* tree);

// Whether the operand is or holds logic or a truth value; leaves and found
// nodes are answered without a call.
inline bool GuardOperandHits(const CasNode* operand) {
  if (operand == nullptr) return false;
  switch (kGuardNodeKinds[operand->opcode]) {
    case kGuardLeaf:
      return false;
    case kGuardFound:
      return true;
    default:
      return HasLogicOrTruthValueBelow(operand);
  }
}

// An inner node that is neither a logical operator nor a truth value.
bool HasLogicOrTruthValueBelow(const CasNode* tree) {
  // A call (entered for truth values only) and a node without operands
  // are where the two walks part: each on its own.
  const std::uint8_t kind = kGuardNodeKinds[tree->opcode];
  if (kind == kGuardCall || tree->u.links.first == nullptr) return HasLogic(tree) || CasHasTruthValue(tree) != 0;
  if (kind == kGuardError && IsTruthErrorNode(tree)) return true;
  cas::RecursionGuard guard;
  // A piecewise's condition is where logic belongs: one joining relations
  // with and or or, waiting in a sign's term for the index, is a value.
  if (tree->opcode != kOpPiecewise && GuardOperandHits(tree->u.links.first)) return true;
  for (const CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    if (GuardOperandHits(cell->operand)) return true;
  return false;
}

}  // namespace

bool CasHasLogicOrTruthValue(const CasNode* tree) { return GuardOperandHits(tree); }

int CasCheckOperands(CasNode** slot) {
  if (slot == nullptr || *slot == nullptr) CasRaiseError(kCasErrInternal);
  CasNode* node = *slot;
  if (!CasIsLeaf(node) && AnyDirectOperand(node, IsString)) return Replace(slot, kCasErrArgumentType);
  if (GuardOperandHits(node)) return Replace(slot, kCasErrSyntax);
  return CasCollapseErrors(slot);
}

void CasRejectNoSolutionIdentity(CasNode** slot) {
  if (slot == nullptr) CasRaiseError(kCasErrInternal);
  if (CasIsNoSolutionOrIdentity(*slot)) ReplaceFresh(slot, kCasErrArgumentType);
}

int CasCheckOperandsStrict(CasNode** slot) {
  if (!CasCheckOperands(slot)) return 0;
  CasRejectNoSolutionIdentity(slot);
  return 1;
}

int CasCollapseErrorsStrict(CasNode** slot) {
  if (!CasCollapseErrors(slot)) return 0;
  CasRejectNoSolutionIdentity(slot);
  return 1;
}

int CasFreezeIfOperandInert(CasNode** slot) {
  if (slot == nullptr || *slot == nullptr) CasRaiseError(kCasErrInternal);
  if (!CasOperandHasHeldForm(*slot)) return 0;
  (*slot)->flags |= kCasFlagFinal;
  return 1;
}

int CasCheckUnaryArg(CasNode** slot) {
  CasNode* x = ArgumentOf(slot);
  if (x->opcode == kOpString) return Replace(slot, kCasErrSyntax);
  if (CasHasTruthValue(*slot)) return Replace(slot, kCasErrSyntax);
  // A stored Undefined reads back as the Undefined leaf: like the error
  // node it stands for, it is the function's value (abs(u)*0 came out 0).
  if (IsErrorNode(x) || x->opcode == kOpUndefined) {
    *slot = CasUnwrap(*slot);
    return 1;
  }
  if (CasIsLogicalOp(x->opcode)) return Replace(slot, kCasErrSyntax);
  return ThreadOrKeep(slot, x);
}

int CasCheckUnaryArgEq(CasNode** slot) {
  if (CasCheckUnaryArg(slot)) return 1;
  const CasNode* x = ArgumentOf(slot);
  if (x->opcode == kOpEqual) {
    *slot = CasThreadOverOperands(*slot);
    return 1;
  }
  if (CasIsRelation(x)) return ReplaceFresh(slot, kCasErrArgumentType);
  return 0;
}

int CasCheckUnaryArgEqNe(CasNode** slot) {
  if (CasCheckUnaryArg(slot)) return 1;
  const CasNode* x = ArgumentOf(slot);
  if (x->opcode == kOpEqual || x->opcode == kOpNotEqual) {
    *slot = CasThreadOverOperands(*slot);
    return 1;
  }
  if (CasIsRelation(x)) return ReplaceFresh(slot, kCasErrArgumentType);
  return 0;
}

namespace {

bool UnwrapInverse(CasNode** slot, std::uint8_t op) {
  const CasNode* x = ArgumentOf(slot);
  if (x->opcode != op || CasIsLeaf(x) || x->u.links.first == nullptr) return false;
  *slot = CasUnwrap(CasUnwrap(*slot));
  return true;
}

}  // namespace

int CasCheckUnaryArgInverse(CasNode** slot, std::uint8_t op) {
  if (UnwrapInverse(slot, op)) return 1;
  return CasCheckUnaryArgEq(slot);
}

int CasCheckUnaryArgInverseEqNe(CasNode** slot, std::uint8_t op) {
  if (UnwrapInverse(slot, op)) return 1;
  return CasCheckUnaryArgEqNe(slot);
}

int CasCheckUnaryArgNoRel(CasNode** slot) {
  if (CasCheckUnaryArg(slot)) return 1;
  if (CasIsRelationOrTruth(ArgumentOf(slot))) return ReplaceFresh(slot, kCasErrArgumentType);
  return 0;
}

int CasCheckUnaryArgRel(CasNode** slot) {
  if (CasCheckUnaryArg(slot)) return 1;
  if (CasIsRelation(ArgumentOf(slot))) {
    *slot = CasThreadOverOperands(*slot);
    return 1;
  }
  return 0;
}

int CasCheckUnaryArgSide(CasNode** slot) {
  CasNode* x = ArgumentOf(slot);
  if (x->opcode == kOpString) return Replace(slot, kCasErrSyntax);
  if (CasHasTruthValue(*slot)) return Replace(slot, kCasErrArgumentType);
  if (IsErrorNode(x)) {
    *slot = CasUnwrap(*slot);
    return 1;
  }
  if (x->opcode == kOpNot) return Replace(slot, kCasErrArgumentType);
  return ThreadOrKeep(slot, x);
}

int CasCheckExpandArg(CasNode** slot) {
  CasNode* x = ArgumentOf(slot);
  if (x->opcode == kOpString) return Replace(slot, kCasErrSyntax);
  if (IsErrorNode(x)) {
    *slot = CasUnwrap(*slot);
    return 1;
  }
  if (ThreadOrKeep(slot, x)) return 1;
  if (CasIsRelation(x)) {
    *slot = CasThreadOverOperands(*slot);
    return 1;
  }
  return 0;
}

int CasCheckBinaryArgs(CasNode** slot) {
  if (slot == nullptr || *slot == nullptr || CasIsLeaf(*slot)) CasRaiseError(kCasErrInternal);
  if (AnyDirectOperand(*slot, IsRelationOrTruth)) return ReplaceFresh(slot, kCasErrArgumentType);
  return CasCheckBinaryOperands(slot);
}

int CasCheckBinaryArgsEq(CasNode** slot) {
  if (slot == nullptr || *slot == nullptr || CasIsLeaf(*slot)) CasRaiseError(kCasErrInternal);
  if ((*slot)->count == 2 && AnyDirectOperand(*slot, IsEquation)) {
    *slot = CasThreadPairwise(*slot, kOpEqual);
    return 1;
  }
  return CasCheckBinaryOperands(slot);
}

int CasCheckBinaryOperands(CasNode** slot) {
  if (slot == nullptr || *slot == nullptr || CasIsLeaf(*slot) || (*slot)->count != 2) CasRaiseError(kCasErrInternal);
  CasNode* node = *slot;
  if (AnyDirectOperand(node, IsString) || HasLogic(node) || CasHasTruthValue(node)) return Replace(slot, kCasErrSyntax);
  if (AnyDirectOperand(node, IsErrorOperand)) return CasCollapseErrors(slot);
  if (AnyDirectOperand(node, IsList)) {
    *slot = CasThreadPairwise(node, kOpList);
    return 1;
  }
  if (AnyDirectOperand(node, IsMatrix)) {
    *slot = CasMatrixArithmetic(node, kOpMatrix);
    return 1;
  }
  return 0;
}
