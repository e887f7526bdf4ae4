#include "backup/algebra/functions/vectors/cas_vector_commands.h"

#include <vector>

#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/functions/matrix/cas_matrix_args.h"
#include "backup/algebra/functions/matrix/cas_matrix_norms.h"
#include "backup/algebra/functions/numeric/cas_decimal_scale.h"
#include "backup/algebra/functions/vectors/cas_vector_products.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/operators/cas_operators.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/pipeline/cas_simplify_pipeline.h"

namespace {

using cas::vectors::Elements;

void RequireNode(const CasNode* node, std::uint8_t opcode, std::uint16_t count) {
  if (node == nullptr || node->opcode != opcode || node->count != count || node->u.links.first == nullptr)
    CasRaiseError(kCasErrInternal);
}

// A vector whose elements are plain: a matrix without list, matrix or
// string elements.
bool IsPlainMatrix(const CasNode* x) { return CasIsMatrix(x) && !CasMatrixHasForeignElement(x); }

// A vector in rectangular form, as a single row of its elements, and
// whether it was written as a column.
struct Vector {
  CasNode* row = nullptr;
  bool column = false;
};

// Normalisation: polar marks read back, a one-row matrix taken as its row,
// a matrix whose first row has one element as the column of first
// elements. 0 with *out filled, else the error code (43); x consumed.
CasErrorCode Normalise(CasNode* x, Vector* out) {
  x = CasResolveAngleMarks(x);
  if (!CasIsMatrix(x)) {
    CasFreeTree(x);
    return kCasErrArgumentType;
  }
  std::vector<const CasNode*> elements;
  if (CasMatrixRowCount(x) == 1) {
    elements = cas::OperandsOf(x->u.links.first);
  } else if (CasMatrixColumnCount(x) == 1) {
    for (const CasNode* row : cas::OperandsOf(x)) elements.push_back(row->u.links.first);
    out->column = true;
  } else {
    CasFreeTree(x);
    return kCasErrArgumentType;
  }
  out->row = CasNewNode(kOpMatrix, 0);
  for (const CasNode* e : elements) CasAppendOperand(out->row, CasCopyTree(e));
  CasUpdateConstFlag(out->row);
  CasFreeTree(x);
  return kCasOk;
}

// The vector as a one-row matrix (the row taken over), transposed back to
// a column when it was written as one.
CasNode* AsMatrix(CasNode* row, bool column) {
  CasNode* matrix = CasNewUnary(kOpMatrix, row);
  if (!column) return matrix;
  return CasDispatch(CasNewUnary(kOpTrn, matrix));
}

// The two operands of dotP and crossP, checked and read back into
// rectangular form. Returns null with *u and *v set, or the error result.
CasNode* TwoVectors(CasNode* node, CasNode** u, CasNode** v) {
  const CasNode* a = node->u.links.first;
  const CasNode* b = CasSecondOperand(node);
  if (!IsPlainMatrix(a) || !IsPlainMatrix(b)) return CasReplaceByError(node, kCasErrArgumentType);
  CasSplitBinary(node, u, v);
  *u = CasResolveAngleMarks(*u);
  *v = CasResolveAngleMarks(*v);
  if (!CasIsMatrix(*u) || !CasIsMatrix(*v)) {
    CasFreeTree(*u);
    CasFreeTree(*v);
    return CasNewErrorNode(kCasErrArgumentType);
  }
  return nullptr;
}

bool IsZeroOrInfinite(const CasNode* norm) {
  return CasIsZero(norm) || CasCompareWithZero(norm) == kCasSignZero || CasTreeHasOpcode(norm, kOpInfinity);
}

CasNode* Norm(const CasNode* row) { return CasFrobeniusNorm(CasCopyTree(row)); }

// The length for a decision about it. Assistant mode keeps the length as
// written ((0^2+0^2)^(1/2)), which no test reads as zero, so it is worked
// out in Algebra mode.
CasNode* DecidedNorm(const CasNode* row) {
  cas::ModeScope algebra;
  algebra.AssistMode(0);
  return Norm(row);
}

bool HasZeroLength(const CasNode* row) {
  CasNode* norm = DecidedNorm(row);
  const bool zero = CasIsZero(norm) || CasCompareWithZero(norm) == kCasSignZero;
  CasFreeTree(norm);
  return zero;
}

// A copy of the tree with each real made the fraction its digits spell.
CasNode* ExactCopy(const CasNode* tree) {
  if (tree->opcode == kOpReal) return CasBcdToRational(tree->u.real);
  CasNode* copy = CasCopyTree(tree);
  if (CasIsLeaf(copy) || copy->count == 0) return copy;
  CasNode* first = copy->u.links.first;
  copy->u.links.first = ExactCopy(first);
  CasFreeTree(first);
  for (CasOperandCell* cell = copy->u.links.cells; cell != nullptr; cell = cell->next) {
    CasNode* operand = cell->operand;
    cell->operand = ExactCopy(operand);
    CasFreeTree(operand);
  }
  return copy;
}

// The angle in radians between two real vectors from its sine and cosine
// sides, atan(|u^v| / u.v) with |u^v| the root of the sum of
// (u_i v_j - u_j v_i)^2: arccos of the normalised dot product loses every
// digit the cosine has next to 1 or -1 (an angle of 1E-8 came out 0). The
// sides are worked out exactly, the decimals as the fractions their digits
// spell, so that only the last steps round. Null where the sign of u.v is
// not known; both rows are only read.
CasNode* AngleFromSides(const CasNode* uRow, const CasNode* vRow) {
  CasNode* u = ExactCopy(uRow);
  CasNode* v = ExactCopy(vRow);
  const std::vector<const CasNode*> ue = cas::OperandsOf(u);
  const std::vector<const CasNode*> ve = cas::OperandsOf(v);
  CasNode* dot = CasVectorDot(CasNewUnary(kOpMatrix, CasCopyTree(u)), CasNewUnary(kOpMatrix, CasCopyTree(v)));
  const int sign = CasCompareWithZero(dot);
  CasNode* result = nullptr;
  if (sign == kCasSignZero) {
    result = CasMakeQuotient(CasNewPi(), CasNewTwo());
  } else if (sign == kCasSignPositive || sign == kCasSignNegative) {
    CasNode* squares = nullptr;
    for (std::size_t i = 0; i < ue.size(); ++i)
      for (std::size_t j = i + 1; j < ue.size(); ++j) {
        CasNode* part = CasMakeDifference(CasMakeProduct(CasCopyTree(ue[i]), CasCopyTree(ve[j])),
                                          CasMakeProduct(CasCopyTree(ue[j]), CasCopyTree(ve[i])));
        CasNode* square = CasExpand(CasMakePower(part, CasNewTwo()));
        squares = squares == nullptr ? square : CasMakeSum(squares, square);
      }
    CasNode* sine = CasMakePower(squares, CasNewHalf());
    if (sign == kCasSignPositive) {
      result = CasMakeUnary(kOpAtan, CasMakeQuotient(sine, dot));
    } else {
      CasNode* acute = CasMakeUnary(kOpAtan, CasMakeQuotient(sine, CasMakeProduct(CasNewIntegerFromShort(-1), dot)));
      result = CasMakeDifference(CasNewPi(), acute);
    }
    dot = nullptr;
  }
  CasFreeTree(dot);
  CasFreeTree(u);
  CasFreeTree(v);
  return result;
}

void ScaleDecimals(Vector* v) {
  const std::vector<const CasNode*> elements = cas::OperandsOf(v->row);
  const int scale = CasDecimalScaleOf(elements);
  if (scale == 0) return;
  CasNode* shifted = CasShiftDecimals(v->row, -scale);
  CasFreeTree(v->row);
  v->row = shifted;
}

}  // namespace

