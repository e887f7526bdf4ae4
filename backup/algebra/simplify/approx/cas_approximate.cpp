#include "backup/algebra/simplify/approx/cas_approximate.h"

#include <cmath>
#include <vector>

#include "backup/algebra/calculus/sums/cas_decimal_closed_form.h"
#include "backup/algebra/calculus/sums/cas_index_step_digits.h"
#include "backup/algebra/functions/complex/cas_complex_decimal_value.h"
#include "backup/algebra/simplify/approx/cas_bounds_rounding.h"
#include "backup/algebra/simplify/approx/cas_complex_constant_value.h"
#include "backup/algebra/simplify/approx/cas_decimal_relation.h"
#include "backup/algebra/simplify/approx/cas_exact_zero.h"
#include "backup/algebra/simplify/approx/cas_inverse_trig_digits.h"
#include "backup/algebra/simplify/approx/cas_log_near_one.h"
#include "backup/algebra/simplify/approx/cas_pi_rational_sum.h"
#include "backup/algebra/simplify/approx/cas_quarter_turn_bounds.h"
#include "backup/algebra/simplify/approx/cas_radical_digits.h"
#include "backup/algebra/simplify/approx/cas_surd_sum.h"
#include "backup/algebra/simplify/approx/cas_sure_digits.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/elementary/cas_proven_decimal.h"

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal/bcd_scale.h"
#include "backup/algebra/functions/cas_rational.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_power.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/kernel/print/cas_display.h"
#include "backup/algebra/simplify/cas_simplify.h"

namespace {

template <class Fn>
void ForEachSlot(CasNode* node, Fn fn) {
  if (node->u.links.first == nullptr) return;
  fn(&node->u.links.first);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next) fn(&cell->operand);
}

bool HasOperands(const CasNode* node) { return !CasIsLeaf(node) && node->count > 0 && node->u.links.first != nullptr; }

// Whether a node whose numbers changed is simplified again in this mode.
bool Resimplifies(std::uint8_t mode) {
  if (CasDisplayDone() != 0) return false;
  return mode == kCasApproxFull || (mode == kCasApproxResult && CasIsAssistMode() == 0);
}

bool ReevaluatedOpcode(std::uint8_t opcode) {
  return (opcode >= kOpList && opcode <= kOpAtanh) || opcode == kOpNegate || opcode == kOpSubtract ||
         opcode == kOpDivide || opcode == kOpDisplay124 || opcode == kOpMatrix;
}

// Every operand approximated in order with the given mode; the OR of their
// flags.
int ApproximateOperands(CasNode* node, std::uint8_t mode) {
  int any = 0;
  ForEachSlot(node, [&](CasNode** slot) {
    int changed = 0;
    *slot = CasApproximateTree(*slot, &changed, mode);
    any |= changed;
  });
  return any;
}

CasNode* GeneralRule(CasNode* tree, int* changed, std::uint8_t mode) {
  if (!HasOperands(tree)) return tree;
  *changed = ApproximateOperands(tree, mode);
  if (*changed != 0 && Resimplifies(mode) && ReevaluatedOpcode(tree->opcode)) {
    tree->flags &= static_cast<std::uint8_t>(~kCasFlagFinal);
    return CasEvaluate(tree);
  }
  return tree;
}

bool IsInequalityIn(const CasNode* side) {
  return CasIsInequalityOp(side->opcode) && CasTreeHasOpcode(side, kOpName);
}

// An interval of a name: the chain a op1 x op2 b, or x op1 a and x op2 b.
// Its ends are approximated each from its exact value, and it stays an
// interval: evaluated again, ends that agree to 13 digits met as equal (a
// fraction rounded past its neighbour, as reversed) and a set that is not
// empty came out FALSE.
bool IsInterval(const CasNode* tree) {
  if (tree->count != 2) return false;
  if (CasIsInequalityOp(tree->opcode)) return IsInequalityIn(tree->u.links.first);
  if (tree->opcode != kOpAnd) return false;
  for (const CasNode* side : cas::OperandsOf(tree))
    if (!IsInequalityIn(side)) return false;
  return true;
}

// True for a number at most -1.
bool AtMostMinusOne(const CasNode* x) {
  if (x == nullptr || !CasIsRealNumber(x)) return false;
  CasNode* real = CasNumberToReal(CasCopyTree(x));
  const bool result = real->opcode == kOpReal && CasRealLess(CasRealMinusOne(), real->u.real) == 0;
  CasFreeTree(real);
  return result;
}

// A small integer part of an exact fraction, or false.
bool SmallPart(const CasNode* part, std::int16_t* out) {
  CasNode* real = CasNumberToReal(CasCopyTree(part));
  const bool ok = real->opcode == kOpReal && BcdToInt16(real->u.real, *out) == 0;
  CasFreeTree(real);
  return ok;
}

