/*
 * Carries out sums, products and powers in which at least one operand is a matrix, and applies
 * one-argument functions to square matrices. Sums and scalar products descend row by row through
 * the same entry point until they reach elements, which go to the dispatcher; matrix products work
 * on elements directly. Integer powers multiply repeatedly and invert for a negative exponent.
 * Other powers and the functions work on the diagonal of a diagonal matrix and on eigenvalues
 * otherwise. Operands of the arithmetic are consumed even when an error node is returned, so
 * callers copy what they need again.
 */
#include "backup/algebra/simplify/matrix/cas_matrix_arith.h"

#include <vector>

#include "backup/algebra/functions/complex/cas_complex_forms.h"
#include "backup/algebra/functions/matrix/cas_det_inverse.h"
#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/functions/numeric/cas_numeric_const.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/matrix/cas_matrix_symmetric.h"
#include "backup/algebra/simplify/operators/cas_exact_decimals.h"

namespace {

// The product count of an integer power is a 16-bit value; an exponent
// beyond it is refused as an internal error, an overflowed integer
// exponent as Overflow.
constexpr int kMaxExponent = 32767;

// Only the opcode is tested, so row nodes pass too; CasIsMatrix is asked where rows and columns
// are addressed.
bool IsMatrixNode(const CasNode* x) { return x != nullptr && x->opcode == kOpMatrix; }

std::vector<CasNode*> TakeMatrixOperands(CasNode* node) {
  std::vector<CasNode*> out;
  if (node->count > 0 && node->u.links.first != nullptr) out.push_back(node->u.links.first);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr;) {
    CasOperandCell* next = cell->next;
    out.push_back(cell->operand);
    CasFree(cell);
    cell = next;
  }
  // The node is emptied before it is freed, otherwise CasFreeTree would take the operands just
  // handed out with it.
  node->u.links.cells = nullptr;
  node->u.links.first = nullptr;
  node->count = 0;
  CasFreeTree(node);
  return out;
}

CasNode* Rebuild(const std::vector<CasNode*>& rows) {
  if (rows.empty()) return CasNewNode(kOpMatrix, 0);
  CasNode* node = CasNewNodeOver(kOpMatrix, rows);
  CasUpdateConstFlag(node);
  return node;
}

CasNode* Fail(CasNode* a, CasNode* b, CasErrorCode code) {
  CasFreeTree(a);
  CasFreeTree(b);
  return CasNewErrorNode(code);
}

// op(a, b): matrices and rows come back here, elements go to their handler.
CasNode* Combine(std::uint8_t op, CasNode* a, CasNode* b) {
  CasNode* node = CasNewBinary(op, a, b);
  if (IsMatrixNode(a) || IsMatrixNode(b)) return CasMatrixArithmetic(node, kOpMatrix);
  return CasDispatch(node);
}

CasNode* Product(CasNode* a, CasNode* b) {
  const std::uint32_t inner = CasMatrixRowCount(b);
  // 2x3 times 3x2 passes, as both inner sizes are 3, and gives a 2x2 result whose elements are
  // sums of three terms.
  if (CasMatrixColumnCount(a) != inner) return Fail(a, b, kCasErrDimension);
  const std::uint32_t rows = CasMatrixRowCount(a);
  const std::uint32_t columns = CasMatrixColumnCount(b);
  std::vector<CasNode*> elements;
  for (std::uint32_t j = 1; j <= rows; ++j) {
    for (std::uint32_t i = 1; i <= columns; ++i) {
      CasNode* sum = nullptr;
      for (std::uint32_t k = 1; k <= inner; ++k) {
        CasNode* term = CasDispatch(
            CasNewBinary(kOpProduct, CasMatrixGetElement(a, j, k), CasMatrixGetElement(b, k, i)));
        sum = sum == nullptr ? term : CasDispatch(CasNewBinary(kOpSum, sum, term));
      }
      elements.push_back(sum);
    }
  }
  CasFreeTree(a);
  CasFreeTree(b);
  return CasMatrixFromElements(rows, columns, elements.data());
}

bool IsSquare(const CasNode* m) { return CasMatrixRowCount(m) == CasMatrixColumnCount(m); }

// The determinant through the dispatcher, zero-tested.
bool DeterminantIsZero(const CasNode* m) {
  CasNode* det = CasMakeUnary(kOpDet, CasCopyTree(m));
  const bool zero = CasIsZero(det) != 0;
  CasFreeTree(det);
  return zero;
}

CasNode* Identity(std::uint32_t n) { return CasMatrixScalarDiagonal(CasNewOne(), n); }

