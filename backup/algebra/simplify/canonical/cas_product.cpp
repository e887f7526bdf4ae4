// Canonical products.

#include "backup/algebra/simplify/canonical/cas_product.h"

#include <utility>
#include <vector>

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/eval/cas_handlers.h"
#include "backup/algebra/kernel/nodes/cas_flatten.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_power.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/canonical/cas_canonical_util.h"
#include "backup/algebra/simplify/canonical/cas_equal_exponents.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/cas_simplify_start.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"
#include "backup/algebra/simplify/guards/cas_threading.h"
#include "backup/algebra/simplify/relations/cas_relation_arith.h"
#include "backup/algebra/simplify/relations/cas_sign_helpers.h"
#include "backup/algebra/simplify/relations/cas_relation_handlers.h"

using cas::canon::BuildNode;
using cas::canon::CellsOver;
using cas::canon::DominantNumber;
using cas::canon::FreeAll;
using cas::canon::IsIntegerMinusOne;
using cas::canon::IsIntegerOne;
using cas::canon::IsIntegerZero;
using cas::canon::IsNumber;
using cas::canon::IsNumberLike;
using cas::canon::IsRealNumber;
using cas::canon::SecondOf;
using cas::canon::TakeCells;
using cas::canon::TakeOperands;

int CasGetProductRestart() { return cas::TheSimplifyState().productRestart; }
void CasSetProductRestart(int value) { cas::TheSimplifyState().productRestart = value; }

namespace {

bool HasInequalityOperand(const CasNode* node) {
  for (const CasNode* operand : cas::OperandsOf(node))
    if (CasIsInequalityOp(operand->opcode)) return true;
  return false;
}

// The sign of a real number as the integer -1 or 1 (0 for zero).
CasNode* SignOf(const CasNode* number) { return CasNewIntegerFromShort(static_cast<std::int16_t>(CasNumberSign(number))); }

// A new infinity direction reduced to a unit: a real to its sign, a pure
// imaginary number to ±i, a complex number with parts equal up to sign to
// the literal of the signs of its parts.
CasNode* UnitDirection(CasNode* direction) {
  if (IsRealNumber(direction)) {
    CasNode* sign = SignOf(direction);
    CasFreeTree(direction);
    return sign;
  }
  if (direction->opcode != kOpComplex) return direction;
  const CasNode* re = direction->u.links.first;
  const CasNode* im = SecondOf(direction);
  if (!IsRealNumber(re) || !IsRealNumber(im)) return direction;
  if (CasNumberSign(re) == 0 || CasNumbersEqualUpToSign(re, im)) {
    CasNode* unit = CasNewBinaryConst(kOpComplex, SignOf(re), SignOf(im));
    CasFreeTree(direction);
    return unit;
  }
  return direction;
}

// Multiplies the direction of an infinity node by value (consumed).
CasNode* TurnInfinity(CasNode* infinity, CasNode* value) {
  CasNode* direction = infinity->u.links.first;
  if (direction == nullptr) CasRaiseError(kCasErrInternal);
  if (CasIsZero(direction)) {
    CasFreeTree(value);
    return infinity;
  }
  infinity->u.links.first = UnitDirection(CasNumberMul(direction, value));
  CasUpdateConstFlag(infinity);
  return infinity;
}

// The largest multiplicity of a prime up to 251 in |n| (0 for |n| <= 1).
int LargestSmallPrimeMultiplicity(const BigInt* n) {
  static const std::uint8_t kPrimes[] = {2,   3,   5,   7,   11,  13,  17,  19,  23,  29,  31,  37,  41,  43,  47,
                                         53,  59,  61,  67,  71,  73,  79,  83,  89,  97,  101, 103, 107, 109, 113,
                                         127, 131, 137, 139, 149, 151, 157, 163, 167, 173, 179, 181, 191, 193, 197,
                                         199, 211, 223, 227, 229, 233, 239, 241, 251};
  BigInt* rest = BigAbs(BigCopy(n));
  int best = 0;
  for (std::uint8_t p : kPrimes) {
    if (BigCompareAbsByte(rest, 1) != 1) break;
    int count = 0;
    for (;;) {
      BigInt* trial = BigCopy(rest);
      std::uint8_t remainder = 0;
      trial = BigDivModByte(trial, p, &remainder);
      if (remainder != 0) {
        BigFree(trial);
        break;
      }
      BigFree(rest);
      rest = trial;
      ++count;
    }
    if (count > best) best = count;
  }
  BigFree(rest);
  return best;
}

// Base and exponent of a factor (exponent 1, new, for a non-power); the
// factor's shell is freed.
void SplitFactor(CasNode* factor, CasNode** base, CasNode** exponent) {
  if (factor->opcode == kOpPower) {
    CasSplitBinary(factor, base, exponent);
  } else {
    *base = factor;
    *exponent = CasNewOne();
  }
}

// x - 2·floor(x/2) for an integer or fraction x; anything else unchanged.
CasNode* ReduceModuloTwo(CasNode* x) {
  if (x->opcode != kOpInteger && x->opcode != kOpFraction) return x;
  CasNode* half = CasNumberMul(CasCopyTree(x), CasNewHalf());
  CasNode* floor = CasNumberFloor(half);
  return CasNumberAdd(x, CasNumberMul(floor, CasNewMinusTwo()));
}

CasNode* TimesR(CasNode* value, CasNode* r) {
  if (r == nullptr) return value;
  CasNode* product = CasMakeProduct(value, r);
  if (product->opcode == kOpProduct) CasSetProductRestart(1);
  return product;
}

}  // namespace