// A positive integer or fraction B beyond the double range raised to a
// fraction a/b, such as the square root of a sum of squares of exact parts
// (abs of -4416.19+4.2E-150 i): B is split exactly as m 10^(b t) with m
// inside the range, and B^(a/b) is m^(a/b) 10^(a t). Null when B's own
// decimal value is in range (the usual way serves) or the split does not
// apply.
CasNode* ScaledRationalPower(const CasNode* base, const CasNode* exponent) {
  if (base->opcode != kOpInteger && base->opcode != kOpFraction) return nullptr;
  if (exponent->opcode != kOpFraction || exponent->count != 2 || CasNumberIsNegative(base)) return nullptr;
  std::int16_t a = 0, b = 0;
  if (!SmallPart(exponent->u.links.first, &a) || !SmallPart(exponent->u.links.cells->operand, &b) || b <= 0)
    return nullptr;
  CasNode* direct = CasNumberToReal(CasCopyTree(base));
  const bool inRange = direct->opcode == kOpReal;
  CasFreeTree(direct);
  if (inRange) return nullptr;
  const CasNode* top = base->opcode == kOpFraction ? base->u.links.first : base;
  const int bottomBytes = base->opcode == kOpFraction ? BigLength(base->u.links.cells->operand->u.integer) : 1;
  // Decimal digits of B, roughly: 2.408 per byte.
  const int digits = static_cast<int>((BigLength(top->u.integer) - bottomBytes) * 2.408);
  const int t = digits / b;
  const int shift = b * t;
  if (shift <= 0 || shift > 30000 || a * t > 30000 || a * t < -30000) return nullptr;
  // m = n / (d 10^shift), divided exactly.
  BigInt* scale = BigPow(BigFromByte(10), BigFromShort(static_cast<std::int16_t>(shift)));
  BigInt* d = BigMul(base->opcode == kOpFraction ? BigCopy(base->u.links.cells->operand->u.integer) : BigFromByte(1),
                     scale);
  if (BigIsSpecial(d)) {
    BigFree(d);
    return nullptr;
  }
  CasErrorCode error = kCasOk;
  const BcdReal m = CasRatToReal(BigCopy(top->u.integer), d, &error);
  if (error != kCasOk) return nullptr;
  CasNode* p = CasNumberToReal(CasCopyTree(exponent));
  BcdReal power = CasRealPow(m, p->u.real, &error);
  CasFreeTree(p);
  if (error != kCasOk) return CasNewErrorNode(error);
  if (BcdScalePow10(power, static_cast<std::int16_t>(a * t)) != 0) return CasNewErrorNode(kCasErrOverflow);
  return CasNewRealLeaf(CasRealFlushUnderflow(power));
}

// e or pi to a whole power, rounded once from the true power: the
// constant's 15 digits raised to k would carry their error times k
// (e^9 one unit high, e^-700 twelve low). Null past the range, where the
// general power keeps its overflow and underflow rules.
CasNode* ConstantToWholePower(const CasNode* base, const CasNode* exponent) {
  if ((base->opcode != kOpE && base->opcode != kOpPi) || exponent->opcode != kOpInteger) return nullptr;
  CasNode* k = CasIntegerToReal(CasCopyTree(exponent));
  CasNode* result = nullptr;
  if (k->opcode == kOpReal) {
    CasErrorCode error = kCasOk;
    const BcdReal value =
        base->opcode == kOpE ? CasRealExp(k->u.real, &error) : CasRealPiPow(k->u.real, &error);
    if (error == kCasOk && BcdKindOf(value) == BcdKind::Finite) result = CasNewRealLeaf(value);
  }
  CasFreeTree(k);
  return result;
}

// A Real-mode odd root of a base that came out negative, whose sign the
// exact form left open (a difference of two large radicals): the exponent
// stays a fraction, so that the power takes the real root as it does for
// a base known to be negative, not the non-real one of a decimal exponent.
bool OddRootOfNegative(const CasNode* base, const CasNode* exponent) {
  if (CasGetComplexMode() != 1 || base->opcode != kOpReal || exponent->opcode != kOpFraction ||
      exponent->count != 2 || !CasNumberIsNegative(base))
    return false;
  const CasNode* bottom = exponent->u.links.cells->operand;
  return bottom->opcode == kOpInteger && BigTestBit(bottom->u.integer, 0) != 0;
}

// A sum with names whose constant terms nearly cancel (y + p + q√n): those
// terms become their value over the conjugate, as they would standing
// alone, so that the name does not cost them their digits.
CasNode* WithCancellingConstantPart(CasNode* sum) {
  if ((sum->flags & kCasFlagConstant) != 0) return sum;
  std::vector<const CasNode*> constants;
  std::vector<const CasNode*> others;
  for (const CasNode* term : cas::OperandsOf(sum))
    ((term->flags & kCasFlagConstant) != 0 ? constants : others).push_back(term);
  if (constants.size() < 2 || others.empty()) return sum;
  CasNode* value = CasRadicalTermsValue(constants);
  if (value == nullptr) value = CasApproximateCancellingTerms(constants);
  if (value == nullptr) return sum;
  std::vector<CasNode*> operands{value};
  for (const CasNode* term : others) operands.push_back(CasCopyTree(term));
  CasNode* built = CasNewNodeOver(kOpSum, operands);
  built->flags = 0;
  CasFreeTree(sum);
  return built;
}

