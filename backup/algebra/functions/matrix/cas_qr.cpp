#include "backup/algebra/functions/matrix/cas_qr.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "backup/algebra/functions/matrix/cas_det_inverse.h"
#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/functions/matrix/cas_matrix_args.h"
#include "backup/algebra/functions/matrix/cas_matrix_grid.h"
#include "backup/algebra/functions/matrix/cas_result_store.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/pipeline/cas_simplify_pipeline.h"

namespace {

using cas::MatrixGrid;

CasNode* QrTidy(CasNode* tree) { return CasSimplifyMedium(CasExpand(tree)); }
CasNode* QrSquare(CasNode* x) { return CasMakePower(x, CasNewTwo()); }
CasNode* Root(CasNode* x) { return CasMakePower(x, CasNewHalf()); }

std::uint32_t LeadColumn(MatrixGrid& a) {
  for (std::uint32_t c = 1; c <= a.Columns(); ++c) {
    CasNode* sum = CasNewZero();
    for (std::uint32_t r = 1; r <= a.Rows(); ++r) sum = CasMakeSum(sum, QrSquare(a.Copy(r, c)));
    sum = CasSimplify(sum);
    const bool zero = CasIsZero(sum) != 0;
    CasFreeTree(sum);
    if (zero) continue;
    a.SwapColumns(1, c);
    return c - 1;
  }
  return 0;
}

MatrixGrid Minor(const MatrixGrid& g, std::uint32_t row, std::uint32_t column) {
  MatrixGrid out(g.Rows() - 1, g.Columns() - 1);
  std::uint32_t r2 = 0;
  for (std::uint32_t r = 1; r <= g.Rows(); ++r) {
    if (r == row) continue;
    ++r2;
    std::uint32_t c2 = 0;
    for (std::uint32_t c = 1; c <= g.Columns(); ++c)
      if (c != column) out.Set(r2, ++c2, g.Copy(r, c));
  }
  return out;
}

bool IsIntegerZero(const CasNode* x) { return x->opcode == kOpInteger && CasIsZero(x); }

// sqrt(sum of squares), tidied; the vector is kept.
CasNode* Length(const std::vector<CasNode*>& w) {
  CasNode* sum = CasNewZero();
  for (const CasNode* x : w) sum = CasMakeSum(sum, QrSquare(CasCopyTree(x)));
  return QrTidy(Root(sum));
}

// Column c of Q := w / |w| when |w| is not zero; true when it was set. The
// vector is freed either way.
bool SetUnitColumn(MatrixGrid& q, std::uint32_t c, std::vector<CasNode*>& w) {
  CasNode* length = Length(w);
  const bool set = !IsIntegerZero(length);
  for (std::uint32_t k = 1; k <= q.Rows(); ++k) {
    if (set) q.Set(k, c, CasMakeQuotient(w[k - 1], CasCopyTree(length)));
    else CasFreeTree(w[k - 1]);
    w[k - 1] = nullptr;
  }
  CasFreeTree(length);
  return set;
}

// Column c of A depends on the earlier ones, so Q's column c must be some
// unit vector orthogonal to Q's columns 1..c-1. The cofactor vector of
// column c of the current Q is orthogonal to every other column of Q, but
// its length is the volume the other columns span, not 1, and it vanishes
// when an earlier column lies in the span of the unit vectors still in
// place; left as it was, Q lost its orthonormal columns and Q*R missed A
// for wider matrices. So it is normalised, and where it vanishes the first
// unit vector not in the span of columns 1..c-1 is orthogonalised against
// them instead (one always exists, since c <= m).
void CompleteColumn(MatrixGrid& q, std::uint32_t c) {
  const std::uint32_t m = q.Rows();
  std::vector<CasNode*> w;
  for (std::uint32_t j = 1; j <= m; ++j) {
    CasNode* d = CasExpand(cas::Determinant(Minor(q, j, c)));
    w.push_back(j % 2 == 1 ? d : CasExpand(CasMakeProduct(d, CasNewMinusOne())));
  }
  if (SetUnitColumn(q, c, w)) return;
  for (std::uint32_t i = 1; i <= m; ++i) {
    CasPollBreak();
    for (std::uint32_t k = 1; k <= m; ++k) {
      CasNode* x = k == i ? CasNewOne() : CasNewZero();
      for (std::uint32_t j = 1; j < c; ++j)
        x = CasMakeDifference(x, CasMakeProduct(q.Copy(i, j), q.Copy(k, j)));
      w[k - 1] = QrTidy(x);
    }
    if (SetUnitColumn(q, c, w)) return;
  }
  CasRaiseError(kCasErrInternal);
}

// R in place of A; Q returned.
MatrixGrid Factor(MatrixGrid& a) {
  const std::uint32_t m = a.Rows();
  const std::uint32_t n = a.Columns();
  if (m == 1) {
    CasNode* t = Root(QrSquare(a.Copy(1, 1)));
    // A zero row: any unit Q fits, and 1 keeps Q's one column a unit vector
    // (0 gave a Q without orthonormal columns).
    CasNode* u = CasIsZero(t) ? CasNewOne() : CasMakeQuotient(a.Copy(1, 1), CasCopyTree(t));
    for (std::uint32_t j = 2; j <= n; ++j) a.Set(1, j, CasMakeProduct(a.Take(1, j), CasCopyTree(u)));
    a.Set(1, 1, t);
    MatrixGrid q(1, 1);
    q.Set(1, 1, u);
    return q;
  }
  const MatrixGrid original = a.Clone();
  MatrixGrid q = MatrixGrid::Diagonal(CasNewOne(), m);
  std::vector<CasNode*> v(m, nullptr);
  auto setV = [&v](std::uint32_t k, CasNode* x) {
    CasFreeTree(v[k - 1]);
    v[k - 1] = x;
  };
  for (std::uint32_t c = 1; c <= n; ++c) {
    CasPollBreak();
    for (std::uint32_t k = 1; k <= m; ++k) setV(k, original.Copy(k, c));
    for (std::uint32_t j = 1; j <= std::min(c - 1, m); ++j) {
      CasNode* s = CasNewZero();
      for (std::uint32_t k = 1; k <= m; ++k) s = CasMakeSum(s, CasMakeProduct(q.Copy(k, j), CasCopyTree(v[k - 1])));
      s = QrTidy(s);
      for (std::uint32_t k = 1; k <= m; ++k)
        setV(k, QrTidy(CasMakeDifference(CasCopyTree(v[k - 1]), CasMakeProduct(CasCopyTree(s), q.Copy(k, j)))));
      a.Set(j, c, s);
    }
    if (c > m) continue;
    CasNode* sum = CasNewZero();
    for (std::uint32_t k = 1; k <= m; ++k) sum = CasMakeSum(sum, QrSquare(CasCopyTree(v[k - 1])));
    CasNode* rho = QrTidy(Root(sum));
    if (!(rho->opcode == kOpInteger && CasIsZero(rho))) {
      for (std::uint32_t k = 1; k <= m; ++k) q.Set(k, c, CasMakeQuotient(CasCopyTree(v[k - 1]), CasCopyTree(rho)));
    } else {
      CompleteColumn(q, c);
    }
    a.Set(c, c, rho);
  }
  for (CasNode* x : v) CasFreeTree(x);
  if (n < m) {
    MatrixGrid cut(m, n);
    for (std::uint32_t r = 1; r <= m; ++r)
      for (std::uint32_t c = 1; c <= n; ++c) cut.Set(r, c, q.Copy(r, c));
    q = std::move(cut);
  }
  for (std::uint32_t c = 1; c <= n; ++c)
    for (std::uint32_t r = c + 1; r <= m; ++r) a.Set(r, c, CasNewZero());
  return q;
}

void CheckQrShape(const CasNode* matrix, std::uint32_t rows, std::uint32_t columns) {
  if (!CasIsMatrix(matrix) || CasMatrixRowCount(matrix) != rows || CasMatrixColumnCount(matrix) != columns)
    CasRaiseError(kCasErrInternal);
}

}  // namespace

