// Canonical powers and complex literals.

#include "backup/algebra/simplify/canonical/cas_power_simplify.h"

#include "backup/algebra/functions/complex/cas_re_im.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/eval/cas_handlers.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_power.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/canonical/cas_canonical_util.h"
#include "backup/algebra/simplify/canonical/cas_infinite_power.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"
#include "backup/algebra/simplify/guards/cas_threading.h"
#include "backup/algebra/simplify/polynomial/cas_square_free.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"
#include "backup/algebra/simplify/relations/cas_relation_arith.h"
#include "backup/algebra/simplify/relations/cas_relation_handlers.h"
#include "backup/algebra/simplify/relations/cas_sign_helpers.h"

using cas::canon::IsIntegerMinusOne;
using cas::canon::IsIntegerOne;
using cas::canon::IsNumber;
using cas::canon::IsOddInteger;
using cas::canon::IsRealNumber;
using cas::canon::SecondOf;

namespace {

// Brings powers to canonical form and tidies complex literals. CasMakePower builds a node and
// passes it to CasSimplifyPower, which settles operand kinds, decimals, infinities, zeros and ones
// in a fixed order and then picks a rule by the kind of the base. The rules take over base and
// exponent and return a tree, often by calling CasMakePower on smaller pieces; where that would
// lead back to the same rule they build the plain node with CasNewPowerNode. Whether complex
// values are allowed is read from a shared mode and changes how negative bases and nested powers
// come out.
bool RealMode() { return CasComplexAllowed() == 0; }

CasNode* NumeratorOf(const CasNode* fraction) { return fraction->u.links.first; }
CasNode* DenominatorOf(const CasNode* fraction) { return SecondOf(fraction); }

bool IsRelationTruthOrList(const CasNode* x) {
  return CasIsRelation(x) || x->opcode == kOpTrue || x->opcode == kOpFalse || x->opcode == kOpList;
}

bool IsInfinityNode(const CasNode* x) { return x->opcode == kOpInfinity; }

bool IsPiOrE(const CasNode* x) { return x->opcode == kOpPi || x->opcode == kOpE; }

// A power of pi or e with an integer, fraction, pi or e exponent, or a power
// of an integer or fraction with a fraction, pi or e exponent: irrational.
bool IsIrrationalPower(const CasNode* x) {
  if (x->opcode != kOpPower) return false;
  const CasNode* base = x->u.links.first;
  const CasNode* exponent = SecondOf(x);
  if (IsPiOrE(base))
    return exponent->opcode == kOpInteger || exponent->opcode == kOpFraction || IsPiOrE(exponent);
  // Judged by shape alone: 4^(1/2) would count too, so the power must have been simplified
  // beforehand.
  if (base->opcode == kOpInteger || base->opcode == kOpFraction)
    return exponent->opcode == kOpFraction || IsPiOrE(exponent);
  return false;
}

// |x| for a real number, abs through its handler when there is one, else
// the abs node as it is.
CasNode* AbsOf(CasNode* x) {
  if (IsRealNumber(x)) {
    int sign = 0;
    return CasNumberAbsSign(x, &sign);
  }
  if (cas::HandlerRegistered(kOpAbs)) return CasMakeUnary(kOpAbs, x);
  return CasNewUnary(kOpAbs, x);
}

// Real-mode verdict on a negative base: the result, or null to go on.
CasNode* NegativeBaseInRealMode(CasNode* base, CasNode* exponent) {
  // A null result leaves base and exponent with the caller; any other result has used up both.
  CasNode* copy = CasCopyTree(base);
  // A sign can hide in an unexpanded product, so the copy is expanded for the test while the base
  // keeps its form.
  if (CasTreeHasOpcode(copy, kOpProduct)) copy = CasExpand(copy);
  const int sign = CasCompareWithZero(copy);
  CasFreeTree(copy);
  if (sign != kCasSignNegative) return nullptr;
  if (exponent->opcode == kOpFraction) {
    if (IsOddInteger(DenominatorOf(exponent))) {
      // Read before CasMakePower uses up the exponent. An odd root of a negative number is real:
      // (-8)^(1/3) becomes -(8^(1/3)) = -2, and (-8)^(2/3) becomes 8^(2/3) = 4, the sign lost
      // through the even numerator.
      const bool oddNumerator = IsOddInteger(NumeratorOf(exponent));
      CasNode* result = CasMakePower(CasMultiplyExpand(CasNewMinusOne(), base), exponent);
      return oddNumerator ? CasMultiplyExpand(CasNewMinusOne(), result) : result;
    }
    // An even denominator, as in (-2)^(1/2), has no real value.
    CasFreeTree(base);
    CasFreeTree(exponent);
    return CasNewErrorNode(kCasErrNonReal);
  }
  bool irrational = IsPiOrE(exponent) || IsIrrationalPower(exponent);
  if (exponent->opcode == kOpProduct) {
    bool stopped = false;
    // Sorts the factors of the exponent into harmless, irrational and unknown. (-3)^(2·pi) is
    // refused as non-real because 2 is harmless and pi irrational; a factor of another kind, such
    // as ln(2), ends the scan.
    for (const CasNode* factor : cas::OperandsOf(exponent)) {
      if (IsRealNumber(factor)) continue;
      if (IsPiOrE(factor) || IsIrrationalPower(factor)) {
        irrational = true;
        continue;
      }
      if (factor->opcode == kOpPower &&
          (factor->u.links.first->opcode == kOpInteger || factor->u.links.first->opcode == kOpFraction ||
           IsPiOrE(factor->u.links.first)))
        continue;
      stopped = true;
      break;
    }
    // One factor of unknown kind outweighs the irrational ones found before it, since the whole
    // product can then no longer be called irrational.
    if (stopped) irrational = false;
  }
  if (!irrational) return nullptr;
  CasFreeTree(base);
  CasFreeTree(exponent);
  return CasNewErrorNode(kCasErrNonReal);
}

bool HasNameOrString(const CasNode* tree) { return CasTreeHasOpcodePair(tree, kOpName, kOpString) != 0; }

// A factor ln(u) (or log(u) when log is set) of a product: its index, or -1.
int IndexOfFactor(const CasNode* product, std::uint8_t opcode) {
  // Gives the first match. It works on the operands of other nodes too, and CasPowerOfTen uses it
  // on a sum.
  int i = 0;
  for (const CasNode* factor : cas::OperandsOf(product)) {
    if (factor->opcode == opcode) return i;
    ++i;
  }
  return -1;
}

// The product without its factor at index, and that factor, split.
void TakeFactorAt(CasNode* product, int index, CasNode** factor, CasNode** rest) {
  // The product is used up here. It must have at least two factors, or nothing would be left to
  // build the rest from.
  std::vector<CasNode*> factors = cas::canon::TakeOperands(product);
  *factor = factors[static_cast<std::size_t>(index)];
  factors.erase(factors.begin() + index);
  *rest = factors.size() == 1 ? factors[0] : CasSimplifyProduct(cas::canon::BuildNode(kOpProduct, factors));
}

// base^(c·log(x)·d) as x^(c·d), the logarithm of the opcode undoing the
// base; null (nothing taken) when the product has no such factor.
CasNode* PowerOfLogFactor(CasNode* base, CasNode* exponent, std::uint8_t opcode) {
  const int index = IndexOfFactor(exponent, opcode);
  if (index < 0) return nullptr;
  // Nothing may be freed before this point, since null promises the caller that both trees are
  // intact. With base e, e^(3·ln(x)) splits into the factor ln(x) and the rest 3 and gives x^3.
  CasFreeTree(base);
  CasNode* factor = nullptr;
  CasNode* rest = nullptr;
  TakeFactorAt(exponent, index, &factor, &rest);
  return CasMakePower(CasUnwrap(factor), rest);
}

CasNode* LnOfTen() {
  return cas::HandlerRegistered(kOpLn) ? CasMakeUnary(kOpLn, CasNewTen()) : CasNewUnary(kOpLn, CasNewTen());
}

bool EulerHandlersPresent() {
  return cas::HandlerRegistered(kOpRe) && cas::HandlerRegistered(kOpIm) && cas::HandlerRegistered(kOpSin) &&
         cas::HandlerRegistered(kOpCos);
}

// e^y for a product y with a non-real part, as e^(re y)·(cos(im y) + i·sin(im
// y)) when im y is a numeric constant whose cosine and sine come out exact;
// null otherwise (y is left to the caller).
CasNode* ExponentialOfNonRealProduct(CasNode* y) {
  if (!EulerHandlersPresent()) return nullptr;
  // The imaginary part decides; the real part (as dear to work out, and
  // made from its own copy of y) is only wanted when it passes.
  CasNode* im = CasMakeUnary(kOpIm, CasCopyTree(y));
  if ((im->flags & kCasFlagConstant) == 0 || CasTreeHasOpcode(im, kOpName)) {
    CasFreeTree(im);
    return nullptr;
  }
  CasNode* re = CasMakeUnary(kOpRe, CasCopyTree(y));
  CasNode* cosine = CasMakeUnary(kOpCos, CasCopyTree(im));
  CasNode* sine = CasMakeUnary(kOpSin, im);
  // A sine or cosine left over means that the rules found no exact value for the angle. y is still
  // whole, so the caller can go on with it.
  if (CasTreeHasOpcodePair(cosine, kOpSin, kOpCos) || CasTreeHasOpcodePair(sine, kOpSin, kOpCos)) {
    CasFreeTree(re);
    CasFreeTree(cosine);
    CasFreeTree(sine);
    return nullptr;
  }
  // Here the formula would hand e^y to CasMakePower with the same y and so come back to this
  // function again and again; the plain node stops that.
  if (IsNumber(sine) && CasIsZero(sine) && CasTreesEqual(re, y)) {
    CasFreeTree(re);
    CasFreeTree(cosine);
    CasFreeTree(sine);
    return CasNewPowerNode(CasNewE(), y);
  }
  // For y = i·pi/2 the parts are re = 0 and im = pi/2, so cosine 0 and sine 1 give i, and the
  // factor e^0 is left out below.
  CasNode* turn = CasMakeSum(cosine, CasMakeProduct(CasNewImagUnit(), sine));
  CasFreeTree(y);
  if (IsNumber(re) && CasIsZero(re)) {
    CasFreeTree(re);
    return turn;
  }
  return CasMakeProduct(CasMakePower(CasNewE(), re), turn);
}

// cos(angle) + i·sin(angle), taking over the angle, when the sine and cosine
// rules leave no sine or cosine pair behind; null otherwise (all freed).
CasNode* EulerForm(CasNode* angle) {
  // The cosine takes its copy before the sine consumes the angle: the
  // operands of one call are evaluated in no fixed order.
  CasNode* cosine = CasMakeUnary(kOpCos, CasCopyTree(angle));
  CasNode* euler = CasMakeSum(cosine, CasMakeProduct(CasNewImagUnit(), CasMakeUnary(kOpSin, angle)));
  if (!CasTreeHasOpcodePair(euler, kOpSin, kOpCos)) return euler;
  CasFreeTree(euler);
  return nullptr;
}

}  // namespace