CasNode* CasUnmarkInertPower(CasNode* tree) {
  if (tree == nullptr) return tree;
  if (tree->opcode == kOpInertPower) {
    tree->opcode = kOpPower;
  } else if (tree->opcode == kOpPower && tree->u.links.first != nullptr &&
             tree->u.links.first->opcode == kOpInertPower) {
    tree->u.links.first->opcode = kOpPower;
  }
  return tree;
}

CasNode* CasTakeNumericCoefficient(CasNode** slot) {
  CasNode* tree = *slot;
  if (tree == nullptr || tree->opcode != kOpProduct || !IsNumber(tree->u.links.first) ||
      tree->u.links.cells == nullptr)
    return CasNewOne();
  CasNode* coefficient = CasCopyTree(tree->u.links.first);
  *slot = CasDropFirstOperand(tree);
  return coefficient;
}

const CasNode* CasLargestPowerExponent(const CasNode* pairs) {
  const CasNode* best = nullptr;
  for (const CasNode* pair : cas::OperandsOf(pairs)) {
    if (pair->opcode != kOpList || pair->count != 2) CasRaiseError(kCasErrInternal);
    const CasNode* exponent = SecondOf(pair);
    if (!IsRealNumber(exponent) || CasNumberAbsAboveOne(exponent) == 0) continue;
    if (best == nullptr || CasNumberCompareAbs(exponent, best) == 1) best = exponent;
  }
  return best;
}

CasNode* CasSignumOfDirection(CasNode* factor) {
  CasNode* signum = cas::HandlerRegistered(kOpSignum) ? CasMakeUnary(kOpSignum, factor) : CasNewUnary(kOpSignum, factor);
  return signum;
}

CasNode* CasMulNumberFactors(CasNode* a, CasNode* b) {
  CasNode* dominant = DominantNumber(a, b);
  CasNode* other = dominant == a ? b : a;
  if (dominant->opcode == kOpError) return CasReplaceByErrorNode(other, dominant);
  if (dominant->opcode != kOpInfinity) return CasNumberMul(a, b);
  if (IsNumber(other) && CasIsZero(other)) {
    CasFreeTree(other);
    return CasReplaceByError(dominant, kCasErrUndefined);
  }
  CasNode* value = other;
  if (other->opcode == kOpInfinity) {
    value = other->u.links.first;
    other->u.links.first = nullptr;
    other->count = 0;
    CasFreeTree(other);
    if (value == nullptr) CasRaiseError(kCasErrInternal);
    if (CasIsZero(value)) {
      // An unsigned infinity makes the product unsigned.
      CasFreeTree(dominant->u.links.first);
      dominant->u.links.first = value;
      return dominant;
    }
  }
  return TurnInfinity(dominant, value);
}

