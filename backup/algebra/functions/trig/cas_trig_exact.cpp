/*
 * Turns sine, tangent, arcsine and arctangent nodes with special arguments into exact radicals or
 * rational multiples of pi, and prepares arguments so that those cases are recognised. For sine
 * and tangent, the multiple of pi must first be reduced to a coefficient inside (-1, 1); the table
 * lookup then works on its magnitude and puts the sign back. The arc functions go the other way,
 * comparing the argument's tree with known radicals, so a negative finite argument matches only
 * after the odd symmetry has moved its minus sign outside. Functions taking a slot replace the
 * tree through it and report a result code, while those taking a node return either that node or a
 * replacement for it.
 */
#include "backup/algebra/functions/trig/cas_trig_exact.h"

#include <cmath>

#include "backup/algebra/functions/numeric/cas_numeric_const.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_power.h"
#include "backup/algebra/kernel/print/cas_display.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/relations/cas_sign_helpers.h"

namespace {

// A comparison code, or unknown where the comparison raises (an
// approximation that is not finite); a break still ends the command.
template <typename Compare>
int GuardedSign(Compare compare) {
  int sign = kCasSignUnknown;
  const CasErrorCode code = cas::RunGuarded([&] { sign = compare(); });
  if (code == kCasErrBreak) CasRaiseError(code);
  return code == kCasOk ? sign : kCasSignUnknown;
}

// Whether the constant x is negative: by its guaranteed bounds; where they
// cannot follow it, by its approximation value, but never one within noise
// of 0 (the odd symmetry took the sign of 13-digit noise).
bool ProvenNegative(const CasNode* x, const CasNode* value) {
  const int sign = GuardedSign([&] { return CasCompareWithZero(x); });
  if (sign != kCasSignUnknown) return sign == kCasSignNegative;
  // A real value such as -3e-13 counts as not negative, so the caller leaves the sign where it is.
  // The opcode is tested first because u.real is read only for kOpReal.
  if (value->opcode == kOpReal && std::fabs(BcdToDouble(value->u.real)) < 1e-10) return false;
  return CasLooksNegative(value) != 0;
}

// A constant whose approximation lies beyond this is the reciprocal of a
// value within 13-digit noise of 0: its sign is the noise's
// (tan^-1(1/(e-2718281828459045236/10^18)) came out +pi/2 for -pi/2).
constexpr double kNoiseReciprocal = 1e10;

// For a constant the bounds cannot follow: a real approximation clearly
// above 1, and not so large that its sign is noise.
bool ApproximatelyAboveOne(const CasNode* q) {
  CasNode* approximate = nullptr;
  // Works on a copy because the caller goes on using q after this test.
  const CasErrorCode code = cas::RunGuarded([&] { approximate = CasApproximate(CasCopyTree(q)); });
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code != kCasOk || approximate == nullptr) return false;
  // The 1e-9 margin keeps a value that differs from 1 only by rounding from counting as above 1.
  // The upper limit mirrors the 1e-10 band in ProvenNegative, since 1/1e-10 is 1e10.
  const bool above = approximate->opcode == kOpReal && BcdToDouble(approximate->u.real) > 1 + 1e-9 &&
                     BcdToDouble(approximate->u.real) < kNoiseReciprocal;
  CasFreeTree(approximate);
  return above;
}

// Guards the entry points that read node->u.links.first without further checks; a null node, a
// leaf or a wrong operand count ends in an internal error instead of a bad read.
void CheckOneOperand(const CasNode* node) {
  if (node == nullptr || CasIsLeaf(node) || node->count != 1 || node->u.links.first == nullptr)
    CasRaiseError(kCasErrInternal);
}

// Relies on sorted order, with the coefficient first and pi second. A product of three operands,
// such as 2·x·pi, is rejected by the count.
bool IsPiProduct(const CasNode* t) {
  return t != nullptr && t->opcode == kOpProduct && t->count == 2 && CasSecondOperand(t)->opcode == kOpPi;
}

