#include "backup/algebra/functions/matrix/cas_eigenvalues.h"

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/calculus/dsolve/cas_cubic_roots.h"
#include "backup/algebra/calculus/solve/cas_solve_for_variable.h"
#include "backup/algebra/functions/matrix/cas_det_inverse.h"
#include "backup/algebra/functions/matrix/cas_eigen_dense.h"
#include "backup/algebra/functions/matrix/cas_eigen_order.h"
#include "backup/algebra/functions/matrix/cas_eigen_poly_roots.h"
#include "backup/algebra/functions/matrix/cas_eigen_qr.h"
#include "backup/algebra/functions/matrix/cas_eigen_scale.h"
#include "backup/algebra/functions/matrix/cas_eigen_tidy.h"
#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/functions/matrix/cas_matrix_args.h"
#include "backup/algebra/functions/matrix/cas_matrix_grid.h"
#include "backup/algebra/functions/numeric/cas_numeric_const.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

namespace {

using cas::MatrixGrid;

std::vector<CasNode*> Elements(const CasNode* list) {
  std::vector<CasNode*> out;
  for (std::uint32_t i = 0; i < list->count; ++i) out.push_back(CasCopyOperandAt(list, i));
  return out;
}

CasNode* ListOf(std::vector<CasNode*> elements) {
  if (elements.empty()) return CasNewNode(kOpList, 0);
  return CasNewNodeOver(kOpList, elements);
}

bool IsList(const CasNode* x) { return x != nullptr && x->opcode == kOpList; }

// The right side of an equation; the equation is freed.
CasNode* RightSide(CasNode* equation) {
  CasNode* value = CasCopyTree(CasSecondOperand(equation));
  CasFreeTree(equation);
  return value;
}

// x = v with x the variable on the left.
bool IsSolvedFor(const CasNode* equation, const CasNode* x) {
  return equation->opcode == kOpEqual && equation->count == 2 && CasTreesEqual(equation->u.links.first, x) &&
         !CasTreeContains(x, CasSecondOperand(equation));
}

bool AllSolved(const CasNode* solutions, const CasNode* x) {
  for (const CasNode* equation : cas::OperandsOf(solutions))
    if (!IsSolvedFor(equation, x)) return false;
  return true;
}

// The right sides of the equations, each repeated as the list says.
CasNode* Values(CasNode* solutions) {
  std::vector<CasNode*> values;
  for (CasNode* equation : Elements(solutions)) values.push_back(RightSide(equation));
  CasFreeTree(solutions);
  return ListOf(std::move(values));
}

bool Vanishes(const CasNode* value, int mode) {
  const auto tiny = [mode](const CasNode* part) {
    if (part->opcode == kOpInteger) return CasIsZero(part) != 0;
    if (part->opcode != kOpReal) return false;
    switch (mode) {
      case 1: return CasRealIsTiny10(part->u.real) != 0;
      case 2: return CasRealIsTiny18(part->u.real) != 0;
      default: return CasRealIsTiny6(part->u.real) != 0;
    }
  };
  if (value->opcode == kOpReal) return tiny(value);
  if (value->opcode == kOpComplex && value->count == 2) return tiny(value->u.links.first) && tiny(CasSecondOperand(value));
  return false;
}

// |p'(v)| as a double; NaN when it is no number.
double SlopeSize(const CasNode* c, const CasNode* x, CasNode* v) {
  CasNode* slope = CasDerivative(CasCopyTree(c), x);
  CasReplaceAndEval(&slope, x, v);
  slope = CasApproximate(slope);
  double size = std::nan("");
  if (slope->opcode == kOpReal) {
    size = std::fabs(BcdToDouble(slope->u.real));
  } else if (slope->opcode == kOpInteger && CasIsZero(slope)) {
    size = 0;
  } else if (slope->opcode == kOpComplex && slope->count == 2 && slope->u.links.first->opcode == kOpReal &&
             CasSecondOperand(slope)->opcode == kOpReal) {
    size = std::hypot(BcdToDouble(slope->u.links.first->u.real), BcdToDouble(CasSecondOperand(slope)->u.real));
  }
  CasFreeTree(slope);
  return size;
}

// Of a cubic's two distinct roots, the double one is where the derivative
// vanishes. The approximated root leaves a derivative of rounding size,
// which for coefficients holding pi^3 can pass 10^-10 and made the simple
// root count twice; the root with the smaller derivative is the double one.
bool FirstIsTheDoubleRoot(const CasNode* c, const CasNode* x, CasNode* first, CasNode* second) {
  const double atFirst = SlopeSize(c, x, first);
  const double atSecond = SlopeSize(c, x, second);
  if (!std::isnan(atFirst) && !std::isnan(atSecond)) return atFirst < atSecond;
  CasNode* slope = CasDerivative(CasCopyTree(c), x);
  CasReplaceAndEval(&slope, x, first);
  const bool vanishes = Vanishes(slope, 1);
  CasFreeTree(slope);
  return vanishes;
}

// The exact route: solve the characteristic polynomial and complete the
// list to n values. Empty when the numeric method must take over; the
// caller switches the settings back before it calls that.
std::optional<CasNode*> SolveExactly(const CasNode* c, std::uint32_t n, const CasNode* x) {
  CasNode* solutions = CasSolveForVariable(CasRealsToRationals(CasCopyTree(c)), x);
  if (!IsList(solutions)) return solutions;
  solutions = CasApproximate(solutions);
  if (!IsList(solutions)) return solutions;
  if (n == 3 && solutions->count == 1 && !AllSolved(solutions, x)) {
    // An irreducible cubic: its roots come from Cardano's formula.
    solutions = CasCubicRoots(solutions, CasCopyTree(c), x);
    if (solutions == nullptr) return std::nullopt;
  }
  if (solutions->count == 0 || !AllSolved(solutions, x)) {
    // Nothing or not everything solved: no value to complete from.
    CasFreeTree(solutions);
    return std::nullopt;
  }
  std::vector<CasNode*> values;
  if (n == 2) {
    for (CasNode* equation : Elements(solutions)) values.push_back(RightSide(equation));
    if (values.size() == 1) values.push_back(CasCopyTree(values[0]));
    CasFreeTree(solutions);
  } else if (solutions->count == n) {
    for (CasNode* equation : Elements(solutions)) values.push_back(RightSide(equation));
    CasFreeTree(solutions);
  } else if (n == 3 && solutions->count == 2) {
    // The double root is the one where the derivative vanishes too.
    CasNode* first = RightSide(CasCopyOperandAt(solutions, 0));
    CasNode* second = RightSide(CasCopyOperandAt(solutions, 1));
    CasFreeTree(solutions);
    if (FirstIsTheDoubleRoot(c, x, first, second)) std::swap(first, second);
    values = {first, CasCopyTree(second), second};
  } else if (solutions->count == 1) {
    CasNode* value = CasCopyTree(CasSecondOperand(solutions->u.links.first));
    CasFreeTree(solutions);
    for (std::uint32_t i = 1; i < n; ++i) values.push_back(CasCopyTree(value));
    values.push_back(value);
  } else {
    CasNode* completed = nullptr;
    for (int mode = 1; mode <= 3 && completed == nullptr; ++mode) {
      CasNode* attempt = CasRootMultiplicities(CasCopyTree(solutions), c, x, mode);
      if (attempt->count == n)
        completed = attempt;
      else
        CasFreeTree(attempt);
    }
    CasFreeTree(solutions);
    if (completed == nullptr) return std::nullopt;
    CasNode* list = Values(completed);
    values = Elements(list);
    CasFreeTree(list);
  }
  return ListOf(std::move(values));
}

// A list with a non-real value while non-real results were not admitted.
CasNode* RefuseNonReal(CasNode* list, bool raised) {
  if (raised && IsList(list) && CasContainsNonReal(list)) return CasReplaceByError(list, kCasErrNonReal);
  return list;
}

// Sorted largest first; the eigenvalues of a real matrix as exact
// conjugate pairs, so that a+bi comes before a-bi.
CasNode* Sorted(CasNode* list, bool realMatrix) {
  if (!IsList(list) || list->count == 0) return list;
  if (realMatrix) list = CasPairConjugateEigenvalues(list);
  return CasSortByEigenvalue(list, CasCopyTree(list));
}

bool IsDiagonalAnswer(const CasNode* c, const MatrixGrid& a, const CasNode* x) {
  CasNode* product = CasNewOne();
  for (std::uint32_t i = 1; i <= a.Rows(); ++i)
    product = CasMakeProduct(product, CasMakeDifference(CasCopyTree(x), a.Copy(i, i)));
  CasNode* difference = CasExpand(CasMakeDifference(CasCopyTree(c), CasExpand(product)));
  const bool zero = CasIsZero(difference) != 0;
  CasFreeTree(difference);
  return zero;
}

CasNode* Diagonal(const MatrixGrid& a) {
  std::vector<CasNode*> values;
  for (std::uint32_t i = 1; i <= a.Rows(); ++i) values.push_back(a.Copy(i, i));
  return CasApproximate(ListOf(std::move(values)));
}

bool AllNumbers(const MatrixGrid& a) {
  for (std::uint32_t r = 1; r <= a.Rows(); ++r)
    for (std::uint32_t c = 1; c <= a.Columns(); ++c)
      if (!CasIsNumericConstant(a.At(r, c)) || a.At(r, c)->opcode == kOpList) return false;
  return true;
}

// det(x·I - A) for a matrix of numbers by the Faddeev-LeVerrier recurrence:
// M_k = A·M_(k-1) + c_(n-k+1)·I, c_(n-k) = -tr(A·M_k)/k, all in exact
// numbers, divided by integers only. The determinant of x·I - A divides
// polynomial entries by earlier pivots, which its quotients do not cancel,
// so some matrices (two blocks of ones, or entries times sqrt 2) swelled
// until the pool ran out.
CasNode* CharacteristicPolynomialOfNumbers(const MatrixGrid& a, const CasNode* x) {
  const std::uint32_t n = a.Rows();
  MatrixGrid m(n, n);
  for (std::uint32_t r = 1; r <= n; ++r)
    for (std::uint32_t c = 1; c <= n; ++c) m.Set(r, c, CasNewZero());
  CasNode* coefficient = CasNewOne();  // c_(n-k+1)
  CasNode* polynomial = CasMakePower(CasCopyTree(x), CasNewIntegerFromInt(static_cast<std::int32_t>(n)));
  for (std::uint32_t k = 1; k <= n; ++k) {
    CasPollBreak();
    MatrixGrid next(n, n);
    for (std::uint32_t r = 1; r <= n; ++r)
      for (std::uint32_t c = 1; c <= n; ++c) {
        CasNode* sum = r == c ? CasCopyTree(coefficient) : CasNewZero();
        for (std::uint32_t j = 1; j <= n; ++j) sum = CasMakeSum(sum, CasMakeProduct(a.Copy(r, j), m.Copy(j, c)));
        next.Set(r, c, sum);
      }
    m = std::move(next);
    CasNode* trace = CasNewZero();
    for (std::uint32_t r = 1; r <= n; ++r)
      for (std::uint32_t j = 1; j <= n; ++j) trace = CasMakeSum(trace, CasMakeProduct(a.Copy(r, j), m.Copy(j, r)));
    CasFreeTree(coefficient);
    coefficient = CasMakeQuotient(CasMakeProduct(trace, CasNewMinusOne()),
                                  CasNewIntegerFromInt(static_cast<std::int32_t>(k)));
    CasNode* power = CasMakePower(CasCopyTree(x), CasNewIntegerFromInt(static_cast<std::int32_t>(n - k)));
    polynomial = CasMakeSum(polynomial, CasMakeProduct(CasCopyTree(coefficient), power));
  }
  CasFreeTree(coefficient);
  return CasExpand(polynomial);
}

}  // namespace

