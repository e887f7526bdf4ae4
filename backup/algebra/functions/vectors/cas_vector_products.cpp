/*
 * Works out the dot and cross products of two vectors given as one-row or one-column matrices.
 * Both products view their operands through one flat element list, so a row may be combined with a
 * column. In Assistant mode the terms are built as raw nodes and stay as written; otherwise each
 * step goes through the simplifying constructors. Both operands are consumed on every path,
 * failures included.
 */
#include "backup/algebra/functions/vectors/cas_vector_products.h"

#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/simplify/cas_simplify.h"

namespace cas::vectors {

// The pointers are borrowed from v and die with it. An empty list means v has neither vector
// shape.
std::vector<const CasNode*> Elements(const CasNode* v) {
  if (!CasIsMatrix(v)) return {};
  if (CasMatrixRowCount(v) == 1) return cas::OperandsOf(v->u.links.first);
  if (CasMatrixColumnCount(v) != 1) return {};
  std::vector<const CasNode*> column;
  for (const CasNode* row : cas::OperandsOf(v)) {
    if (row->opcode != kOpMatrix || row->count != 1) return {};
    column.push_back(row->u.links.first);
  }
  return column;
}

bool IsColumn(const CasNode* v) { return CasMatrixRowCount(v) > 1; }

}  // namespace cas::vectors

namespace {

using cas::vectors::Elements;

CasNode* Times(CasNode* a, CasNode* b, bool raw) {
  return raw ? CasNewBinaryRaw(kOpProduct, a, b) : CasMakeProduct(a, b);
}

// a·d − b·c.
CasNode* CrossTerm(const CasNode* a, const CasNode* d, const CasNode* b, const CasNode* c, bool raw) {
  CasNode* left = Times(CasCopyTree(a), CasCopyTree(d), raw);
  CasNode* right = Times(CasCopyTree(b), CasCopyTree(c), raw);
  return raw ? CasNewBinaryRaw(kOpSubtract, left, right) : CasMakeDifference(left, right);
}

CasNode* Fail(CasNode* u, CasNode* v) {
  CasFreeTree(u);
  CasFreeTree(v);
  return CasNewErrorNode(kCasErrDimension);
}

}  // namespace

CasNode* CasVectorDot(CasNode* u, CasNode* v) {
  const std::vector<const CasNode*> a = Elements(u);
  const std::vector<const CasNode*> b = Elements(v);
  // Two operands of no vector shape both give empty lists of equal size, so without the empty test
  // the result would stay null.
  if (a.empty() || a.size() != b.size()) return Fail(u, v);
  const bool raw = CasIsAssistMode() != 0;
  CasNode* result = nullptr;
  for (std::size_t k = 0; k < a.size(); ++k) {
    // The second factor is conjugated: [1,i] with itself gives 1*1 + i*(-i) = 2.
    CasNode* term = Times(CasCopyTree(a[k]), CasMakeUnary(kOpConjg, CasCopyTree(b[k])), raw);
    if (result == nullptr)
      result = term;
    else
      result = raw ? CasNewBinaryRaw(kOpSum, result, term) : CasMakeSum(result, term);
  }
  CasFreeTree(u);
  CasFreeTree(v);
  return result;
}

CasNode* CasVectorCross(CasNode* u, CasNode* v) {
  const std::vector<const CasNode*> a = Elements(u);
  const std::vector<const CasNode*> b = Elements(v);
  if (a.size() != b.size() || (a.size() != 2 && a.size() != 3)) return Fail(u, v);
  const bool raw = CasIsAssistMode() != 0;
  CasNode* parts[3];
  if (a.size() == 3) {
    parts[0] = CrossTerm(a[1], b[2], a[2], b[1], raw);
    parts[1] = CrossTerm(a[2], b[0], a[0], b[2], raw);
    parts[2] = CrossTerm(a[0], b[1], a[1], b[0], raw);
  } else {
    // Two-element vectors count as having a zero third element: [1,2] and [3,4] give [0,0,1*4-2*3]
    // = [0,0,-2].
    parts[0] = CasNewZero();
    parts[1] = CasNewZero();
    parts[2] = CrossTerm(a[0], b[1], a[1], b[0], raw);
  }
  // Read before u is freed; the shape of u alone decides that of the result.
  const bool column = cas::vectors::IsColumn(u);
  CasFreeTree(u);
  CasFreeTree(v);
  return column ? CasMatrixFromElements(3, 1, parts) : CasMatrixFromElements(1, 3, parts);
}
