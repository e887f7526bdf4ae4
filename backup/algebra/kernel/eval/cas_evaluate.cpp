// The evaluator's walk, re-evaluation of marked paths, the break poll and
// the service-call marker.

#include "backup/algebra/kernel/eval/cas_evaluate.h"

#include "backup/algebra/kernel/eval/cas_decimal_operands.h"
#include "backup/algebra/kernel/eval/cas_dispatch_table.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/sets/cas_error_search.h"

namespace {

bool IsFinal(const CasNode* node) { return (node->flags & kCasFlagFinal) != 0; }
void ClearReevaluate(CasNode* node) { node->flags &= static_cast<std::uint8_t>(~kCasFlagReevaluate); }
bool Marked(const CasNode* node) { return (node->flags & kCasFlagReevaluate) != 0; }

// A handler of the symbol evaluation, through the table so that a missing
// one is reported by name.
CasNode* CallSymbolHandler(CasNode* node) { return cas::CallHandler(cas::HandlerFor(node->opcode), node); }

// Re-dispatches the marked nodes below *slot and their ancestors; true when
// *slot was dispatched again (so its parent must be too).
bool ReevaluateMarked(CasNode** slot) {
  CasNode* node = *slot;
  if (node == nullptr) return false;
  cas::RecursionGuard guard;
  bool marked = Marked(node);
  if (!CasIsLeaf(node) && node->u.links.first != nullptr) {
    auto visit = [&](CasNode** operandSlot) {
      if (ReevaluateMarked(operandSlot)) marked = true;
      if (CasFindRealError(*operandSlot) != kCasOk) {
        CasNode* failure = CasCopyTree(*operandSlot);
        CasFreeTree(node);
        *slot = failure;
        return false;
      }
      return true;
    };
    if (!visit(&node->u.links.first)) return false;
    for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
      if (!visit(&cell->operand)) return false;
  }
  if (marked) *slot = CasDispatch(node);
  return marked;
}

}  // namespace

CasNode* CasEvaluate(CasNode* tree) {
  CasPollBreak();
  if (tree == nullptr) return nullptr;
  cas::RecursionGuard guard;
  if (IsFinal(tree)) {
    ClearReevaluate(tree);
    return tree;
  }
  if (CasIsLeaf(tree)) return CasDispatch(tree);
  // The names are protected before anything below is evaluated, and what
  // the handler hands back is evaluated whole (it may be a further Protect).
  if (tree->opcode == kOpProtect) return CasEvaluate(CallSymbolHandler(tree));
  if (tree->opcode == kOpCall) {
    tree = CallSymbolHandler(tree);
    if (tree == nullptr || tree->opcode == kOpError) return tree;
    if (IsFinal(tree)) {
      ClearReevaluate(tree);
      return tree;
    }
  }
  // The held forms are never evaluated inside.
  const bool held = tree->opcode == kOpInert || tree->opcode == kOpInertFixed || tree->opcode == kOpInertTimes;
  if (!held && !(CasDecimalCommand() && cas::EvaluateDecimalOperands(&tree))) CasMapOperands(&tree, CasEvaluate);
  return CasDispatch(tree);
}

CasNode* CasReevaluateMarked(CasNode* tree) {
  CasPollBreak();
  ReevaluateMarked(&tree);
  return tree;
}

CasNode* CasMakeUnary(std::uint8_t opcode, CasNode* operand) { return CasDispatch(CasNewUnary(opcode, operand)); }

int CasPollBreak() {
  cas::PollForBreak();
  return 0;
}

int CasCheckBreak() { return CasPollBreak(); }

void CasMarkServiceCall() { cas::TheEngine().serviceCallMarker = true; }
void CasClearServiceCall() { cas::TheEngine().serviceCallMarker = false; }
int CasServiceCallMarked() { return cas::TheEngine().serviceCallMarker ? 1 : 0; }