CasNode* CasCharacteristicPolynomial(const CasNode* matrix, const CasNode* x) {
  MatrixGrid a = MatrixGrid::CopyOf(matrix);
  const std::uint32_t n = a.Rows();
  if (n == 0 || a.Columns() != n) CasRaiseError(kCasErrInternal);
  if (AllNumbers(a)) return CharacteristicPolynomialOfNumbers(a, x);
  for (std::uint32_t r = 1; r <= n; ++r)
    for (std::uint32_t col = 1; col <= n; ++col)
      a.Set(r, col, CasMakeDifference(r == col ? CasCopyTree(x) : CasNewZero(), a.Take(r, col)));
  return CasExpand(CasDeterminant(a.Release()));
}

CasNode* CasRootMultiplicities(CasNode* solutions, const CasNode* polynomial, const CasNode* x, int mode) {
  if (!IsList(solutions) || polynomial == nullptr || x == nullptr) CasRaiseError(kCasErrInternal);
  std::vector<CasNode*> out;
  for (CasNode* equation : Elements(solutions)) {
    const bool solved = IsSolvedFor(equation, x);
    out.push_back(equation);
    if (!solved) continue;
    const CasNode* value = CasSecondOperand(equation);
    CasNode* derivative = CasCopyTree(polynomial);
    for (;;) {
      CasPollBreak();
      derivative = CasDerivative(derivative, x);
      if (!CasTreeContains(x, derivative)) break;
      CasNode* at = CasCopyTree(derivative);
      CasReplaceAndEval(&at, x, value);
      const bool vanishes = Vanishes(at, mode);
      CasFreeTree(at);
      if (!vanishes) break;
      out.push_back(CasCopyTree(equation));
    }
    CasFreeTree(derivative);
  }
  CasFreeTree(solutions);
  return ListOf(std::move(out));
}