// A complex constant (a root of a negative constant, a form with i) with
// each part rounded once from its bounds; null where they do not fix it.
// An Assistant result keeps its form as written.
CasNode* ComplexConstant(CasNode* tree, int* changed, std::uint8_t mode) {
  if (CasIsAssistMode() != 0 && mode != kCasApproxFull) return nullptr;
  CasNode* value = CasComplexConstantValue(tree);
  if (value == nullptr) return nullptr;
  CasFreeTree(tree);
  *changed = 1;
  return value;
}

CasNode* ApproximatePower(CasNode* power, int* changed, std::uint8_t mode) {
  CasNode* base = nullptr;
  CasNode* exponent = nullptr;
  CasSplitBinary(power, &base, &exponent);
  if (CasNode* value = ConstantToWholePower(base, exponent)) {
    CasFreeTree(base);
    CasFreeTree(exponent);
    *changed = 1;
    return value;
  }
  const bool squareRoot = CasIsHalf(exponent) != 0;
  if (CasNode* scaled = ScaledRationalPower(base, exponent)) {
    CasFreeTree(base);
    CasFreeTree(exponent);
    *changed = 1;
    return scaled;
  }
  int baseChanged = 0;
  base = CasApproximateTree(base, &baseChanged, mode);
  // A base beyond the range to a power of -1 or below is below 1/1.8E308,
  // under the normal range: an underflow, zero by the range rule.
  if (CasErrorNodeHasCode(base, kCasErrOverflow) && AtMostMinusOne(exponent)) {
    CasFreeTree(base);
    CasFreeTree(exponent);
    *changed = 1;
    return CasNewRealLeaf(CasRealZero());
  }
  // A zero base to a power of 0 or below has no value, as the power
  // itself decides it; kept as written, the Assistant's 0^0 read 1.
  if (base->opcode == kOpReal && CasRealIsZero(base->u.real) && CasIsNumber(exponent) &&
      CasCompareWithZero(exponent) != kCasSignPositive) {
    CasFreeTree(base);
    *changed = 1;
    return CasReplaceByError(exponent, kCasErrUndefined);
  }
  int exponentChanged = 0;
  if ((exponent->opcode != kOpInteger || (mode == kCasApproxFull && base->opcode == kOpReal)) &&
      !OddRootOfNegative(base, exponent))
    exponent = CasApproximateTree(exponent, &exponentChanged, mode);
  *changed = baseChanged | exponentChanged;
  CasNode* built = CasNewPowerNode(base, exponent);
  if (squareRoot || (*changed != 0 && Resimplifies(mode))) {
    built->flags &= static_cast<std::uint8_t>(~kCasFlagFinal);
    return CasDispatch(built);
  }
  return built;
}

// A constant product led by a fraction 1/q, pi/9: the rest divided by q
// once. Approximated factor by factor, 1/q would be rounded before the
// product and the product again (pi/9 one unit low in the 13th digit).
// Null when the rest does not come out as one real.
CasNode* ApproximateRationalMultiple(const CasNode* product, std::uint8_t mode) {
  if ((product->flags & kCasFlagConstant) == 0 || !HasOperands(product) || product->count < 2) return nullptr;
  const CasNode* fraction = product->u.links.first;
  if (fraction->opcode != kOpFraction || fraction->count != 2) return nullptr;
  // Only 1/q: with p the product p*rest would be rounded before the
  // division, no better than rounding p/q first.
  if (!CasIsSmallInt(fraction->u.links.first, 1)) return nullptr;
  CasNode* scaled = CasDropFirstOperand(CasCopyTree(product));
  int changed = 0;
  CasNode* top = CasApproximateTree(scaled, &changed, mode);
  CasNode* bottom = CasNumberToReal(CasCopyTree(fraction->u.links.cells->operand));
  CasNode* result = nullptr;
  if (top->opcode == kOpReal && bottom->opcode == kOpReal) {
    CasErrorCode error = kCasOk;
    const BcdReal quotient = CasRealDiv(top->u.real, bottom->u.real, &error);
    if (error == kCasOk) result = CasNewRealLeaf(quotient);
  }
  CasFreeTree(top);
  CasFreeTree(bottom);
  return result;
}

// A bound that is a whole number as typed: an integer, or a real of whole
// value.
bool IsWholeBound(const CasNode* bound) {
  if (bound->opcode == kOpInteger) return true;
  if (bound->opcode != kOpReal || BcdKindOf(bound->u.real) != BcdKind::Finite) return false;
  const double v = BcdToDouble(bound->u.real);
  return std::floor(v) == v;
}