// The inverse of a matrix known to be regular; a singular one (which the
// callers have ruled out) gives Undefined.
CasNode* Inverse(CasNode* m) {
  CasNode* inverse = CasMatrixInverse(m);
  // The undefined node becomes an error node, which is what EigenPath tests for.
  if (inverse->opcode == kOpUndefined) {
    CasFreeTree(inverse);
    return CasNewErrorNode(kCasErrUndefined);
  }
  return inverse;
}

// Only numeric constants free of forms that no numeric decomposition can
// take apart (int, frac, max, held and calculus forms) go that way.
bool NumericMatrixOperand(const CasNode* x) { return CasIsNumericConstant(x) != 0 && !CasHasNonAlgebraicForm(x); }

// I·D·I, approximated: the form the diagonal path gives its result.
CasNode* FinishDiagonal(CasNode* d) {
  const std::uint32_t n = CasMatrixRowCount(d);
  CasNode* left = Product(Identity(n), d);
  return CasApproximate(Product(left, Identity(n)));
}

// g applied to each eigenvalue through one node over the list, then
// V·D·V^-1; a real symmetric matrix takes V·D·Vᵀ in extended precision.
CasNode* EigenPath(const CasNode* m, CasNode* (*buildG)(CasNode* values, const void* context), const void* context) {
  // m and context are only borrowed. A null answer from the symmetric case means that it does not
  // apply, and the general route follows.
  if (CasNode* symmetric = CasSymmetricMatrixFunction(m, buildG, context)) return symmetric;
  CasNode* values = CasMakeUnary(kOpEigVl, CasCopyTree(m));
  if (values->opcode != kOpList) {
    CasFreeTree(values);
    return CasNewErrorNode(kCasErrUndefined);
  }
  CasNode* vectors = CasMakeUnary(kOpEigVc, CasCopyTree(m));
  // V must be invertible. [[1,1],[0,1]] has a single eigenvector direction, so no regular V exists
  // for it and the answer is an error node.
  if (CasIsSingularMatrix(vectors)) {
    CasFreeTree(values);
    CasFreeTree(vectors);
    return CasNewErrorNode(kCasErrUndefined);
  }
  CasNode* g = CasEvaluate(buildG(values, context));
  const std::uint32_t n = CasMatrixRowCount(m);
  CasNode* d = CasMatrixScalarDiagonal(CasNewZero(), n);
  // The i-th value must stand in column i to match the i-th eigenvector. Operand positions count
  // from 0 and matrix indexes from 1; the second bound covers a g shorter than n.
  for (std::uint32_t i = 1; i <= n && i <= g->count; ++i) d = CasMatrixSetElement(d, CasCopyOperandAt(g, i - 1), i, i);
  CasFreeTree(g);
  CasNode* vd = Product(CasCopyTree(vectors), d);
  CasNode* inverse = Inverse(vectors);
  if (inverse->opcode == kOpError) {
    CasFreeTree(vd);
    return inverse;
  }
  return Product(vd, inverse);
}

// The builders for EigenPath take values over and borrow the context, which has to outlive the
// call. Here the list is the base and the context the exponent.
CasNode* PowerOfValues(CasNode* values, const void* exponent) {
  return CasNewBinary(kOpPower, values, CasCopyTree(static_cast<const CasNode*>(exponent)));
}
CasNode* ScalarToValues(CasNode* values, const void* base) {
  return CasNewBinary(kOpPower, CasCopyTree(static_cast<const CasNode*>(base)), values);
}
CasNode* FunctionOfValues(CasNode* values, const void* opcode) {
  return CasNewUnary(*static_cast<const std::uint8_t*>(opcode), values);
}

// The diagonal matrix of each diagonal element of m mapped by make.
template <class Make>
CasNode* MapDiagonal(const CasNode* m, Make make) {
  // make sees diagonal elements only and the rest stays 0: the cosine of a zero matrix must be the
  // identity, not a matrix of ones.
  const std::uint32_t n = CasMatrixRowCount(m);
  CasNode* d = CasMatrixScalarDiagonal(CasNewZero(), n);
  for (std::uint32_t i = 1; i <= n; ++i) d = CasMatrixSetElement(d, make(CasMatrixGetElement(m, i, i)), i, i);
  return FinishDiagonal(d);
}

// Declared ahead because InversePowerOfDecimals and MatrixPower call each other.
CasNode* MatrixPower(CasNode* a, CasNode* b);

