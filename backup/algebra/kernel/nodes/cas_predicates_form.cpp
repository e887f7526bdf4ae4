// Predicates on relations, logic and held forms.

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"

// The range test needs the four inequality opcodes to stay consecutive, 71 to 74. Equality and its
// negation, 70 and 174, lie outside it, so CasIsRelation tests them by name.
int CasIsInequalityOp(std::uint8_t opcode) { return opcode >= kOpLess && opcode <= kOpGreaterEqual; }

int CasIsRelation(const CasNode* node) {
  if (node == nullptr) return 0;
  return node->opcode == kOpEqual || node->opcode == kOpNotEqual || CasIsInequalityOp(node->opcode);
}

int CasRelationDirection(const CasNode* node) {
  if (node == nullptr) return 0;
  switch (node->opcode) {
    case kOpLess:
    case kOpLessEqual:
      return -1;
    case kOpGreater:
    case kOpGreaterEqual:
      return 1;
    default:
      return 0;
  }
}

int CasIsNoSolutionOrIdentity(const CasNode* node) {
  return CasErrorNodeHasCode(node, kCasErrNoSolution) || CasErrorNodeHasCode(node, kCasErrIdentity);
}

int CasIsRelationOrTruth(const CasNode* node) { return CasIsRelation(node) || CasIsNoSolutionOrIdentity(node); }

// This range takes in all of 75 to 78; CasIsBinaryLogicalOp names its three opcodes instead
// because 77 lies between them.
int CasIsLogicalOp(std::uint8_t opcode) { return opcode >= kOpAnd && opcode <= kOpXor; }
int CasIsBinaryLogicalOp(std::uint8_t opcode) { return opcode == kOpAnd || opcode == kOpOr || opcode == kOpXor; }

int CasIsRelationListOrLogic(const CasNode* node) {
  if (node == nullptr) return 0;
  return CasIsRelation(node) || node->opcode == kOpList || node->opcode == kOpMatrix || CasIsLogicalOp(node->opcode);
}

// Null answers 1 here, unlike in the other predicates of this file, so a 0 also tells the caller
// that the node exists.
int CasIsHeldForm(const CasNode* node) {
  if (node == nullptr) return 1;
  switch (node->opcode) {
    case kOpDiff:
    case kOpIntegral:
    case kOpLim:
    case kOpTaylor:
    case kOpProductSign:
    case kOpSumSign:
    case kOpTanLine:
    case kOpWith:
    case kOpInert:
    case kOpInertFixed:
    case kOpInertTimes:
    case kOpInertPower:
    case kOpMod:
    case kOpHeavy:
    case kOpNormal:
    case kOpFRound:
    case kOpSRound:
    case kOpCall:
      return 1;
    default:
      return 0;
  }
}

// Looks only below the node; its own opcode is not tested. It recurses by way of
// CasIsOrHasHeldForm, which tests each operand and then comes back here for that operand's own
// operands.
int CasOperandHasHeldForm(const CasNode* node) {
  if (node == nullptr || CasIsLeaf(node)) return 0;
  cas::RecursionGuard guard;
  // The null test matters: a missing first operand passed on would count as a held form, since
  // CasIsHeldForm answers 1 for null.
  if (node->u.links.first != nullptr && CasIsOrHasHeldForm(node->u.links.first)) return 1;
  for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    if (CasIsOrHasHeldForm(cell->operand)) return 1;
  return 0;
}

int CasIsOrHasHeldForm(const CasNode* tree) { return CasIsHeldForm(tree) || CasOperandHasHeldForm(tree); }