// A sum or product sign that the engine left as typed over whole bounds in
// Degree mode: one of its terms had no value (a pole of the tangent).
// Approximated again, its body would take a 13-digit pi/180, miss the
// pole and give a large number (a program's Print of the sum of tan(45k)
// over 2..2 showed 2.86E12).
bool IsDegreeSignLeftAtAPole(const CasNode* tree) {
  if ((tree->flags & kCasFlagFinal) == 0 || CasGetAngleMode() != 0 || !HasOperands(tree) || tree->count < 4)
    return false;
  const CasNode* lo = tree->u.links.cells->next->operand;
  const CasNode* hi = tree->u.links.cells->next->next->operand;
  return IsWholeBound(lo) && IsWholeBound(hi) && CasTreeHasOpcode(tree->u.links.first, kOpTan);
}

// A relation between real constants in a decimal command: one the bounds
// cannot decide stands as it is, marked, since its sides' 13-digit values
// would show their noise and be decided on it (the mark does not outlive a
// stored result, so sides read back are asked again); one that holds
// shows its decimal sides where they show it, else TRUE; one refuted is No
// Solution. Null when the usual rule applies.
CasNode* ApproximateConstantRelation(CasNode* tree, int* changed) {
  if (!CasDecimalCommand()) return nullptr;
  CasNode* left = nullptr;
  CasNode* right = nullptr;
  switch (CasDecimalRelationOf(tree, &left, &right)) {
    case CasDecimalRelation::kUndecided:
      tree->flags |= kCasFlagUndecided;
      return tree;
    case CasDecimalRelation::kSides:
      CasFreeTree(tree->u.links.first);
      CasFreeTree(tree->u.links.cells->operand);
      tree->u.links.first = left;
      tree->u.links.cells->operand = right;
      *changed = 1;
      return tree;
    case CasDecimalRelation::kTruth:
      CasFreeTree(tree);
      *changed = 1;
      return CasNewErrorNode(kCasErrTrue);
    case CasDecimalRelation::kRefuted:
      // Refuted only over the conjugate of a square root: its decimal sides
      // would read the same (6048.999917>6048.999917).
      CasFreeTree(tree);
      *changed = 1;
      return CasNewErrorNode(kCasErrNoSolution);
    default:
      return nullptr;
  }
}

// A relation whose truth turns on names that stay after its sides are
// subtracted (x = 1/3): the equation handler marks it undecided only for
// that, and its sides are approximated as any other operands are. Names
// that cancel (x+sqrt(2)>x+1.41421356237309) leave a relation of constants,
// whose undecided sides stay exact; a periodic family (with const or
// constn) keeps its exact form, as the solve alone shows it.
bool TurnsOnFreeNames(const CasNode* relation) {
  if (CasTreeHasOpcode(relation, kOpName) == 0 || CasTreeHasOpcodePair(relation, kOpConst, kOpConstn) != 0)
    return false;
  return CasDecimalRelationKind(relation) == CasDecimalRelation::kOther;
}

CasNode* ApproximateAbs(CasNode* node, int* changed, std::uint8_t mode) {
  if (!HasOperands(node)) return node;
  if (!CasIsNumber(node->u.links.first)) {
    // Near 0 the approximation of the operand can be its rounding noise
    // alone: the bounds give the value, or tell that no digit is known,
    // and abs of the exact constant then stands.
    CasNode* settled = nullptr;
    if (CasDecimalAbsFromBounds(node->u.links.first, &settled)) {
      if (settled == nullptr) return node;
      CasFreeTree(node);
      *changed = 1;
      return settled;
    }
  }
  node->u.links.first = CasApproximateTree(node->u.links.first, changed, mode);
  CasNode* operand = node->u.links.first;
  if (!CasIsRealNumber(operand)) return node;
  CasNode* value = CasUnwrap(node);
  if (CasNumberIsNegative(value)) value = CasMakeProduct(CasNewMinusOne(), value);
  return value;
}

// signum or arg of a real constant: the sign its bounds fix, never the
// sign of its approximation, which near 0 can be rounding noise alone
// (signum(pi - 3141592653589793238/10^18) came out -1 for +4.6E-19). Where
// the bounds cannot fix the sign the function stands on the exact constant,
// as abs does.
CasNode* ApproximateSignFunction(CasNode* node, int* changed, std::uint8_t mode) {
  if (!HasOperands(node) || node->count != 1 || CasIsNumber(node->u.links.first))
    return GeneralRule(node, changed, mode);
  CasNode* sign = nullptr;
  switch (CasSignFromBounds(node->u.links.first)) {
    case CasProvenSign::kNoBounds:
      return GeneralRule(node, changed, mode);
    case CasProvenSign::kUnknown:
      return node;
    case CasProvenSign::kPositive:
      sign = CasNewOne();
      break;
    case CasProvenSign::kNegative:
      sign = CasNewMinusOne();
      break;
    case CasProvenSign::kZero:
      sign = CasNewZero();
      break;
  }
  // The function of the sign alone gives the value: 1 or -1, 0 or the half
  // turn, Undefined at 0.
  CasFreeTree(node->u.links.first);
  node->u.links.first = sign;
  node->flags &= static_cast<std::uint8_t>(~kCasFlagFinal);
  CasNode* value = CasDispatch(node);
  CasNode* approximated = CasApproximateTree(value, changed, mode);
  *changed = 1;
  return approximated;
}

