// Typed numbers folded into one real for a command that runs approximately:
// a literal with an exponent, a typed sign, a quotient of two reals, and in
// degree mode a trigonometric function of a typed angle. Each is the one
// rounding of the double kernel (or none).

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal/bcd_sign.h"
#include "backup/algebra/kernel/decimal_math/bcd_degree_trig.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/decimal_math/bcd_trig.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_complex_constant_settle.h"
#include "backup/algebra/kernel/eval/cas_degree_complex_trig.h"
#include "backup/algebra/kernel/eval/cas_degree_trig_root.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/service/cas_command_internal.h"
#include "backup/algebra/kernel/service/cas_degree_approx_digits.h"
#include "backup/algebra/kernel/service/cas_degree_judge_sides.h"
#include "backup/algebra/simplify/approx/cas_pi_rational_sum.h"
#include "backup/algebra/simplify/approx/cas_radical_digits.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

namespace {

// x times 10^k by its exponent alone, every digit kept; false (x as it
// was) for a value that is not finite or would leave the double range,
// which the usual arithmetic then reports.
bool ShiftExponent(BcdReal& x, int k) {
  if (BcdKindOf(x) != BcdKind::Finite || BcdExponentWord(x) == 0) return false;
  std::uint16_t word = BcdExponentWord(x);
  const bool negative = word >= kBcdNegativeWord;
  if (negative) word = static_cast<std::uint16_t>(word - kBcdNegativeWord);
  int biased = 0;
  for (int shift = 12; shift >= 0; shift -= 4) biased = biased * 10 + ((word >> shift) & 0xF);
  const int e = biased - 1000 + k;
  if (e > 308 || e < -324) return false;
  const int target = 1000 + e;
  std::uint16_t bcd = 0;
  for (int place = 1000, shift = 12; place >= 1; place /= 10, shift -= 4)
    bcd = static_cast<std::uint16_t>(bcd | (((target / place) % 10) << shift));
  BcdReal shifted = x;
  BcdSetExponentWord(shifted, static_cast<std::uint16_t>(bcd + (negative ? kBcdNegativeWord : 0)));
  if (!BcdInRealRange(shifted)) return false;
  x = shifted;
  return true;
}

// A whole exponent as the parser writes it: an integer leaf, or its
// negation (a negation node or a product with -1).
bool WholeExponent(const CasNode* exponent, int* k) {
  int sign = 1;
  if (exponent != nullptr && (exponent->opcode == kOpNegate && exponent->count == 1)) {
    sign = -1;
    exponent = exponent->u.links.first;
  } else if (exponent != nullptr && exponent->opcode == kOpProduct && exponent->count == 2 &&
             CasIsNegSmallInt(exponent->u.links.first, 1) && exponent->u.links.cells != nullptr) {
    sign = -1;
    exponent = exponent->u.links.cells->operand;
  }
  if (exponent == nullptr || exponent->opcode != kOpInteger || exponent->u.integer == nullptr) return false;
  if (BigLength(exponent->u.integer) > 2) return false;
  const int value = BigToShort(exponent->u.integer);
  if (value > 999 || value < -999) return false;
  *k = sign * value;
  return true;
}

// k when a factor stands for 10^k: the power 10^k as written, or the
// integer or fraction it became while the line was read.
bool PowerOfTen(const CasNode* factor, int* k) {
  if (factor == nullptr) return false;
  if (factor->opcode == kOpInteger) return CasIntegerPowerOfTen(factor, k);
  if (factor->opcode == kOpFraction && factor->count == 2 && CasIsSmallInt(factor->u.links.first, 1) &&
      factor->u.links.cells != nullptr) {
    if (!CasIntegerPowerOfTen(factor->u.links.cells->operand, k)) return false;
    *k = -*k;
    return true;
  }
  if (factor->opcode != kOpPower || factor->count != 2 || factor->u.links.cells == nullptr) return false;
  return CasIsSmallInt(factor->u.links.first, 10) && WholeExponent(factor->u.links.cells->operand, k);
}

// The real of a reciprocal factor: a real or an integer to the power -1, or
// the fraction 1/n or -1/n that an integer divisor became while the line
// was read.
bool ReciprocalOf(const CasNode* factor, BcdReal* divisor) {
  if (factor->opcode == kOpPower && factor->count == 2 && factor->u.links.cells != nullptr &&
      CasIsNegSmallInt(factor->u.links.cells->operand, 1)) {
    const CasNode* base = factor->u.links.first;
    if (base->opcode != kOpReal) return CasIntegerAsExactReal(base, divisor);
    *divisor = base->u.real;
    return true;
  }
  if (factor->opcode != kOpFraction || factor->count != 2 || factor->u.links.cells == nullptr) return false;
  // A typed sign may have gone into the fraction: -1/n.
  const bool negative = CasIsNegSmallInt(factor->u.links.first, 1) != 0;
  if (!negative && !CasIsSmallInt(factor->u.links.first, 1)) return false;
  if (!CasIntegerAsExactReal(factor->u.links.cells->operand, divisor)) return false;
  if (negative) BcdNegate(*divisor);
  return true;
}

// k when a factor is -1/10^k: a typed sign that went into the exponent's
// fraction, (-2.E-9) read as -1/10^9 times 2.
bool NegativePowerOfTen(const CasNode* factor, int* k) {
  if (factor == nullptr || factor->opcode != kOpFraction || factor->count != 2 ||
      !CasIsNegSmallInt(factor->u.links.first, 1) || factor->u.links.cells == nullptr)
    return false;
  if (!CasIntegerPowerOfTen(factor->u.links.cells->operand, k)) return false;
  *k = -*k;
  return true;
}

// A typed real times 10^k (k negative) whose value lies below the double
// range: the exact fraction its digits spell, so that only a result below
// the range becomes 0 (2.2E-308*10 is 2.2E-307, not 0 times 10). Null for
// any other pair, which the usual arithmetic then takes.
CasNode* ExactBelowRange(const CasNode* real, const CasNode* power, int k) {
  if (k >= 0 || BcdKindOf(real->u.real) != BcdKind::Finite || BcdExponentWord(real->u.real) == 0) return nullptr;
  BcdReal shifted = real->u.real;
  if (ShiftExponent(shifted, k)) return nullptr;
  return CasMakeProduct(CasBcdToRational(real->u.real), CasCopyTree(power));
}

// What a constant of numbers, pi, e and roots holds.
struct ConstantParts {
  bool real = false;
  bool root = false;
  bool e = false;
};

// The largest integer of an exponent read: the bounds of an exact sum take
// powers and roots up to 64, and a power past them, rounded to 13 digits
// before it is raised, would lose what the decimal arithmetic keeps
// (1.00000000000001^30000).
constexpr unsigned kLargestExponentPart = 64;

bool IsSmallInteger(const CasNode* node) {
  return node->opcode == kOpInteger && BigCompareAbsUShort(node->u.integer, kLargestExponentPart) != 1;
}

// A rational exponent as typed: small integers and fractions by sums,
// signs, products and quotients. A whole one is no root.
bool IsRationalArithmetic(const CasNode* node, bool* whole, int depth = 0) {
  switch (node->opcode) {
    case kOpInteger:
      return IsSmallInteger(node);
    case kOpFraction:
      *whole = false;
      return node->count == 2 && IsSmallInteger(node->u.links.first) &&
             IsSmallInteger(node->u.links.cells->operand);
    case kOpDivide:
      *whole = false;
      [[fallthrough]];
    case kOpSum:
    case kOpSubtract:
    case kOpNegate:
    case kOpProduct:
      if (depth > 16 || node->count == 0 || node->u.links.first == nullptr) return false;
      for (const CasNode* operand : cas::OperandsOf(node))
        if (!IsRationalArithmetic(operand, whole, depth + 1)) return false;
      return true;
    default:
      return false;
  }
}

// Numbers, typed reals, pi and e worked out by sums, signs, products,
// quotients, whole powers and roots, and nothing else. A typed real under a
// power or a root is left to the decimal arithmetic: made exact, its
// powers grow past what the integers hold (1.00000000000001^60 overflowed).
bool IsConstantArithmetic(const CasNode* node, ConstantParts* parts, bool underPower = false, int depth = 0) {
  switch (node->opcode) {
    case kOpInteger:
    case kOpFraction:
    case kOpPi:
      return true;
    case kOpE:
      parts->e = true;
      return true;
    case kOpReal:
      parts->real = true;
      return !underPower && BcdKindOf(node->u.real) == BcdKind::Finite;
    case kOpPower: {
      if (depth > 16 || node->count != 2 || node->u.links.cells == nullptr) return false;
      bool whole = true;
      if (!IsRationalArithmetic(node->u.links.cells->operand, &whole)) return false;
      parts->root = parts->root || !whole;
      return IsConstantArithmetic(node->u.links.first, parts, true, depth + 1);
    }
    case kOpSqrt:
      parts->root = true;
      underPower = true;
      [[fallthrough]];
    case kOpSum:
    case kOpSubtract:
    case kOpNegate:
    case kOpProduct:
    case kOpDivide:
      if (depth > 16 || node->count == 0 || node->u.links.first == nullptr) return false;
      for (const CasNode* operand : cas::OperandsOf(node))
        if (!IsConstantArithmetic(operand, parts, underPower, depth + 1)) return false;
      return true;
    default:
      return false;
  }
}

// A sum of typed decimals beside roots or e, such as √2 + pi -
// 4.555806215963, where the decimal arithmetic's 13-digit steps lose the
// digits that the cancelling leaves: the typed decimals are the exact
// decimals typed, so the sum is valued exactly and rounded once.
bool IsCancellingTypedSum(const CasNode* tree) {
  if (tree->opcode != kOpSum && tree->opcode != kOpSubtract) return false;
  ConstantParts parts;
  return IsConstantArithmetic(tree, &parts) && parts.real && (parts.root || parts.e);
}

// tan^-1 of a sum of typed decimals and fractions alone, such as
// tan^-1(10.6666666666667-32/3): in 13-digit steps the fraction rounded
// first and the difference came out -3.3E-12 for 3.3E-14. Its typed
// decimals are the exact decimals typed, as a sign of the same sum reads
// them, and tan^-1 takes the exact difference.
bool IsArcTanOfTypedFractionSum(const CasNode* tree) {
  if (tree->opcode != kOpAtan || tree->count != 1 || tree->u.links.first == nullptr) return false;
  const CasNode* x = tree->u.links.first;
  // A typed sign reaches here as -1 times the sum.
  const CasNode* sum = x;
  if (x->opcode == kOpNegate && x->count == 1) sum = x->u.links.first;
  if (x->opcode == kOpProduct && x->count == 2 && CasIsNegSmallInt(x->u.links.first, 1)) sum = CasSecondOperand(x);
  if (sum->opcode != kOpSum && sum->opcode != kOpSubtract) return false;
  ConstantParts parts;
  return IsConstantArithmetic(x, &parts) && parts.real && !parts.root && !parts.e &&
         CasTreeHasOpcode(x, kOpPi) == 0 && CasTreeHasOpcodeTriple(x, kOpFraction, kOpDivide, kOpDivide) != 0;
}

// A product of numbers and at most one other factor: -(a+b), 2.5*(a+b).
bool ScalesOneTerm(const CasNode* product) {
  int others = 0;
  for (const CasNode* f : cas::OperandsOf(product))
    if (f->opcode != kOpInteger && f->opcode != kOpFraction && f->opcode != kOpReal) ++others;
  return others <= 1;
}

}  // namespace

