#include "backup/algebra/functions/coords/cas_coord_convert.h"

#include <vector>

#include "backup/algebra/calculus/cas_const_counters.h"
#include "backup/algebra/functions/coords/cas_coord_read.h"
#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/functions/matrix/cas_matrix_args.h"
#include "backup/algebra/functions/numeric/cas_decimal_scale.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/pipeline/cas_simplify_pipeline.h"

namespace {

using cas::coords::Reading;
using cas::coords::VectorSlots;

// The rectangular coordinates of the vector being converted.
struct Point {
  CasNode* x = nullptr;
  CasNode* y = nullptr;
  CasNode* z = nullptr;
  ~Point() {
    CasFreeTree(x);
    CasFreeTree(y);
    CasFreeTree(z);
  }
};

// One conversion in progress: the vector, k, and the element count.
struct Job {
  CasNode* vector = nullptr;
  CasNode* k = nullptr;
  std::size_t size = 0;
};

bool IsTruthLeaf(const CasNode* x) { return x->opcode == kOpTrue || x->opcode == kOpFalse; }

// Steps 1 to 3 of every conversion: the node's shape, k's kind, the
// vector's kind and shape. Returns null with *job filled, or the error
// result (the node consumed either way).
CasNode* Start(CasNode* node, std::uint8_t opcode, std::size_t minSize, std::size_t maxSize, Job* job) {
  if (node == nullptr || node->opcode != opcode || node->count < 1 || node->count > 2 ||
      node->u.links.first == nullptr)
    CasRaiseError(kCasErrInternal);
  if (node->count == 2) {
    const CasNode* k = CasSecondOperand(node);
    if (CasIsRelationOrTruth(k) || IsTruthLeaf(k) || k->opcode == kOpList || k->opcode == kOpMatrix)
      return CasReplaceByError(node, kCasErrArgumentType);
  }
  const CasNode* vector = node->u.links.first;
  if (!CasIsMatrix(vector) || CasMatrixHasForeignElement(vector)) return CasReplaceByError(node, kCasErrArgumentType);
  const std::size_t size = VectorSlots(const_cast<CasNode*>(vector)).size();
  if (size < minSize || size > maxSize) return CasReplaceByError(node, kCasErrDimension);
  if (node->count == 2) {
    CasSplitBinary(node, &job->vector, &job->k);
  } else {
    job->vector = CasUnwrap(node);
  }
  job->size = size;
  return nullptr;
}

// Reads the vector's elements into *point; null when it worked, else the
// error result (the job's trees freed).
CasNode* Read(Job* job, Point* point, int userComplexMode) {
  std::vector<CasNode**> slots = VectorSlots(job->vector);
  const Reading reading =
      slots.size() == 2 ? CasReadPlane(*slots[0], *slots[1], &point->x, &point->y)
                        : CasReadSpace(*slots[0], *slots[1], *slots[2], &point->x, &point->y, &point->z);
  if (reading == Reading::kDone) return nullptr;
  const bool single = job->k != nullptr;
  CasFreeTree(job->k);
  if (reading == Reading::kDomain) {
    CasFreeTree(job->vector);
    return CasNewErrorNode(kCasErrDomain);
  }
  return CasCoordErrorVector(job->vector, single, userComplexMode);
}

// k's value when it is an integer leaf from 1 to the largest allowed,
// else 0 (error 16). No k gives -1.
int Coordinate(const CasNode* k, int largest) {
  if (k == nullptr) return -1;
  for (int n = 1; n <= largest; ++n)
    if (k->opcode == kOpInteger && CasIsSmallInt(k, static_cast<std::uint8_t>(n))) return n;
  return 0;
}

// (a² + b² [+ c²])^(1/2), the sum in its simplest form; decimals near the
// ends of the range are scaled first so that their squares stay in it.
CasNode* Length(const CasNode* a, const CasNode* b, const CasNode* c) {
  const CasNode* const parts[] = {a, b, c == nullptr ? a : c};
  if (const int scale = CasDecimalScaleOf(parts); scale != 0) {
    CasNode* sa = CasShiftDecimals(a, -scale);
    CasNode* sb = CasShiftDecimals(b, -scale);
    CasNode* sc = CasShiftDecimals(c, -scale);
    CasNode* length = CasUnshiftLength(Length(sa, sb, sc), scale);
    CasFreeTree(sa);
    CasFreeTree(sb);
    CasFreeTree(sc);
    return length;
  }
  CasNode* sum = CasMakeSum(CasMakePower(CasCopyTree(a), CasNewTwo()), CasMakePower(CasCopyTree(b), CasNewTwo()));
  if (c != nullptr) sum = CasMakeSum(sum, CasMakePower(CasCopyTree(c), CasNewTwo()));
  return CasMakePower(CasChooseSimplestForm(sum), CasNewHalf());
}

// An angle as an element of the vector carries the polar mark; asked for
// alone it is the plain angle.
CasNode* Marked(CasNode* angle, bool whole) { return whole ? CasNewUnary(kOpAngleMark, angle) : angle; }

// The vector with its elements replaced by the new values, in order.
CasNode* Replace(CasNode* vector, const std::vector<CasNode*>& values) {
  std::vector<CasNode**> slots = VectorSlots(vector);
  for (std::size_t i = 0; i < slots.size(); ++i) {
    CasFreeTree(*slots[i]);
    *slots[i] = values[i];
  }
  for (const CasNode* row : cas::OperandsOf(vector)) CasUpdateConstFlag(const_cast<CasNode*>(row));
  CasUpdateConstFlag(vector);
  return vector;
}

// The answer of a conversion: coordinate k alone, or the whole vector.
// make(i, whole) builds coordinate i (1-based), whole telling whether it is
// an element of the vector.
template <typename Make>
CasNode* Answer(Job* job, int k, std::size_t count, Make make) {
  if (k > 0) {
    CasFreeTree(job->vector);
    CasFreeTree(job->k);
    return make(k, false);
  }
  std::vector<CasNode*> values;
  for (std::size_t i = 1; i <= count; ++i) values.push_back(make(static_cast<int>(i), true));
  CasFreeTree(job->k);
  return Replace(job->vector, values);
}

// Steps 4 to 6 shared by toPol, toCyl and toSph: Real mode for the length
// of the work, the reading and k. Returns null to go on.
CasNode* StartPolar(Job* job, Point* point, int largestK, int userComplexMode, int* k) {
  if (CasNode* error = Read(job, point, userComplexMode)) return error;
  *k = Coordinate(job->k, largestK);
  if (*k == 0) {
    CasFreeTree(job->vector);
    CasFreeTree(job->k);
    return CasNewErrorNode(kCasErrDomain);
  }
  return nullptr;
}

// A conversion of the toPol family on size coordinates: the whole of it runs
// in Real mode when the user's mode is 2. value(point, i, whole) builds
// coordinate i as Answer's make does.
template <typename Value>
CasNode* PolarConversion(CasNode* node, std::uint8_t opcode, std::size_t size, Value value) {
  Job job;
  if (CasNode* error = Start(node, opcode, size, size, &job)) return error;
  const int userMode = CasGetComplexMode();
  cas::ModeScope scope;
  if (userMode == 2) scope.ComplexMode(1);
  Point point;
  int k = 0;
  if (CasNode* error = StartPolar(&job, &point, static_cast<int>(size), userMode, &k)) return error;
  return Answer(&job, k, size, [&](int i, bool whole) -> CasNode* { return value(point, i, whole); });
}

}  // namespace