// The base of k/c or 1/c: c where x is its reciprocal or a product with it.
const CasNode* ReciprocalBase(const CasNode* x) {
  auto base = [](const CasNode* f) -> const CasNode* {
    return f->opcode == kOpPower && f->count == 2 && CasIsMinusOne(CasSecondOperand(f)) ? f->u.links.first : nullptr;
  };
  if (x->opcode != kOpProduct) return base(x);
  for (const CasNode* factor : cas::OperandsOf(x))
    if (const CasNode* found = base(factor)) return found;
  return nullptr;
}

// tan^-1 of k over a constant its bounds leave on both sides of 0 stands:
// its quarter turn takes that constant's sign, which the 13-digit value
// only guesses (tan^-1(1/(e-2718281828459045236/10^18)) came out +pi/2 for
// -pi/2).
CasNode* ApproximateArcTan(CasNode* node, int* changed, std::uint8_t mode) {
  if (HasOperands(node) && node->count == 1) {
    const CasNode* base = ReciprocalBase(node->u.links.first);
    if (base != nullptr && CasIsNumber(base) == 0 && CasSignFromBounds(base) == CasProvenSign::kUnknown) return node;
  }
  return GeneralRule(node, changed, mode);
}

CasNode* ApproximateHeld(CasNode* node, int* changed, std::uint8_t mode) {
  if (mode != kCasApproxFull) return GeneralRule(node, changed, kCasApproxHeld);
  if (!HasOperands(node)) return node;
  CasNode* held = node->u.links.first;
  if ((held->opcode == kOpSin || held->opcode == kOpCos) && HasOperands(held)) {
    held->u.links.first = CasApproximateTree(held->u.links.first, changed, mode);
    return node;
  }
  return CasApproximateTree(CasUnwrap(node), changed, mode);
}

// A polar vector of a result: its elements approximated, nothing evaluated.
CasNode* ApproximatePolarMatrix(CasNode* matrix, int* changed, std::uint8_t mode) {
  ForEachSlot(matrix, [&](CasNode** row) {
    if (HasOperands(*row) && (*row)->opcode == kOpMatrix) {
      *changed |= ApproximateOperands(*row, mode);
    } else {
      int rowChanged = 0;
      *row = CasApproximateTree(*row, &rowChanged, mode);
      *changed |= rowChanged;
    }
  });
  return matrix;
}

// A number the result keeps exact (a closed form's coefficient that its
// decimal would spoil when read back); approx of it still gives decimals.
bool KeptExact(const CasNode* number, std::uint8_t mode) {
  return mode == kCasApproxResult && (number->flags & kCasFlagKeepExact) != 0;
}

CasNode* CompToPolResult(CasNode* node) {
  if (CasIsAlgebraMode() == 0 && HasOperands(node)) {
    node->u.links.first = CasDisplayComplexForms(node->u.links.first);
    node->u.links.first = CasDisplayEForms(node->u.links.first);
    node->u.links.first = CasDisplayStripHeld(node->u.links.first);
    node->u.links.first = CasDisplayForm(node->u.links.first, 0);
  }
  if (!HasOperands(node)) return node;
  CasNode* operand = CasUnwrap(node);
  operand->flags |= kCasFlagFinal | kCasFlagKeepShape;
  return operand;
}

}  // namespace

