/*
 * Recognises and makes the truth values that formulas carry, either as leaves or as codes inside
 * error nodes. The predicates build on each other, from single values up to the test that tells
 * real errors from truth values. The makers replace a whole tree by a fresh error node.
 */
#include "backup/algebra/simplify/logic/cas_truth_values.h"

#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"

namespace {

bool TruthIsErrorNode(const CasNode* tree) { return tree != nullptr && tree->opcode == kOpError; }

// Puts the code together from the two lowest bytes, low byte first: 44 and 1 give 300. A leaf that
// is no integer yields kCasOk.
CasErrorCode CodeOf(const CasNode* leaf) {
  if (leaf == nullptr || leaf->opcode != kOpInteger || leaf->u.integer == nullptr) return kCasOk;
  const std::uint8_t* magnitude = BigMagnitude(leaf->u.integer);
  CasErrorCode code = magnitude[0];
  if (BigLength(leaf->u.integer) > 1) code = static_cast<CasErrorCode>(code | (magnitude[1] << 8));
  return code;
}

}  // namespace

bool CasIsTrueValue(const CasNode* tree) {
  return tree != nullptr && (tree->opcode == kOpTrue || CasErrorNodeHasCode(tree, kCasErrTrue) != 0);
}

bool CasIsFalseValue(const CasNode* tree) {
  return tree != nullptr && (tree->opcode == kOpFalse || CasErrorNodeHasCode(tree, kCasErrFalse) != 0);
}

bool CasIsUndefinedValue(const CasNode* tree) { return CasErrorNodeHasCode(tree, kCasErrUndefined) != 0; }

bool CasIsUndefinedForm(const CasNode* tree) {
  return tree != nullptr && (tree->opcode == kOpUndefined || CasIsUndefinedValue(tree) || CasIsUnsignedInfinity(tree) != 0);
}

// Narrower than CasIsUndefinedForm: the undefined leaf and the unsigned infinity are not truth
// values here.
bool CasIsTruthValue(const CasNode* tree) {
  return CasIsTrueValue(tree) || CasIsFalseValue(tree) || CasIsUndefinedValue(tree);
}

bool CasIsRealErrorNode(const CasNode* tree) {
  if (!TruthIsErrorNode(tree)) return false;
  for (const CasNode* leaf : cas::OperandsOf(tree)) {
    // One foreign code among the operands is enough, even beside a truth code.
    const CasErrorCode code = CodeOf(leaf);
    if (code != kCasErrTrue && code != kCasErrFalse && code != kCasErrUndefined) return true;
  }
  return false;
}

CasNode* CasTruthFrom(CasNode* tree, CasErrorCode code) {
  // The tree is gone after this, so callers must keep no pointer into it.
  CasFreeTree(tree);
  return CasNewErrorNode(code);
}

CasNode* CasTrueFrom(CasNode* tree) { return CasTruthFrom(tree, kCasErrTrue); }
CasNode* CasFalseFrom(CasNode* tree) { return CasTruthFrom(tree, kCasErrFalse); }