CasNode* CasCombineLikeFactors(CasNode* a, CasNode* b) {
  if (a->opcode != kOpPower && b->opcode != kOpPower && a->opcode != kOpInertPower && b->opcode != kOpInertPower) {
    if (!CasTreesEqual(a, b)) CasRaiseError(kCasErrInternal);
    CasFreeTree(b);
    return CasNewPowerNode(a, CasNewTwo());
  }
  CasNode* b1 = nullptr;
  CasNode* e1 = nullptr;
  CasNode* b2 = nullptr;
  CasNode* e2 = nullptr;
  SplitFactor(a, &b1, &e1);
  SplitFactor(b, &b2, &e2);
  b1 = CasUnmarkInertPower(b1);
  b2 = CasUnmarkInertPower(b2);

  CasNode* r = nullptr;
  if (CasCompareIgnoringCoefficient(b1, b2) != 0) {
    const bool equal = CasTreesEqual(e1, e2) != 0;
    if ((!equal && !CasIsNegationOf(e1, e2)) || (!IsNumber(b1) && !IsNumber(b2))) CasRaiseError(kCasErrInternal);
    if (equal) {
      CasFreeTree(e2);
      CasNode* base = CasMakeProduct(b1, b2);
      if (base->opcode == kOpInteger && e1->opcode == kOpFraction) {
        const int k = LargestSmallPrimeMultiplicity(base->u.integer);
        if (k > 1) {
          CasNode* scaled = CasNumberMul(CasCopyTree(e1), CasNewIntegerFromShort(static_cast<std::int16_t>(k)));
          const bool whole = CasNumberAbsBelowOne(scaled) == 0;
          CasFreeTree(scaled);
          if (whole) {
            CasSetProductRestart(1);
            return CasNumberPower(base, e1);
          }
        }
      }
      return CasNewPowerNode(base, e1);
    }
    // Opposite exponents: the base under the negated one is inverted.
    const bool firstNegated = e1->opcode == kOpProduct && CasIsNegationOf(e1, e2) && IsIntegerMinusOne(e1->u.links.first);
    CasNode** inverted = firstNegated ? &b1 : &b2;
    CasNode* exponent = firstNegated ? e2 : e1;
    CasFreeTree(firstNegated ? e1 : e2);
    if ((*inverted)->opcode == kOpInteger || (*inverted)->opcode == kOpFraction)
      *inverted = CasSimplifyPower(CasNewPowerNode(*inverted, CasNewMinusOne()));
    else
      *inverted = CasNewPowerNode(*inverted, CasNewMinusOne());
    return CasNewPowerNode(CasMakeProduct(b1, b2), exponent);
  }
  if (!CasTreesEqual(b1, b2)) {
    CasNode* c1 = CasTakeNumericCoefficient(&b1);
    CasNode* c2 = CasTakeNumericCoefficient(&b2);
    const int s1 = CasCompareWithZero(c1);
    const int s2 = CasCompareWithZero(c2);
    const bool sameSign = CasTreesEqual(c1, c2) || (s1 == kCasSignPositive && s2 == kCasSignPositive) ||
                          (s1 == kCasSignNegative && s2 == kCasSignNegative);
    if (sameSign) {
      r = CasMakeProduct(CasMakePower(c1, CasCopyTree(e1)), CasMakePower(c2, CasCopyTree(e2)));
      if (IsIntegerOne(r)) {
        CasFreeTree(r);
        r = nullptr;
      }
      CasFreeTree(b2);
    } else {
      auto side = [](CasNode* c, CasNode** part, CasNode* exponent) -> CasNode* {
        const int sign = CasCompareWithZero(c);
        if (sign == kCasSignPositive) return CasMakePower(c, CasCopyTree(exponent));
        if (sign == kCasSignNegative) {
          *part = CasMultiplyExpand(CasNewMinusOne(), *part);
          return CasMakePower(CasNumberNegate(c), CasCopyTree(exponent));
        }
        *part = CasMakeProduct(c, *part);
        return CasNewOne();
      };
      CasNode* r1 = side(c1, &b1, e1);
      CasNode* r2 = side(c2, &b2, e2);
      CasNode* coefficient = CasMakeProduct(r1, r2);
      CasNode* result = nullptr;
      if (!IsIntegerOne(coefficient)) {
        result = CasNewBinary(kOpProduct, coefficient, CasNewPowerNode(b1, e1));
      } else {
        CasFreeTree(coefficient);
        result = CasNewBinary(kOpProduct, CasNewPowerNode(b1, e1), CasNewOne());
        CasFreeTree(result->u.links.cells->operand);
        result->u.links.cells->operand = CasNewPowerNode(b2, e2);
        CasUpdateConstFlag(result);
        return result;
      }
      CasAppendOperand(result, CasNewPowerNode(b2, e2));
      CasUpdateConstFlag(result);
      return result;
    }
  } else {
    CasFreeTree(b2);
  }

  CasNode* e = CasMakeSum(e1, e2);
  if (CasIsZero(e) && IsNumber(e)) {
    CasFreeTree(e);
    CasFreeTree(b1);
    return r;
  }
  if (IsIntegerOne(e)) {
    CasFreeTree(e);
    CasSetProductRestart(1);
    return TimesR(b1, r);
  }
  if (IsIntegerMinusOne(e) && b1->opcode == kOpInteger) {
    CasFreeTree(e);
    return TimesR(CasFractionOf(CasNewOne(), b1), r);
  }
  if (IsIntegerMinusOne(b1)) e = ReduceModuloTwo(e);
  return TimesR(CasNewPowerNode(b1, e), r);
}