CasNode* CasReplaceByWrongType(CasNode* tree) {
  CasFreeTree(tree);
  return CasNewErrorNode(kCasErrArgumentType);
}

int CasIsPlainRealExpr(const CasNode* tree) {
  if (tree == nullptr) return 0;
  // Names count as real. x + 2·pi passes; powers, function calls and complex numbers fail, and so
  // does a sum or product that holds one.
  if (IsRealNumber(tree) || tree->opcode == kOpName || IsPiOrE(tree)) return 1;
  if (tree->opcode != kOpSum && tree->opcode != kOpProduct) return 0;
  cas::RecursionGuard guard;
  for (const CasNode* operand : cas::OperandsOf(tree))
    if (!CasIsPlainRealExpr(operand)) return 0;
  return 1;
}

CasNode* CasNegateIfNegativeSum(CasNode* sum, int* negated) {
  *negated = 0;
  if (sum == nullptr || sum->opcode != kOpSum || !CasLooksNegative(sum)) return sum;
  *negated = 1;
  // The caller has to balance the sign: when the sum is raised to n, the result needs the factor
  // (-1)^n.
  return CasMultiplyExpand(CasNewMinusOne(), sum);
}

CasNode* CasPowerOfZero(CasNode* base, CasNode* exponent) {
  if (!CasIsZero(base) || IsInfinityNode(exponent)) CasRaiseError(kCasErrInternal);
  cas::RecursionGuard guard;
  // The real part of a complex exponent decides: 0^(2+i) is 0 like 0^2.
  if (exponent->opcode == kOpComplex) {
    CasNode* re = nullptr;
    CasNode* im = nullptr;
    CasSplitBinary(exponent, &re, &im);
    CasFreeTree(im);
    exponent = re;
  }
  // 0^0 is Undefined here, although CasSimplifyPower takes the zeroth power of other finite bases
  // as 1.
  if (IsNumber(exponent) && CasIsZero(exponent)) {
    CasFreeTree(base);
    CasFreeTree(exponent);
    return CasNewErrorNode(kCasErrUndefined);
  }
  if (IsRealNumber(exponent)) {
    const bool negative = CasNumberIsNegative(exponent) != 0;
    CasFreeTree(exponent);
    // Returns the very zero it was given, so its number kind is kept.
    if (!negative) return base;
    // 0^(-2) is 1/0, an infinity without a sign.
    CasFreeTree(base);
    return CasNewUnsignedInfinity();
  }
  if ((exponent->flags & kCasFlagConstant) == 0 || CasIsLeaf(exponent)) return CasNewPowerNode(base, exponent);
  // A constant exponent such as 2^(1/2) is no number literal whose sign can be read, so its
  // decimal value chooses the branch: 0^(2^(1/2)) is decided with about 1.41 and gives 0.
  CasNode* approximated = CasApproximate(CasCopyTree(exponent));
  // Without a new number to go on, the call below would settle nothing and could repeat, so the
  // power stays as it is.
  if (CasTreesEqual(approximated, exponent) || !IsNumber(approximated)) {
    CasFreeTree(approximated);
    return CasNewPowerNode(base, exponent);
  }
  CasFreeTree(exponent);
  return CasPowerOfZero(base, approximated);
}