namespace cas {

// 2.3E-308 reaches the parser as 2.3*10^(-308). Folded, the literal is the
// value typed, with all its digits; multiplied out, the power of ten alone
// would leave the range (1E-308 is below the smallest normal double) or
// round the product a second time.
//
// A sum of typed decimals beside roots or e is made exact too (above),
// outside relations, signum and arg (their sides are bounded with the typed
// decimals read as typed) and outside products.
//
// A relation (or signum or arg) of typed decimals and fractions alone
// takes its decimals as the exact decimals typed, as Standard mode does:
// in 13-digit steps 0.33333333333333<1/3 was refuted (1/3 rounds to
// 0.3333333333333), signum(62.6363636363635-689/11) came out 1 and
// -244.4<=-244.4/3*3 was read as -81.46666666667*3. A chain of such
// numbers alone is taken whole (0.1<1/3<0.33333333333333 held on 1/3
// rounded); the pairs of a chain with a name keep their decimals: their
// sides are shown as typed.
static CasNode* FoldLiterals(CasNode* tree, bool chained, bool judged, bool factor) {
  if (tree == nullptr || CasIsLeaf(tree) || tree->count == 0 || tree->u.links.first == nullptr) return tree;
  if (!chained && CasIsExactNumberRelation(tree) != 0) return CasRealsToRationals(tree);
  if (!judged && !factor && IsCancellingTypedSum(tree)) return CasRealsToRationals(tree);
  if (IsArcTanOfTypedFractionSum(tree)) {
    tree->u.links.first = CasRealsToRationals(tree->u.links.first);
    return tree;
  }
  bool chain = false;
  if (CasIsRelation(tree) != 0)
    for (const CasNode* side : OperandsOf(tree)) chain = chain || CasIsRelation(side) != 0;
  judged = judged || CasIsRelation(tree) != 0 || tree->opcode == kOpSignum || tree->opcode == kOpArg;
  // A sum beside other factors than numbers, a quotient's part or a
  // power's base stays in the decimal arithmetic: made exact, the product
  // around it is worked out another way (squared factor by factor), no
  // nearer the truth.
  const std::uint8_t op = tree->opcode;
  factor = (op == kOpProduct && !ScalesOneTerm(tree)) || op == kOpDivide || op == kOpPower || op == kOpSqrt ||
           (factor && (op == kOpSum || op == kOpSubtract || op == kOpNegate));
  tree->u.links.first = FoldLiterals(tree->u.links.first, chain, judged, factor);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = FoldLiterals(cell->operand, chain, judged, factor);
  if (tree->opcode != kOpProduct) return tree;
  // The parser flattens products, so the literal's two factors may sit
  // among others: (2.3*10^(-308))*x is one product of three.
  std::vector<CasNode*> operands;
  for (const CasNode* operand : OperandsOf(tree)) operands.push_back(const_cast<CasNode*>(operand));
  bool folded = false;
  auto drop = [&](std::size_t at) {
    CasFreeTree(operands[at]);
    operands.erase(operands.begin() + static_cast<std::ptrdiff_t>(at));
    folded = true;
  };
  for (std::size_t i = 0; i + 1 < operands.size();) {
    CasNode* a = operands[i];
    CasNode* b = operands[i + 1];
    int k = 0;
    // -1 or 1 before a real: the typed sign (two signs make 1). A product
    // would round the real to 13 digits.
    if ((CasIsNegSmallInt(a, 1) || CasIsSmallInt(a, 1)) && b->opcode == kOpReal) {
      if (CasIsNegSmallInt(a, 1)) BcdNegate(b->u.real);
      drop(i);
      if (i > 0) --i;  // a sign before this one may now stand before the real
      continue;
    }
    if (b->opcode == kOpReal && NegativePowerOfTen(a, &k)) {
      BcdReal value = b->u.real;
      if (ShiftExponent(value, k)) {
        b->u.real = CasRealFlushUnderflow(value);
        BcdNegate(b->u.real);
        drop(i);
        continue;
      }
      if (CasNode* exact = ExactBelowRange(b, a, k)) {
        CasFreeTree(operands[i + 1]);
        operands[i + 1] = exact;
        drop(i);
        continue;
      }
    }
    if (a->opcode == kOpReal && NegativePowerOfTen(b, &k)) {
      BcdReal value = a->u.real;
      if (ShiftExponent(value, k)) {
        a->u.real = CasRealFlushUnderflow(value);
        BcdNegate(a->u.real);
        drop(i + 1);
        continue;
      }
    }
    BcdReal dividend{};
    BcdReal divisor{};
    // The divisor and the typed exponent's power of ten, made one fraction
    // while the line was read, may stand before the real.
    if (b->opcode == kOpReal && a->opcode == kOpFraction && ReciprocalOf(a, &divisor)) {
      CasErrorCode error = kCasOk;
      const BcdReal quotient = CasRealDiv(b->u.real, divisor, &error);
      if (error == kCasOk) {
        b->u.real = quotient;
        drop(i);
        continue;
      }
    }
    // 2/3. is one division of the double kernel, not 2 times a rounded
    // reciprocal of 3. After another factor (a name or a sum may be a real
    // once evaluated) the quotient waits for the evaluator's walk in the
    // order written: a*b/c rounds a*b first.
    if (i == 0 && CasIntegerAsExactReal(a, &dividend) && b->opcode == kOpPower &&
        ReciprocalOf(b, &divisor)) {
      CasErrorCode error = kCasOk;
      const BcdReal quotient = CasRealDiv(dividend, divisor, &error);
      if (error == kCasOk) {
        CasFreeTree(operands[i]);
        operands[i] = CasNewRealLeaf(quotient);
        drop(i + 1);
        continue;
      }
    }
    if (a->opcode != kOpReal) {
      ++i;
      continue;
    }
    if (PowerOfTen(b, &k)) {
      BcdReal value = a->u.real;
      if (ShiftExponent(value, k)) {
        a->u.real = CasRealFlushUnderflow(value);
        drop(i + 1);
        continue;
      }
      if (CasNode* exact = ExactBelowRange(a, b, k)) {
        CasFreeTree(operands[i]);
        operands[i] = exact;
        drop(i + 1);
        continue;
      }
    }
    // a/b of a real and a real or an integer is one division, not a
    // product with a rounded reciprocal; first in the product only, as above.
    if (i == 0 && ReciprocalOf(b, &divisor)) {
      CasErrorCode error = kCasOk;
      const BcdReal quotient = CasRealDiv(a->u.real, divisor, &error);
      if (error == kCasOk) {
        a->u.real = quotient;
        drop(i + 1);
        continue;
      }
    }
    ++i;
  }
  if (!folded) return tree;
  SetOperands(tree, operands);
  return operands.size() == 1 ? CasUnwrap(tree) : tree;
}

CasNode* FoldDecimalLiterals(CasNode* tree) { return FoldLiterals(tree, false, false, false); }

// A typed angle worked out from numbers alone (90.+0, 180.-90, 2*45.):
// sums, products and powers of numbers, nothing else.
bool IsNumberArithmetic(const CasNode* node, int depth = 0) {
  if (node->opcode == kOpReal || node->opcode == kOpInteger || node->opcode == kOpFraction) return true;
  if (depth > 16 || (node->opcode != kOpSum && node->opcode != kOpProduct && node->opcode != kOpPower)) return false;
  if (node->count == 0 || node->u.links.first == nullptr || !IsNumberArithmetic(node->u.links.first, depth + 1))
    return false;
  for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    if (!IsNumberArithmetic(cell->operand, depth + 1)) return false;
  return true;
}

bool IsInverseTrigOpcode(std::uint8_t opcode) { return opcode == kOpAsin || opcode == kOpAcos || opcode == kOpAtan; }

// A power that is no whole power: a root, whose sum with a real next to it
// is worked out in one decimal that may be noise alone.
bool HasRoot(const CasNode* node) {
  return CasTreeAnyNode(node, [](const CasNode* n) {
           return n->opcode == kOpPower && n->count == 2 && n->u.links.cells != nullptr &&
                          n->u.links.cells->operand->opcode != kOpInteger
                      ? 1
                      : 0;
         }) != 0;
}

// sin, cos or tan in degrees of a fraction (negated where negative) by the
// big-integer bounds, 13 digits rounded once; null where they do not settle
// (a value at 0, a pole) or the reading fails.
static CasNode* DegreeTrigOfWideFraction(std::uint8_t opcode, const CasNode* angle, bool negative) {
  if (opcode != kOpSin && opcode != kOpCos && opcode != kOpTan) return nullptr;
  CasNode* copy = CasCopyTree(angle);
  CasNode* trig = CasNewUnary(opcode, negative ? CasNewBinary(kOpProduct, CasNewMinusOne(), copy) : copy);
  CasNode* value = nullptr;
  const CasErrorCode code = RunGuarded([&] { value = CasConstantByDigits(trig, 13, false); });
  CasFreeTree(trig);
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code == kCasOk && value != nullptr && value->opcode == kOpReal) return value;
  if (value != nullptr) CasFreeTree(value);
  return nullptr;
}