namespace {

// Exact work that gave out: the pool, or long rational entries whose
// polynomial's numbers pass the largest integer the engine holds (25-digit
// numerators over 25-digit denominators from 5 rows on). The numeric
// method takes over instead of the command ending in the error.
bool ExactWorkGaveOut(CasErrorCode code) { return code == kCasErrMemory || code == kCasErrOverflow; }

// The eigenvalues of the square matrix (kept) from the exact polynomial
// of its rational part, times its scale; empty for a matrix that is no
// rational multiple of one number, when the roots do not settle, or when
// the polynomial's numbers overflow. This is the numeric method's own
// first step: it has the whole pool, and running out of it is the
// command's error.
std::optional<CasNode*> ScaledPolynomialRoots(const CasNode* matrix, std::uint32_t n) {
  std::optional<CasScaledMatrix> split = CasSplitScale(matrix);
  if (!split.has_value()) return std::nullopt;
  std::optional<CasNode*> roots;
  const CasErrorCode code = cas::RunGuarded([&] { roots = CasEigenvaluesFromPolynomial(split->rational, n); });
  CasFreeTree(split->rational);
  if (code != kCasOk) {
    CasFreeTree(split->scale);
    if (code != kCasErrOverflow) CasRaiseError(code);
    return std::nullopt;
  }
  if (roots.has_value()) *roots = CasScaleEigenvalues(*roots, split->scale);
  CasFreeTree(split->scale);
  return roots;
}

// The eigenvalues of a matrix of Gaussian rationals, or of numbers a +
// b·sqrt(2) (kept), from the exact polynomial of its doubled rational form,
// when that gives them: two simple values 10^-8 apart stay apart. The
// exact work may take three quarters of the free pool (half was too little
// for most 7 × 7 matrices); when it gives out or declines, what it took is
// given back, so that the iteration of an 8 × 8 that takes over has the
// pool the command started with (it ran out of memory otherwise).
std::optional<CasNode*> DoubledPolynomialRoots(const CasNode* matrix, std::uint32_t n, bool real) {
  std::optional<CasNode*> roots;
  const std::uint32_t freeBytes = kCasPoolBytes - cas::PoolBytesInUse();
  cas::PoolMark mark;
  const CasErrorCode code = cas::RunGuarded([&] {
    cas::PoolBudget budget(freeBytes / 4 * 3);
    roots = real ? CasEigenvaluesOfSqrtTwoMatrix(matrix, n) : CasEigenvaluesOfGaussianMatrix(matrix, n);
  });
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code != kCasOk || !roots.has_value()) {
    mark.ReleaseNewBlocks();
    return std::nullopt;
  }
  return roots;
}