// Small integer value of an integer leaf that fits, else -1 (for q) or a
// flag through ok.
long SmallValue(const BigInt* v, bool* ok) {
  *ok = false;
  // Returns 0 with ok still false for a special value or one longer than four base-256 digits. As
  // 0 is also a valid result, callers have to look at ok.
  if (BigIsSpecial(v) || BigLength(v) > 4) return 0;
  long value = 0;
  // Runs from the highest digit down: digits {1, 2}, lowest first, give 2 * 256 + 1 = 513.
  for (int k = BigLength(v) - 1; k >= 0; --k) value = value * 256 + BigMagnitude(v)[k];
  *ok = true;
  return BigIsNegative(v) ? -value : value;
}

// Numerator and denominator of the fraction coefficient of a reduced
// multiple of pi; false unless both are small.
bool FractionParts(const CasNode* t, long* p, long* q) {
  // Bare pi, 0 and integer multiples fail here, so the callers handle 0 and pi before they ask for
  // parts.
  if (!IsPiProduct(t) || t->u.links.first->opcode != kOpFraction) return false;
  const CasNode* f = t->u.links.first;
  bool okP = false, okQ = false;
  *p = SmallValue(f->u.links.first->u.integer, &okP);
  *q = SmallValue(CasSecondOperand(f)->u.integer, &okQ);
  return okP && okQ && *q > 0;
}

CasNode* Int(int v) { return CasNewIntegerFromInt(v); }
// Builds v^(1/2) directly as a power node, without passing through CasMakePower.
CasNode* RawRoot(int v) { return CasNewPowerNode(Int(v), CasNewHalf()); }
CasNode* RawNegated(CasNode* x) { return CasMakeSortedNode(CasNewMinusOne(), x, kOpProduct); }
// r·pi as a raw sorted product; 0 stays the integer 0.
CasNode* PiTimes(CasNode* r) {
  // Takes over r: it is returned, freed, or made part of the new product, so the caller must not
  // use it again.
  if (CasIsZero(r)) return r;
  if (CasIsOne(r)) {
    CasFreeTree(r);
    return CasNewPi();
  }
  return CasMakeSortedNode(r, CasNewPi(), kOpProduct);
}

// 5 - 2·5^(1/2) or 5 + 2·5^(1/2), simplified.
CasNode* FiveAndTwoRootFive(int sign) {
  return CasMakeSum(Int(5), CasMakeProduct(Int(2 * sign), RawRoot(5)));
}

// Value of sin(p·pi/q) for 0 < p < q in lowest terms, or null if q has no entry. Because sin(pi -
// t) = sin t, p and q - p share one entry, and every value is positive. An unreduced p would get
// the wrong sign: 5/3 would read as sin(pi/3), while reduction first makes it -1/3.
CasNode* SinTable(long q, long p) {
  switch (q) {
    case 2:
      if (p == 1) return CasNewOne();
      break;
    case 3:
      return CasMakeSortedNode(CasNewHalf(), RawRoot(3), kOpProduct);
    case 4:
      return CasMakePower(Int(2), CasNewMinusHalf());
    case 5: {
      // p = 1 and 4 take the smaller root, 2^(1/2)·(5 - 5^(1/2))^(1/2)/4, about 0.588; p = 2 and 3
      // take the plus sign, about 0.951.
      const int sign = (p == 1 || p == 4) ? -1 : 1;
      CasNode* inner = CasMakeSum(Int(5), CasMakeProduct(Int(sign), RawRoot(5)));
      return CasMakeQuotient(CasMakeProduct(RawRoot(2), CasNewPowerNode(inner, CasNewHalf())), Int(4));
    }
    case 6:
      return CasNewHalf();
    case 8: {
      CasNode* root = (p == 1 || p == 7) ? RawNegated(RawRoot(2)) : RawRoot(2);
      CasNode* inner = CasMakeSortedNode(Int(2), root, kOpSum);
      return CasMakeQuotient(CasNewPowerNode(inner, CasNewHalf()), Int(2));
    }
    case 10:
      if (p == 1 || p == 9) return CasMakeQuotient(CasMakeSum(RawRoot(5), CasNewMinusOne()), Int(4));
      return CasMakeQuotient(CasMakeSum(CasNewOne(), RawRoot(5)), Int(4));
    case 12: {
      CasNode* one = (p == 1 || p == 11) ? CasNewMinusOne() : CasNewOne();
      CasNode* inner = CasMakeSortedNode(RawRoot(3), one, kOpSum);
      return CasMakeQuotient(CasMakeProduct(RawRoot(2), inner), Int(4));
    }
    default:
      break;
  }
  return nullptr;
}