namespace {

std::vector<CasNode*> MergeLikeFactors(std::vector<CasNode*> factors) {
  std::vector<CasNode*> out;
  if (factors.empty()) return out;
  out.reserve(factors.size());
  std::size_t i = 0;
  CasNode* current = factors[i++];
  while (i < factors.size()) {
    CasNode* next = factors[i];
    if (CasComparePowerTerms(current, next) == 0) {
      ++i;
      current = CasCombineLikeFactors(current, next);
      if (current == nullptr) current = CasNewOne();
      if (CasGetProductRestart() != 0) {
        out.push_back(current);
        out.insert(out.end(), factors.begin() + static_cast<std::ptrdiff_t>(i), factors.end());
        return out;
      }
      // Bases equal up to coefficients of opposite signs stay apart as a
      // product of their own: its factors join the list in place.
      if (current->opcode == kOpProduct) {
        std::vector<CasNode*> parts = TakeOperands(current);
        out.insert(out.end(), parts.begin(), parts.end() - 1);
        current = parts.back();
      }
      continue;
    }
    // A compared power may have been marked InertPower without merging.
    current = CasUnmarkInertPower(current);
    CasUnmarkInertPower(next);
    out.push_back(current);
    current = next;
    ++i;
  }
  out.push_back(CasUnmarkInertPower(current));
  if (out.size() >= 2 && IsNumber(out[0]) && IsNumber(out[1])) {
    out[0] = CasNumberMul(out[0], out[1]);
    out.erase(out.begin() + 1);
  }
  return out;
}

}  // namespace

CasOperandCell* CasMergeLikeFactors(CasOperandCell* cells) {
  return CellsOver(MergeLikeFactors(TakeCells(cells)));
}

