#include "backup/algebra/functions/matrix/cas_qr.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "backup/algebra/functions/complex/cas_conjugate.h"
#include "backup/algebra/functions/matrix/cas_det_inverse.h"
#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/functions/matrix/cas_matrix_args.h"
#include "backup/algebra/functions/matrix/cas_matrix_grid.h"
#include "backup/algebra/functions/matrix/cas_result_store.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/pipeline/cas_simplify_pipeline.h"

namespace {

using cas::MatrixGrid;

CasNode* QrTidy(CasNode* tree) { return CasSimplifyMedium(CasExpand(tree)); }
CasNode* QrSquare(CasNode* x) { return CasMakePower(x, CasNewTwo()); }
CasNode* Root(CasNode* x) { return CasMakePower(x, CasNewHalf()); }

// How the factorisation works for one matrix. A matrix holding non-real
// numbers takes the conjugate inner product, so that Q is unitary and
// Q·R = A: with the bilinear one the column (1, i) had length 0 and Q·R
// was the zero column. A matrix of decimals projects each column at least
// twice: one pass of Gram–Schmidt in 15-digit arithmetic leaves a nearly
// dependent column with a large share of the earlier directions (columns
// of Q 0.02 from orthogonal), the second pass takes it out.
struct QrWork {
  bool hermitian = false;
  bool approximate = false;
};

QrWork WorkFor(const MatrixGrid& a) {
  QrWork work;
  work.approximate = CasDecimalCommand() != 0;
  for (std::uint32_t r = 1; r <= a.Rows(); ++r)
    for (std::uint32_t c = 1; c <= a.Columns(); ++c) {
      if (CasContainsNonReal(a.At(r, c))) work.hermitian = true;
      if (CasTreeHasOpcode(a.At(r, c), kOpReal)) work.approximate = true;
    }
  return work;
}

// The conjugate where the work is Hermitian; x itself otherwise.
CasNode* Conj(const QrWork& work, CasNode* x) { return work.hermitian ? CasConjugate(x) : x; }

// |x|^2: x·conj(x), or x^2 where every entry is real.
CasNode* SquaredSize(const QrWork& work, CasNode* x) {
  if (!work.hermitian) return QrSquare(x);
  CasNode* conjugate = Conj(work, CasCopyTree(x));
  return CasMakeProduct(x, conjugate);
}

// Projections a decimal column gets at most.
constexpr int kMostPasses = 4;

// The length of the vector in doubles; NaN where an entry is no number.
double NumericLength(const std::vector<CasNode*>& w, const QrWork& work) {
  double sum = 0;
  for (const CasNode* x : w) {
    CasNode* size = CasApproximate(SquaredSize(work, CasCopyTree(x)));
    sum += size->opcode == kOpReal ? BcdToDouble(size->u.real) : std::nan("");
    CasFreeTree(size);
  }
  return std::sqrt(sum);
}

std::uint32_t LeadColumn(MatrixGrid& a, const QrWork& work) {
  for (std::uint32_t c = 1; c <= a.Columns(); ++c) {
    CasNode* sum = CasNewZero();
    for (std::uint32_t r = 1; r <= a.Rows(); ++r) sum = CasMakeSum(sum, SquaredSize(work, a.Copy(r, c)));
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

// sqrt(sum of squared sizes), tidied; the vector is kept.
CasNode* Length(const std::vector<CasNode*>& w, const QrWork& work) {
  CasNode* sum = CasNewZero();
  for (const CasNode* x : w) sum = CasMakeSum(sum, SquaredSize(work, CasCopyTree(x)));
  return QrTidy(Root(sum));
}

// Column c of Q := w / |w| when |w| is not zero; true when it was set. The
// vector is freed either way.
bool SetUnitColumn(MatrixGrid& q, std::uint32_t c, std::vector<CasNode*>& w, const QrWork& work) {
  CasNode* length = Length(w, work);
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
// them instead (one always exists, since c <= m). In Hermitian work the
// conjugate of the cofactor vector is the one orthogonal to the others.
void CompleteColumn(MatrixGrid& q, std::uint32_t c, const QrWork& work) {
  const std::uint32_t m = q.Rows();
  std::vector<CasNode*> w;
  for (std::uint32_t j = 1; j <= m; ++j) {
    CasNode* d = CasExpand(cas::Determinant(Minor(q, j, c)));
    w.push_back(Conj(work, j % 2 == 1 ? d : CasExpand(CasMakeProduct(d, CasNewMinusOne()))));
  }
  if (SetUnitColumn(q, c, w, work)) return;
  for (std::uint32_t i = 1; i <= m; ++i) {
    CasPollBreak();
    for (std::uint32_t k = 1; k <= m; ++k) {
      CasNode* x = k == i ? CasNewOne() : CasNewZero();
      for (std::uint32_t j = 1; j < c; ++j)
        x = CasMakeDifference(x, CasMakeProduct(Conj(work, q.Copy(i, j)), q.Copy(k, j)));
      w[k - 1] = QrTidy(x);
    }
    if (SetUnitColumn(q, c, w, work)) return;
  }
  CasRaiseError(kCasErrInternal);
}

// R in place of A; Q returned.
MatrixGrid Factor(MatrixGrid& a, const QrWork& work) {
  const std::uint32_t m = a.Rows();
  const std::uint32_t n = a.Columns();
  if (m == 1) {
    CasNode* t = Root(SquaredSize(work, a.Copy(1, 1)));
    // A zero row: any unit Q fits, and 1 keeps Q's one column a unit vector
    // (0 gave a Q without orthonormal columns).
    CasNode* u = CasIsZero(t) ? CasNewOne() : CasMakeQuotient(a.Copy(1, 1), CasCopyTree(t));
    for (std::uint32_t j = 2; j <= n; ++j)
      a.Set(1, j, CasMakeProduct(a.Take(1, j), Conj(work, CasCopyTree(u))));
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
    double before = work.approximate ? NumericLength(v, work) : 0;
    for (int pass = 0;; ++pass) {
      for (std::uint32_t j = 1; j <= std::min(c - 1, m); ++j) {
        CasNode* s = CasNewZero();
        for (std::uint32_t k = 1; k <= m; ++k)
          s = CasMakeSum(s, CasMakeProduct(Conj(work, q.Copy(k, j)), CasCopyTree(v[k - 1])));
        s = QrTidy(s);
        for (std::uint32_t k = 1; k <= m; ++k)
          setV(k, QrTidy(CasMakeDifference(CasCopyTree(v[k - 1]), CasMakeProduct(CasCopyTree(s), q.Copy(k, j)))));
        // A later pass adds what the one before left of this direction.
        if (pass > 0) s = QrTidy(CasMakeSum(a.Take(j, c), s));
        a.Set(j, c, s);
      }
      if (!work.approximate || c == 1 || pass + 1 == kMostPasses) break;
      // Twice always; again while a pass still takes away more than half
      // of what is left: the column lies within rounding of the span.
      const double after = NumericLength(v, work);
      if (pass > 0 && !(after < before / 2)) break;
      before = after;
    }
    if (c > m) continue;
    CasNode* sum = CasNewZero();
    for (std::uint32_t k = 1; k <= m; ++k) sum = CasMakeSum(sum, SquaredSize(work, CasCopyTree(v[k - 1])));
    CasNode* rho = QrTidy(Root(sum));
    if (!(rho->opcode == kOpInteger && CasIsZero(rho))) {
      for (std::uint32_t k = 1; k <= m; ++k) q.Set(k, c, CasMakeQuotient(CasCopyTree(v[k - 1]), CasCopyTree(rho)));
    } else {
      CompleteColumn(q, c, work);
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
  *k = LeadColumn(a, WorkFor(a));
  return a.Release();
}

CasNode* CasQrFactor(CasNode* matrix, CasNode** q, std::uint32_t rows, std::uint32_t columns) {
  CheckQrShape(matrix, rows, columns);
  MatrixGrid a = MatrixGrid::From(matrix);
  MatrixGrid qGrid = Factor(a, WorkFor(a));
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
  const QrWork work = WorkFor(grid);
  const std::uint32_t k = LeadColumn(grid, work);
  MatrixGrid q = Factor(grid, work);
  if (k != 0) grid.SwapColumns(1, k + 1);
  const CasErrorCode code = CasStoreResultPair(q.Release(), qname, grid.Release(), rname);
  CasFreeTree(node);
  if (code != kCasOk) return CasNewErrorNode(code);
  return CasNewNode(kOpDone, 0);
}