// Magnitude of tan(p·pi/q) for 0 < p < q in lowest terms, or null if q has no entry. p and q - p
// again share an entry, but here their signs differ, so CasTanExactValue must add the sign for
// angles past pi/2.
CasNode* TanTable(long q, long p) {
  switch (q) {
    case 2:
      return CasNewUnsignedInfinity();
    case 3:
      return RawRoot(3);
    case 4:
      return CasNewOne();
    case 5:
      return CasNewPowerNode(FiveAndTwoRootFive((p == 1 || p == 4) ? -1 : 1), CasNewHalf());
    case 6:
      return CasMakePower(Int(3), CasNewMinusHalf());
    case 8:
      return CasMakeSum(RawRoot(2), (p == 1 || p == 7) ? CasNewMinusOne() : CasNewOne());
    case 10: {
      CasNode* root = CasNewPowerNode(FiveAndTwoRootFive((p == 1 || p == 9) ? -1 : 1), CasNewHalf());
      return CasMakeQuotient(CasMakeProduct(RawRoot(5), root), Int(5));
    }
    case 12:
      return CasMakeSum(Int(2), CasMakeProduct((p == 1 || p == 11) ? CasNewMinusOne() : CasNewOne(), RawRoot(3)));
    default:
      break;
  }
  return nullptr;
}

// The opcode test limits the zero case to an exact integer; a kOpReal zero does not qualify.
bool IsZeroOrPi(const CasNode* t) { return t->opcode == kOpPi || (t->opcode == kOpInteger && CasIsZero(t)); }

}  // namespace

// Reduces a rational multiple of pi modulo 2·pi in place. Returns 1 when the tree is such a
// multiple, even if nothing had to change, and 0 when it is left alone. The result is 0, pi, or a
// product with a fraction inside (-1, 1).
int CasReducePiMultiple(CasNode** slot) {
  CasNode* t = *slot;
  if (t == nullptr) CasRaiseError(kCasErrInternal);
  if (IsZeroOrPi(t)) return 1;
  if (!IsPiProduct(t)) return 0;
  CasNode* c = t->u.links.first;
  if (c->opcode == kOpInteger) {
    if (BigIsSpecial(c->u.integer)) return 0;
    // Only parity matters modulo 2·pi: 4·pi becomes 0, while 3·pi and -3·pi both become pi.
    const bool odd = BigTestBit(c->u.integer, 0) != 0;
    CasFreeTree(t);
    *slot = odd ? CasNewPi() : CasNewZero();
    return 1;
  }
  if (c->opcode != kOpFraction) return 0;
  // c = s + r/q with s truncated toward 0; an odd s moves r/q by one whole
  // unit toward 0's other side, so the coefficient ends inside (-1, 1).
  CasNode* s = CasFractionTruncate(CasCopyTree(c));
  // For c = 5/3, s is 1 and odd, the rest is 2/3, and the step by one unit gives -1/3. For c =
  // 7/3, s is 2 and the rest 1/3 stays. Parity has to be read before s is handed to
  // CasNumberNegate.
  const bool odd = s->opcode == kOpInteger && !BigIsSpecial(s->u.integer) && BigTestBit(s->u.integer, 0) != 0;
  CasNode* rest = CasNumberAdd(CasCopyTree(c), CasNumberNegate(s));
  if (odd) rest = CasNumberAdd(rest, CasNumberIsNegative(rest) ? CasNewOne() : CasNewMinusOne());
  CasFreeTree(c);
  t->u.links.first = CasEvaluate(rest);
  // The coefficient was swapped inside an existing node, so its cached constant flag has to be
  // recomputed.
  CasUpdateConstFlag(t);
  return 1;
}

