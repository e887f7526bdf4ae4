/*
 * Derives the row and column counts of an expression that denotes a matrix from its operands,
 * without evaluating it, and raises an error where shapes do not fit. ShapeOf recurses by opcode
 * and passes products and sums to helpers that call it back for every operand. A node kind it does
 * not handle counts as a scalar, so its operands are not looked at. CasCheckMatrixValued refuses
 * relations first and then runs the same walk only for the errors it may raise.
 */
#include <vector>

// The shape of an expression that denotes a matrix, checked as the
// Assistant keeps such expressions unevaluated.

#include "backup/algebra/functions/assistant/cas_eval_no_simplify.h"
#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"

namespace {

// The counts have meaning only while matrix is true. The default value stands for a scalar, which
// is what the empty returns below rely on.
struct Shape {
  std::uint32_t rows = 0;
  std::uint32_t cols = 0;
  bool matrix = false;
};

Shape ShapeOf(const CasNode* e);

void NeedSquare(const Shape& s) {
  if (s.rows != s.cols) CasRaiseError(kCasErrDimension);
}

// Scalars are skipped and the matrix factors are chained from left to right: 2 by 3, times a
// number, times 3 by 4 gives 2 by 4.
Shape ProductShape(const CasNode* e) {
  Shape result;
  for (const CasNode* factor : cas::OperandsOf(e)) {
    const Shape s = ShapeOf(factor);
    if (!s.matrix) continue;
    if (!result.matrix) {
      result = s;
      continue;
    }
    if (s.rows != result.cols) CasRaiseError(kCasErrDimension);
    result.cols = s.cols;
  }
  return result;
}

// Operands must be all scalars or all matrices of the first one's shape, since a number cannot be
// added to a matrix here.
Shape SumShape(const CasNode* e) {
  const std::vector<const CasNode*> operands = cas::OperandsOf(e);
  if (operands.empty()) return {};
  const Shape first = ShapeOf(operands[0]);
  for (std::size_t k = 1; k < operands.size(); ++k) {
    const Shape s = ShapeOf(operands[k]);
    if (first.matrix != s.matrix) CasRaiseError(kCasErrArgumentType);
    if (first.matrix && (s.rows != first.rows || s.cols != first.cols)) CasRaiseError(kCasErrDimension);
  }
  return first;
}

Shape ShapeOf(const CasNode* e) {
  if (e == nullptr || CasIsLeaf(e)) return {};
  cas::RecursionGuard guard;
  switch (e->opcode) {
    case kOpMatrix: {
      // The rows are matrix nodes themselves, so the outer count gives the rows and the first
      // row's count the columns. The count test has to come before the first row is read.
      if (e->count == 0 || e->u.links.first->opcode != kOpMatrix || e->u.links.first->count == 0)
        CasRaiseError(kCasErrArgumentType);
      return {e->count, e->u.links.first->count, true};
    }
    case kOpProduct:
      return ProductShape(e);
    case kOpDivide: {
      if (e->count == 2) {
        // A matrix divisor must be square; after that the quotient chains like a product, so 2 by
        // 3 over 3 by 3 is 2 by 3.
        const Shape divisor = ShapeOf(CasSecondOperand(e));
        if (divisor.matrix) NeedSquare(divisor);
      }
      return ProductShape(e);
    }
    case kOpSum:
    case kOpSubtract:
      return SumShape(e);
    case kOpPower: {
      if (e->count != 2) return {};
      const Shape base = ShapeOf(e->u.links.first);
      const Shape exponent = ShapeOf(CasSecondOperand(e));
      if (base.matrix && exponent.matrix) CasRaiseError(kCasErrArgumentType);
      if (base.matrix) NeedSquare(base);
      if (exponent.matrix) NeedSquare(exponent);
      // At most one of the two is a matrix at this point; with none, the scalar exponent shape is
      // returned.
      return base.matrix ? base : exponent;
    }
    case kOpLog:
      if (e->count == 2) {
        const Shape base = ShapeOf(e->u.links.first);
        const Shape arg = ShapeOf(CasSecondOperand(e));
        if (base.matrix) NeedSquare(base);
        if (arg.matrix) {
          NeedSquare(arg);
          if (base.matrix && base.rows != arg.rows) CasRaiseError(kCasErrDimension);
        }
        return arg.matrix ? arg : base;
      }
      // A logarithm without a separate base is checked like the one-operand functions.
      [[fallthrough]];
    case kOpLn: case kOpSin: case kOpCos: case kOpTan: case kOpAsin: case kOpAcos: case kOpAtan:
    case kOpSinh: case kOpCosh: case kOpTanh: case kOpAsinh: case kOpAcosh: case kOpAtanh: {
      if (e->count < 1) return {};
      const Shape s = ShapeOf(e->u.links.first);
      if (s.matrix) NeedSquare(s);
      return s;
    }
    case kOpFactorial:
      if (e->count >= 1 && ShapeOf(e->u.links.first).matrix) CasRaiseError(kCasErrArgumentType);
      return {};
    case kOpNegate:
      return e->count >= 1 ? ShapeOf(e->u.links.first) : Shape{};
    default:
      return {};
  }
}

int IsRelationPred(const CasNode* x) { return CasIsRelation(x); }

}  // namespace

int CasMatrixValuedShape(const CasNode* tree, std::uint32_t* rows, std::uint32_t* cols) {
  // The shape is complete before the outputs are written, so a raised error leaves them untouched.
  const Shape s = ShapeOf(tree);
  if (rows != nullptr) *rows = s.matrix ? s.rows : 0;
  if (cols != nullptr) *cols = s.matrix ? s.cols : 0;
  return s.matrix ? 1 : 0;
}

CasNode* CasCheckMatrixValued(CasNode* tree) {
  // This test has to come first, because ShapeOf would take a relation between matrices for a
  // scalar and let it pass.
  if (CasTreeAnyNode(tree, IsRelationPred) != 0) return CasReplaceByError(tree, kCasErrArgumentType);
  CasMatrixValuedShape(tree, nullptr, nullptr);
  return tree;
}