CasNode* CasEvalDotP(CasNode* node) {
  RequireNode(node, kOpDotP, 2);
  CasNode* u = nullptr;
  CasNode* v = nullptr;
  if (CasNode* error = TwoVectors(node, &u, &v)) return error;
  return CasVectorDot(u, v);
}

CasNode* CasEvalCrossP(CasNode* node) {
  RequireNode(node, kOpCrossP, 2);
  CasNode* u = nullptr;
  CasNode* v = nullptr;
  if (CasNode* error = TwoVectors(node, &u, &v)) return error;
  return CasVectorCross(u, v);
}

CasNode* CasEvalUnitV(CasNode* node) {
  RequireNode(node, kOpUnitV, 1);
  CasNode* x = CasUnwrap(node);
  if (CasDecimalCommand()) x = CasApproximate(x);
  Vector vector;
  if (CasErrorCode code = Normalise(x, &vector); code != kCasOk) return CasNewErrorNode(code);
  const bool raw = CasIsAssistMode() != 0;
  CasNode* decided = DecidedNorm(vector.row);
  const bool none = IsZeroOrInfinite(decided);
  CasFreeTree(decided);
  if (none) {
    CasNode* row = CasNewNode(kOpMatrix, 0);
    for (std::uint16_t i = 0; i < vector.row->count; ++i) CasAppendOperand(row, CasNewErrorNode(kCasErrUndefined));
    CasFreeTree(vector.row);
    return AsMatrix(row, vector.column);
  }
  CasNode* norm = Norm(vector.row);
  CasNode* row = CasNewNode(kOpMatrix, 0);
  for (const CasNode* e : cas::OperandsOf(vector.row)) {
    CasNode* element = raw ? CasNewBinaryRaw(kOpDivide, CasCopyTree(e), CasCopyTree(norm))
                           : CasMakeQuotient(CasCopyTree(e), CasCopyTree(norm));
    CasAppendOperand(row, element);
  }
  CasFreeTree(norm);
  CasFreeTree(vector.row);
  CasUpdateConstFlag(row);
  CasNode* matrix = AsMatrix(row, vector.column);
  if (raw) return matrix;
  return CasSimplify(CasDispatch(matrix));
}