int CasReduceTrigArgument(CasNode* node) {
  CheckOneOperand(node);
  return CasReducePiMultiple(&node->u.links.first);
}

// Expects an argument already reduced by CasReduceTrigArgument. On a match the node is freed and
// the exact value returned; otherwise the same node comes back untouched, so callers can tell the
// two apart by pointer.
CasNode* CasSinExactValue(CasNode* node) {
  CheckOneOperand(node);
  const CasNode* t = node->u.links.first;
  if (IsZeroOrPi(t)) {
    CasFreeTree(node);
    return CasNewZero();
  }
  long p = 0, q = 0;
  if (!FractionParts(t, &p, &q)) return node;
  const long magnitude = p < 0 ? -p : p;
  CasNode* value = SinTable(q, magnitude);
  if (value == nullptr) return node;
  // Sine is odd, so the table sees only the magnitude: -1/3 looks up 1/3 and gives -(1/2)·3^(1/2).
  if (p < 0) value = CasMultiplyExpand(CasNewMinusOne(), value);
  CasFreeTree(node);
  return value;
}

CasNode* CasTanExactValue(CasNode* node) {
  CheckOneOperand(node);
  const CasNode* t = node->u.links.first;
  if (IsZeroOrPi(t)) {
    CasFreeTree(node);
    return CasNewZero();
  }
  long p = 0, q = 0;
  if (!FractionParts(t, &p, &q)) return node;
  const long magnitude = p < 0 ? -p : p;
  CasNode* value = TanTable(q, magnitude);
  if (value == nullptr) return node;
  // Tangent is negative between pi/2 and pi, and a negative p flips that once more. For -2/3, 2·2
  // > 3 sets negate and p < 0 clears it, giving +3^(1/2).
  bool negate = 2 * magnitude > q;
  if (p < 0) negate = !negate;
  // The pole at pi/2 is an unsigned infinity, so it takes no minus sign.
  if (negate && value->opcode != kOpInfinity) value = CasMultiplyExpand(CasNewMinusOne(), value);
  CasFreeTree(node);
  return value;
}

// Names the kind of one sum term after reducing it in place. A term such as 7/3·pi is changed to
// 1/3·pi and still reported as none, which is why rewritten is reported separately.
int CasClassifyPiTerm(int* rewritten, CasNode** slot) {
  CasNode* t = *slot;
  if (t->opcode == kOpPi) return kCasPiTermPi;
  if (!IsPiProduct(t)) return kCasPiTermNone;
  const std::uint8_t c = t->u.links.first->opcode;
  if (c != kOpInteger && c != kOpFraction) return kCasPiTermNone;
  CasReducePiMultiple(slot);
  *rewritten = 1;
  // The reduction may have freed the old tree and put another in the slot, so t must be read
  // again.
  t = *slot;
  if (t->opcode == kOpPi) return kCasPiTermPi;
  if (t->opcode == kOpInteger && CasIsZero(t)) return kCasPiTermZero;
  if (IsPiProduct(t) && CasIsHalf(t->u.links.first)) return kCasPiTermHalfPi;
  if (IsPiProduct(t) && CasIsMinusHalf(t->u.links.first)) return kCasPiTermMinusHalfPi;
  return kCasPiTermNone;
}

// Removes the first term that reduces to 0, pi, pi/2 or -pi/2 and returns its kind, so that x +
// 3·pi leaves x and reports pi. At most one term is taken per call.
int CasExtractPiTerm(CasNode** slot) {
  CasNode* sum = *slot;
  if (sum == nullptr || sum->opcode != kOpSum || sum->count < 2) return kCasPiTermNone;
  int rewritten = 0;
  // The first operand is held apart from the cell list, so it is classified and removed by its own
  // path.
  int kind = CasClassifyPiTerm(&rewritten, &sum->u.links.first);
  if (kind != kCasPiTermNone) {
    CasUpdateConstFlag(sum);
    *slot = CasDropFirstOperand(sum);
    return kind;
  }
  for (CasOperandCell* cell = sum->u.links.cells; cell != nullptr; cell = cell->next) {
    kind = CasClassifyPiTerm(&rewritten, &cell->operand);
    if (kind == kCasPiTermNone) continue;
    // The loop returns after this deletion, so cell->next is never read from a removed cell.
    CasDeleteOperandCell(sum, cell);
    // A sum with a single operand left is replaced by that operand.
    if (sum->count == 1) {
      *slot = CasUnwrap(sum);
    } else {
      CasUpdateConstFlag(sum);
    }
    return kind;
  }
  // Nothing was extracted, but terms may have been reduced in place, so the flag is still
  // refreshed.
  if (rewritten) CasUpdateConstFlag(sum);
  return kCasPiTermNone;
}