CasNode* CasApproximateTree(CasNode* tree, int* changed, std::uint8_t mode) {
  CasPollBreak();
  *changed = 0;
  if (tree == nullptr) return nullptr;
  cas::RecursionGuard guard;
  switch (tree->opcode) {
    case kOpInteger:
      if (KeptExact(tree, mode)) return tree;
      // An exact integer past 13 digits is its value rounded once: added up
      // in 13-digit steps from its lowest digits, the product
      // 53952034933325168640000 showed ...332 for ...333.
      *changed = 1;
      return CasIntegerToRealRoundedOnce(tree);
    case kOpFraction:
      if (KeptExact(tree, mode)) return tree;
      *changed = 1;
      return CasFractionToReal(tree);
    case kOpPi:
    case kOpE: {
      const CasNode* value = tree->u.links.first;
      if (value == nullptr || value->opcode != kOpReal) CasRaiseError(kCasErrInternal);
      *changed = 1;
      CasNode* real = CasNewRealLeaf(value->u.real);
      CasFreeTree(tree);
      return real;
    }
    case kOpName:
    case kOpString:
      if (mode != kCasApproxFull) tree->flags |= kCasFlagFinal;
      return tree;
    case kOpImagUnit:
    case kOpError:
    case kOpConst:
    case kOpConstn:
      return tree;
    case kOpInfinity:
      if (HasOperands(tree) && tree->u.links.first->opcode == kOpComplex)
        tree->u.links.first = CasApproximateTree(tree->u.links.first, changed, mode);
      return tree;
    case kOpPower:
      if (tree->count != 2 || tree->u.links.first == nullptr) CasRaiseError(kCasErrInternal);
      if (CasNode* value = CasIsAssistMode() == 0 || mode == kCasApproxFull ? CasInverseTrigByDigits(tree) : nullptr) {
        CasFreeTree(tree);
        *changed = 1;
        return value;
      }
      if (CasNode* value = CasApproximateComplexFunction(tree)) {
        CasFreeTree(tree);
        *changed = 1;
        return value;
      }
      if (CasNode* value = ComplexConstant(tree, changed, mode)) return value;
      return ApproximatePower(tree, changed, mode);
    case kOpAbs:
      return ApproximateAbs(tree, changed, mode);
    case kOpSignum:
    case kOpArg:
      return ApproximateSignFunction(tree, changed, mode);
    case kOpAsin:
    case kOpAcos:
    case kOpAtan:
      if (CasIsAssistMode() == 0 || mode == kCasApproxFull) {
        if (CasNode* value = CasInverseTrigByDigits(tree)) {
          CasFreeTree(tree);
          *changed = 1;
          return value;
        }
      }
      if (tree->opcode == kOpAtan) return ApproximateArcTan(tree, changed, mode);
      return GeneralRule(tree, changed, mode);
    case kOpSin:
    case kOpCos:
    case kOpTan:
      if (CasNode* value = CasIsAssistMode() == 0 || mode == kCasApproxFull ? CasInverseTrigByDigits(tree) : nullptr) {
        CasFreeTree(tree);
        *changed = 1;
        return value;
      }
      // A radian fraction on its exact value: its 13-digit quotient near
      // 10^7 radians kept the angle to some 1E-6, and the floor of
      // 10^9 cos(2801338685618370/288706867) was off by 954. An Assistant
      // result keeps the function as written, its fraction approximated.
      if (CasGetAngleMode() == 1 && (CasIsAssistMode() == 0 || mode == kCasApproxFull) && HasOperands(tree) &&
          tree->count == 1 && tree->u.links.first->opcode == kOpFraction) {
        if (CasNode* value = CasRadianTrigOfRational(tree->opcode, tree->u.links.first)) {
          CasFreeTree(tree);
          *changed = 1;
          return value;
        }
      }
      // A rational multiple of pi (the radian form of a degree angle too)
      // beside a zero of sin or cos: the quarter turns taken off exactly.
      if ((CasIsAssistMode() == 0 || mode == kCasApproxFull) && HasOperands(tree) && tree->count == 1) {
        if (CasNode* value = CasQuarterTurnValue(tree->opcode, tree->u.links.first)) {
          CasFreeTree(tree);
          *changed = 1;
          return value;
        }
      }
      [[fallthrough]];
    case kOpSinh:
    case kOpCosh:
    case kOpTanh:
      // A complex argument of exact parts is taken whole: its parts rounded
      // first moved the 13th digit.
      if (CasNode* value = CasApproximateComplexFunction(tree)) {
        CasFreeTree(tree);
        *changed = 1;
        return value;
      }
      return GeneralRule(tree, changed, mode);
    case kOpLn:
    case kOpLog:
      // A fraction near 1 rounded to 13 digits first would lose its
      // distance from 1 (ln(10000000000001/10^13) showed ln(1)).
      if (CasIsAssistMode() == 0 || mode == kCasApproxFull) {
        if (CasNode* value = CasApproximateLogNearOne(tree)) {
          CasFreeTree(tree);
          *changed = 1;
          return value;
        }
      }
      return GeneralRule(tree, changed, mode);
    case kOpEqual:
    case kOpNotEqual:
    case kOpLess:
    case kOpGreater:
    case kOpLessEqual:
    case kOpGreaterEqual:
      if ((tree->flags & kCasFlagUndecided) != 0 && !TurnsOnFreeNames(tree)) return tree;
      if (CasNode* shown = ApproximateConstantRelation(tree, changed)) return shown;
      tree = GeneralRule(tree, changed, mode);
      if (IsInterval(tree)) tree->flags |= kCasFlagFinal;
      return tree;
    case kOpSum:
      if (CasNode* value = ComplexConstant(tree, changed, mode)) return value;
      if (CasNode* value = CasIsAssistMode() == 0 || mode == kCasApproxFull ? CasInverseTrigByDigits(tree) : nullptr) {
        CasFreeTree(tree);
        *changed = 1;
        return value;
      }
      // Only where the sum would come out as one real anyway.
      if (Resimplifies(mode)) {
        CasNode* value = CasApproximatePiRationalSum(tree);
        if (value == nullptr) value = CasRadicalSumValue(tree);
        if (value == nullptr) value = CasApproximateCancellingSurd(tree);
        if (value == nullptr) value = CasApproximateLogNearOne(tree);
        if (value != nullptr) {
          CasFreeTree(tree);
          *changed = 1;
          return value;
        }
        CasNode* rebuilt = WithCancellingConstantPart(tree);
        if (rebuilt != tree) {
          ApproximateOperands(rebuilt, mode);
          *changed = 1;
          return CasEvaluate(rebuilt);
        }
      }
      return GeneralRule(tree, changed, mode);
    case kOpProduct:
      if (CasNode* value = ComplexConstant(tree, changed, mode)) return value;
      if (CasNode* value = CasIsAssistMode() == 0 || mode == kCasApproxFull ? CasInverseTrigByDigits(tree) : nullptr) {
        CasFreeTree(tree);
        *changed = 1;
        return value;
      }
      if (CasNode* value = Resimplifies(mode) ? CasRadicalSumValue(tree) : nullptr) {
        CasFreeTree(tree);
        *changed = 1;
        return value;
      }
      if (CasNode* value = Resimplifies(mode) ? CasApproximateSurdMultiple(tree) : nullptr) {
        CasFreeTree(tree);
        *changed = 1;
        return value;
      }
      if (CasNode* value = ApproximateRationalMultiple(tree, mode)) {
        CasFreeTree(tree);
        *changed = 1;
        return value;
      }
      return GeneralRule(tree, changed, mode);
    case kOpDiff:
    case kOpIntegral:
    case kOpLim:
    case kOpTaylor:
    case kOpSumSign: {
      if (IsDegreeSignLeftAtAPole(tree)) return tree;
      // A sign whose number parts step at a fraction 13 digits do not hold
      // keeps its term as typed: read back, 5k/7 as 0.7142857142857k put
      // int of it at k = 7 at 4, not 5.
      if (CasSignStepsAtLongFraction(tree)) return tree;
      if (mode == kCasApproxResult && CasHeldSignKeepsExact(tree)) return tree;
      // The bound variable stays symbolic when the body is evaluated again.
      if (tree->count >= 2) {
        const CasNode* variable = CasSecondOperand(tree);
        if (variable->opcode == kOpName && CasIsNameUnprotected(variable)) CasFreeTree(CasProtectName(variable));
      }
      // A mod of the index stays whole for the values it waits for, as when
      // the sign was evaluated: reduced as an integer, mod(k,3)+1 became k+1.
      cas::RealNamesScope realNames(CasIndexGivesModulusValues(tree) != 0);
      return GeneralRule(tree, changed, mode);
    }
    case kOpProductSign: {
      if (IsDegreeSignLeftAtAPole(tree)) return tree;
      if (CasSignStepsAtLongFraction(tree)) return tree;
      if (mode == kCasApproxResult && CasHeldSignKeepsExact(tree)) return tree;
      cas::RealNamesScope realNames(CasIndexGivesModulusValues(tree) != 0);
      return GeneralRule(tree, changed, mode);
    }
    case kOpInert:
    case kOpInertFixed:
      return ApproximateHeld(tree, changed, mode);
    case kOpInertTimes:
      if (mode == kCasApproxFull) {
        tree->opcode = kOpProduct;
        return CasApproximateTree(tree, changed, mode);
      }
      return GeneralRule(tree, changed, kCasApproxHeld);
    case kOpMatrix:
      if (mode == kCasApproxFull || !CasTreeHasOpcode(tree, kOpAngleMark)) return GeneralRule(tree, changed, mode);
      return ApproximatePolarMatrix(tree, changed, mode);
    case kOpSqrt:
      if (HasOperands(tree) && tree->count == 1) {
        CasNode* half = CasNewHalf();
        CasNode* scaled = ScaledRationalPower(tree->u.links.first, half);
        CasFreeTree(half);
        if (scaled != nullptr) {
          CasFreeTree(tree);
          *changed = 1;
          return scaled;
        }
      }
      return GeneralRule(tree, changed, mode);
    case kOpCompToPol:
      return CompToPolResult(tree);
    case kOpSymbolicComplex:
      if (CasNode* value = ComplexConstant(tree, changed, mode)) return value;
      return GeneralRule(tree, changed, mode);
    case kOpDms:
      if (HasOperands(tree)) *changed = ApproximateOperands(tree, mode);
      tree->flags |= kCasFlagFinal;
      return tree;
    case kOpAnd:
      tree = GeneralRule(tree, changed, mode);
      if (IsInterval(tree)) tree->flags |= kCasFlagFinal;
      return tree;
    default:
      return GeneralRule(tree, changed, mode);
  }
}

