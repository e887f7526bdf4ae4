// Shape queries over lists and matrices used before list and matrix
// commands run, and the clearing of final flags.

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"

namespace {

bool QueryIsListOrMatrix(const CasNode* node) {
  return node != nullptr && (node->opcode == kOpList || node->opcode == kOpMatrix);
}

template <class Visit>
void ForEachOperand(const CasNode* node, Visit&& visit) {
  // The leaf test comes before links is read, because a leaf keeps other data under u, such as the
  // bytes of a name.
  if (node == nullptr || CasIsLeaf(node) || node->u.links.first == nullptr) return;
  visit(node->u.links.first);
  for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next) visit(cell->operand);
}

bool AnyOperand(const CasNode* node, bool (*test)(const CasNode*)) {
  bool found = false;
  // Once found is set, test is not called again, though the walk still runs to the last operand.
  ForEachOperand(node, [&](const CasNode* operand) { found = found || test(operand); });
  return found;
}

bool IsString(const CasNode* node) { return node != nullptr && node->opcode == kOpString; }

}  // namespace

void CasClearFinalFlags(CasNode* tree) {
  if (tree == nullptr) return;
  // Each level of the recursion holds its own guard until its operands are done.
  cas::RecursionGuard guard;
  tree->flags &= static_cast<std::uint8_t>(~kCasFlagFinal);
  ForEachOperand(tree, [](const CasNode* operand) { CasClearFinalFlags(const_cast<CasNode*>(operand)); });
}

int CasHasNestedList(const CasNode* node) {
  if (node == nullptr) return 0;
  if (node->opcode == kOpList) return AnyOperand(node, QueryIsListOrMatrix) ? 1 : 0;
  if (node->opcode != kOpMatrix) return 0;
  const CasNode* firstRow = node->u.links.first;
  if (firstRow == nullptr || (firstRow->opcode == kOpMatrix && firstRow->u.links.first == nullptr))
    CasRaiseError(kCasErrInternal);
  // A bare row vector: its operands are the elements themselves.
  if (firstRow->opcode != kOpMatrix) return AnyOperand(node, QueryIsListOrMatrix) ? 1 : 0;
  bool found = false;
  // Rows are matrix nodes themselves, so the test goes one level deeper; applied to the rows
  // directly it would hold for every ordinary matrix. [[1,2],[3,{4}]] gives 1 through its second
  // row.
  ForEachOperand(node, [&](const CasNode* row) {
    found = found || (row->opcode == kOpMatrix ? AnyOperand(row, QueryIsListOrMatrix) : QueryIsListOrMatrix(row));
  });
  return found ? 1 : 0;
}

int CasListHasNestedOrString(const CasNode* node) {
  if (CasHasNestedList(node)) return 1;
  // Strings count only as direct elements of a list; a matrix of strings gives 0.
  return node != nullptr && node->opcode == kOpList && AnyOperand(node, IsString) ? 1 : 0;
}

int CasMixesListAndMatrix(const CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree) || tree->u.links.first == nullptr) return 0;
  cas::RecursionGuard guard;
  // The topmost list or matrix settles the answer without further descent: a mix deeper inside a
  // list also needs a matrix somewhere in this subtree, and the reverse holds for a matrix.
  if (tree->opcode == kOpList) return CasTreeHasOpcode(tree, kOpMatrix);
  if (tree->opcode == kOpMatrix) return CasTreeHasOpcode(tree, kOpList);
  bool found = false;
  // Each operand is judged alone, so a list and a matrix side by side, as in {1}+[2], give 0.
  ForEachOperand(tree, [&](const CasNode* operand) { found = found || CasMixesListAndMatrix(operand) != 0; });
  return found ? 1 : 0;
}
