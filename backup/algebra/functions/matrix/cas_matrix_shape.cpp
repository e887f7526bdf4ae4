/*
 * Checks matrix nodes and answers the commands for a matrix's dimensions, transpose, diagonal and
 * identity. Handlers first verify the node with an internal check, then refuse unsuitable
 * arguments with error nodes, and only then unwrap the argument. Helpers may return an error node
 * where a matrix is expected, so callers test the result with CasIsMatrix and pass anything else
 * on as the answer. Pointers to the argument look into the command node and die with it.
 */
#include "backup/algebra/functions/matrix/cas_matrix_shape.h"

#include <vector>

#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"
#include "backup/algebra/simplify/sets/cas_operand_sets.h"

namespace {

// A wrong opcode or missing operand means a wrongly dispatched node, not bad user input, so it
// raises instead of returning an error node.
void Check(const CasNode* node, std::uint8_t opcode) {
  if (node == nullptr || node->opcode != opcode || node->count < 1 || node->u.links.first == nullptr)
    CasRaiseError(kCasErrInternal);
}

int IsLogicNode(const CasNode* node) { return CasIsLogicalOp(node->opcode); }

// An operand-less matrix (or one whose first row is empty) is no valid
// matrix; callers answer 43 before anything else reads it.
bool IsEmptyMatrix(const CasNode* x) {
  // The order of the tests matters: the first operand is read only once it is known to exist.
  return x->opcode == kOpMatrix && (x->count == 0 || x->u.links.first == nullptr ||
                                    (x->u.links.first->opcode == kOpMatrix && x->u.links.first->count == 0));
}

// The count follows the kind of the elements: if the argument holds a real leaf, the count becomes
// a real number as well, otherwise it is an integer.
CasNode* Count(std::uint32_t value, bool real) {
  if (!real) return CasNewIntegerFromInt(static_cast<std::int32_t>(value));
  BcdReal x;
  BcdFromInt16(static_cast<std::int16_t>(value), x);
  return CasNewRealLeaf(x);
}

// toRect takes over the matrix and may give something other than a matrix, so callers test again.
CasNode* ResolveAngleMarks(CasNode* matrix) {
  if (CasTreeHasOpcode(matrix, kOpAngleMark)) return CasMakeUnary(kOpToRect, matrix);
  return matrix;
}

CasNode* ListOf(CasNode* a, CasNode* b) {
  CasNode* list = CasNewBinaryRaw(kOpList, a, b);
  CasUpdateConstFlag(list);
  return list;
}

}  // namespace

CasNode* CasEvalMatrix(CasNode* node) {
  if (node == nullptr || node->opcode != kOpMatrix) CasRaiseError(kCasErrInternal);
  if (IsEmptyMatrix(node)) return CasReplaceByError(node, kCasErrArgumentType);
  // A bare row has the same opcode as a full matrix and is returned unchanged, before the element
  // checks.
  if (!CasIsMatrix(node)) return node;
  if (CasTreeHasOpcode(node, kOpString) || CasTreeAnyNode(node, IsLogicNode) || CasHasTruthValue(node))
    return CasReplaceByError(node, kCasErrArgumentType);
  if (!CasTreeHasOpcode(node, kOpAngleMark)) return node;
  const std::uint32_t rows = CasMatrixRowCount(node);
  const std::uint32_t columns = CasMatrixColumnCount(node);
  // Angle marks make sense only in a vector of two or three elements, so the shapes 1 × 2, 1 × 3,
  // 2 × 1 and 3 × 1 are converted. A marked 2 × 2 matrix gets the domain error.
  if ((rows == 1 && (columns == 2 || columns == 3)) || (columns == 1 && (rows == 2 || rows == 3)))
    return CasMakeUnary(kOpToRect, node);
  CasFreeTree(node);
  return CasNewErrorNode(kCasErrDomain);
}

CasNode* CasEvalDim(CasNode* node) {
  Check(node, kOpDim);
  const CasNode* x = node->u.links.first;
  if (IsEmptyMatrix(x) || CasHasNestedList(x)) return CasReplaceByError(node, kCasErrArgumentType);
  if (!CasComplexAllowed() && CasContainsNonReal(x)) return CasReplaceByError(node, kCasErrNonReal);
  if (x->opcode == kOpList) {
    // Length and leaf kind are read before the node is freed, since x is part of it.
    const std::uint32_t n = x->count;
    const bool real = CasListHasRealLeaf(x) != 0;
    CasFreeTree(node);
    return Count(n, real);
  }
  if (!CasIsMatrix(x)) return CasReplaceByError(node, kCasErrArgumentType);
  // Unwrapping consumes the node, so x must not be used from here on.
  CasNode* matrix = ResolveAngleMarks(CasUnwrap(node));
  if (!CasIsMatrix(matrix)) return matrix;
  const bool real = CasMatrixHasRealLeaf(matrix) != 0;
  // For a 2 × 3 matrix of integers the answer is {2,3}; with one real element in it, both numbers
  // become real.
  CasNode* result = ListOf(Count(CasMatrixRowCount(matrix), real), Count(CasMatrixColumnCount(matrix), real));
  CasFreeTree(matrix);
  return result;
}