// sin, cos or tan in degrees of a fraction (negated where negative) on its
// exact value; null for anything else, or out of reach.
// A fraction past that reach (a decimal typed with more digits than a real
// holds) is bounded on its exact value by the big-integer reader: its
// 13-digit quotient moved cos(89.999955785115492671) from its 7th digit.
static CasNode* DegreeTrigOfFraction(std::uint8_t opcode, const CasNode* angle, bool negative) {
  BcdPiSumExact exact;
  if (angle->opcode != kOpFraction) return nullptr;
  if (!CasReadDegreeAngleValue(angle, &exact)) return DegreeTrigOfWideFraction(opcode, angle, negative);
  if (negative) exact.whole = -exact.whole;
  return CasDegreeTrigOfPiRational(opcode, exact);
}

// Numbers and the imaginary unit under sums, products and powers: a complex
// angle typed from numbers (1/3+0.001i).
static bool IsComplexNumberArithmetic(const CasNode* node, int depth = 0) {
  if (node == nullptr) return false;
  if (node->opcode == kOpComplex)
    return node->count == 2 && node->u.links.first != nullptr && node->u.links.cells != nullptr &&
           IsNumberArithmetic(node->u.links.first) && IsNumberArithmetic(node->u.links.cells->operand);
  if (node->opcode == kOpReal || node->opcode == kOpInteger || node->opcode == kOpFraction) return true;
  if (depth > 16 || (node->opcode != kOpSum && node->opcode != kOpProduct && node->opcode != kOpPower)) return false;
  if (node->count == 0 || node->u.links.first == nullptr) return false;
  for (const CasNode* operand : cas::OperandsOf(node))
    if (!IsComplexNumberArithmetic(operand, depth + 1)) return false;
  return true;
}