namespace {

// u^(2k), or a product of such powers: the square root u^k (each base to
// half its exponent), or null.
CasNode* HalfOfEvenPowers(const CasNode* t) {
  // t is only read. Each factor has to qualify with an even integer exponent that is not negative:
  // x^6·y^2 gives x^3·y, while 4·x^2 gives null because 4 is no power.
  auto half = [](const CasNode* p) -> CasNode* {
    if (p->opcode != kOpPower || p->count != 2) return nullptr;
    const CasNode* e = SecondOf(p);
    if (e->opcode != kOpInteger || IsOddInteger(e) || CasNumberIsNegative(e)) return nullptr;
    return CasMakePower(CasCopyTree(p->u.links.first), CasMakeProduct(CasCopyTree(e), CasNewHalf()));
  };
  if (t->opcode != kOpProduct) return half(t);
  CasNode* root = CasNewOne();
  for (const CasNode* f : cas::OperandsOf(t)) {
    CasNode* r = half(f);
    if (r == nullptr) {
      CasFreeTree(root);
      return nullptr;
    }
    root = CasMakeProduct(root, r);
  }
  return root;
}

// (N/D)^(1/2) in Real mode with N a square after square-free factoring:
// abs(u^k)/D^(1/2), or abs(u^k/v^m) when D is a square too; otherwise the
// power stays.
CasNode* RealSquareRootOfProduct(CasNode* base, CasNode* exponent) {
  CasNode* n = nullptr;
  CasNode* d = nullptr;
  // Works on a copy, because the base is needed whole if no root is found.
  CasSplitNumDen(CasCopyTree(base), &n, &d);
  // A part that is a square as it stands is not factored again (the
  // square-free step can multiply out a square sum inside a product).
  if (CasNode* asIs = HalfOfEvenPowers(n)) {
    CasFreeTree(asIs);
  } else {
    n = CasFactorRationalSquareFree(n);
  }
  if (d->opcode != kOpInteger) {
    if (CasNode* asIs = HalfOfEvenPowers(d)) {
      CasFreeTree(asIs);
    } else {
      d = CasFactorRationalSquareFree(d);
    }
  }
  CasNode* rootN = HalfOfEvenPowers(n);
  CasNode* result = nullptr;
  if (rootN != nullptr) {
    if (d->opcode == kOpInteger) {
      // Over a plain integer the root of the denominator is taken by itself: (x^2·y^2)^(1/2) has n
      // = x^2·y^2 and d = 1 and gives abs(x·y). The absolute value is needed because x·y may be
      // negative while the real square root is not.
      result = CasMakeQuotient(AbsOf(rootN), CasMakePower(CasCopyTree(d), CasNewHalf()));
    } else if (CasNode* rootD = HalfOfEvenPowers(d)) {
      result = AbsOf(CasMakeQuotient(rootN, rootD));
    } else {
      CasFreeTree(rootN);
    }
  }
  CasFreeTree(n);
  CasFreeTree(d);
  // Built plain, since CasMakePower would come straight back here with the same base.
  if (result == nullptr) return CasNewPowerNode(base, exponent);
  CasFreeTree(base);
  CasFreeTree(exponent);
  return result;
}

}  // namespace