// In a decimal command, a negative power of a matrix of plain numbers with
// a typed decimal among them, worked out on their exact values, each
// element rounded once (see cas_exact_decimals.h): the inverse of
// [[10000.1,10000.2],[10000.2,10000.3]] came out of 13-digit steps with
// -1000029.464 for -1000030. Null where that does not apply.
CasNode* InversePowerOfDecimals(const CasNode* a, int n) {
  if (n >= 0 || CasDecimalCommand() == 0 || CasIsAssistMode() != 0 || !cas::IsMatrixOfDecimals(a)) return nullptr;
  // The cast keeps the value, as MatrixPower admits exponents from -32767 to 32767 before calling.
  return cas::RoundedOnceOfExactMatrix(
      cas::ExactOfDecimals(a, [n](CasNode* m) { return MatrixPower(m, CasNewIntegerFromShort(static_cast<std::int16_t>(n))); }));
}

CasNode* MatrixPower(CasNode* a, CasNode* b) {
  if (!IsSquare(a)) return Fail(a, b, kCasErrDimension);
  if (b->opcode == kOpInteger) {
    const BigInt* value = b->u.integer;
    // The range is checked before BigToShort, so n and -n both fit: 32768 and -32768 are refused.
    // value points into b, which is therefore freed only after n is read.
    if (BigIsSpecial(value)) return Fail(a, b, kCasErrOverflow);
    if (BigCompareAbsUShort(value, kMaxExponent) == 1) return Fail(a, b, kCasErrInternal);
    const int n = BigToShort(value);
    CasFreeTree(b);
    if (CasNode* exact = InversePowerOfDecimals(a, n)) {
      CasFreeTree(a);
      return exact;
    }
    const std::uint32_t size = CasMatrixRowCount(a);
    // A zeroth or negative power needs a nonzero determinant; positive powers skip that test.
    if (n <= 0 && DeterminantIsZero(a)) return Fail(a, nullptr, kCasErrUndefined);
    if (n == 0) {
      CasFreeTree(a);
      return Identity(size);
    }
    // count - 1 products are made: for n = -3, power goes from a to a·a to a·a·a and is inverted
    // at the end.
    const int count = n < 0 ? -n : n;
    CasNode* power = CasCopyTree(a);
    for (int k = 1; k < count; ++k) {
      CasPollBreak();
      power = Product(power, CasCopyTree(a));
    }
    CasFreeTree(a);
    return n < 0 ? Inverse(power) : power;
  }
  if (!NumericMatrixOperand(a) || !NumericMatrixOperand(b)) return Fail(a, b, kCasErrDomain);
  CasNode* result = nullptr;
  if (CasIsDiagonalMatrix(a))
    result = MapDiagonal(a, [&](CasNode* d) { return CasEvaluate(CasNewBinary(kOpPower, d, CasCopyTree(b))); });
  else
    result = EigenPath(a, PowerOfValues, b);
  CasFreeTree(a);
  CasFreeTree(b);
  return result;
}

// The diagonal elements or eigenvalues of b become exponents: 2 to the power of diag(1,3) is
// diag(2,8).
CasNode* ScalarToMatrix(CasNode* a, CasNode* b) {
  if (!IsSquare(b)) return Fail(a, b, kCasErrDimension);
  if (!NumericMatrixOperand(a) || !NumericMatrixOperand(b)) return Fail(a, b, kCasErrDomain);
  CasNode* result = nullptr;
  if (CasIsDiagonalMatrix(b))
    result = MapDiagonal(b, [&](CasNode* d) { return CasEvaluate(CasNewBinary(kOpPower, CasCopyTree(a), d)); });
  else
    result = EigenPath(b, ScalarToValues, a);
  CasFreeTree(a);
  CasFreeTree(b);
  return result;
}

CasNode* ToRectIfPolar(CasNode* x) {
  if (x != nullptr && !CasIsLeaf(x) && CasTreeHasOpcode(x, kOpAngleMark)) return CasMakeUnary(kOpToRect, x);
  return x;
}

}  // namespace

