// Finished results: result words in place of the error nodes that stand for
// them, and the checked print through the display form.

#include <cstring>

#include "backup/algebra/kernel/print/cas_display.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_output_buffer.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/print/cas_print.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/simplify/sets/cas_error_search.h"

namespace {

CasNode* Word(CasNode* replaced, std::uint8_t opcode) {
  CasFreeTree(replaced);
  CasNode* word = CasNewNode(opcode, 0);
  word->u.links.first = nullptr;
  word->u.links.cells = nullptr;
  return word;
}

int IsUndefinedWord(const CasNode* node) { return node->opcode == kOpUndefined ? 1 : 0; }

CasNode* NormalizeErrorNode(CasNode* node, CasErrorCode* code) {
  if (node->count == 0) return Word(node, kOpUndefined);
  if (CasErrorCode failure = CasFindRealError(node); failure != kCasOk) {
    *code = failure;
    return node;
  }
  if (CasErrorNodeHasCode(node, kCasErrUndefined)) return Word(node, kOpUndefined);
  const CasErrorCode first = CasFirstErrorCode(node);
  switch (first) {
    case kCasErrNoSolution:
      *code = first;
      return Word(node, kOpNoSolution);
    case kCasErrOverflow:
      *code = first;
      return Word(node, kOpOverflow);
    case kCasErrIdentity:
      *code = first;
      return Word(node, kOpIdentity);
    case kCasErrFalse:
      return Word(node, kOpFalse);
    case kCasErrTrue:
      return Word(node, kOpTrue);
    case kCasErrDone:
      *code = first;
      return Word(node, kOpDone);
    default:
      *code = first;
      return node;
  }
}

CasNode* Normalize(CasNode* tree, CasErrorCode* code);

// The first operand that stands for a code stands for the whole tree.
CasNode* NormalizeOperands(CasNode* tree, CasErrorCode* code) {
  if (tree->count == 0) return tree;
  CasNode** slot = &tree->u.links.first;
  CasOperandCell* cell = tree->u.links.cells;
  for (;;) {
    CasErrorCode operandCode = kCasOk;
    *slot = Normalize(*slot, &operandCode);
    if (operandCode != kCasOk) {
      CasNode* result = CasCopyTree(*slot);
      CasFreeTree(tree);
      *code = operandCode;
      return result;
    }
    if (cell == nullptr) return tree;
    slot = &cell->operand;
    cell = cell->next;
  }
}

CasNode* Normalize(CasNode* tree, CasErrorCode* code) {
  *code = kCasOk;
  if (tree == nullptr || CasIsLeaf(tree)) return tree;
  cas::RecursionGuard guard;
  switch (tree->opcode) {
    case kOpError:
      return NormalizeErrorNode(tree, code);
    case kOpList:
    case kOpMatrix:
    case kOpAnd:
    case kOpOr:
    case kOpNot:
    case kOpXor:
    case kOpMax:
    case kOpMin:
      return NormalizeOperands(tree, code);
    case kOpEqual:
      if (CasTreeAnyNode(tree, CasIsUnsignedInfinity)) return Word(tree, kOpUndefined);
      return NormalizeOperands(tree, code);
    default:
      if (CasTreeAnyNode(tree, IsUndefinedWord) || CasTreeAnyNode(tree, CasIsUnsignedInfinity))
        return Word(tree, kOpUndefined);
      return NormalizeOperands(tree, code);
  }
}

char* ErrorTextEnd(char* buffer, CasErrorCode code) {
  CasErrorText(buffer, code);
  CasSetOutputCount(0);
  return buffer + std::strlen(buffer);
}

}  // namespace

CasNode* CasNormalizeResult(CasNode* tree, CasErrorCode* code) {
  CasErrorCode ignored = kCasOk;
  return Normalize(tree, code != nullptr ? code : &ignored);
}

char* CasPrintResult(CasNode** slot, char* buffer, int full) {
  if (slot == nullptr || *slot == nullptr || buffer == nullptr) CasRaiseError(kCasErrInternal);
  if ((*slot)->opcode == kOpError) return ErrorTextEnd(buffer, CasFirstErrorCode(*slot));
  return CasPrintChecked(slot, buffer, full);
}

char* CasPrintChecked(CasNode** slot, char* buffer, int full) {
  if (slot == nullptr || *slot == nullptr || buffer == nullptr) CasRaiseError(kCasErrInternal);
  if (!CasComplexAllowed() && CasContainsNonReal(*slot)) {
    *slot = CasReplaceByError(*slot, kCasErrNonReal);
    return ErrorTextEnd(buffer, CasFirstErrorCode(*slot));
  }
  *slot = CasDisplayForm(*slot, full);
  const std::size_t expected = CasPrintLength(*slot);
  char* end = CasPrintToBuffer(*slot, buffer);
  if (static_cast<std::size_t>(end - buffer) != expected) CasRaiseErrorText("$ Length Mismatch");
  return end;
}