CasNode* CasApproximate(CasNode* tree) {
  int changed = 0;
  return CasApproximateTree(tree, &changed, kCasApproxFull);
}

namespace {

// Keeps approximate arithmetic on while a result is approximated, and puts
// the switch back as it was on every exit, raises included.
class ApproximateArithScope {
 public:
  ApproximateArithScope() : wasOn_(CasIsApproxArith() != 0) { CasSetApproxArith(); }
  ~ApproximateArithScope() {
    if (!wasOn_) CasClearApproxArith();
  }
  ApproximateArithScope(const ApproximateArithScope&) = delete;
  ApproximateArithScope& operator=(const ApproximateArithScope&) = delete;

 private:
  bool wasOn_;
};

}  // namespace

CasNode* CasApproximateResult(CasNode* tree) {
  ApproximateArithScope scope;
  int changed = 0;
  return CasApproximateTree(CasRoundedConstantResult(tree), &changed, kCasApproxResult);
}

namespace {

// e^s with s a sum somewhere in the tree.
bool HasPowerOfEToSum(const CasNode* tree) {
  if (tree == nullptr || !HasOperands(tree)) return false;
  cas::RecursionGuard guard;
  if (tree->opcode == kOpPower && tree->count == 2 && tree->u.links.first->opcode == kOpE &&
      CasSecondOperand(tree)->opcode == kOpSum)
    return true;
  for (const CasNode* operand : cas::OperandsOf(tree))
    if (HasPowerOfEToSum(operand)) return true;
  return false;
}

}  // namespace

