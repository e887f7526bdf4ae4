/*
 * Turns a vector's elements into rectangular coordinates and finds a point's polar angle in the
 * current angle unit. A reading first rejects a misplaced angle mark, then a non-real element, and
 * only then builds new trees, so its outputs are set only on success. Angles pass through one
 * radian conversion before their cosine and sine are evaluated and multiplied by the radius. The
 * slot list gives the addresses of the links inside the matrix, so a write through a slot changes
 * the matrix itself.
 */
#include "backup/algebra/functions/coords/cas_coord_read.h"

#include "backup/algebra/calculus/cas_const_counters.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/elementary/cas_arg.h"
#include "backup/algebra/simplify/expand/cas_expand.h"

namespace cas::coords {

namespace {

void AddRowSlots(CasNode* row, std::vector<CasNode**>* slots) {
  if (row->count == 0) return;
  slots->push_back(&row->u.links.first);
  for (CasOperandCell* cell = row->u.links.cells; cell != nullptr; cell = cell->next) slots->push_back(&cell->operand);
}

}  // namespace

// The slots point into the tree and stay usable only while the matrix and its rows live. Both [1,
// 2] in one row and [1] over [2] give two slots, while a 2 by 2 matrix gives an empty list because
// its rows hold two elements each.
std::vector<CasNode**> VectorSlots(CasNode* matrix) {
  std::vector<CasNode**> slots;
  if (matrix == nullptr || matrix->opcode != kOpMatrix || matrix->count == 0) return slots;
  std::vector<CasNode**> rows;
  AddRowSlots(matrix, &rows);
  for (CasNode** row : rows)
    if ((*row)->opcode != kOpMatrix) return {};
  if (rows.size() == 1) {
    AddRowSlots(*rows[0], &slots);
    return slots;
  }
  for (CasNode** row : rows) {
    if ((*row)->count != 1) return {};
    slots.push_back(&(*row)->u.links.first);
  }
  return slots;
}

bool IsColumn(const CasNode* matrix) { return matrix->count > 1; }

}  // namespace cas::coords

namespace {

using cas::coords::Reading;

bool IsPolar(const CasNode* x) { return x->opcode == kOpAngleMark && x->count == 1; }

// Not an error node of code 17, and its imaginary part is zero.
bool IsRealElement(const CasNode* x) {
  if (CasErrorNodeHasCode(x, kCasErrNonReal)) return false;
  // The imaginary part is taken from a copy, so the caller's element stays intact; the result is a
  // tree of its own and must be freed here.
  CasNode* im = CasImaginaryPart(CasCopyTree(x));
  const bool zero = CasIsZero(im);
  CasFreeTree(im);
  return zero;
}

// The element itself, or the angle under its polar mark.
const CasNode* Value(const CasNode* x) { return IsPolar(x) ? x->u.links.first : x; }

// A copy of the angle in radians. A decimal angle in degrees stays the
// product pi/180 times the angle, so that its cosine and sine are taken in
// degrees (exact turns, zeros at 90 and 180); multiplied out, 90. became a
// rounded pi/2 and the cosine -2.068ᴇ-13.
CasNode* AngleInRadians(const CasNode* theta) {
  CasNode* angle = CasCopyTree(theta);
  // Angle mode 0 is degrees, as in CasPolarAngle; in other modes the angle is used as written.
  if (CasGetAngleMode() != 0) return angle;
  if (CasGetDecimalMode() != 0 || CasDecimalCommand() != 0 || CasTreeHasOpcode(angle, kOpReal) != 0)
    return CasHoldDegreeAngle(angle);
  return CasExpand(CasScaleToRadians(angle));
}

// The function is evaluated, not only dispatched, so that the evaluator's
// degree walk sees its angle.
CasNode* TimesCos(CasNode* r, const CasNode* angle) {
  // Takes over r but only copies the angle, so one angle tree can serve both the cosine and the
  // sine before the caller frees it.
  return CasEvaluate(CasMakeProduct(r, CasEvaluate(CasNewUnary(kOpCos, CasCopyTree(angle)))));
}

CasNode* TimesSin(CasNode* r, const CasNode* angle) {
  return CasEvaluate(CasMakeProduct(r, CasEvaluate(CasNewUnary(kOpSin, CasCopyTree(angle)))));
}

}  // namespace