// sin, cos or tan in degrees of such a complex angle, in Complex mode, on
// its exact parts: worked out in the decimal command first, the real part
// 1/3 kept 13 digits and sin(1/3+0.001i) came out a unit off in its 13th.
// Null for any other angle.
static CasNode* DegreeTrigOfComplexAngle(std::uint8_t opcode, const CasNode* angle) {
  if ((opcode != kOpSin && opcode != kOpCos && opcode != kOpTan) || CasGetComplexMode() != 2 ||
      CasTreeHasOpcode(angle, kOpComplex) == 0 || !IsComplexNumberArithmetic(angle))
    return nullptr;
  CasNode* exact = nullptr;
  {
    ModeScope scope;
    scope.DecimalCommand(0);
    exact = CasEvaluate(CasRealsToRationals(CasCopyTree(angle)));
  }
  CasNode* settled = CasDegreeTrigOfComplex(opcode, exact);
  if (settled == nullptr) CasFreeTree(exact);
  return settled;
}

// mod, int, intg and frac, or a with whose body holds one: worked out
// exactly in a decimal command, where a sine folded to its 13 digits here
// would be read as the number those digits spell (frac(sin(1)*10^15) came
// out 0). Assistant display keeps its forms.
static bool IsExactNumberPart(const CasNode* tree) {
  if (tree->opcode == kOpWith)
    return tree->count == 2 && (CasTreeHasOpcodePair(tree->u.links.first, kOpMod, kOpInt) != 0 ||
                                CasTreeHasOpcodePair(tree->u.links.first, kOpIntg, kOpFrac) != 0);
  return tree->opcode == kOpMod || tree->opcode == kOpInt || tree->opcode == kOpIntg || tree->opcode == kOpFrac;
}