namespace {

// Off only for the tests that compare the short way with the general one.
thread_local bool productShortcuts = true;

// A name, or a name to an integer power: a factor that no check of the
// general way acts on and that no integer merges with.
bool IsNameOrNamePower(const CasNode* x) {
  if (x->opcode == kOpName) return true;
  return x->opcode == kOpPower && x->count == 2 && x->u.links.first != nullptr &&
         x->u.links.first->opcode == kOpName && x->u.links.cells != nullptr && x->u.links.cells->next == nullptr &&
         x->u.links.cells->operand != nullptr && x->u.links.cells->operand->opcode == kOpInteger;
}

// An integer times a name or a name's power, in either order, as the general
// way leaves it: the integer first (numbers sort before names), 0 for 0, the
// factor alone for 1. Nothing else can act on the two: no list, relation,
// error, real, infinity or logic among them, no sum to turn, no like factors.
// Null when the product has another shape.
CasNode* IntegerTimesNamePower(CasNode* product) {
  if (product->count != 2 || product->u.links.cells->next != nullptr) return nullptr;
  CasNode* a = product->u.links.first;
  CasNode* b = product->u.links.cells->operand;
  if (b == nullptr) return nullptr;
  if (a->opcode != kOpInteger) std::swap(a, b);
  if (a->opcode != kOpInteger || a->u.integer == nullptr || !IsNameOrNamePower(b)) return nullptr;
  if (IsIntegerZero(a)) {
    cas::canon::FreeShell(product);
    CasFreeTree(b);
    return a;
  }
  CasSetProductRestart(0);
  if (IsIntegerOne(a)) {
    cas::canon::FreeShell(product);
    CasFreeTree(a);
    if (!CasIsLeaf(b)) CasUpdateConstFlag(b);
    return b;
  }
  // A new pair in place of the old, as the general way makes it: the pool
  // keeps the placement it would have had.
  cas::canon::FreeShell(product);
  CasNode* const pair[] = {a, b};
  CasNode* result = CasNewNodeOver(kOpProduct, pair);
  CasUpdateConstFlag(result);
  return result;
}

// An integer times a product of an integer and a name or a name's power
// (k·(c·x^n), either way round, the inner pair in either order), as the
// general way leaves it: the inner product spliced in, the two integers
// multiplied in the order the term sort gives them, then 0, the power alone
// for 1, or a new pair. Its blocks are freed and taken in the general way's
// order, so the pool places everything as that way would. Null (nothing
// touched) for other shapes.
// The integer operand (the first when both are) and the other operand of a
// node of exactly two operands; false when neither is an integer.
bool IntegerAndOther(const CasNode* pair, CasNode** integer, CasNode** other) {
  const CasOperandCell* cell = pair->u.links.cells;
  if (pair->count != 2 || pair->u.links.first == nullptr || cell == nullptr || cell->next != nullptr ||
      cell->operand == nullptr)
    return false;
  const bool integerFirst = pair->u.links.first->opcode == kOpInteger;
  *integer = integerFirst ? pair->u.links.first : cell->operand;
  *other = integerFirst ? cell->operand : pair->u.links.first;
  return (*integer)->opcode == kOpInteger && (*integer)->u.integer != nullptr;
}

CasNode* IntegerTimesIntegerNamePower(CasNode* product) {
  CasNode* k = nullptr;
  CasNode* inner = nullptr;
  CasNode* c = nullptr;
  CasNode* power = nullptr;
  if (!IntegerAndOther(product, &k, &inner) || inner->opcode != kOpProduct || !IntegerAndOther(inner, &c, &power) ||
      !IsNameOrNamePower(power))
    return nullptr;
  const bool integerFirst = k == product->u.links.first;
  CasNode* innerFirst = inner->u.links.first;
  CasNode* innerSecond = inner->u.links.cells->operand;
  // The factors as the flattening leaves them, sorted as the general way
  // sorts them (the sort only compares); both integers must come first.
  std::vector<CasNode*> factors;
  factors.reserve(3);
  if (integerFirst) factors.push_back(k);
  factors.push_back(innerFirst);
  factors.push_back(innerSecond);
  if (!integerFirst) factors.push_back(k);
  {
    cas::ProductSortModeScope mode(kCasSortNumbersByMagnitude);
    cas::canon::SortInTermOrder(factors, kOpProduct);
  }
  if (factors[0]->opcode != kOpInteger || factors[1]->opcode != kOpInteger || factors[2] != power) return nullptr;
  // The flattening frees the outer cell, the inner cell and the inner node,
  // then gives the outer node two new cells, which the general way frees
  // with the node when it takes the operands: the same frees and takes.
  CasFree(product->u.links.cells);
  CasFree(inner->u.links.cells);
  CasFree(inner);
  auto* firstCell = static_cast<CasOperandCell*>(CasAlloc(sizeof(CasOperandCell)));
  auto* secondCell = static_cast<CasOperandCell*>(CasAlloc(sizeof(CasOperandCell)));
  CasFree(firstCell);
  CasFree(secondCell);
  CasFree(product);
  CasNode* folded = CasMulNumberFactors(factors[0], factors[1]);
  if ((IsNumber(folded) && CasIsZero(folded)) || folded->opcode == kOpError) {
    CasFreeTree(power);
    return folded;
  }
  CasSetProductRestart(0);
  if (IsIntegerOne(folded)) {
    CasFreeTree(folded);
    if (!CasIsLeaf(power)) CasUpdateConstFlag(power);
    return power;
  }
  return BuildNode(kOpProduct, {folded, power});
}

// The integer 1 times a sum, either way round, as the general way leaves
// it: the sum with its constant flag brought up to date. Not for a sum that
// looks negative (the flattening turns it). The operand checks run as in
// the general way; the blocks are freed in its order. Null (nothing
// touched) for other shapes.
CasNode* OneTimesSum(CasNode** slot) {
  CasNode* product = *slot;
  if (product->count != 2 || product->u.links.cells->next != nullptr) return nullptr;
  CasNode* a = product->u.links.first;
  CasNode* b = product->u.links.cells->operand;
  if (b == nullptr) return nullptr;
  const auto integerAndSum = [](const CasNode* x, const CasNode* y) {
    return x->opcode == kOpInteger && y->opcode == kOpSum;
  };
  if (integerAndSum(a, b) ? !IsIntegerOne(a) : !integerAndSum(b, a) || !IsIntegerOne(b)) return nullptr;
  {
    // The term sort of two factors puts b first only when it does not follow a.
    cas::ProductSortModeScope mode(kCasSortNumbersByMagnitude);
    if (CasCompareTerms(a, b) == 1 && CasCompareTerms(b, a) != 1) std::swap(a, b);
  }
  if (!IsIntegerOne(a) || b->opcode != kOpSum || CasIsLeaf(b) || b->u.links.first == nullptr) return nullptr;
  if (CasLooksNegative(b)) return nullptr;
  if (CasCheckOperands(slot)) return *slot;
  cas::canon::FreeShell(product);
  CasFreeTree(a);
  CasSetProductRestart(0);
  CasUpdateConstFlag(b);
  return b;
}

// A real beside the fractions 1/q or -1/q is divided by each q, one
// division of the double kernel: approximated first, 1/7 would be rounded
// to 13 digits before the product (n/7 of a real 4 gave 0.5714285714284).
// The real when nothing else is left (the product is then freed), else
// null with the product changed in place.
CasNode* DivideRealByUnitFractions(CasNode* product) {
  std::vector<CasNode*> operands;
  for (const CasNode* operand : cas::OperandsOf(product)) operands.push_back(const_cast<CasNode*>(operand));
  std::size_t real = operands.size();
  for (std::size_t i = 0; i < operands.size() && real == operands.size(); ++i)
    if (operands[i]->opcode == kOpReal) real = i;
  if (real == operands.size()) return nullptr;
  // Is there a fraction to divide by? The reals are multiplied first, as
  // a*b/c is: (-1)^n*n/7 divides the product of (-1)^n and n.
  bool any = false;
  for (std::size_t i = 0; i < operands.size(); ++i) {
    const CasNode* f = operands[i];
    any = any || (f->opcode == kOpFraction && f->count == 2 &&
                  (CasIsSmallInt(f->u.links.first, 1) || CasIsNegSmallInt(f->u.links.first, 1)));
  }
  if (!any) return nullptr;
  bool changed = false;
  for (std::size_t i = real + 1; i < operands.size();) {
    if (operands[i]->opcode != kOpReal) {
      ++i;
      continue;
    }
    operands[real] = CasNumberMul(operands[real], operands[i]);
    operands.erase(operands.begin() + static_cast<std::ptrdiff_t>(i));
    changed = true;
  }
  for (std::size_t i = 0; i < operands.size();) {
    const CasNode* f = operands[i];
    BcdReal divisor{};
    if (i != real && f->opcode == kOpFraction && f->count == 2 && f->u.links.cells != nullptr &&
        (CasIsSmallInt(f->u.links.first, 1) || CasIsNegSmallInt(f->u.links.first, 1)) &&
        CasIntegerAsExactReal(f->u.links.cells->operand, &divisor)) {
      operands[real] = CasNumberMul(operands[real], operands[i]);
      operands.erase(operands.begin() + static_cast<std::ptrdiff_t>(i));
      if (i < real) --real;
      changed = true;
      continue;
    }
    ++i;
  }
  if (!changed) return nullptr;
  cas::SetOperands(product, operands);
  return operands.size() == 1 ? CasUnwrap(product) : nullptr;
}

}  // namespace