CasNode* CasEvalApprox(CasNode* node) {
  if (node == nullptr || node->opcode != kOpApprox || !HasOperands(node)) CasRaiseError(kCasErrInternal);
  // An exact real constant (tan(pi/5) as (5-2*5^(1/2))^(1/2)) is its true
  // value rounded once, as a decimal command shows it; in 13-digit steps
  // its last digit was a unit off. pi and e alone keep the library's
  // constants, and a list its elements' own roads.
  CasNode* operand = CasUnwrap(node);
  if (operand->opcode != kOpPi && operand->opcode != kOpE && operand->opcode != kOpList)
    operand = CasRoundedConstantResult(operand);
  // A zero in disguise is 0, not the noise its 13-digit steps leave.
  if (CasNode* exact = CasIsSumOrScaledSum(operand) ? CasExactRationalValue(operand) : nullptr) {
    CasFreeTree(operand);
    return CasApproximate(exact);
  }
  // A closed form whose terms cancel, approximated in 13-digit steps, is
  // off in its last digits (the stored sum of sin(7j) from 1 to 571 showed
  // 0.8888069465441 for 0.8888069465438): bounds on it show those they fix.
  const bool trig = CasTreeHasOpcodePair(operand, kOpSin, kOpCos) != 0 || CasTreeHasOpcode(operand, kOpTan) != 0;
  // So is e to a sum that cancels: e^(sqrt(7 pi + sqrt(15 + e^(1/e))) - 5)
  // showed 1.109115214222 for 1.109115214221.
  const bool exponential = !trig && HasPowerOfEToSum(operand);
  CasNode* exact = (trig || exponential) && !CasIsLeaf(operand) ? CasCopyTree(operand) : nullptr;
  CasNode* value = CasApproximate(operand);
  if (exact == nullptr) return value;
  value = trig ? CasKeepSureDigitsOf(exact, value) : CasKeepBoundedDigits(exact, value);
  CasFreeTree(exact);
  return value;
}

namespace {

void FlushSlot(CasNode** slot) {
  CasNode* node = *slot;
  if (node == nullptr) return;
  cas::RecursionGuard guard;
  if (node->opcode == kOpReal) {
    if (CasRealIsTiny6(node->u.real)) {
      CasFreeTree(node);
      *slot = CasNewZero();
    }
    return;
  }
  if (!HasOperands(node)) return;
  ForEachSlot(node, FlushSlot);
  if (node->opcode == kOpComplex) *slot = CasEvaluate(node);
}

CasNode* TermNumbers(CasNode* tree) {
  if (tree == nullptr) return nullptr;
  cas::RecursionGuard guard;
  switch (tree->opcode) {
    case kOpInteger:
      return CasIntegerToReal(tree);
    case kOpFraction:
      return CasFractionToReal(tree);
    case kOpSum:
    case kOpProduct:
      ForEachSlot(tree, [](CasNode** slot) { *slot = TermNumbers(*slot); });
      return CasEvaluate(tree);
    default:
      return tree;
  }
}

}  // namespace

CasNode* CasFlushRealZeros(CasNode* tree) {
  FlushSlot(&tree);
  return tree;
}

CasNode* CasApproximateTermNumbers(CasNode* tree) { return TermNumbers(tree); }

CasNode* CasRootsOfUnity(std::uint16_t n) {
  if (n == 0) CasRaiseError(kCasErrInternal);
  CasNode* list = CasNewUnary(kOpList, CasNewOne());
  CasNode* step = CasMakeProduct(CasFractionOf(CasNewOne(), CasNewIntegerFromInt(n)), CasNewTwoPi());
  for (int k = 1; k < n; ++k) {
    CasNode* angle = CasMakeProduct(CasNewIntegerFromInt(k), CasCopyTree(step));
    CasNode* cosine = CasMakeUnary(kOpCos, CasCopyTree(angle));
    CasNode* sine = CasMakeUnary(kOpSin, angle);
    CasAppendOperand(list, CasMakeSum(cosine, CasMakeProduct(CasNewImagUnit(), sine)));
  }
  CasFreeTree(step);
  return list;
}
