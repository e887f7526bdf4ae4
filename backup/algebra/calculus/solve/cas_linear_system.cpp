/*
 * Solves a list of expressions, each set to zero, through a matrix with one column per unknown and
 * a last one for the right side. CasSolveLinearSystem fills the rows, moves zero rows down,
 * eliminates and substitutes back. These steps share the vector of unknowns, which must be
 * permuted along with the columns because the answer pairs names[i] with values[i]. The two
 * predicates at the end only judge whether a system is linear and change nothing.
 */
#include "backup/algebra/calculus/solve/cas_linear_system.h"

#include <vector>

#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/calculus/solve/cas_expr_matrix.h"
#include "backup/algebra/calculus/solve/cas_solve_util.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_degree.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

namespace {

bool Zero(const CasNode* cell) { return cell == nullptr || CasIsZero(cell); }

// 1 when every term of the coefficient list has exponent 0 or 1.
bool DegreeAtMostOne(const CasNode* list) {
  CasNode* coefficient = nullptr;
  CasNode* exponent = nullptr;
  for (CasOperandCell* next = CasFirstTerm(list, &coefficient, &exponent); exponent != nullptr;
       next = CasNextTerm(next, &coefficient, &exponent)) {
    if (!CasIsZero(exponent) && !CasIsOne(exponent)) return false;
    if (next == nullptr) break;
  }
  return true;
}

// Peels off one unknown at a time: the degree 1 coefficient goes into its cell and the degree 0
// part is passed on. For x and y, 2x + 3y - 5 gives 2, then 3, and the leftover -5 is negated to
// the right side 5. The expression is taken over even when the result is false.
bool FillRow(CasExprMatrix& m, int row, CasNode* expression, const std::vector<CasNode*>& unknowns) {
  CasNode* rest = expression;
  for (std::size_t j = 0; j < unknowns.size(); ++j) {
    CasNode* list = CasToCoefficientList(rest, unknowns[j]);
    if (!DegreeAtMostOne(list)) {
      CasFreeTree(list);
      return false;
    }
    CasExprMatrixSet(m, row, static_cast<int>(j), CasCoefficientOfDegree(list, 1));
    rest = CasCoefficientOfDegree(list, 0);
    CasFreeTree(list);
  }
  CasExprMatrixSet(m, row, static_cast<int>(unknowns.size()), CasMultiplyExpand(CasNewMinusOne(), rest));
  return true;
}

bool RowIsZero(const CasExprMatrix& m, int row) {
  for (int c = 0; c < m.columns; ++c)
    if (!Zero(CasExprMatrixGet(m, row, c))) return false;
  return true;
}

// Works from the bottom, swapping a nonzero row with the nearest zero row above it. The right side
// counts too, so 0 = 3 is not a zero row.
void ZeroRowsDown(CasExprMatrix& m) {
  for (int row = m.rows - 1; row >= 1; --row) {
    if (RowIsZero(m, row)) continue;
    int above = -1;
    for (int a = row - 1; a >= 0; --a)
      if (RowIsZero(m, a)) {
        above = a;
        break;
      }
    if (above < 0) break;
    CasExprMatrixSwapRows(m, row, above);
  }
}

void SwapUnknowns(CasExprMatrix& m, std::vector<CasNode*>& unknowns, int a, int b) {
  CasExprMatrixSwapColumns(m, a, b);
  std::swap(unknowns[static_cast<std::size_t>(a)], unknowns[static_cast<std::size_t>(b)]);
}

CasNode* Copy(const CasExprMatrix& m, int r, int c) {
  const CasNode* cell = CasExprMatrixGet(m, r, c);
  return cell == nullptr ? CasNewZero() : CasCopyTree(cell);
}

CasNode* OverCommonDenominator(CasNode* tree) { return CasNormalForm(CasExpand(tree)); }

// Cross-multiplies each row below the pivot with the pivot row. Rows (2 1 | 5) and (1 3 | 10) turn
// the second into (0 5 | 15), from 3·2 - 1·1 and 10·2 - 5·1. From the second pivot on, each new
// entry is also divided by the pivot before it.
void Eliminate(CasExprMatrix& m, std::vector<CasNode*>& unknowns) {
  if (m.rows == 1) return;
  const int n = m.columns - 1;
  int r = 0;
  CasNode* previous = nullptr;
  for (int s = 0; s < n + 1 && r < m.rows; ++s) {
    CasCheckBreak();
    int k = -1;
    for (int row = r; row < m.rows && k < 0; ++row)
      if (!Zero(CasExprMatrixGet(m, row, s))) k = row;
    if (k < 0) {
      // Column s is zero from row r down, so an unknown with an entry in row r is moved to column
      // r. If that leaves cell (r, s) zero, the next column is tried with the same r.
      for (int c = r; c < n && k < 0; ++c)
        if (!Zero(CasExprMatrixGet(m, r, c))) {
          SwapUnknowns(m, unknowns, c, r);
          k = r;
        }
      if (k < 0 || Zero(CasExprMatrixGet(m, r, s))) continue;
    }
    if (k != r) CasExprMatrixSwapRows(m, k, r);
    for (int h = r + 1; h < m.rows; ++h) {
      for (int f = s + 1; f <= n; ++f) {
        CasNode* value = CasMakeDifference(CasMultiplyExpand(Copy(m, h, f), Copy(m, r, s)),
                                           CasMultiplyExpand(Copy(m, r, f), Copy(m, h, s)));
        if (previous != nullptr) value = CasMakeQuotient(value, CasCopyTree(previous));
        CasExprMatrixReplace(m, h, f, OverCommonDenominator(value));
      }
      // Cleared last, since each product in the f loop still reads this cell.
      CasExprMatrixReplace(m, h, s, CasNewZero());
    }
    CasFreeTree(previous);
    previous = Copy(m, r, s);
    ++r;
  }
  CasFreeTree(previous);
}

// Back substitution; the values, or an empty vector with the code 1 or 4.
std::vector<CasNode*> BackSubstitute(CasExprMatrix& m, std::vector<CasNode*>& unknowns, int* code) {
  const int n = m.columns - 1;
  *code = 0;
  // A zero on the diagonal is exchanged for a later nonzero entry of its row. One that stays zero
  // therefore means the row reads 0 = b, which the next loop relies on.
  for (int c = 0; c < n; ++c) {
    if (!Zero(CasExprMatrixGet(m, c, c))) continue;
    for (int e = c + 1; e < n; ++e)
      if (!Zero(CasExprMatrixGet(m, c, e))) {
        SwapUnknowns(m, unknowns, e, c);
        break;
      }
  }
  for (int d = n - 1; d >= 0; --d) {
    if (!Zero(CasExprMatrixGet(m, d, d))) continue;
    const CasNode* b = CasExprMatrixGet(m, d, n);
    if (!Zero(b)) {
      // 0 = b with a name in b holds only where b vanishes: a family
      // answered there would be shown as true for every value of the name,
      // so the system is left unsolved.
      *code = CasTreeHasOpcode(b, kOpName) ? 1 : 4;
      return {};
    }
    *code = 5;
  }
  // The equations x = 1 and x = 2 give rows (1 | 1) and (1 | 2); elimination leaves 1·2 - 1·1 = 1
  // in the second, so the system ends with code 1.
  for (int row = n; row < m.rows; ++row)
    if (!RowIsZero(m, row)) {
      *code = 1;
      return {};
    }
  std::vector<CasNode*> values(static_cast<std::size_t>(n), nullptr);
  for (int f = n - 1; f >= 0; --f) {
    // A free unknown is its own value, which the rows above then use: x + y = 3 and 2x + 2y = 6
    // leave y = y and x = 3 - y.
    if (Zero(CasExprMatrixGet(m, f, f))) {
      values[static_cast<std::size_t>(f)] = CasCopyTree(unknowns[static_cast<std::size_t>(f)]);
      continue;
    }
    CasNode* b = Copy(m, f, n);
    for (int i = f + 1; i < n; ++i) {
      if (Zero(CasExprMatrixGet(m, f, i))) continue;
      b = OverCommonDenominator(
          CasMakeDifference(b, CasMultiplyExpand(Copy(m, f, i), CasCopyTree(values[static_cast<std::size_t>(i)]))));
    }
    values[static_cast<std::size_t>(f)] = OverCommonDenominator(CasMakeQuotient(b, Copy(m, f, f)));
  }
  return values;
}

}  // namespace