static CasNode* FoldDegreeTrigIn(CasNode* tree, bool judged, bool exact, bool settleRoot = true);

// node has fewer than most nodes (most counted down as they are met).
static bool FewerNodesThan(const CasNode* node, int most) {
  int left = most;
  const auto count = [&left](const CasNode* n, const auto& self) -> bool {
    if (--left <= 0) return false;
    if (CasIsLeaf(n) || n->count == 0 || n->u.links.first == nullptr) return true;
    for (const CasNode* operand : cas::OperandsOf(n))
      if (!self(operand, self)) return false;
    return true;
  };
  return count(node, count);
}

// A constant given through a with of one name set to a number,
// (1-sin(x))|x=89.999997, read as that constant typed whole: the name was
// put in after the fold, and the steps showed 0 for 1.370778389040E-15.
// Null where the with is no such one or the constant is not settled so.
static CasNode* DegreeConstantThroughWith(const CasNode* tree) {
  if (tree->opcode != kOpWith || tree->count != 2 || CasIsAssistMode() != 0) return nullptr;
  const CasNode* condition = CasSecondOperand(tree);
  if (condition == nullptr || condition->opcode != kOpEqual || condition->count != 2) return nullptr;
  const CasNode* name = condition->u.links.first;
  const CasNode* value = CasSecondOperand(condition);
  if (name == nullptr || value == nullptr || name->opcode != kOpName || !IsNumberArithmetic(value)) return nullptr;
  // The body waits protected until the name is put in.
  const CasNode* body = tree->u.links.first;
  if (body->opcode == kOpProtect && body->count >= 1 && body->u.links.first != nullptr) body = body->u.links.first;
  // Only a small body with sin, cos or tan is copied: a deep tree of
  // quotients held twice ran out of memory.
  if (CasTreeHasOpcodeTriple(body, kOpSin, kOpCos, kOpTan) == 0 || !FewerNodesThan(body, 200)) return nullptr;
  CasNode* typed = CasCopyTree(body);
  CasReplaceSubtree(&typed, name, value);
  CasNode* settled = CasTreeHasOpcodeTriple(typed, kOpName, kOpConst, kOpConstn) != 0 ? nullptr
                                                                                    : DegreeConstantSureDigits(typed);
  CasFreeTree(typed);
  return settled;
}