CasNode* CasQrLeadColumn(CasNode* matrix, std::uint32_t* k, std::uint32_t rows, std::uint32_t columns) {
  CheckQrShape(matrix, rows, columns);
  MatrixGrid a = MatrixGrid::From(matrix);
  *k = LeadColumn(a);
  return a.Release();
}

CasNode* CasQrFactor(CasNode* matrix, CasNode** q, std::uint32_t rows, std::uint32_t columns) {
  CheckQrShape(matrix, rows, columns);
  MatrixGrid a = MatrixGrid::From(matrix);
  MatrixGrid qGrid = Factor(a);
  *q = qGrid.Release();
  return a.Release();
}

CasNode* CasQrSwapBackColumn(CasNode* r, std::uint32_t k, std::uint32_t rows) {
  if (!CasIsMatrix(r) || CasMatrixRowCount(r) != rows) CasRaiseError(kCasErrInternal);
  if (k == 0) return r;
  MatrixGrid g = MatrixGrid::From(r);
  g.SwapColumns(1, k + 1);
  return g.Release();
}

CasNode* CasEvalQR(CasNode* node) {
  if (node == nullptr || node->count != 3) CasRaiseError(kCasErrInternal);
  const CasNode* qname = CasSecondOperand(node);
  const CasNode* rname = CasThirdOperand(node);
  if (qname->opcode != kOpName || rname->opcode != kOpName) return CasReplaceByError(node, kCasErrArgumentType);
  const CasNode* a = node->u.links.first;
  if (!CasIsMatrix(a) || CasIsEmptyMatrixNode(a) || CasMatrixHasForeignElement(a))
    return CasReplaceByError(node, kCasErrArgumentType);
  if (CasTreeContains(qname, a) || CasTreeContains(rname, a)) return CasReplaceByError(node, kCasErrDependentValue);
  for (const CasNode* name : {qname, rname})
    if (const CasErrorCode code = CasCheckResultName(name); code != kCasOk) return CasReplaceByError(node, code);
  MatrixGrid grid = MatrixGrid::CopyOf(a);
  const std::uint32_t k = LeadColumn(grid);
  MatrixGrid q = Factor(grid);
  if (k != 0) grid.SwapColumns(1, k + 1);
  const CasErrorCode code = CasStoreResultPair(q.Release(), qname, grid.Release(), rname);
  CasFreeTree(node);
  if (code != kCasOk) return CasNewErrorNode(code);
  return CasNewNode(kOpDone, 0);
}
