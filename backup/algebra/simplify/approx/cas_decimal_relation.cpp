#include "backup/algebra/simplify/approx/cas_decimal_relation.h"

#include <algorithm>
#include <cmath>

#include "backup/algebra/functions/numeric/cas_numeric_const.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_radical_digits.h"
#include "backup/algebra/simplify/approx/cas_surd_sum.h"
#include "backup/algebra/simplify/approx/cas_value_bounds.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

namespace {

// Two decimal values closer than this, relative to the larger, may show the
// same ten digits on the display: the sides would not show the truth.
constexpr double kShownApart = 1e-9;

// By its nodes, not the constant flag: a result read back from its stored
// form carries no flags.
bool RealConstantSide(const CasNode* side) {
  return CasIsNumericConstant(side) != 0 && CasContainsNonReal(side) == 0 &&
         CasTreeHasOpcodeTriple(side, kOpError, kOpUndefined, kOpInfinity) == 0 &&
         CasTreeHasOpcodeTriple(side, kOpList, kOpMatrix, kOpString) == 0;
}

// Whether the comparison code of left - right proves the relation.
bool HoldsByCode(std::uint8_t opcode, int code) {
  switch (opcode) {
    case kOpEqual: return code == kCasSignZero;
    case kOpNotEqual: return code == kCasSignPositive || code == kCasSignNegative;
    case kOpLess: return code == kCasSignNegative;
    case kOpGreater: return code == kCasSignPositive;
    case kOpLessEqual: return code == kCasSignNegative || code == kCasSignZero;
    default: return code == kCasSignPositive || code == kCasSignZero;
  }
}

bool FiniteReal(const CasNode* x) { return x->opcode == kOpReal && BcdKindOf(x->u.real) == BcdKind::Finite; }

// What the approximation of a constant whose terms do not cancel may carry
// beyond its bounds: the rounding of each step (as for abs).
constexpr long double kApproximationNoise = 1e-10L;

// The decimal value x of the exact side lies within the side's bounds, up
// to rounding: a side whose terms cancel comes out as noise
// (ln(3)-1.098612288669, -8.9E-13, came out -9.99866856E-13).
bool WithinBounds(const CasNode* side, const CasNode* x) {
  CasBounds bounds{};
  if (!CasValueBounds(side, &bounds)) return true;
  const long double value = BcdToDouble(x->u.real);
  const long double slack = kApproximationNoise * std::fabs(value);
  return value >= bounds.low - slack && value <= bounds.high + slack;
}

// The decimal sides compare as the exact ones do, each is its side's value,
// and where they differ they lie far enough apart to show it.
bool ShowsCode(const CasNode* a, const CasNode* b, const CasNode* x, const CasNode* y, int code) {
  if (!FiniteReal(x) || !FiniteReal(y) || CasNumberCompare(x, y) != code) return false;
  if (!WithinBounds(a, x) || !WithinBounds(b, y)) return false;
  if (code == kCasSignZero) return true;
  const double u = BcdToDouble(x->u.real);
  const double v = BcdToDouble(y->u.real);
  // The person's Fix or Sci digits may show fewer than ten.
  return std::fabs(u - v) > kShownApart * std::max(std::fabs(u), std::fabs(v)) &&
         CasRealsShowApart(x->u.real, y->u.real) != 0;
}

// The sign of a - b where it is a rational and a rational multiple of one
// square root: worked out over the conjugate, exact where the bounds are too
// wide (1320*sqrt(21) against 604899991734170881/10^14, 1.3E-15 apart).
int SignOverConjugate(const CasNode* a, const CasNode* b) {
  CasNode* difference = nullptr;
  {
    cas::RelationSideScope sides(true);
    difference = CasMakeDifference(CasCopyTree(a), CasCopyTree(b));
  }
  CasNode* value = CasApproximateCancellingSurd(difference);
  CasFreeTree(difference);
  if (value == nullptr) return kCasSignUnknown;
  int code = kCasSignUnknown;
  if (FiniteReal(value)) {
    const double v = BcdToDouble(value->u.real);
    code = v > 0 ? kCasSignPositive : v < 0 ? kCasSignNegative : kCasSignUnknown;
  }
  CasFreeTree(value);
  return code;
}

bool HoldsName(const CasNode* side) { return CasTreeHasOpcodeTriple(side, kOpName, kOpConst, kOpConstn) != 0; }

}  // namespace