// Every element below (or every element above) the diagonal is zero.
bool IsTriangular(const MatrixGrid& a) {
  bool lower = true;
  bool upper = true;
  for (std::uint32_t r = 1; r <= a.Rows(); ++r)
    for (std::uint32_t c = 1; c <= a.Columns(); ++c) {
      if (r > c && CasIsZero(a.At(r, c)) == 0) lower = false;
      if (r < c && CasIsZero(a.At(r, c)) == 0) upper = false;
    }
  return lower || upper;
}

// What the exact route found for s·Q: the diagonal of A (to be sorted as
// it is), the eigenvalues of Q (to be scaled and tidied), an error node,
// or nothing, when the numeric method must take over.
struct ExactOutcome {
  CasNode* diagonal = nullptr;
  std::optional<CasNode*> values;
};

// The exact route on the rational part Q (kept; a non-real matrix
// of mixed entries stands for itself): the diagonal shortcut, then up to
// 6 rows the solver. Q's polynomial stays small; should the work still run
// out of nodes, the numeric method takes over. What the
// abandoned work took stays in the pool until the command ends, so it may
// take three quarters of the free pool at most (half was too little for
// some 3 × 3 matrices of mixed entries), and the fallback has the rest.
ExactOutcome SolveRationalPart(const CasNode* q, const MatrixGrid& a, std::uint32_t n) {
  ExactOutcome outcome;
  const std::uint32_t freeBytes = kCasPoolBytes - cas::PoolBytesInUse();
  const CasErrorCode code = cas::RunGuarded([&] {
    cas::PoolBudget budget(freeBytes / 4 * 3);
    CasNode* x = CasNewNameX();
    CasNode* c = CasCharacteristicPolynomial(q, x);
    if (IsDiagonalAnswer(c, MatrixGrid::CopyOf(q), x)) {
      outcome.diagonal = Diagonal(a);
    } else if (std::optional<CasNode*> roots = n <= 6 ? CasEigenvaluesFromPolynomial(q, n) : std::nullopt;
               roots.has_value()) {
      // A rational Q: the roots of its exact square-free factors, right to
      // the last digit with their multiplicities; the solver's radicals
      // and the refinement after them could merge two near simple values.
      outcome.values = *roots;
    } else if (n <= 6) {
      // The solver finds non-real roots only in Complex mode; Real mode
      // refuses them afterwards.
      cas::ModeScope scope;
      if (CasComplexAllowed() == 0) scope.ComplexAllowed(1);
      scope.ComplexMode(2);
      outcome.values = SolveExactly(c, n, x);
      if (outcome.values.has_value()) *outcome.values = CasRefineEigenvalues(*outcome.values, q, n);
    }
    CasFreeTree(c);
    CasFreeTree(x);
  });
  if (ExactWorkGaveOut(code)) return ExactOutcome{};
  if (code != kCasOk) CasRaiseError(code);
  // The solver answers numbers that pass what a real holds (a 6 x 6 of
  // 25-digit rationals) with an error node, not a raise.
  if (outcome.values.has_value() && *outcome.values != nullptr &&
      (CasErrorNodeHasCode(*outcome.values, kCasErrOverflow) != 0 ||
       CasErrorNodeHasCode(*outcome.values, kCasErrMemory) != 0)) {
    CasFreeTree(*outcome.values);
    outcome.values.reset();
  }
  return outcome;
}

}  // namespace