// Looks up the coefficient of pi and lets PiTimes build the angle: 1/2 gives 1/6, hence pi/6.
// Returns 0 with the slot unchanged if nothing matches. The radicals are built just as in
// SinTable, because the comparison is between trees, not values.
int CasArcSinExactValue(CasNode** slot) {
  CasNode* node = *slot;
  CheckOneOperand(node);
  const CasNode* x = node->u.links.first;
  CasNode* value = nullptr;
  if (x->opcode == kOpInteger && CasIsZero(x))
    value = CasNewZero();
  else if (x->opcode == kOpInteger && CasIsOne(x))
    value = CasNewHalf();
  else if (CasIsHalf(x))
    value = CasNewFraction(1, 6);
  else if (CasTreesEqualFreeSecond(x, CasMakePower(Int(2), CasNewMinusHalf())))
    value = CasNewFraction(1, 4);
  else if (CasTreesEqualFreeSecond(x, CasMakeSortedNode(CasNewHalf(), RawRoot(3), kOpProduct)))
    value = CasNewFraction(1, 3);
  if (value == nullptr) return 0;
  CasFreeTree(node);
  *slot = PiTimes(value);
  return 1;
}

// Expands r·(a + b·c^(1/2)) with rational r, a, b and c, and returns any other tree as it came.
// The arctangent candidates are written as plain sums, so 1/2·(4 + 2·3^(1/2)) has to become 2 +
// 3^(1/2) before it can match 5/12.
CasNode* CasDistributeRationalOverRoot(CasNode* t) {
  if (t == nullptr || t->opcode != kOpProduct || t->count != 2 || !CasIsRationalNumber(t->u.links.first)) return t;
  const CasNode* sum = CasSecondOperand(t);
  if (sum->opcode != kOpSum || sum->count != 2 || !CasIsRationalNumber(sum->u.links.first)) return t;
  const CasNode* term = CasSecondOperand(sum);
  if (term->opcode == kOpProduct && term->count == 2 && CasIsRationalNumber(term->u.links.first))
    term = CasSecondOperand(term);
  if (term->opcode != kOpPower || term->count != 2 || !CasIsRationalNumber(term->u.links.first) ||
      !CasIsHalf(CasSecondOperand(term)))
    return t;
  CasNode* r = nullptr;
  CasNode* s = nullptr;
  CasSplitBinary(t, &r, &s);
  return CasMultiplyExpand(r, s);
}

