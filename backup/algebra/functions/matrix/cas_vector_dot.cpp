/*
 * Multiplies two vectors element by element and adds the products, whatever mix of list, row and
 * column they come as. Each vector is first flattened into pointers that borrow from its tree, so
 * only copies go into the terms and both inputs are freed at the very end.
 */
#include "backup/algebra/functions/matrix/cas_vector_dot.h"

#include <vector>

#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/simplify/cas_simplify.h"

namespace {

// The elements of a vector in order, as read-only pointers.
std::vector<const CasNode*> Elements(const CasNode* v) {
  if (v->opcode == kOpList) return cas::OperandsOf(v);
  if (!CasIsMatrix(v)) return cas::OperandsOf(v);  // a bare row
  // A one-row matrix has a single row operand, whose own operands are the elements.
  if (CasMatrixRowCount(v) == 1) return cas::OperandsOf(v->u.links.first);
  std::vector<const CasNode*> column;
  // In a column each row holds one element, its first operand.
  for (const CasNode* row : cas::OperandsOf(v)) column.push_back(row->u.links.first);
  return column;
}

}  // namespace

CasNode* CasVectorDot(CasNode* u, CasNode* v) {
  const std::vector<const CasNode*> a = Elements(u);
  const std::vector<const CasNode*> b = Elements(v);
  CasNode* result = nullptr;
  if (a.size() != b.size()) {
    result = CasNewErrorNode(kCasErrDimension);
  } else {
    const bool raw = CasIsAssistMode() != 0;
    for (std::size_t k = 0; k < a.size(); ++k) {
      CasNode* term = raw ? CasNewBinaryRaw(kOpProduct, CasCopyTree(a[k]), CasCopyTree(b[k]))
                          : CasMakeProduct(CasCopyTree(a[k]), CasCopyTree(b[k]));
      if (result == nullptr)
        result = term;
      else
        result = raw ? CasNewBinaryRaw(kOpSum, result, term) : CasMakeSum(result, term);
    }
    // Two vectors without elements have equal lengths and add no term, which leaves the sum at 0.
    if (result == nullptr) result = CasNewZero();
  }
  CasFreeTree(u);
  CasFreeTree(v);
  return result;
}