CasNode* CasEigenvaluesNumeric(CasNode* matrix, std::uint32_t n) {
  CasNode* list = nullptr;
  const bool raised = CasComplexAllowed() == 0;
  const bool real = CasContainsNonReal(matrix) == 0;
  // The tidying proves its whole values on the matrix itself.
  CasNode* original = CasCopyTree(matrix);
  {
    cas::ModeScope scope;
    if (raised) scope.ComplexAllowed(1);
    if (CasIsAssistMode()) scope.AssistMode(0);
    // A rational matrix, or a rational one times a number, has an exact
    // characteristic polynomial whose roots can be had to every digit
    // shown, multiplicities intact; the iteration stops at a tolerance of
    // 10^-6 and splits double roots.
    if (std::optional<CasNode*> roots = ScaledPolynomialRoots(matrix, n); roots.has_value()) {
      CasFreeTree(matrix);
      list = *roots;
    } else if (std::optional<CasNode*> doubled = real ? std::nullopt : DoubledPolynomialRoots(matrix, n, false);
               doubled.has_value()) {
      CasFreeTree(matrix);
      list = *doubled;
    } else if (!real) {
      // Complex entries: the iteration in extended precision, whose
      // values Newton's method then confirms one by one; the exact
      // polynomial's solver cannot take such a polynomial from 4 rows on.
      CasNode* kept = CasCopyTree(matrix);
      list = cas::CasDenseEigenvalueList(matrix);
      if (list == nullptr) {
        list = CasQrIterateEigenvalues(CasApproximate(matrix), n);
      } else {
        CasFreeTree(matrix);
      }
      list = CasPolishEigenvalues(list, kept, n);
      CasFreeTree(kept);
    } else {
      CasNode* kept = CasCopyTree(matrix);
      list = CasQrIterateEigenvalues(CasApproximate(matrix), n);
      // Two Jordan blocks of 4 stall the 13-digit iteration; the same
      // iteration in extended precision splits them.
      if (!IsList(list)) {
        if (CasNode* dense = cas::CasDenseEigenvalueList(kept); dense != nullptr) {
          CasFreeTree(list);
          list = dense;
        }
      }
      list = CasPolishEigenvalues(list, kept, n);
      CasFreeTree(kept);
    }
    if (IsList(list)) list = CasTidyEigenvalues(list, original);
  }
  CasFreeTree(original);
  return Sorted(RefuseNonReal(list, raised), real);
}