void CasSetProductShortcuts(bool on) { productShortcuts = on; }

CasNode* CasSimplifyProduct(CasNode* product) {
  if (product == nullptr) CasRaiseError(kCasErrInternal);
  CasCheckBreak();
  if (product->opcode != kOpProduct) return product;
  if (product->count == 0 || product->u.links.first == nullptr) CasRaiseError(kCasErrInternal);
  if (product->u.links.cells == nullptr) return CasUnwrap(product);
  cas::RecursionGuard guard;
  if (productShortcuts)
    if (CasNode* shortcut = IntegerTimesNamePower(product)) return shortcut;
  if (productShortcuts)
    if (CasNode* shortcut = IntegerTimesIntegerNamePower(product)) return shortcut;
  if (productShortcuts)
    if (CasNode* shortcut = OneTimesSum(&product)) return shortcut;
  CasNode* x = nullptr;
  CasNode* y = nullptr;
  if (cas::canon::TakeTwoExactRationals(product, &x, &y)) return CasNumberMul(x, y);

  CasFlattenProducts(product);
  if (product->u.links.first == nullptr) {
    CasFree(product);
    return CasNewOne();
  }
  if (CasCheckOperands(&product)) return product;

  const bool hasList = CasHasOperandOpcode(product, kOpList) != 0;
  const bool hasMatrix = CasHasOperandOpcode(product, kOpMatrix) != 0;
  if (hasList && hasMatrix) return CasReplaceByError(product, kCasErrArgumentType);
  if (hasList) return CasThreadNary(product, kOpList);
  if (hasMatrix) return CasThreadNaryOverMatrices(product, kOpMatrix);
  if (CasHasOperandOpcode(product, kOpNotEqual)) return CasProductWithNotEqual(product);
  if (HasInequalityOperand(product)) return CasProductWithInequality(product);
  if (CasHasOperandOpcode(product, kOpEqual)) {
    bool marked = false;
    auto clear = [&](CasNode* operand) {
      if (operand->opcode == kOpEqual && (operand->flags & kCasFlagKeepShape) != 0) {
        operand->flags = static_cast<std::uint8_t>(operand->flags & ~kCasFlagKeepShape);
        marked = true;
      }
    };
    clear(product->u.links.first);
    for (CasOperandCell* cell = product->u.links.cells; cell != nullptr; cell = cell->next) clear(cell->operand);
    CasNode* threaded = CasThreadNary(product, kOpEqual);
    if (threaded != product && threaded->opcode == kOpEqual && !marked) return CasEvalEquation(threaded);
    return threaded;
  }

  // Undefined times anything, 0 included, stays Undefined, as in a sum: a
  // stored Undefined read back as the leaf made c*0 come out 0.
  if (CasHasOperandOpcode(product, kOpUndefined)) {
    CasFreeTree(product);
    return CasNewNode(kOpUndefined, 0);
  }

  if (CasHasRealOperand(product)) {
    if (CasNode* alone = DivideRealByUnitFractions(product)) return alone;
    CasApproximateConstOperands(product);
  }
  std::vector<CasNode*> factors = TakeOperands(product);
  {
    cas::ProductSortModeScope mode(kCasSortNumbersByMagnitude);
    cas::canon::SortInTermOrder(factors, kOpProduct);
  }
  std::size_t next = 1;
  CasNode* folded = factors[0];
  if (IsNumberLike(folded))
    while (next < factors.size() && IsNumberLike(factors[next])) folded = CasMulNumberFactors(folded, factors[next++]);
  std::vector<CasNode*> rest(factors.begin() + static_cast<std::ptrdiff_t>(next), factors.end());

  if (folded->opcode == kOpInfinity && !rest.empty()) {
    CasSetProductRestart(0);
    bool restart = false;
    for (CasNode*& factor : rest) {
      if ((factor->flags & kCasFlagConstant) == 0) continue;
      CasNode* value = CasApproximate(CasCopyTree(factor));
      if (value->opcode == kOpReal && !CasRealIsTiny6(value->u.real)) {
        folded = TurnInfinity(folded, value);
        CasFreeTree(factor);
        factor = nullptr;
        continue;
      }
      if (value->opcode == kOpComplex && CasIsPureImaginary(value) && SecondOf(value)->opcode == kOpReal &&
          !CasRealIsTiny6(SecondOf(value)->u.real)) {
        const bool up = CasNumberSign(SecondOf(value)) > 0;
        CasFreeTree(value);
        folded = TurnInfinity(folded, up ? CasNewImagUnit() : CasNewMinusImagUnit());
        CasFreeTree(factor);
        factor = nullptr;
        continue;
      }
      CasFreeTree(value);
      CasNode* signum = CasSignumOfDirection(CasCopyTree(factor));
      if (signum->opcode == kOpSignum || CasTreesEqual(signum, factor)) {
        CasFreeTree(signum);
      } else {
        CasFreeTree(factor);
        factor = signum;
        restart = true;
      }
    }
    std::erase(rest, nullptr);
    if (restart) {
      rest.insert(rest.begin(), folded);
      return CasSimplifyProduct(BuildNode(kOpProduct, rest));
    }
  }
  if (IsNumber(folded) && CasIsZero(folded)) {
    for (const CasNode* factor : rest)
      if (CasTreeHasOpcode(factor, kOpInfinity)) {
        folded = CasReplaceByError(folded, kCasErrUndefined);
        break;
      }
  }
  if (rest.empty() || (IsNumber(folded) && CasIsZero(folded)) || folded->opcode == kOpError) {
    FreeAll(rest);
    return folded;
  }

  if (IsIntegerOne(folded)) {
    CasFreeTree(folded);
  } else {
    rest.insert(rest.begin(), folded);
  }
  CasNode* reciprocal = nullptr;
  if (rest[0]->opcode == kOpFraction) rest[0] = CasSplitOffReciprocal(rest[0], &reciprocal);

  CasSetProductRestart(0);
  std::vector<CasNode*> merged = MergeLikeFactors(std::move(rest));
  if (CasGetProductRestart() != 0) {
    CasSetProductRestart(0);
    if (reciprocal != nullptr) merged.insert(merged.begin(), reciprocal);
    return CasSimplifyProduct(BuildNode(kOpProduct, merged));
  }
  // Pairs that cancelled leave the integer 1 in their place.
  if (merged.size() > 1) {
    std::vector<CasNode*> kept;
    kept.reserve(merged.size());
    for (CasNode* factor : merged) {
      if (IsIntegerOne(factor))
        CasFreeTree(factor);
      else
        kept.push_back(factor);
    }
    merged = std::move(kept);
  }
  if (merged.size() >= 2 && IsNumber(merged[1]) && IsNumberLike(merged[0])) {
    merged[0] = CasMulNumberFactors(merged[0], merged[1]);
    merged.erase(merged.begin() + 1);
  }

  if (merged.empty()) return reciprocal != nullptr ? reciprocal : CasNewOne();
  if (reciprocal != nullptr) {
    if (IsNumber(merged[0]))
      merged[0] = CasNumberMul(merged[0], reciprocal);
    else
      merged.insert(merged.begin(), reciprocal);
  }
  if (merged.size() > 1 && IsIntegerOne(merged[0])) {
    CasFreeTree(merged[0]);
    merged.erase(merged.begin());
  }
  if (merged.size() == 1) {
    if (!CasIsLeaf(merged[0])) CasUpdateConstFlag(merged[0]);
    return merged[0];
  }
  if (merged.size() == 2 && IsIntegerMinusOne(merged[0]) && merged[1]->opcode == kOpSum) {
    CasNode* sum = merged[1];
    CasFreeTree(merged[0]);
    return CasMultiplyExpand(CasNewMinusOne(), sum);
  }
  return BuildNode(kOpProduct, merged);
}