CasNode* CasSolveLinearSystem(CasNode* expressions, CasNode* unknowns, int* code) {
  if (expressions == nullptr || unknowns == nullptr || expressions->opcode != kOpList || unknowns->opcode != kOpList)
    CasRaiseError(kCasErrInternal);
  const int m = expressions->count;
  const int n = unknowns->count;
  // Decided before either list is taken apart, because code 3 hands the expressions back whole.
  // Past this point BackSubstitute has a row for each diagonal cell.
  if (m < n || n == 0) {
    *code = 3;
    CasFreeTree(unknowns);
    return expressions;
  }
  std::vector<CasNode*> names = solve::TakeElements(unknowns);
  std::vector<CasNode*> rows = solve::TakeElements(expressions);
  CasExprMatrix matrix = CasExprMatrixNew(m, n + 1);
  bool linear = true;
  for (int i = 0; i < m; ++i) {
    // FillRow has already taken the row on which it fails, so only the rows after it are freed
    // here.
    if (linear && !FillRow(matrix, i, rows[static_cast<std::size_t>(i)], names)) linear = false;
    else if (!linear) CasFreeTree(rows[static_cast<std::size_t>(i)]);
  }
  CasNode* answer = solve::NewList();
  if (!linear) {
    *code = 2;
  } else {
    ZeroRowsDown(matrix);
    Eliminate(matrix, names);
    std::vector<CasNode*> values = BackSubstitute(matrix, names, code);
    for (std::size_t i = 0; i < values.size(); ++i)
      CasAppendOperand(answer, solve::NewEquation(CasCopyTree(names[i]), values[i]));
  }
  CasExprMatrixFree(matrix);
  for (CasNode* name : names) CasFreeTree(name);
  return answer;
}

int CasIsLinearIn(const CasNode* expression, const CasNode* unknowns) {
  if (unknowns == nullptr || unknowns->opcode != kOpList || unknowns->count == 0) return 0;
  for (const CasNode* u : cas::OperandsOf(unknowns))
    if (CasIsPolynomialIn(expression, u) == 0) return 0;
  // The total degree rejects x·y, which has degree 1 in each unknown but 2 in both together.
  return CasTotalDegree(expression, unknowns) < 2 ? 1 : 0;
}

int CasIsLinearSystem(const CasNode* expressions, const CasNode* unknowns) {
  if (unknowns == nullptr || unknowns->opcode != kOpList || unknowns->count == 0) return 0;
  if (CasAllOperandsHaveOpcode(unknowns, kOpName) == 0) return 0;
  if (expressions == nullptr || expressions->opcode != kOpList) return 0;
  for (const CasNode* e : cas::OperandsOf(expressions))
    if (CasIsLinearIn(e, unknowns) == 0) return 0;
  return 1;
}