CasDecimalRelation CasDecimalRelationOf(const CasNode* relation, CasNode** left, CasNode** right);

namespace {

// The largest magnitude among the reals of a tree.
double LargestReal(const CasNode* tree) {
  if (tree->opcode == kOpReal) return std::fabs(BcdToDouble(tree->u.real));
  if (CasIsLeaf(tree)) return 0;
  double largest = 0;
  for (const CasNode* operand : cas::OperandsOf(tree)) largest = std::max(largest, LargestReal(operand));
  return largest;
}

// Whether the sides a and b, each settled to its decimal value, still show
// the sign of their difference d (shown, a real): the names cancel and
// leave d's sign, apart by more than the display's digits of the sides'
// reals (x+sqrt(7)>x+264575131106459059/10^17 settled to
// x+2.645751311>x+2.645751311).
bool SettledSidesShow(const CasNode* a, const CasNode* b, const CasNode* shown) {
  if (shown == nullptr || !FiniteReal(shown)) return false;
  CasNode* x = CasApproximate(CasCopyTree(a));
  CasNode* y = CasApproximate(CasCopyTree(b));
  const double scale = std::max(LargestReal(x), LargestReal(y));
  CasNode* settled = CasMakeDifference(x, y);
  bool show = false;
  if (FiniteReal(settled)) {
    const double t = BcdToDouble(settled->u.real);
    const double d = BcdToDouble(shown->u.real);
    show = (t > 0) == (d > 0) && t != 0 && std::fabs(t) > kShownApart * scale;
  }
  CasFreeTree(settled);
  return show;
}

// Sides whose names cancel (x+sqrt(2)>x+1.41421356237309) make a relation
// between real constants: the case of their difference against 0, taken
// with the constants kept beside the reals, but never kSides (the sides
// hold the names).
CasDecimalRelation NamesCancelled(const CasNode* relation) {
  const CasNode* a = relation->u.links.first;
  const CasNode* b = relation->u.links.cells->operand;
  if (!HoldsName(a) && !HoldsName(b)) return CasDecimalRelation::kOther;
  CasNode* difference = nullptr;
  {
    cas::RelationSideScope sides(true);
    difference = CasMakeDifference(CasCopyTree(a), CasCopyTree(b));
  }
  // Sides that are the same up to their order (x=x, the solver's "every
  // x") stay as they stand.
  if (!RealConstantSide(difference) || CasIsZero(difference) != 0) {
    CasFreeTree(difference);
    return CasDecimalRelation::kOther;
  }
  CasNode* against = CasNewBinary(relation->opcode, difference, CasNewZero());
  CasNode* x = nullptr;
  CasNode* y = nullptr;
  const CasDecimalRelation kind = CasDecimalRelationOf(against, &x, &y);
  const bool shown = kind == CasDecimalRelation::kSides && SettledSidesShow(a, b, x);
  CasFreeTree(x);
  CasFreeTree(y);
  CasFreeTree(against);
  if (kind != CasDecimalRelation::kSides) return kind;
  return shown ? CasDecimalRelation::kOther : CasDecimalRelation::kTruth;
}

}  // namespace

namespace {

// A side's value rounded once to 13 digits where the bounds settle it,
// else its approximation.
CasNode* ThirteenDigitSide(const CasNode* side) {
  if (CasNode* digits = CasConstantByDigits(side)) return digits;
  return CasApproximate(CasCopyTree(side));
}

// The engine is not re-entrant: one count for the command being worked.
int storedValueJudgeDepth = 0;

}  // namespace

cas::StoredValueJudgeScope::StoredValueJudgeScope(bool on) : on_(on) {
  if (on_) ++storedValueJudgeDepth;
}

cas::StoredValueJudgeScope::~StoredValueJudgeScope() {
  if (on_) --storedValueJudgeDepth;
}

