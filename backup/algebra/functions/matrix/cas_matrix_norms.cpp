/*
 * Computes the Frobenius norm and the largest row or column sum of a matrix. The handlers unwrap
 * the argument, refuse unsuitable matrices and resolve polar angle marks before the elements are
 * copied into a grid. The sum norms have to order their sums, so they demand numeric constants;
 * the Frobenius norm only adds squares and also works on symbols. Errors are returned as nodes in
 * place of the result.
 */
#include "backup/algebra/functions/matrix/cas_matrix_norms.h"

#include <vector>

#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/functions/matrix/cas_matrix_args.h"
#include "backup/algebra/functions/matrix/cas_matrix_grid.h"
#include "backup/algebra/functions/numeric/cas_decimal_scale.h"
#include "backup/algebra/functions/numeric/cas_numeric_const.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/expand/cas_expand.h"

namespace {

using cas::MatrixGrid;

CasNode* NormAbs(CasNode* x) { return CasMakeUnary(kOpAbs, x); }

// The larger of the column (or row) sums of absolute values.
CasNode* LargestSum(CasNode* node, bool columns) {
  if (node == nullptr || node->count != 1) CasRaiseError(kCasErrInternal);
  CasNode* m = CasUnwrap(node);
  if (!CasIsMatrix(m) || CasIsEmptyMatrixNode(m) || CasMatrixHasForeignElement(m))
    return CasReplaceByError(m, kCasErrArgumentType);
  m = CasResolveAngleMarks(m);
  if (!CasIsMatrix(m)) return m;
  MatrixGrid g = MatrixGrid::From(m);
  // The whole grid is checked before a sum is built, so this exit leaves no partial sum behind.
  for (std::uint32_t r = 1; r <= g.Rows(); ++r)
    for (std::uint32_t c = 1; c <= g.Columns(); ++c)
      if (!CasIsNumericConstant(g.At(r, c))) return CasNewErrorNode(kCasErrArgumentType);
  // lines is the number of sums to compare and length the number of terms in each. For
  // [[1,-5],[2,3]] the column sums are 3 and 8, giving 8; the row sums are 6 and 5, giving 6.
  const std::uint32_t lines = columns ? g.Columns() : g.Rows();
  const std::uint32_t length = columns ? g.Rows() : g.Columns();
  CasNode* best = nullptr;
  for (std::uint32_t line = 1; line <= lines; ++line) {
    CasNode* sum = nullptr;
    for (std::uint32_t k = 1; k <= length; ++k) {
      CasNode* term = NormAbs(columns ? g.Copy(k, line) : g.Copy(line, k));
      sum = sum == nullptr ? term : CasMakeSum(sum, term);
    }
    if (best == nullptr) {
      best = sum;
      continue;
    }
    const int order = CasCompareValues(best, sum);
    // Without a known order no maximum can be named, so both sums are dropped and the command
    // fails.
    if (order == kCasSignUnknown) {
      CasFreeTree(best);
      CasFreeTree(sum);
      return CasNewErrorNode(kCasErrArgumentType);
    }
    // Negative means that best is smaller than sum. On a tie the earlier sum stays.
    if (order == kCasSignNegative) {
      CasFreeTree(best);
      best = sum;
    } else {
      CasFreeTree(sum);
    }
  }
  return best;
}

}  // namespace

CasNode* CasFrobeniusNorm(CasNode* m) {
  if (m == nullptr || m->opcode != kOpMatrix) {
    CasFreeTree(m);
    return CasNewErrorNode(kCasErrArgumentType);
  }
  if (CasIsEmptyMatrixNode(m)) CasRaiseError(kCasErrInternal);
  // A bare row is a one-row matrix here.
  if (!CasIsMatrix(m)) m = CasNewUnary(kOpMatrix, m);
  MatrixGrid g = MatrixGrid::From(m);
  // Borrowed pointers into the grid, valid only until Release gives the elements away.
  std::vector<const CasNode*> elements;
  for (std::uint32_t r = 1; r <= g.Rows(); ++r)
    for (std::uint32_t c = 1; c <= g.Columns(); ++c) elements.push_back(g.At(r, c));
  // Multiplying each element by a factor multiplies the norm by the same factor, so the norm is
  // taken of the shifted matrix and the shift is undone on the result. The recursion goes on to
  // the direct computation once the scale is 0.
  if (const int scale = CasDecimalScaleOf(elements); scale != 0) {
    CasNode* whole = g.Release();
    CasNode* shifted = CasShiftDecimals(whole, -scale);
    CasFreeTree(whole);
    return CasUnshiftLength(CasFrobeniusNorm(shifted), scale);
  }
  // In assist mode the squares and their sum are built as raw nodes and not expanded, so the terms
  // stay visible as written.
  const bool raw = CasIsAssistMode() != 0;
  CasNode* q = nullptr;
  for (std::uint32_t r = 1; r <= g.Rows(); ++r)
    for (std::uint32_t c = 1; c <= g.Columns(); ++c) {
      // The absolute value matters for complex elements: i squared is -1, but |i| squared is 1.
      CasNode* a = NormAbs(g.Copy(r, c));
      CasNode* term = raw ? CasNewBinaryRaw(kOpPower, a, CasNewTwo()) : CasMakePower(a, CasNewTwo());
      if (q == nullptr)
        q = term;
      else
        q = raw ? CasNewBinaryRaw(kOpSum, q, term) : CasMakeSum(q, term);
    }
  // [[1,2],[2,4]] gives 1 + 4 + 4 + 16 = 25 and so the norm 5.
  return CasMakePower(raw ? q : CasExpand(q), CasNewHalf());
}

CasNode* CasEvalNorm(CasNode* node) {
  if (node == nullptr || node->count != 1) CasRaiseError(kCasErrInternal);
  CasNode* m = CasUnwrap(node);
  // Tests the opcode and not CasIsMatrix, so a bare row can go on to CasFrobeniusNorm, which wraps
  // it into a one-row matrix.
  if (CasIsEmptyMatrixNode(m) || (m->opcode == kOpMatrix && CasMatrixHasForeignElement(m)) || m->opcode != kOpMatrix)
    return CasReplaceByError(m, kCasErrArgumentType);
  m = CasResolveAngleMarks(m);
  if (m->opcode != kOpMatrix) return m;
  return CasFrobeniusNorm(m);
}

CasNode* CasEvalColNorm(CasNode* node) { return LargestSum(node, true); }
CasNode* CasEvalRowNorm(CasNode* node) { return LargestSum(node, false); }