CasNode* CasPowerOfProduct(CasNode* base, CasNode* exponent) {
  cas::RecursionGuard guard;
  CasNode* first = base->u.links.first;
  const bool integer = exponent->opcode == kOpInteger;
  // -1 is left out because splitting it off gains nothing: (-x)^(1/2) would turn into 1·(-x)^(1/2)
  // and be split again without end.
  const bool splitsByFirst = exponent->opcode == kOpFraction && IsRealNumber(first) && !CasIsMinusOne(first);
  if (integer || splitsByFirst) {
    // Under an integer exponent the factors come off one by one: (2·x·y)^3 gives 8 times (x·y)^3,
    // and the tail goes through CasSimplifyPower to be split in turn.
    CasNode* c = CasCopyTree(first);
    CasNode* rest = CasDropFirstOperand(base);
    // The sign moves to the rest so that the root is taken of a positive number: (-4·x)^(1/2)
    // becomes 4^(1/2)·(-x)^(1/2) = 2·(-x)^(1/2).
    if (exponent->opcode == kOpFraction && IsRealNumber(c) && CasNumberIsNegative(c)) {
      c = CasNumberNegate(c);
      rest = CasMultiplyExpand(CasNewMinusOne(), rest);
    }
    CasNode* head = CasMakePower(c, CasCopyTree(exponent));
    // Uses up the exponent, so the head has to be made first, from a copy.
    CasNode* tail = CasSimplifyPower(CasNewPowerNode(rest, exponent));
    return CasMakeProduct(head, tail);
  }
  if (RealMode() && CasIsHalf(exponent)) return RealSquareRootOfProduct(base, exponent);
  return CasNewPowerNode(base, exponent);
}