int CasCompareReadBackSides(const CasNode* a, const CasNode* b) {
  const int code = CasCompareByDifference(a, b);
  if ((code != kCasSignPositive && code != kCasSignNegative) || storedValueJudgeDepth == 0 || CasReadingBack() == 0)
    return code;
  // Beside a number alone (a fraction, a whole number) the value is the
  // exact decimal its digits spell, as a typed one is.
  if (CasIsRealNumber(a) != 0 && CasIsRealNumber(b) != 0) return code;
  CasNode* x = ThirteenDigitSide(a);
  CasNode* y = ThirteenDigitSide(b);
  bool meet = false;
  if (x->opcode == kOpReal && y->opcode == kOpReal) {
    // The two 13-digit values apart exactly: in 13-digit steps a unit of
    // the 13th digit, 1E-14 at 0.04, came out 9.999E-15.
    CasNode* d = CasMakeDifference(CasRealLeafToRational(x), CasRealLeafToRational(y));
    CasNode* tiny = CasRealLeafToRational(CasNewRealLeaf(CasRealTiny14()));
    CasNode* negative = CasRealLeafToRational(CasNewRealLeaf(CasRealNegate(CasRealTiny14())));
    meet = CasCompareValues(d, tiny) == kCasSignNegative && CasCompareValues(d, negative) == kCasSignPositive;
    CasFreeTree(d);
    CasFreeTree(tiny);
    CasFreeTree(negative);
  } else {
    CasFreeTree(x);
    CasFreeTree(y);
  }
  return meet ? kCasSignZero : code;
}

CasDecimalRelation CasDecimalRelationOf(const CasNode* relation, CasNode** left, CasNode** right) {
  *left = nullptr;
  *right = nullptr;
  if (relation == nullptr || CasIsRelation(relation) == 0 || relation->count != 2 ||
      relation->u.links.first == nullptr || relation->u.links.cells == nullptr)
    return CasDecimalRelation::kOther;
  const CasNode* a = relation->u.links.first;
  const CasNode* b = relation->u.links.cells->operand;
  if (!RealConstantSide(a) || !RealConstantSide(b)) return NamesCancelled(relation);
  // A pi-free angle of the degree pass is a radian one, as the relation
  // handlers read it: cos(1/pi) kept as cos(1/180) beside 0.999985.
  cas::ModeScope unit;
  if (CasReadsPiFreeAnglesInRadians(relation) != 0) unit.AngleMode(1);
  int code = (relation->flags & kCasFlagUndecided) != 0 ? kCasSignUnknown : CasCompareReadBackSides(a, b);
  if (code == kCasSignUnknown) code = SignOverConjugate(a, b);
  if (code == kCasSignUnknown) return CasDecimalRelation::kUndecided;
  if (!HoldsByCode(relation->opcode, code)) return CasDecimalRelation::kRefuted;
  CasNode* x = CasApproximate(CasCopyTree(a));
  CasNode* y = CasApproximate(CasCopyTree(b));
  if (ShowsCode(a, b, x, y, code)) {
    *left = x;
    *right = y;
    return CasDecimalRelation::kSides;
  }
  CasFreeTree(x);
  CasFreeTree(y);
  return CasDecimalRelation::kTruth;
}

namespace {

CasNode* TruthOfRelation(CasNode* relation) {
  CasNode* left = nullptr;
  CasNode* right = nullptr;
  const CasDecimalRelation kind = CasDecimalRelationOf(relation, &left, &right);
  CasFreeTree(left);
  CasFreeTree(right);
  if (kind != CasDecimalRelation::kTruth) return relation;
  CasFreeTree(relation);
  return CasNewErrorNode(kCasErrTrue);
}

}  // namespace

CasNode* CasDecimalRelationResult(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree)) return tree;
  if (CasIsRelation(tree) != 0) return TruthOfRelation(tree);
  if (tree->opcode != kOpList || tree->u.links.first == nullptr) return tree;
  tree->u.links.first = TruthOfRelation(tree->u.links.first);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = TruthOfRelation(cell->operand);
  return tree;
}

CasDecimalRelation CasDecimalRelationKind(const CasNode* relation) {
  CasNode* left = nullptr;
  CasNode* right = nullptr;
  const CasDecimalRelation kind = CasDecimalRelationOf(relation, &left, &right);
  CasFreeTree(left);
  CasFreeTree(right);
  return kind;
}
