/*
 * Answers two questions about the graph window by asking testPoint and testPixel of the current
 * program services. Both handlers first pass their node through a shared guard, which may replace
 * it by a finished result; only when it reports false do they read the operands. One then
 * approximates its operands to reals, the other insists on integers and checks their range. A last
 * shared step turns the returned state into 1, 0 or an error node.
 */
#include "backup/algebra/functions/truth/cas_graph_tests.h"

#include "backup/algebra/functions/editing/cas_editing_nodes.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_program_services.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/canonical/cas_canonical_util.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"

namespace {

constexpr long long kLargestPixel = 32767;

// The guard both commands share; true with *slot the finished result.
bool Guarded(CasNode** slot, std::uint8_t opcode) {
  const CasNode* node = *slot;
  // A wrong node raises an internal error, while a matrix operand becomes an error node as the
  // result.
  if (node == nullptr || node->opcode != opcode || node->count != 2) CasRaiseError(kCasErrInternal);
  if (node->u.links.first->opcode == kOpMatrix || CasSecondOperand(node)->opcode == kOpMatrix) {
    *slot = CasReplaceByError(*slot, kCasErrArgumentType);
    return true;
  }
  return CasCheckBinaryArgs(slot) != 0;
}

// The graph window's answer as a result.
CasNode* Answer(int state) {
  switch (state) {
    case 1:
      return CasNewOne();
    case 0:
      return CasNewZero();
    case -1:
      return CasNewErrorNode(kCasErrNotFound);
    default:
      return CasNewErrorNode(kCasErrDomain);
  }
}

}  // namespace

CasNode* CasEvalPlotTest(CasNode* node) {
  if (Guarded(&node, kOpPlotTest)) return node;
  std::vector<CasNode*> xy = cas::TakeOperandsAndFree(node);
  CasNode* x = CasApproximate(xy[0]);
  CasNode* y = CasApproximate(xy[1]);
  CasNode* result = nullptr;
  if (x->opcode != kOpReal || y->opcode != kOpReal) {
    result = CasNewErrorNode(kCasErrArgumentType);
  } else {
    result = Answer(cas::CurrentProgramServices().testPoint(x->u.real, y->u.real));
  }
  // The node itself is already gone; x and y are owned here and freed on both paths.
  CasFreeTree(x);
  CasFreeTree(y);
  return result;
}

CasNode* CasEvalPxlTest(CasNode* node) {
  if (Guarded(&node, kOpPxlTest)) return node;
  const CasNode* column = node->u.links.first;
  const CasNode* row = CasSecondOperand(node);
  if (column->opcode != kOpInteger || row->opcode != kOpInteger) return CasReplaceByError(node, kCasErrArgumentType);
  long long c = 0;
  long long r = 0;
  const bool fits = cas::canon::SmallIntegerValue(column, &c) && cas::canon::SmallIntegerValue(row, &r);
  // c and r hold the values by now, so the returns below have nothing left to free.
  CasFreeTree(node);
  if (!fits || c < -kLargestPixel || c > kLargestPixel || r < -kLargestPixel || r > kLargestPixel)
    return CasNewErrorNode(kCasErrDomain);
  // The range check above makes both casts lossless.
  return Answer(cas::CurrentProgramServices().testPixel(static_cast<std::int16_t>(c), static_cast<std::int16_t>(r)));
}