CasNode* CasPowerOfE(CasNode* base, CasNode* exponent) {
  if (IsInfinityNode(exponent)) CasRaiseError(kCasErrInternal);
  cas::RecursionGuard guard;
  if (exponent->opcode == kOpLn) {
    CasFreeTree(base);
    return CasUnwrap(exponent);
  }
  if (exponent->opcode == kOpLog) {
    // log(u) is ln(u)/ln(10), so e^log(u) is u^(1/ln(10)).
    CasFreeTree(base);
    return CasMakePower(CasUnwrap(exponent), CasMakePower(LnOfTen(), CasNewMinusOne()));
  }
  if (exponent->opcode == kOpComplex && CasIsPureImaginary(exponent) && cas::HandlerRegistered(kOpSin) &&
      cas::HandlerRegistered(kOpCos)) {
    // EulerForm gets a copy of the angle, so a null result leaves the exponent whole for the rules
    // below.
    if (CasNode* euler = EulerForm(CasCopyTree(SecondOf(exponent)))) {
      CasFreeTree(base);
      CasFreeTree(exponent);
      return euler;
    }
  }
  if (exponent->opcode == kOpProduct && CasContainsNonReal(exponent)) {
    if (CasNode* polar = ExponentialOfNonRealProduct(exponent)) {
      CasFreeTree(base);
      return polar;
    }
  }
  if (exponent->opcode == kOpProduct) {
    // Covers b·i·pi with a literal b: e^(i·pi) has the angle pi, cosine -1 and sine 0, and gives
    // -1. It needs just the sine and cosine handlers, where ExponentialOfNonRealProduct also asks
    // for those of re and im.
    const CasNode* first = exponent->u.links.first;
    if (first->opcode == kOpComplex && CasIsPureImaginary(first) && exponent->count == 2 &&
        SecondOf(exponent)->opcode == kOpPi && cas::HandlerRegistered(kOpSin) && cas::HandlerRegistered(kOpCos)) {
      if (CasNode* euler = EulerForm(CasMakeProduct(CasCopyTree(SecondOf(first)), CasNewPi()))) {
        CasFreeTree(base);
        CasFreeTree(exponent);
        return euler;
      }
    }
    if (CasNode* power = PowerOfLogFactor(base, exponent, kOpLn)) return power;
    // The same step for the decimal logarithm: e^(c·log(x)) is x^(c/ln(10)).
    const int log = IndexOfFactor(exponent, kOpLog);
    if (log >= 0) {
      CasFreeTree(base);
      CasNode* factor = nullptr;
      CasNode* rest = nullptr;
      TakeFactorAt(exponent, log, &factor, &rest);
      return CasMakePower(CasUnwrap(factor), CasMakeQuotient(rest, LnOfTen()));
    }
  }
  if (exponent->opcode == kOpSum) {
    std::vector<CasNode*> kept;
    CasNode* taken = nullptr;
    // A term is tried alone and taken out when e^term stops being a power of e: e^(x + ln(2))
    // keeps x, turns ln(2) into 2 and gives 2·e^x.
    for (CasNode* term : cas::canon::TakeOperands(exponent)) {
      // e^1 comes back as the leaf e and would look taken out; keeping the 1 leaves e^(x+1) as one
      // power.
      if (IsIntegerOne(term)) {
        kept.push_back(term);
        continue;
      }
      CasNode* alone = CasSimplifyPower(CasNewPowerNode(CasNewE(), CasCopyTree(term)));
      if (alone->opcode == kOpPower && alone->u.links.first->opcode == kOpE) {
        CasFreeTree(alone);
        kept.push_back(term);
        continue;
      }
      CasFreeTree(term);
      taken = taken == nullptr ? alone : CasMakeProduct(taken, alone);
    }
    // Nothing came out, so the sum is put back together and the power built plain; simplifying it
    // would start this loop again.
    if (taken == nullptr) return CasNewPowerNode(base, cas::canon::BuildNode(kOpSum, kept));
    // The base has gone into none of the results, so it must be freed here.
    if (kept.empty()) {
      CasFreeTree(base);
      return taken;
    }
    // A single kept term stands by itself, so no sum of one operand is built.
    CasNode* remaining = kept.size() == 1 ? kept[0] : CasSimplifySum(cas::canon::BuildNode(kOpSum, kept));
    return CasMakeProduct(taken, CasMakePower(base, remaining));
  }
  return CasNewPowerNode(base, exponent);
}

