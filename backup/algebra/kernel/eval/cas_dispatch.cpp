// The dispatcher: one node, operands already evaluated, to its handler.

#include "backup/algebra/kernel/eval/cas_dispatch_table.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"

namespace {

void ClearConstant(CasNode* node) {
  if (node != nullptr) node->flags &= static_cast<std::uint8_t>(~kCasFlagConstant);
}

}  // namespace

CasNode* CasDispatch(CasNode* node) {
  if (node == nullptr || node->opcode == kOpNone) return node;
  // The mark is cleared before the final and error exits, so a node returned unchanged is not
  // taken for marked on the next re-evaluation walk.
  node->flags &= static_cast<std::uint8_t>(~kCasFlagReevaluate);
  if ((node->flags & kCasFlagFinal) != 0 || node->opcode == kOpError) return node;
  CasPollBreak();
  cas::RecursionGuard guard;

  switch (node->opcode) {
    case kOpName:
      if (CasIsAssistMode()) return node;
      break;
    case kOpInert:
    case kOpInertFixed:
    case kOpInertTimes:
      CasUpdateConstFlag(node);
      return node;
    case kOpHeavy:
      return CasUnwrap(node);
    case kOpList:
    case kOpDerivative1:
    case kOpDerivative2:
    case kOpDerivative3:
      // These kinds return before the table lookup, so a handler registered for one would not be
      // called from here.
      ClearConstant(node);
      return node;
    default:
      break;
  }

  const cas::HandlerEntry& entry = cas::HandlerFor(node->opcode);
  // An entry with only a missingName passes this test, so CallHandler raises its "No ... yet"
  // error.
  if (!entry.Dispatched()) return node;
  // Copied first because the handler takes over the node and may free it.
  const std::uint8_t opcode = node->opcode;
  CasNode* result = cas::CallHandler(entry, node);
  if (opcode == kOpReplace) return CasEvaluate(result);
  if (opcode == kOpMatrix) ClearConstant(result);
  return result;
}