CasNode* CasEvalToRect(CasNode* node) {
  Job job;
  if (CasNode* error = Start(node, kOpToRect, 2, 3, &job)) return error;
  Point point;
  if (CasNode* error = Read(&job, &point, CasGetComplexMode())) return error;
  const int k = Coordinate(job.k, static_cast<int>(job.size));
  if (k == 0) {
    CasFreeTree(job.vector);
    CasFreeTree(job.k);
    return CasNewErrorNode(kCasErrDomain);
  }
  return Answer(&job, k, job.size, [&](int i, bool) {
    CasNode** source = i == 1 ? &point.x : i == 2 ? &point.y : &point.z;
    CasNode* value = *source;
    *source = nullptr;
    return value;
  });
}

// The answer will be a decimal: Decimal mode (typed reals arrive exact),
// or a decimal among the coordinates.
static bool HoldsDecimal(const Point& point) {
  if (CasGetDecimalMode() != 0 || CasDecimalCommand() != 0) return true;
  for (const CasNode* part : {point.x, point.y, point.z})
    if (part != nullptr && CasTreeHasOpcode(part, kOpReal) != 0) return true;
  return false;
}

// θ of decimal coordinates. sign(y)·quarter turn − arctan(x/y) is the same
// angle, but close to the x axis x/y is huge, its arctangent rounds to a
// quarter turn and the difference keeps only rounding: [[1.0, 1ᴇ-20]] gave
// 0 in radians and -1ᴇ-11 degrees, the wrong sign. Where |y| < |x| the
// arctangent of y/x keeps every digit, plus a half turn of y's sign for a
// negative x. Signs left undecided keep the general form, and so does a
// negative x in Assistant mode, which would show the sum as written.
static CasNode* DecimalPolarAngle(const Point& point) {
  const int xSign = CasCompareWithZero(point.x);
  const int ySign = CasCompareWithZero(point.y);
  const bool decided = (xSign == kCasSignPositive || xSign == kCasSignNegative) &&
                       (ySign == kCasSignPositive || ySign == kCasSignNegative);
  if (!decided || (xSign == kCasSignNegative && CasIsAssistMode() != 0)) return CasPolarAngle(point.x, point.y);
  CasNode* xSize = CasMakeUnary(kOpAbs, CasCopyTree(point.x));
  CasNode* ySize = CasMakeUnary(kOpAbs, CasCopyTree(point.y));
  const bool nearAxis = CasCompareValues(ySize, xSize) == kCasSignNegative;
  CasFreeTree(xSize);
  CasFreeTree(ySize);
  if (!nearAxis) return CasPolarAngle(point.x, point.y);
  const bool degrees = CasGetAngleMode() == 0;
  CasNode* theta = CasMakeUnary(kOpAtan, CasMakeQuotient(CasCopyTree(point.y), CasCopyTree(point.x)));
  if (degrees) theta = CasScaleToDegrees(theta);
  if (xSign == kCasSignPositive) return theta;
  CasNode* half = degrees ? CasNewIntegerFromByte(180) : CasNewPi();
  return CasMakeSum(theta, ySign == kCasSignPositive ? half : CasMakeProduct(CasNewMinusOne(), half));
}