CasNode* CasArcTanExactValue(CasNode* node) {
  CheckOneOperand(node);
  // q is an expanded copy used only for matching and comparing; node keeps its own argument for
  // the cases that fall through.
  CasNode* q = CasDistributeRationalOverRoot(CasCopyTree(node->u.links.first));
  CasNode* value = nullptr;
  if (q->opcode == kOpInteger && CasIsZero(q))
    value = CasNewZero();
  else if (CasIsPlusInfinity(q))
    value = CasNewHalf();
  else if (CasIsMinusInfinity(q))
    value = CasNewMinusHalf();
  else if (q->opcode == kOpInteger && CasIsOne(q))
    value = CasNewFraction(1, 4);
  else if (CasTreesEqualFreeSecond(q, RawRoot(3)))
    value = CasNewFraction(1, 3);
  else if (CasTreesEqualFreeSecond(q, CasMakeSortedNode(Int(2), RawNegated(RawRoot(3)), kOpSum)))
    value = CasNewFraction(1, 12);
  else if (CasTreesEqualFreeSecond(q, CasMakeSortedNode(Int(2), RawRoot(3), kOpSum)))
    value = CasNewFraction(5, 12);
  else if (CasTreesEqualFreeSecond(q, CasMakeSortedNode(RawRoot(2), CasNewMinusOne(), kOpSum)))
    value = CasNewFraction(1, 8);
  else if (CasTreesEqualFreeSecond(q, CasMakeSortedNode(RawRoot(2), CasNewOne(), kOpSum)))
    value = CasNewFraction(3, 8);
  else if (CasTreesEqualFreeSecond(q, CasMakePower(RawRoot(3), CasNewMinusOne())) ||
           CasTreesEqualFreeSecond(q, CasMakeQuotient(RawRoot(3), Int(3))))
    value = CasNewFraction(1, 6);
  // Both q and node are still owned here and are released before the angle replaces them.
  if (value != nullptr) {
    CasFreeTree(q);
    CasFreeTree(node);
    return PiTimes(value);
  }
  // arctan x = pi/2 - arctan(1/x) holds for x > 0 only: decided on the
  // bounds of the exact argument, not its 13-digit value
  // (tan^-1(1/(pi-3141592653589793/10^15)) came out near -pi/2).
  int againstOne = GuardedSign([&] { return CasCompareWithOne(q); });
  if (againstOne == kCasSignUnknown) againstOne = ApproximatelyAboveOne(q) ? kCasSignPositive : kCasSignUnknown;
  CasFreeTree(q);
  if (againstOne != kCasSignPositive) return node;
  // Example: arctan(2) becomes pi/2 - arctan(1/2). The new argument lies between 0 and 1, so the
  // same rule does not apply to it again.
  node->u.links.first = CasMakePower(node->u.links.first, CasNewMinusOne());
  CasUpdateConstFlag(node);
  return CasMakeDifference(CasNewHalfPi(), node);
}

// Applies f(-x) = -f(x) to a node of an odd function. Returns 1 if the sign was moved out, as when
// arcsin(-1/2) becomes -arcsin(1/2), and 0 otherwise.
int CasApplyOddSymmetry(CasNode** slot) {
  CasNode* node = *slot;
  CheckOneOperand(node);
  CasNode* x = node->u.links.first;
  CasNode* value = nullptr;
  CasNode* argument = nullptr;
  // The numeric value serves only to decide the sign; the argument that is negated stays exact.
  if (CasTryNumericValue(x, &value)) {
    const bool negative = ProvenNegative(x, value);
    CasFreeTree(value);
    if (!negative) return 0;
    argument = CasMultiplyExpand(CasNewMinusOne(), x);
  } else {
    x = CasFactorOutMinusOne(x);
    // Stored back even when no minus sign is found, because factoring may have returned a
    // different tree.
    node->u.links.first = x;
    if (x->opcode != kOpProduct || x->count != 2 || !CasIsMinusOne(x->u.links.first)) return 0;
    argument = CasDropFirstOperand(x);
  }
  node->u.links.first = argument;
  CasUpdateConstFlag(node);
  *slot = CasMultiplyExpand(CasNewMinusOne(), CasDispatch(node));
  return 1;
}

// Applies f(-x) = f(x), dropping the minus sign with none put outside. Unlike the odd case, no
// numeric sign test is made: the argument must factor into exactly -1 times one operand.
int CasApplyEvenSymmetry(CasNode** slot) {
  CasNode* node = *slot;
  CheckOneOperand(node);
  CasNode* x = CasFactorOutMinusOne(node->u.links.first);
  node->u.links.first = x;
  if (x->opcode != kOpProduct || x->count != 2 || !CasIsMinusOne(x->u.links.first)) return 0;
  node->u.links.first = CasDropFirstOperand(x);
  CasUpdateConstFlag(node);
  *slot = CasDispatch(node);
  return 1;
}

// Always frees b, whether or not the trees match, so callers can build a candidate inside the
// call; a is left as it was.
int CasTreesEqualFreeSecond(const CasNode* a, CasNode* b) {
  const int equal = CasTreesEqual(a, b);
  CasFreeTree(b);
  return equal;
}