CasNode* CasPowerOfTen(CasNode* base, CasNode* exponent) {
  cas::RecursionGuard guard;
  if (exponent->opcode == kOpLog) {
    CasFreeTree(base);
    return CasUnwrap(exponent);
  }
  if (exponent->opcode == kOpProduct) {
    if (CasNode* power = PowerOfLogFactor(base, exponent, kOpLog)) return power;
  }
  if (exponent->opcode == kOpSum) {
    // 10^(x + log(3)) is 3·10^x. One log term is taken out per call; CasMakePower on the rest
    // comes back here if the rest is still a sum.
    const int log = IndexOfFactor(exponent, kOpLog);
    if (log >= 0) {
      // Copied because CasMakeDifference uses up the exponent, while the term is needed both there
      // and for the result.
      CasNode* term = CasCopyTree(cas::OperandsOf(exponent)[static_cast<std::size_t>(log)]);
      CasNode* rest = CasMakeDifference(exponent, CasCopyTree(term));
      return CasMakeProduct(CasUnwrap(term), CasMakePower(base, rest));
    }
  }
  return CasNewPowerNode(base, exponent);
}

CasNode* CasPowerOfPower(CasNode* base, CasNode* exponent) {
  if (IsInfinityNode(exponent) || (IsNumber(exponent) && CasIsZero(exponent))) CasRaiseError(kCasErrInternal);
  cas::RecursionGuard guard;
  CasNode* b = nullptr;
  CasNode* e = nullptr;
  CasSplitBinary(base, &b, &e);
  const bool xInteger = exponent->opcode == kOpInteger;
  const bool eProper = e->opcode == kOpFraction && CasNumberAbsBelowOne(e);
  // An integer outer exponent, or an inner fraction between -1 and 1, lets the exponents be
  // multiplied, with an absolute value where Real mode needs one. (x^2)^(1/2) has neither and is
  // examined here, because x would be the wrong answer for negative x.
  if (!xInteger && !eProper) {
    // Real powers of a positive base are positive again, so the exponents multiply: (2^x)^y is
    // 2^(x·y).
    if (CasIsPositiveConstant(b) && CasIsPlainRealExpr(e) && CasIsPlainRealExpr(exponent)) {
      CasNode* product = CasMakeProduct(e, exponent);
      if (IsIntegerOne(product)) {
        CasFreeTree(product);
        return b;
      }
      return CasNewPowerNode(b, product);
    }
    if (!RealMode() || exponent->opcode != kOpFraction) return CasNewPowerNode(CasNewPowerNode(b, e), exponent);
    const bool evenQ = !IsOddInteger(DenominatorOf(exponent));
    bool keep = true;
    // Parity decides when e meets a fraction p/q: (x^2)^(1/2) merges to abs(x) and (x^3)^(1/3) to
    // x, while (x^3)^(1/2) stays nested.
    if (e->opcode == kOpInteger)
      keep = IsOddInteger(e) && evenQ;
    else if (e->opcode == kOpFraction)
      keep = !IsOddInteger(DenominatorOf(e)) || (IsOddInteger(NumeratorOf(e)) && evenQ);
    if (keep) return CasNewPowerNode(CasNewPowerNode(b, e), exponent);
    // With an even q, only an inner exponent of even numerator gets this far. That power has
    // already lost the sign of b, and the absolute value keeps the merged form from bringing it
    // back.
    if (evenQ) b = AbsOf(b);
    return CasMakePower(b, CasMakeProduct(exponent, e));
  }
  if (RealMode() && !xInteger) {
    bool takeAbs = false;
    if (exponent->opcode == kOpFraction) {
      const bool evenNumerator =
          (e->opcode == kOpFraction && !IsOddInteger(NumeratorOf(e))) || (e->opcode == kOpInteger && !IsOddInteger(e));
      // Multiplied on copies just to learn the parity of the merged numerator. (x^(2/3))^(1/2)
      // would merge to x^(1/3), negative for x < 0 although the nested form is not, so it becomes
      // abs(x)^(1/3). For (x^(2/3))^(4/5) the merged 8/15 is still even and needs no absolute
      // value.
      CasNode* product = CasNumberMul(CasCopyTree(exponent), CasCopyTree(e));
      const bool oddProduct = (product->opcode == kOpFraction && IsOddInteger(NumeratorOf(product))) ||
                              (product->opcode == kOpInteger && IsOddInteger(product));
      CasFreeTree(product);
      takeAbs = evenNumerator && oddProduct;
    } else {
      // An exponent that is neither integer nor fraction offers no parity to judge by, so the
      // absolute value is taken.
      takeAbs = true;
    }
    if (takeAbs) b = AbsOf(b);
  }
  CasNode* product = CasMakeProduct(exponent, e);
  if (IsIntegerOne(product)) {
    CasFreeTree(product);
    return b;
  }
  // Simplified again because the merged exponent can open another rule: ((x·y)^(1/2))^4 becomes
  // (x·y)^2, which CasPowerOfProduct then spreads over x and y.
  return CasSimplifyPower(CasNewPowerNode(b, product));
}

CasNode* CasPowerOfAbs(CasNode* base, CasNode* exponent) {
  // abs(u)^2 equals u^2 for real u but not in general: abs(i)^2 is 1 and i^2 is -1, hence the test
  // for an argument that may be non-real.
  if (exponent->opcode == kOpInteger && !IsOddInteger(exponent) && CasMayBeNonReal(base->u.links.first) == 0)
    return CasNewPowerNode(CasUnwrap(base), exponent);
  return CasNewPowerNode(base, exponent);
}