Reading CasReadPlane(const CasNode* x, const CasNode* y, CasNode** outX, CasNode** outY) {
  if (IsPolar(x)) return Reading::kDomain;
  // A marked y is tested through the angle under its mark, since the mark itself is not the value
  // that has to be real.
  if (!IsRealElement(x) || !IsRealElement(Value(y))) return Reading::kNonReal;
  if (!IsPolar(y)) {
    *outX = CasCopyTree(x);
    *outY = CasCopyTree(y);
    return Reading::kDone;
  }
  CasNode* angle = AngleInRadians(Value(y));
  *outX = TimesCos(CasCopyTree(x), angle);
  *outY = TimesSin(CasCopyTree(x), angle);
  CasFreeTree(angle);
  return Reading::kDone;
}

Reading CasReadSpace(const CasNode* x, const CasNode* y, const CasNode* z, CasNode** outX, CasNode** outY,
                     CasNode** outZ) {
  // A marked z needs a marked y, because a second angle has meaning only in the spherical form; a
  // marked y with a plain z is cylindrical.
  if (IsPolar(x) || (IsPolar(z) && !IsPolar(y))) return Reading::kDomain;
  if (!IsRealElement(x) || !IsRealElement(Value(y)) || !IsRealElement(Value(z))) return Reading::kNonReal;
  if (!IsPolar(y)) {
    *outX = CasCopyTree(x);
    *outY = CasCopyTree(y);
    *outZ = CasCopyTree(z);
    return Reading::kDone;
  }
  CasNode* theta = AngleInRadians(Value(y));
  CasNode* r = CasCopyTree(x);
  if (IsPolar(z)) {
    // Spherical: z from ρ·cos φ, and ρ·sin φ is the distance from the z axis.
    CasNode* phi = AngleInRadians(Value(z));
    *outZ = TimesCos(CasCopyTree(x), phi);
    // From here r is the distance from the z axis, so the two lines for x and y serve both forms.
    // In degrees, [2, ∠0, ∠90] gives z = 0, r = 2, and then x = 2, y = 0.
    r = TimesSin(r, phi);
    CasFreeTree(phi);
  } else {
    *outZ = CasCopyTree(z);
  }
  *outX = TimesCos(CasCopyTree(r), theta);
  *outY = TimesSin(r, theta);
  // Only theta is left to free, since r was handed over to the last product.
  CasFreeTree(theta);
  return Reading::kDone;
}

CasNode* CasPolarAngle(const CasNode* x, const CasNode* y) {
  const bool degrees = CasGetAngleMode() == 0;
  // An undecided sign of y also takes this path and stays in the result as a signum. Dividing by y
  // and using its sign covers all quadrants without cases: in degrees (1, 1) gives 90 - 45 = 45,
  // and (-1, -1) gives -90 - 45 = -135.
  if (CasCompareWithZero(y) != kCasSignZero) {
    CasNode* sign = CasMakeUnary(kOpSignum, CasCopyTree(y));
    CasNode* quarter = degrees ? CasNewIntegerFromByte(90) : CasNewHalfPi();
    CasNode* arctan = CasMakeUnary(kOpAtan, CasMakeQuotient(CasCopyTree(x), CasCopyTree(y)));
    if (degrees) arctan = CasScaleToDegrees(arctan);
    return CasMakeDifference(CasMakeProduct(sign, quarter), arctan);
  }
  if (CasCompareWithZero(x) != kCasSignZero) {
    CasNode* sign = CasMakeUnary(kOpSignum, CasCopyTree(x));
    CasNode* quarter = degrees ? CasNewIntegerFromByte(90) : CasNewHalfPi();
    // On the x axis this is 0 or a half turn: x = 3 gives (1 - 1)·90 = 0, and x = -3 gives (1 +
    // 1)·90 = 180.
    return CasMakeProduct(CasMakeDifference(CasNewOne(), sign), quarter);
  }
  return CasNewConstAtCounter();
}

CasNode* CasCoordErrorVector(CasNode* vector, bool single, int userComplexMode) {
  const CasErrorCode code = userComplexMode == 2 ? kCasErrDomain : kCasErrNonReal;
  if (single) {
    CasFreeTree(vector);
    return CasNewErrorNode(code);
  }
  // Elements are replaced in place, so a row stays a row and a column stays a column. Each old
  // element is freed before its slot is overwritten.
  for (CasNode** slot : cas::coords::VectorSlots(vector)) {
    CasFreeTree(*slot);
    *slot = CasNewErrorNode(code);
  }
  return vector;
}
