// The handlers of tExpand, tCollect, expToTrig and trigToExp: the argument
// guards they share, then the worker of the mode.

#include "backup/algebra/functions/trig/cas_trig_rewrite.h"

#include <cstdint>

#include "backup/algebra/functions/assistant/cas_eval_no_simplify.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"
#include "backup/algebra/simplify/guards/cas_threading.h"

namespace {

using Worker = CasNode* (*)(CasNode*);

// Lists and matrices threaded, a matrix-valued argument evaluated until it
// is a matrix or free of matrices, then the one-argument guard; the
// operand, when one is left to rewrite, goes to the worker.
CasNode* Rewrite(CasNode* node, std::uint8_t opcode, Worker normal, Worker assist) {
  for (;;) {
    if (node == nullptr || node->opcode != opcode || node->count != 1) CasRaiseError(kCasErrInternal);
    CasNode*& operand = node->u.links.first;
    if (operand->opcode == kOpList) return CasThreadOverOperands(node);
    if (operand->opcode == kOpMatrix) return CasMapOverMatrix(node);
    std::uint32_t rows = 0, cols = 0;
    if (CasMatrixValuedShape(operand, &rows, &cols) == 0) break;
    operand = CasEvaluate(operand);
    if (operand->opcode != kOpMatrix && CasMatrixValuedShape(operand, &rows, &cols) != 0)
      return CasReplaceByError(node, kCasErrArgumentType);
  }
  if (CasCheckUnaryArgRel(&node) != 0) return node;
  CasNode* argument = CasUnwrap(node);
  return CasIsAssistMode() ? assist(argument) : normal(argument);
}

CasNode* TrigToExpAndLn(CasNode* tree) { return CasInverseTrigToLn(CasTrigToExp(tree)); }

}  // namespace

CasNode* CasEvalTCollect(CasNode* node) { return Rewrite(node, kOpTCollect, CasTrigCollect, CasTrigCollectAssist); }
CasNode* CasEvalTExpand(CasNode* node) { return Rewrite(node, kOpTExpand, CasTrigExpand, CasTrigExpandAssist); }
CasNode* CasEvalExpToTrig(CasNode* node) { return Rewrite(node, kOpExpToTrig, CasExpToTrig, CasExpToTrig); }
CasNode* CasEvalTrigToExp(CasNode* node) { return Rewrite(node, kOpTrigToExp, TrigToExpAndLn, TrigToExpAndLn); }