// Takes the node over. Raises an internal error unless it has two operands with a matrix among
// them; mismatched shapes and types come back as error nodes.
CasNode* CasMatrixArithmetic(CasNode* node, std::uint8_t kind) {
  if (node == nullptr || CasIsLeaf(node) || node->count != 2 || kind != kOpMatrix) CasRaiseError(kCasErrInternal);
  const std::uint8_t op = node->opcode;
  CasNode* a = nullptr;
  CasNode* b = nullptr;
  CasSplitBinary(node, &a, &b);
  a = ToRectIfPolar(a);
  b = ToRectIfPolar(b);
  const bool aMatrix = IsMatrixNode(a);
  const bool bMatrix = IsMatrixNode(b);
  if (!aMatrix && !bMatrix) CasRaiseError(kCasErrInternal);
  if (aMatrix && bMatrix) {
    if (a->count == 0 || b->count == 0) return Fail(a, b, kCasErrArgumentType);
    if (op == kOpSum) {
      // Only row counts are compared here, column counts one level down: for 2x2 plus 2x3 both
      // counts are 2, and each pair of rows then fails with 2 against 3.
      if (a->count != b->count) return Fail(a, b, kCasErrDimension);
      std::vector<CasNode*> left = TakeMatrixOperands(a);
      std::vector<CasNode*> right = TakeMatrixOperands(b);
      std::vector<CasNode*> rows;
      for (std::size_t i = 0; i < left.size(); ++i) rows.push_back(Combine(kOpSum, left[i], right[i]));
      CasNode* result = Rebuild(rows);
      CasNode* collapsed = result;
      // A failed element leaves an error node among the rows; when CasCollapseErrors reports one,
      // the pointer it was given is returned in place of the matrix.
      if (CasCollapseErrors(&collapsed)) return collapsed;
      return result;
    }
    if (op == kOpProduct) {
      if (!CasIsMatrix(a) || !CasIsMatrix(b)) return Fail(a, b, kCasErrArgumentType);
      return Product(a, b);
    }
    // A matrix power of a matrix, and any other command given two matrices.
    return Fail(a, b, kCasErrArgumentType);
  }
  if (aMatrix) {
    if (a->count == 0 || op == kOpSum || CasIsRelation(b)) return Fail(a, b, kCasErrArgumentType);
    if (op == kOpPower) {
      if (!CasIsMatrix(a)) return Fail(a, b, kCasErrArgumentType);
      return MatrixPower(a, b);
    }
    // The remaining operators are applied to each row with its own copy of b, since Combine
    // consumes both operands.
    std::vector<CasNode*> rows;
    for (CasNode* row : TakeMatrixOperands(a)) rows.push_back(Combine(op, row, CasCopyTree(b)));
    CasFreeTree(b);
    CasNode* result = Rebuild(rows);
    CasNode* collapsed = result;
    if (CasCollapseErrors(&collapsed)) return collapsed;
    return result;
  }
  if (b->count == 0 || CasIsRelation(a) || (op != kOpProduct && op != kOpPower))
    return Fail(a, b, kCasErrArgumentType);
  if (op == kOpPower) {
    if (!CasIsMatrix(b)) return Fail(a, b, kCasErrArgumentType);
    return ScalarToMatrix(a, b);
  }
  std::vector<CasNode*> rows;
  // a stays the left factor, so the order of the product is kept down to the elements.
  for (CasNode* row : TakeMatrixOperands(b)) rows.push_back(Combine(kOpProduct, CasCopyTree(a), row));
  CasFreeTree(a);
  CasNode* result = Rebuild(rows);
  CasNode* collapsed = result;
  if (CasCollapseErrors(&collapsed)) return collapsed;
  return result;
}

// A function of a matrix is not taken element by element: it acts on the diagonal or the
// eigenvalues. The checks run from type through shape to numeric content, and the first that fails
// chooses the error.
CasNode* CasMatrixFunction(CasNode* node) {
  if (node == nullptr || CasIsLeaf(node) || node->count != 1) CasRaiseError(kCasErrInternal);
  // Read before CasUnwrap removes the node; its address later serves as the context for
  // FunctionOfValues.
  const std::uint8_t opcode = node->opcode;
  CasNode* m = CasUnwrap(node);
  if (!IsMatrixNode(m) || m->count == 0) return Fail(m, nullptr, kCasErrArgumentType);
  if (!CasIsMatrix(m)) return Fail(m, nullptr, kCasErrArgumentType);
  if (!IsSquare(m)) return Fail(m, nullptr, kCasErrDimension);
  if (!NumericMatrixOperand(m)) return Fail(m, nullptr, kCasErrDomain);
  CasNode* result = nullptr;
  if (CasIsDiagonalMatrix(m))
    result = MapDiagonal(m, [&](CasNode* d) { return CasMakeUnary(opcode, d); });
  else
    result = EigenPath(m, FunctionOfValues, &opcode);
  CasFreeTree(m);
  return result;
}

// Zeros on the diagonal are allowed. r and c both count from 1, so r == c marks a diagonal
// element.
int CasIsDiagonalMatrix(const CasNode* node) {
  if (!CasIsMatrix(node) || !IsSquare(node)) return 0;
  std::uint32_t r = 0;
  for (const CasNode* row : cas::OperandsOf(node)) {
    ++r;
    std::uint32_t c = 0;
    for (const CasNode* element : cas::OperandsOf(row)) {
      ++c;
      if (r != c && !CasIsZero(element)) return 0;
    }
  }
  return 1;
}

// Anything that is not a matrix counts as singular, so one test in EigenPath covers both a failed
// eigenvector command and a V without inverse.
int CasIsSingularMatrix(const CasNode* node) {
  if (!CasIsMatrix(node)) return 1;
  return DeterminantIsZero(node) ? 1 : 0;
}