CasNode* CasPowerOfSignum(CasNode* base, CasNode* exponent) {
  if (exponent->opcode == kOpInteger && CasMayBeNonReal(base->u.links.first) == 0) {
    // Read before the exponent is freed. The signum is treated as 1 or -1, so an odd power is the
    // signum itself and an even one is 1, for negative exponents too.
    const bool odd = IsOddInteger(exponent);
    CasFreeTree(exponent);
    if (odd) return base;
    CasFreeTree(base);
    return CasNewOne();
  }
  return CasNewPowerNode(base, exponent);
}

CasNode* CasSimplifyPower(CasNode* power) {
  if (power == nullptr || CasIsLeaf(power) || power->count != 2 || power->u.links.first == nullptr ||
      power->u.links.cells == nullptr || power->u.links.cells->next != nullptr)
    CasRaiseError(kCasErrInternal);
  CasCheckBreak();
  if (power->opcode != kOpPower) return power;
  cas::RecursionGuard guard;
  {
    const CasNode* base = power->u.links.first;
    const CasNode* exponent = SecondOf(power);
    if ((exponent->opcode == kOpMatrix && IsRelationTruthOrList(base)) ||
        (base->opcode == kOpMatrix && IsRelationTruthOrList(exponent)))
      return CasReplaceByWrongType(power);
  }
  // A nonzero result means that power already holds the finished outcome.
  if (CasCheckOperands(&power)) return power;
  {
    const bool hasList = CasHasOperandOpcode(power, kOpList) != 0;
    const bool hasMatrix = CasHasOperandOpcode(power, kOpMatrix) != 0;
    if (hasList && hasMatrix) return CasReplaceByWrongType(power);
    if (hasList) return CasThreadNary(power, kOpList);
    if (hasMatrix) return CasThreadNaryOverMatrices(power, kOpMatrix);
  }
  // A stored Undefined read back as the leaf has no value to raise or to
  // raise by, as in a sum or a product: u^0 came out 1, and 0/u (0*u^-1) 0.
  if (CasHasOperandOpcode(power, kOpUndefined)) {
    CasFreeTree(power);
    return CasNewNode(kOpUndefined, 0);
  }
  {
    const CasNode* base = power->u.links.first;
    const CasNode* exponent = SecondOf(power);
    // An inequality is refused as an exponent, but as a base it has its own rules just below.
    if (CasIsInequalityOp(exponent->opcode) || exponent->opcode == kOpNotEqual) return CasReplaceByWrongType(power);
    if (base->opcode == kOpNotEqual) return CasPowerOfNotEqual(power);
    if (CasIsInequalityOp(base->opcode)) return CasPowerOfInequality(power);
  }
  if (CasCheckBinaryArgsEq(&power)) return power->opcode == kOpEqual ? CasEvalEquation(power) : power;

  // e or pi to a real power is one rounding of the kernel's power of its
  // full constant: raising the constant's 15 digits would carry their error
  // times the exponent (e^634.9 wrong from the 11th digit, pi^58. one unit
  // high). Past the range the power stays, so that a reciprocal of it can
  // still come out as zero.
  if ((power->u.links.first->opcode == kOpE || power->u.links.first->opcode == kOpPi) &&
      SecondOf(power)->opcode == kOpReal) {
    CasErrorCode error = kCasOk;
    const BcdReal value = power->u.links.first->opcode == kOpE ? CasRealExp(SecondOf(power)->u.real, &error)
                                                               : CasRealPiPow(SecondOf(power)->u.real, &error);
    if (error == kCasOk) {
      CasFreeTree(power);
      return CasNewRealLeaf(value);
    }
    if (error == kCasErrOverflow) return power;
  }

  // A fraction exponent stays exact (2.0^(1/3) keeps its root), and so does
  // an integer one: a decimal base is then raised by multiplication, which
  // keeps (1.0+1.0i)^2 exactly 2.0i instead of going through logarithms.
  if (SecondOf(power)->opcode != kOpFraction && SecondOf(power)->opcode != kOpInteger && CasHasRealOperand(power))
    CasApproximateConstOperands(power);

  // The infinity rules want the whole node, so they run before the split. With both operands
  // infinite, the first one gets the node and deals with the exponent too.
  if (IsInfinityNode(power->u.links.first)) return CasPowerOfInfinity(power);
  if (IsInfinityNode(SecondOf(power))) return CasPowerToInfinity(power);
  if (CasTreeHasOpcode(SecondOf(power), kOpInfinity)) return CasReplaceByError(power, kCasErrUndefined);

  CasNode* base = nullptr;
  CasNode* exponent = nullptr;
  // From here the node is gone, and a path that returns has to pass on or free both base and
  // exponent.
  CasSplitBinary(power, &base, &exponent);

  // Has to come first, or the next test would make 0^0 a 1.
  if (IsNumber(base) && CasIsZero(base)) return CasPowerOfZero(base, exponent);
  if (IsNumber(exponent) && CasIsZero(exponent)) {
    CasFreeTree(base);
    CasFreeTree(exponent);
    return CasNewOne();
  }
  // The base is the answer either way, since 1^x = 1 and b^1 = b.
  if (IsIntegerOne(base) || IsIntegerOne(exponent)) {
    CasFreeTree(exponent);
    return base;
  }

  // The sign and parity rules for negative bases need values, so a name or string on either side
  // switches them off.
  const bool symbolic = HasNameOrString(base) || HasNameOrString(exponent);
  bool skipNegativeBase = false;
  if (CasIsMinusOne(base) && !symbolic) {
    if (RealMode()) {
      // (-1)^(p/q) with odd q follows the parity of p: 2/3 gives 1 and 3/5 gives -1. An even q
      // leaves -1 here and goes on to NegativeBaseInRealMode, which answers with the non-real
      // error.
      int parity = -1;  // 1 odd, 0 even
      if (exponent->opcode == kOpInteger)
        parity = IsOddInteger(exponent) ? 1 : 0;
      else if (exponent->opcode == kOpFraction && IsOddInteger(DenominatorOf(exponent)))
        parity = IsOddInteger(NumeratorOf(exponent)) ? 1 : 0;
      if (parity >= 0) {
        CasFreeTree(base);
        CasFreeTree(exponent);
        return parity == 1 ? CasNewMinusOne() : CasNewOne();
      }
    } else {
      if (exponent->opcode == kOpReal) return CasNumberPower(base, exponent);
      skipNegativeBase = true;
    }
  }
  if (!skipNegativeBase && !symbolic && RealMode()) {
    if (CasNode* verdict = NegativeBaseInRealMode(base, exponent)) return verdict;
  }

  if (base->opcode == kOpProduct && IsRealNumber(exponent)) return CasPowerOfProduct(base, exponent);

  // Comes before the rules by kind of base, so 10^3 is worked out as a number and CasPowerOfTen is
  // left with exponents that are not numbers.
  if (IsNumber(base) && IsNumber(exponent)) return CasNumberPower(base, exponent);
  if (base->opcode == kOpE) return CasPowerOfE(base, exponent);
  if (base->opcode == kOpInteger && CasIsSmallInt(base, 10)) return CasPowerOfTen(base, exponent);
  if (base->opcode == kOpPower) return CasPowerOfPower(base, exponent);
  if (base->opcode == kOpAbs) return CasPowerOfAbs(base, exponent);
  if (base->opcode == kOpSignum) return CasPowerOfSignum(base, exponent);

  if (base->opcode == kOpSum && exponent->opcode == kOpInteger) {
    int negated = 0;
    // A sum that looks negative is turned round, so (-x-1)^3 becomes (-1)^3·(x+1)^3 and shares its
    // form with the power of x+1.
    base = CasNegateIfNegativeSum(base, &negated);
    if (negated) {
      CasNode* sign = CasMakePower(CasNewMinusOne(), CasCopyTree(exponent));
      // The negated sum may have folded into a number, which is then raised as one. This uses up
      // the exponent, so the sign above needed its own copy.
      CasNode* rest = IsNumber(base) ? CasNumberPower(base, exponent) : CasNewPowerNode(base, exponent);
      return CasMakeProduct(sign, rest);
    }
  }
  return CasNewPowerNode(base, exponent);
}