static CasNode* PolarAngle(const Point& point) {
  return HoldsDecimal(point) ? DecimalPolarAngle(point) : CasPolarAngle(point.x, point.y);
}

CasNode* CasEvalToPol(CasNode* node) {
  return PolarConversion(node, kOpToPol, 2, [](const Point& point, int i, bool whole) -> CasNode* {
    if (i == 1) return Length(point.x, point.y, nullptr);
    return Marked(PolarAngle(point), whole);
  });
}

CasNode* CasEvalToCyl(CasNode* node) {
  return PolarConversion(node, kOpToCyl, 3, [](const Point& point, int i, bool whole) -> CasNode* {
    if (i == 1) return Length(point.x, point.y, nullptr);
    if (i == 2) return Marked(PolarAngle(point), whole);
    return CasCopyTree(point.z);
  });
}

// φ of decimal coordinates (rho taken): arccos(z/ρ) is the same angle, but
// near the axis z/ρ rounds to ±1 and the angle to 0 or π, however far the
// point lies from the axis (toSph of [[-8.9, -0.6, 2.05ᴇ12]] would give
// 0 for 4.35ᴇ-12). The arctangent keeps every digit: arctan(r/z) above
// the plane, π + arctan(r/z) below it, π/2 in it; and, so that r/z cannot
// overflow far from the axis, π/2 - arctan(z/r) where |z| < r.
// A z of undecided sign keeps arccos(z/ρ).
static CasNode* DecimalPolarInclination(const Point& point, CasNode* rho) {
  const int zSign = CasCompareWithZero(point.z);
  if (zSign != kCasSignZero && zSign != kCasSignPositive && zSign != kCasSignNegative)
    return CasMakeUnary(kOpAcos, CasMakeQuotient(CasCopyTree(point.z), rho));
  CasFreeTree(rho);
  if (zSign == kCasSignZero) return CasNewHalfPi();
  CasNode* r = Length(point.x, point.y, nullptr);
  CasNode* size = CasMakeUnary(kOpAbs, CasCopyTree(point.z));
  const bool flat = CasCompareValues(size, r) == kCasSignNegative;
  CasFreeTree(size);
  if (flat) return CasMakeDifference(CasNewHalfPi(), CasMakeUnary(kOpAtan, CasMakeQuotient(CasCopyTree(point.z), r)));
  CasNode* phi = CasMakeUnary(kOpAtan, CasMakeQuotient(r, CasCopyTree(point.z)));
  return zSign == kCasSignNegative ? CasMakeSum(phi, CasNewPi()) : phi;
}

CasNode* CasEvalToSph(CasNode* node) {
  return PolarConversion(node, kOpToSph, 3, [](const Point& point, int i, bool whole) -> CasNode* {
    if (i == 1) return Length(point.x, point.y, point.z);
    if (i == 2) return Marked(PolarAngle(point), whole);
    CasNode* rho = Length(point.x, point.y, point.z);
    if (CasIsZero(rho)) {
      CasFreeTree(rho);
      return Marked(CasNewConstAtCounterPlus1(), whole);
    }
    CasNode* phi = HoldsDecimal(point) ? DecimalPolarInclination(point, rho)
                                       : CasMakeUnary(kOpAcos, CasMakeQuotient(CasCopyTree(point.z), rho));
    if (CasGetAngleMode() == 0) phi = CasScaleToDegrees(phi);
    return Marked(phi, whole);
  });
}
