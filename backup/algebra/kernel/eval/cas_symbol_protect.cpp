// "Protect" keeps names symbolic while its expression is evaluated;
// "Unprotect" ends that and puts the names' values in.

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"

#include <vector>

namespace {

// The names of a Protect or Unprotect node: the elements of a list, or the
// single name.
std::vector<CasNode*> NamesOf(CasNode* names) {
  std::vector<CasNode*> out;
  if (names == nullptr) return out;
  if (names->opcode != kOpList) {
    out.push_back(names);
    return out;
  }
  if (names->u.links.first == nullptr) return out;
  out.push_back(names->u.links.first);
  for (CasOperandCell* cell = names->u.links.cells; cell != nullptr; cell = cell->next) out.push_back(cell->operand);
  return out;
}

// A list whose error elements are all truth values (seq(judge(k>2),k,1,4)):
// answers, not failures, so the list stands.
bool IsListOfTruths(const CasNode* tree) {
  if (tree->opcode != kOpList) return false;
  for (const CasNode* element : cas::OperandsOf(tree)) {
    if (element->opcode != kOpError) continue;
    if (element->count != 1) return false;
    if (CasErrorNodeHasCode(element, kCasErrTrue) == 0 && CasErrorNodeHasCode(element, kCasErrFalse) == 0) return false;
  }
  return true;
}

}  // namespace

CasNode* CasEvalProtect(CasNode* node) {
  if (node == nullptr || node->opcode != kOpProtect) CasRaiseError(kCasErrInternal);
  CasNode* expression = nullptr;
  CasNode* names = nullptr;
  CasSplitBinary(node, &expression, &names);
  for (CasNode* name : NamesOf(names)) {
    if (CasNode* refusal = CasProtectName(name)) {
      CasFreeTree(expression);
      CasFreeTree(names);
      return refusal;
    }
  }
  CasFreeTree(names);
  return expression;
}

CasNode* CasEvalUnprotect(CasNode* node) {
  if (node == nullptr || node->opcode != kOpUnprotect) CasRaiseError(kCasErrInternal);
  CasNode* expression = nullptr;
  CasNode* names = nullptr;
  CasSplitBinary(node, &expression, &names);
  if (!IsListOfTruths(expression)) CasCollapseErrors(&expression);
  const std::vector<CasNode*> list = NamesOf(names);
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    const CasNode* name = *it;
    if (CasUnprotectName(name) != 1) continue;
    CasNode* value = CasEvaluateName(CasCopyTree(name));
    if (!CasTreesEqual(value, name) && expression->opcode != kOpError) {
      if (CasSubstitute(&expression, name, value, 0)) expression = CasReevaluateMarked(expression);
    }
    CasFreeTree(value);
  }
  CasFreeTree(names);
  return expression;
}