namespace {

CasNode* RowsOrColumns(CasNode* node, std::uint8_t opcode, bool rows) {
  Check(node, opcode);
  // Tested before the argument's kind, so a non-real argument of the wrong kind gives the non-real
  // error. CasEvalDim tests empty matrices and nested lists first.
  if (!CasComplexAllowed() && CasContainsNonReal(node)) return CasReplaceByError(node, kCasErrNonReal);
  const CasNode* x = node->u.links.first;
  if (IsEmptyMatrix(x) || !CasIsMatrix(x) || CasListHasNestedOrString(x) || CasTreeHasOpcode(x, kOpString)) {
    CasFreeTree(node);
    return CasNewErrorNode(kCasErrArgumentType);
  }
  CasNode* matrix = ResolveAngleMarks(CasUnwrap(node));
  if (!CasIsMatrix(matrix)) return matrix;
  const bool real = CasMatrixHasRealLeaf(matrix) != 0;
  CasNode* result = Count(rows ? CasMatrixRowCount(matrix) : CasMatrixColumnCount(matrix), real);
  CasFreeTree(matrix);
  return result;
}

// The argument of trn and diag as a matrix, or an error node.
CasNode* MatrixArgument(CasNode* node) {
  const CasNode* x = node->u.links.first;
  // Refused before the unwrapping, so an expression with such content is never evaluated.
  if (IsEmptyMatrix(x) || CasListHasNestedOrString(x) || (x->opcode == kOpMatrix && CasTreeHasOpcode(x, kOpString))) {
    CasFreeTree(node);
    return CasNewErrorNode(kCasErrArgumentType);
  }
  CasNode* matrix = CasUnwrap(node);
  if (CasIsMatrix(matrix)) return matrix;
  // An expression with a matrix value is evaluated first; anything else is
  // no matrix.
  if (!CasTreeHasOpcode(matrix, kOpMatrix) || matrix->opcode == kOpList) {
    CasFreeTree(matrix);
    return CasNewErrorNode(kCasErrArgumentType);
  }
  matrix = CasEvaluate(matrix);
  // An error from the evaluation is passed on as it is, so the user sees the original cause.
  if (matrix->opcode == kOpError) return matrix;
  if (!CasIsMatrix(matrix)) {
    CasFreeTree(matrix);
    return CasNewErrorNode(kCasErrArgumentType);
  }
  // Evaluation can bring in non-real elements that the unevaluated argument did not show, so the
  // result is tested too.
  if (!CasComplexAllowed() && CasContainsNonReal(matrix)) return CasReplaceByError(matrix, kCasErrNonReal);
  return matrix;
}

}  // namespace

CasNode* CasEvalRowDim(CasNode* node) { return RowsOrColumns(node, kOpRowDim, true); }

CasNode* CasEvalColDim(CasNode* node) { return RowsOrColumns(node, kOpColDim, false); }

CasNode* CasEvalTrn(CasNode* node) {
  Check(node, kOpTrn);
  CasNode* matrix = MatrixArgument(node);
  if (!CasIsMatrix(matrix)) return matrix;
  // Angle marks are resolved before the transposition, while the elements are still in their
  // original arrangement.
  matrix = ResolveAngleMarks(matrix);
  if (!CasIsMatrix(matrix)) return matrix;
  return CasMatrixTranspose(matrix);
}

CasNode* CasEvalDiag(CasNode* node) {
  Check(node, kOpDiag);
  // Covers the argument as given; MatrixArgument repeats the test on an evaluated result.
  if (!CasComplexAllowed() && CasContainsNonReal(node->u.links.first))
    return CasReplaceByError(node, kCasErrNonReal);
  CasNode* matrix = MatrixArgument(node);
  if (!CasIsMatrix(matrix)) return matrix;
  const std::uint32_t n = CasMatrixRowCount(matrix);
  // Only a square matrix has a diagonal here; a 2 × 3 matrix gives the dimension error.
  if (n != CasMatrixColumnCount(matrix)) return CasReplaceByError(matrix, kCasErrDimension);
  std::vector<CasNode*> elements;
  // diag([[1,2],[3,4]]) collects the elements (1,1) and (2,2) and gives [[1,4]].
  for (std::uint32_t i = 1; i <= n; ++i) elements.push_back(CasMatrixGetElement(matrix, i, i));
  CasNode* row = CasNewNodeOver(kOpMatrix, elements);
  CasUpdateConstFlag(row);
  CasFreeTree(matrix);
  // The outer node makes the result a one-row matrix; the row alone would fail CasIsMatrix.
  CasNode* result = CasNewUnary(kOpMatrix, row);
  CasUpdateConstFlag(result);
  return result;
}

CasNode* CasEvalIdent(CasNode* node) {
  Check(node, kOpIdent);
  const CasNode* x = node->u.links.first;
  // An argument of the wrong kind gives the type error; a symbol, a fraction or an integer below 1
  // falls through to the domain error at the end.
  if (CasIsRelationOrTruth(x) || x->opcode == kOpList || x->opcode == kOpMatrix) {
    CasFreeTree(node);
    return CasNewErrorNode(kCasErrArgumentType);
  }
  if (x->opcode == kOpInteger) {
    const std::int16_t n = CasIntegerToShort(x);
    if (n >= 1) {
      // n has already been copied out of the node, so the node can go before the matrix is built.
      // ident(3) gives a 3 × 3 matrix with ones on the diagonal.
      CasFreeTree(node);
      return CasMatrixScalarDiagonal(CasNewOne(), static_cast<std::uint32_t>(n));
    }
  }
  CasFreeTree(node);
  return CasNewErrorNode(kCasErrDomain);
}