CasNode* CasMakePower(CasNode* base, CasNode* exponent) {
  // Both arguments are taken over, so a tree that is still needed has to be copied before the
  // call.
  return CasSimplifyPower(CasNewPowerNode(base, exponent));
}

CasNode* CasEvalComplex(CasNode* node) {
  if (node == nullptr || node->opcode != kOpComplex || node->count != 2 || node->u.links.first == nullptr ||
      node->u.links.cells == nullptr)
    CasRaiseError(kCasErrInternal);
  CasNode* im = SecondOf(node);
  // Without an imaginary part the literal is just its real part: 3+0i becomes 3.
  if (CasIsZero(im)) {
    CasNode* re = nullptr;
    CasNode* imaginary = nullptr;
    CasSplitBinary(node, &re, &imaginary);
    CasFreeTree(imaginary);
    return re;
  }
  CasNode* re = node->u.links.first;
  // One decimal part makes the whole literal decimal: 1.5+2i turns into 1.5+2.0i. Two exact parts
  // stay exact.
  if (re->opcode == kOpReal && im->opcode != kOpReal)
    node->u.links.cells->operand = CasApproximate(im);
  else if (im->opcode == kOpReal && re->opcode != kOpReal)
    node->u.links.first = CasApproximate(re);
  CasUpdateConstFlag(node);
  return node;
}