CasNode* CasEvalAngle(CasNode* node) {
  RequireNode(node, kOpAngle, 2);
  if (!CasComplexAllowed() && CasContainsNonReal(node)) return CasReplaceByError(node, kCasErrNonReal);
  CasNode* a = nullptr;
  CasNode* b = nullptr;
  CasSplitBinary(node, &a, &b);
  Vector u;
  Vector v;
  CasErrorCode code = Normalise(a, &u);
  if (code != kCasOk) {
    CasFreeTree(b);
    return CasNewErrorNode(code);
  }
  code = Normalise(b, &v);
  if (code == kCasOk && u.row->count != v.row->count) code = kCasErrDimension;
  if (code == kCasOk) {
    // The angle does not change when a vector is scaled; decimals near the
    // ends of the range are brought near 1 so that their products stay in it.
    ScaleDecimals(&u);
    ScaleDecimals(&v);
  }
  CasNode* result = nullptr;
  if (code != kCasOk) {
    result = CasNewErrorNode(code);
  } else if (CasTreesEqual(u.row, v.row)) {
    CasNode* norm = DecidedNorm(u.row);
    const bool direction = !CasTreeAnyNode(u.row, CasIsUnsignedInfinity) && !CasIsZero(norm) &&
                           CasCompareWithZero(norm) != kCasSignZero && norm->opcode != kOpError;
    CasFreeTree(norm);
    result = direction ? CasNewZero() : CasNewErrorNode(kCasErrUndefined);
  } else if (HasZeroLength(u.row) || HasZeroLength(v.row)) {
    result = CasNewErrorNode(kCasErrUndefined);
  } else {
    CasNode* sum = CasNewNode(kOpMatrix, 0);
    std::vector<const CasNode*> ue = cas::OperandsOf(u.row);
    std::vector<const CasNode*> ve = cas::OperandsOf(v.row);
    for (std::size_t i = 0; i < ue.size(); ++i) CasAppendOperand(sum, CasMakeSum(CasCopyTree(ue[i]), CasCopyTree(ve[i])));
    CasNode* sumNorm = CasFrobeniusNorm(sum);
    const bool opposite = CasIsZero(sumNorm) || CasCompareWithZero(sumNorm) == kCasSignZero;
    CasFreeTree(sumNorm);
    if (opposite) {
      result = CasGetAngleMode() == 0 ? CasNewOneEighty() : CasNewPi();
    } else if (CasDecimalCommand() && u.row->count > 1 && !CasContainsNonReal(u.row) &&
               !CasContainsNonReal(v.row) && (result = AngleFromSides(u.row, v.row)) != nullptr) {
      if (CasGetAngleMode() == 0) result = CasScaleToDegrees(result);
    } else {
      CasNode* norms = CasMakeProduct(Norm(u.row), Norm(v.row));
      CasNode* dot = CasVectorDot(CasNewUnary(kOpMatrix, u.row), CasNewUnary(kOpMatrix, v.row));
      u.row = nullptr;
      v.row = nullptr;
      result = CasMakeUnary(kOpAcos, CasMakeQuotient(dot, norms));
      if (CasGetAngleMode() == 0) result = CasScaleToDegrees(result);
    }
  }
  CasFreeTree(u.row);
  CasFreeTree(v.row);
  return result;
}