// The sin, cos or tan that is the command's answer (or approx's operand):
// its value is shown, where any other is worked on further.
static const CasNode* gShownTrig = nullptr;

// A whole power of sin, cos or tan in degrees of an angle of exact numbers
// (tan(1446/13)^2), rounded once: the function folded to its 13 digits
// first, the power took that rounding along (6.625749016336 for
// 6.625749016337). Null where the value is not settled so.
static CasNode* WholePowerOfDegreeTrig(const CasNode* tree) {
  // Assistant display keeps a power as it was built.
  if (CasIsAssistMode() != 0 || tree->opcode != kOpPower || tree->count != 2) return nullptr;
  const CasNode* base = tree->u.links.first;
  const CasNode* exponent = tree->u.links.cells->operand;
  if (exponent->opcode != kOpInteger || base->count != 1 ||
      (base->opcode != kOpSin && base->opcode != kOpCos && base->opcode != kOpTan))
    return nullptr;
  const CasNode* angle = base->u.links.first;
  if (!IsNumberArithmetic(angle) || CasTreeHasOpcode(angle, kOpReal) != 0) return nullptr;
  return CasConstantByDigits(tree);
}

// sin, cos or tan of a typed list of numbers with a fraction among them,
// element by element, each as a typed angle alone is: the list's fractions
// were otherwise divided out to 13 digits first (sin({-16383/13,1}) lost
// its tenth digit). Null, with nothing built, where an element does not
// fold to a number.
static CasNode* DegreeTrigOfNumberList(std::uint8_t opcode, const CasNode* list) {
  if ((opcode != kOpSin && opcode != kOpCos && opcode != kOpTan) || list->opcode != kOpList || list->count == 0 ||
      list->u.links.first == nullptr || CasTreeHasOpcode(list, kOpFraction) == 0)
    return nullptr;
  for (const CasNode* element : cas::OperandsOf(list))
    if (!IsNumberArithmetic(element)) return nullptr;
  std::vector<CasNode*> results;
  for (const CasNode* element : cas::OperandsOf(list)) {
    CasNode* one = FoldDegreeTrigIn(CasNewUnary(opcode, CasCopyTree(element)), false, false);
    results.push_back(one);
    if (one->opcode == opcode) {
      for (CasNode* done : results) CasFreeTree(done);
      return nullptr;
    }
  }
  return CasNewNodeOver(kOpList, results);
}