namespace {

// Two exact numbers with a complex one among them, folded as
// CasSimplifyProduct folds them, in its term order. Out of line, so that the
// common way through CasMakeProduct keeps its short entry.
[[gnu::noinline]] CasNode* MulExactComplexPairInTermOrder(CasNode* a, CasNode* b) {
  CasCheckBreak();
  cas::RecursionGuard guard;
  {
    cas::ProductSortModeScope mode(kCasSortNumbersByMagnitude);
    // The insertion sort of two terms moves b first only when it does not
    // follow a.
    if (CasCompareTerms(a, b) == 1 && CasCompareTerms(b, a) != 1) std::swap(a, b);
  }
  return CasMulNumberFactors(a, b);
}

}  // namespace

CasNode* CasMakeProduct(CasNode* a, CasNode* b) {
  // Two exact rationals are multiplied as CasSimplifyProduct multiplies them
  // without building the product node over them.
  if (cas::canon::IsExactRationalPair(a, b)) {
    CasCheckBreak();
    cas::RecursionGuard guard;
    return CasNumberMul(a, b);
  }
  // Two exact numbers with a complex one among them skip the node over them
  // and its checks, none of which can act on them.
  if (a != nullptr && b != nullptr && (a->opcode == kOpComplex || b->opcode == kOpComplex) &&
      cas::canon::IsExactComplexPair(a, b))
    return MulExactComplexPairInTermOrder(a, b);
  return CasSimplifyProduct(CasNewBinaryRaw(kOpProduct, a, b));
}