CasNode* CasEigenvalues(CasNode* matrix, std::uint32_t n) {
  if (matrix == nullptr || !CasIsMatrix(matrix)) return CasReplaceByError(matrix, kCasErrArgumentType);
  if (n == 0 || CasIsEmptyMatrixNode(matrix)) CasRaiseError(kCasErrInternal);
  if (CasMatrixColumnCount(matrix) != n || CasMatrixRowCount(matrix) != n)
    return CasReplaceByError(matrix, kCasErrDimension);
  if (CasMatrixHasForeignElement(matrix)) return CasReplaceByError(matrix, kCasErrArgumentType);
  MatrixGrid a = MatrixGrid::CopyOf(matrix);
  for (std::uint32_t r = 1; r <= n; ++r)
    for (std::uint32_t c = 1; c <= n; ++c)
      if (!CasIsNumericConstant(a.At(r, c)) || a.At(r, c)->opcode == kOpList)
        return CasReplaceByError(matrix, kCasErrArgumentType);
  if (n == 1) {
    CasNode* value = CasApproximate(a.Copy(1, 1));
    CasFreeTree(matrix);
    return ListOf({value});
  }
  const bool real = CasContainsNonReal(matrix) == 0;
  std::optional<CasScaledMatrix> split = CasSplitScale(matrix);
  if (!split.has_value()) {
    // Entries that mix rationals with roots, pi or powers of e: up to 6
    // rows the exact polynomial of the matrix itself, bounded as for Q, so
    // that repeated values stay whole and a small pair stays a pair; the
    // iteration takes over where the polynomial runs out of its budget.
    if (real && IsTriangular(a)) {
      CasFreeTree(matrix);
      return Sorted(Diagonal(a), real);
    }
    // Entries a + b·sqrt(2): the exact polynomial of the doubled rational
    // matrix keeps near simple values apart, which neither the solver's
    // radicals nor an iteration do.
    if (std::optional<CasNode*> doubled = real ? DoubledPolynomialRoots(matrix, n, true) : std::nullopt;
        doubled.has_value()) {
      const bool raised = CasComplexAllowed() == 0;
      CasNode* values = *doubled;
      {
        cas::ModeScope scope;
        if (raised) scope.ComplexAllowed(1);
        values = CasTidyEigenvalues(values, matrix);
      }
      CasFreeTree(matrix);
      return Sorted(RefuseNonReal(values, raised), real);
    }
    // Past 6 rows such a polynomial, real or not, takes most of the pool
    // and is not solved; the iteration needs that pool.
    if (n > 6) return CasEigenvaluesNumeric(matrix, n);
    split = CasScaledMatrix{CasCopyTree(matrix), nullptr};
  }
  ExactOutcome outcome = SolveRationalPart(split->rational, a, n);
  CasFreeTree(split->rational);
  if (outcome.diagonal != nullptr) {
    CasFreeTree(split->scale);
    CasFreeTree(matrix);
    return Sorted(outcome.diagonal, real);
  }
  if (!outcome.values.has_value()) {
    CasFreeTree(split->scale);
    return CasEigenvaluesNumeric(matrix, n);
  }
  CasNode* values = *outcome.values;
  if (!IsList(values) && !real) {
    // The solver gives up on most polynomials of complex coefficients;
    // the numeric method finds their roots all the same.
    CasFreeTree(values);
    CasFreeTree(split->scale);
    return CasEigenvaluesNumeric(matrix, n);
  }
  if (!IsList(values)) {
    CasFreeTree(matrix);
    CasFreeTree(split->scale);
    return values;
  }
  const bool raised = CasComplexAllowed() == 0;
  {
    cas::ModeScope scope;
    if (raised) scope.ComplexAllowed(1);
    values = CasTidyEigenvalues(CasScaleEigenvalues(values, split->scale), matrix);
  }
  CasFreeTree(matrix);
  CasFreeTree(split->scale);
  return Sorted(RefuseNonReal(values, raised), real);
}

CasNode* CasEvalEigVl(CasNode* node) {
  if (node == nullptr || node->count != 1) CasRaiseError(kCasErrInternal);
  CasNode* matrix = CasUnwrap(node);
  const std::uint32_t n = CasIsMatrix(matrix) ? CasMatrixRowCount(matrix) : 0;
  return CasEigenvalues(matrix, n);
}