// sin, cos and tan of a typed angle in degrees, and the inverse functions
// of a typed real, as the one operation of the kernel in degrees. Scaled by
// pi/180 first, the angle would be rounded before the function saw it
// (sin(20) one unit off in the 13th digit). Anything else is left to the
// degree pass.
// In a relation's side, or the operand of signum or arg, sin, cos and tan
// of an angle worked out from numbers are left to the degree pass, its
// typed decimals made exact: their exact radian form is bounded there,
// where a 13-digit value decided cos(20/7)<99875692121892235/10^17 on its
// rounding.
// exact: the judged relation, signum or arg holds no name, or names that
// cancel (x+sin(30.5)>x+0.507538362960704).
// settleRoot: false for the base of a whole power, which the usual road
// takes back to the function's own value ((sqrt(cos(260)))^2 is cos(260));
// a root rounded first would be rounded again by the power.
static CasNode* FoldDegreeTrigIn(CasNode* tree, bool judged, bool exact, bool settleRoot) {
  if (tree == nullptr || CasIsLeaf(tree) || tree->count == 0 || tree->u.links.first == nullptr) return tree;
  // A constant read as a whole and left to the steps is folded as before,
  // its parts not read one by one.
  bool read = false;
  if (!judged) {
    if (CasNode* settled = DegreeConstantThroughWith(tree)) {
      CasFreeTree(tree);
      return settled;
    }
    if (CasNode* settled = DegreeApproxSureDigits(tree, &read)) {
      CasFreeTree(tree);
      return settled;
    }
    // Decimal mode's values likewise, which come here without approx.
    if (CasNode* settled = read ? nullptr : DegreeConstantSureDigits(tree, &read)) {
      CasFreeTree(tree);
      return settled;
    }
    if (CasNode* decided = DegreeJudgeOnExactSides(tree)) {
      CasFreeTree(tree);
      return decided;
    }
    if (CasNode* settled = WholePowerOfDegreeTrig(tree)) {
      CasFreeTree(tree);
      return settled;
    }
    // A whole power of such a root likewise, as one power of the function.
    CasNode* whole = nullptr;
    if (CasNode* settled = settleRoot && CasIsAssistMode() == 0 ? CasDegreeTrigRootPowerValue(tree, &whole) : nullptr) {
      CasFreeTree(tree);
      return settled;
    }
    if (whole != nullptr) {
      CasFreeTree(tree);
      return FoldDegreeTrigIn(whole, false, false);
    }
    // A root likewise, the principal one of a negative value in Complex
    // mode. Assistant display keeps a power as it was built.
    if (CasNode* settled = settleRoot && CasIsAssistMode() == 0 ? CasDegreeTrigRootValue(tree) : nullptr) {
      CasFreeTree(tree);
      return settled;
    }
  }
  DegreeConstantParts parts(read);
  const bool part = IsExactNumberPart(tree);
  const bool judging = CasIsRelation(tree) != 0 ||
                       ((tree->opcode == kOpSignum || tree->opcode == kOpArg) && tree->count == 1) || part;
  const bool inner = judged || judging;
  if (judging && !judged)
    exact = part ||
            (CasTreeHasOpcodeTriple(tree, kOpName, kOpConst, kOpConstn) == 0 && CasTreeHasOpcode(tree, kOpAns) == 0) ||
            CasNamesCancel(tree) != 0;
  const bool wholePower = tree->opcode == kOpPower && tree->count == 2 && tree->u.links.cells != nullptr &&
                          tree->u.links.cells->operand != nullptr && tree->u.links.cells->operand->opcode == kOpInteger;
  tree->u.links.first = FoldDegreeTrigIn(tree->u.links.first, inner, exact, !wholePower);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = FoldDegreeTrigIn(cell->operand, inner, exact);
  if (tree->count != 1) return tree;
  if (judged && (tree->opcode == kOpSin || tree->opcode == kOpCos || tree->opcode == kOpTan)) {
    if (CasTreeHasOpcode(tree->u.links.first, kOpReal) == 0) return tree;
    // An angle of typed decimals too, beside no name, made the exact
    // decimals typed: folded, sin(30.5)<0.507538362566 was decided on the
    // 13-digit sine. A side with a name shows its decimal value.
    if (exact && CasIsKeptTypedAngle(tree->u.links.first) != 0) {
      tree->u.links.first = CasExactTypedAngle(tree->u.links.first);
      return tree;
    }
  }
  const CasNode* angle = tree->u.links.first;
  if (!judged) {
    if (CasNode* settled = DegreeTrigOfNumberList(tree->opcode, angle)) {
      CasFreeTree(tree);
      return settled;
    }
    if (CasNode* settled = DegreeTrigOfComplexAngle(tree->opcode, angle)) {
      CasFreeTree(tree);
      return settled;
    }
    // Other complex constant angles (pi + pi i, sqrt(3) - 2i) on their
    // exact parts, where the value is the one shown: scaled by a 13-digit
    // pi/180 and worked out in 13-digit steps they were off in the last
    // digits. One that a later step works on is left to those steps, which
    // keep their guard digits.
    if ((tree->opcode == kOpSin || tree->opcode == kOpCos || tree->opcode == kOpTan) && tree == gShownTrig &&
        CasIsAssistMode() == 0) {
      if (CasNode* settled = ComplexTrigValue(tree->opcode, angle, true)) {
        CasFreeTree(tree);
        return settled;
      }
    }
  }
  // A typed sign: -1 times the number.
  bool negative = false;
  if (angle->opcode == kOpProduct && angle->count == 2 && CasIsNegSmallInt(angle->u.links.first, 1) &&
      angle->u.links.cells != nullptr) {
    negative = true;
    angle = angle->u.links.cells->operand;
  }
  // Worked out first, such an angle is settled as a typed number is; scaled
  // by a 13-digit pi/180, tan(90.+0) was a large number and sin(30.+0) one
  // unit off. The value is kept until the function's end (the inverse
  // functions read its kind). An inverse function of a root beside a real
  // is left to the degree pass, which keeps the real exact beside the root:
  // worked out here, signum(tan^-1(1.4422495703074-3^(1/3))) was 1 for -1.
  // Exact numbers alone are worked out exactly (4/13*528 is the fraction
  // 2112/13), so that a fraction below is taken on its exact value.
  CasNode* worked = nullptr;
  if (angle->opcode != kOpReal && angle->opcode != kOpInteger && angle->opcode != kOpFraction &&
      IsNumberArithmetic(angle) && !(IsInverseTrigOpcode(tree->opcode) && HasRoot(angle))) {
    if (CasTreeHasOpcode(angle, kOpReal) == 0) {
      // An exact value past the integers' size raises there; the decimal
      // command works it out below ((1001/1000)^255 under approx was
      // Overflow in degree mode alone).
      const CasErrorCode code = RunGuarded([&] {
        ModeScope exact;
        exact.DecimalCommand(0);
        worked = CasEvaluate(CasCopyTree(angle));
      });
      if (code == kCasErrBreak) CasRaiseError(code);
      if (worked != nullptr && worked->opcode != kOpInteger && worked->opcode != kOpFraction) {
        CasFreeTree(worked);
        worked = nullptr;
      }
    }
    if (worked == nullptr) worked = CasEvaluate(CasCopyTree(angle));
    angle = worked;
  }
  struct FreeWorked {
    CasNode* node;
    ~FreeWorked() {
      if (node != nullptr) CasFreeTree(node);
    }
  } freeWorked{worked};
  if (angle->opcode != kOpReal && angle->opcode != kOpInteger && angle->opcode != kOpFraction) return tree;
  // A fraction of degrees on its exact value: divided out first, the angle
  // kept 13 digits and sin(2112/13) lost its last digit.
  if (CasNode* settled = DegreeTrigOfFraction(tree->opcode, angle, negative)) {
    CasFreeTree(tree);
    return settled;
  }
  CasNode* real = CasNumberToReal(CasCopyTree(angle));
  if (real->opcode != kOpReal) {
    CasFreeTree(real);
    return tree;
  }
  BcdReal value = real->u.real;
  CasFreeTree(real);
  if (negative) BcdNegate(value);
  bool done = false;
  int degreeStatus = kBcdDegreeNotHandled;
  switch (tree->opcode) {
    case kOpSin:
      degreeStatus = BcdDegreeTrig(BcdDegreeFunction::kSin, value);
      break;
    case kOpCos:
      degreeStatus = BcdDegreeTrig(BcdDegreeFunction::kCos, value);
      break;
    case kOpTan:
      // tan(90.) is the pole, the unsigned infinity tan(90) is, so that
      // 1/tan(90.) is 0 as 1/tan(90) is; scaled by pi/180 it was a large
      // number of the rounding.
      degreeStatus = BcdDegreeTrig(BcdDegreeFunction::kTan, value);
      if (degreeStatus == kBcdDegreePole) {
        CasFreeTree(tree);
        return CasNewUnsignedInfinity();
      }
      break;
    case kOpAsin:
      done = angle->opcode == kOpReal && BcdAsin(value, BcdDegrees) == 0;
      break;
    case kOpAcos:
      done = angle->opcode == kOpReal && BcdAcos(value, BcdDegrees) == 0;
      break;
    case kOpAtan:
      done = angle->opcode == kOpReal && BcdAtan(value, BcdDegrees) == 0;
      break;
    default:
      break;
  }
  done = done || degreeStatus == kBcdDegreeDone;
  if (!done || BcdKindOf(value) != BcdKind::Finite) return tree;
  CasFreeTree(tree);
  return CasNewRealLeaf(CasRealFlushUnderflow(value));
}

// A stored value read back inside a relation's side is judged as the side
// is: folded to its 13-digit value, a stored tan(413/8) made
// c<>1.26281753 false (it is 1.6E-13 larger).
CasNode* FoldDegreeTrig(CasNode* tree) {
  // A complex constant with functions of complex values below it, read
  // whole on the angles as typed: folded here one by one, sin(1+2i) was
  // rounded before the steps worked on it.
  CasNode** shownSlot =
      tree != nullptr && tree->opcode == kOpApprox && tree->count == 1 ? &tree->u.links.first : &tree;
  if (*shownSlot != nullptr && CasIsAssistMode() == 0) {
    if (CasNode* value = TypedComplexExpressionValue(*shownSlot)) {
      CasFreeTree(*shownSlot);
      *shownSlot = value;
      return tree;
    }
  }
  const CasNode* saved = gShownTrig;
  const CasNode* shown = tree != nullptr && tree->opcode == kOpApprox && tree->count == 1 ? tree->u.links.first : tree;
  gShownTrig = shown;
  CasNode* folded = FoldDegreeTrigIn(tree, CasKeepConstantsBesideReals() != 0, false);
  gShownTrig = saved;
  return folded;
}

}  // namespace cas