CasNode* CasMakeProductOfCopies(const CasNode* a, const CasNode* b) {
  if (cas::canon::IsExactRationalPair(a, b)) {
    CasCheckBreak();
    cas::RecursionGuard guard;
    // Word-sized parts are multiplied from the operands themselves; only the
    // result is built.
    if (CasNode* small = CasSmallFractionMulOfCopies(a, b)) return small;
    return CasNumberMul(CasCopyTree(a), CasCopyTree(b));
  }
  // Two exact numbers with a complex one among them: word-sized parts are
  // multiplied from the operands (read once), after the checks of the
  // product.
  CasSmallComplexFactors factors;
  if (a != nullptr && b != nullptr && (a->opcode == kOpComplex || b->opcode == kOpComplex) &&
      cas::canon::IsExactComplexPair(a, b) && CasSmallExactComplexProductApplies(a, b, &factors)) {
    CasCheckBreak();
    cas::RecursionGuard guard;
    return CasSmallExactComplexProductOfFactors(factors);
  }
  return CasMakeProduct(CasCopyTree(a), CasCopyTree(b));
}

CasNode* CasMakeQuotient(CasNode* a, CasNode* b) {
  // An exact divisor is inverted as the power simplifier inverts it, without
  // the power node or its checks.
  if (b != nullptr && (b->opcode == kOpInteger || b->opcode == kOpFraction || b->opcode == kOpComplex) &&
      cas::canon::IsPlainExactDivisor(b)) {
    CasCheckBreak();
    cas::RecursionGuard guard;
    // An exact number over a word-sized integer: its parts times the
    // reciprocal on machine words, after the checks of the product skipped.
    if (b->opcode == kOpInteger && CasSmallExactOverIntegerApplies(a, b)) {
      CasCheckBreak();
      cas::RecursionGuard product;
      CasNode* quotient = CasSmallExactOverInteger(a, b);
      CasFreeTree(b);
      return quotient;
    }
    return CasMakeProduct(a, CasNumberPower(b, CasNewMinusOne()));
  }
  return CasMakeProduct(a, CasMakePower(b, CasNewMinusOne()));
}

CasNode* CasMakeQuotientByCopyOf(CasNode* a, const CasNode* b) {
  // The word-sized way of CasMakeQuotient only reads its integer divisor, so
  // there it is read in place; every other divisor goes over as a copy.
  if (b != nullptr && b->opcode == kOpInteger && cas::canon::IsPlainExactDivisor(b) &&
      CasSmallExactOverIntegerApplies(a, b)) {
    CasCheckBreak();
    cas::RecursionGuard guard;
    CasCheckBreak();
    cas::RecursionGuard product;
    return CasSmallExactOverInteger(a, b);
  }
  return CasMakeQuotient(a, CasCopyTree(b));
}

CasNode* CasTidyProduct(CasNode* tree) {
  if (tree == nullptr || tree->opcode != kOpProduct) return tree;
  if (tree->count == 0 || tree->u.links.first == nullptr) {
    CasFreeOperandCells(tree->u.links.cells);
    CasFree(tree);
    return CasNewZero();
  }
  if (tree->u.links.cells == nullptr) return CasUnwrap(tree);
  return CasSimplifyProduct(tree);
}

CasNode* CasMakeSortedNode(CasNode* a, CasNode* b, std::uint8_t opcode) {
  CasNode* node = CasNewBinary(opcode, a, b);
  CasFlattenNested(node);
  return CasSortOperands(node, 1, CasCompareTerms);
}
