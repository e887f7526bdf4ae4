// Predicates on the value of a tree: realness, sign of constants, position
// against 0 and 1. Values are approximated on copies under a guard, so a
// failing approximation answers 0; a break still raises.

#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_small_integer.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_value_bounds.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/sets/cas_error_search.h"
#include "backup/algebra/simplify/cas_simplify.h"

namespace {

const CasNode* ValueSecondOf(const CasNode* node) {
  return node->u.links.cells != nullptr ? node->u.links.cells->operand : nullptr;
}

// A qualified name counts like a plain one, at any depth.
bool ValueHoldsName(const CasNode* tree) { return CasTreeHasOpcodePair(tree, kOpName, kOpQualifiedName) != 0; }

// The number of factors 2 in a whole number (past any count for 0).
int FactorsOfTwo(const CasNode* integer) {
  // Bytes are read from the least significant end; the first non-zero byte decides. 12 is the
  // single byte 0x0C and gives 2; 256 is the bytes 0 and 1 and gives 8 + 0 = 8.
  const std::uint8_t* bytes = BigMagnitude(integer->u.integer);
  const int length = BigLength(integer->u.integer);
  for (int i = 0; i < length; ++i)
    if (bytes[i] != 0) return 8 * i + __builtin_ctz(bytes[i]);
  return 8 * length + 1;
}

// Whether the fraction's denominator stays even once the fraction is
// reduced: the Assistant keeps 4/2 and 2/6 as typed, and (-2)^(4/2) is real.
bool FractionDenominatorEven(const CasNode* fraction) {
  const CasNode* numerator = fraction->u.links.first;
  const CasNode* denominator = ValueSecondOf(fraction);
  if (denominator == nullptr || denominator->opcode != kOpInteger) return false;
  // Without an integer numerator there is nothing to reduce by, so the lowest bit of the
  // denominator decides alone.
  if (numerator == nullptr || numerator->opcode != kOpInteger) return (BigMagnitude(denominator->u.integer)[0] & 1) == 0;
  // Reducing cancels the factors of 2 both sides share, so the denominator stays even only if it
  // has more of them. 1/2 has 1 against 0 and is even; 4/2 has 1 against 2 and 2/6 has 1 against
  // 1, so both are odd.
  return FactorsOfTwo(denominator) > FactorsOfTwo(numerator);
}

// An exponent written as sums, products and negations of whole numbers
// (the Assistant keeps 6+3 as typed once 3 is put in for j): its value as
// n/d, d positive; false for any other, or past reach.
bool WrittenRational(const CasNode* node, std::int64_t* n, std::int64_t* d, int depth = 0) {
  // The depth limit bounds the recursion; an exponent nested deeper than 20 levels is reported as
  // not written this way.
  if (node == nullptr || depth > 20) return false;
  if (node->opcode == kOpInteger) {
    *d = 1;
    return CasSmallIntegerValue(node, n);
  }
  const bool sum = node->opcode == kOpSum;
  if (node->opcode == kOpNegate && node->count == 1) {
    if (!WrittenRational(node->u.links.first, n, d, depth + 1)) return false;
    *n = -*n;
    return true;
  }
  if (!sum && node->opcode != kOpProduct) return false;
  *n = sum ? 0 : 1;
  *d = 1;
  // Folds the operands into n/d from the neutral value, 0/1 for a sum and 1/1 for a product. For
  // 6+3, n runs 0, 6, 9 while d stays 1.
  for (const CasNode* operand : cas::OperandsOf(node)) {
    std::int64_t a = 0;
    std::int64_t b = 1;
    if (!WrittenRational(operand, &a, &b, depth + 1)) return false;
    std::int64_t left = 0;
    std::int64_t right = 0;
    // A sum uses n/d + a/b = (n*b + a*d)/(d*b), a product multiplies both parts. Any overflow of
    // 64 bits gives false, and n and d may then hold partial results, so callers must read them
    // only after true.
    if (sum ? (__builtin_mul_overflow(*n, b, &left) || __builtin_mul_overflow(a, *d, &right) ||
               __builtin_add_overflow(left, right, n) || __builtin_mul_overflow(*d, b, d))
            : (__builtin_mul_overflow(*n, a, n) || __builtin_mul_overflow(*d, b, d)))
      return false;
    if (*n % *d == 0) {
      *n /= *d;
      *d = 1;
    }
  }
  return true;
}

// The approximate value of work(copy of node) as a finite real; false when
// it is none or the approximation fails.
template <class Prepare>
bool ApproxReal(const CasNode* node, BcdReal* value, Prepare prepare) {
  bool found = false;
  // The work runs on a copy inside the guard, so an error raised by prepare or by the
  // approximation comes back as a code and the caller's tree stays as it was.
  const CasErrorCode code = cas::RunGuarded([&] {
    CasNode* result = CasApproximate(prepare(CasCopyTree(node)));
    if (result != nullptr && result->opcode == kOpReal) {
      BcdReal copy = result->u.real;
      // An infinite or otherwise non-finite real is not accepted; value is written only for a
      // finite one.
      if (BcdKindOf(copy) == BcdKind::Finite) {
        *value = copy;
        found = true;
      }
    }
    CasFreeTree(result);
  });
  // A break is the user's interruption and must not be read as "no value", so it is raised again
  // outside the guard; other errors end as false.
  if (code == kCasErrBreak) CasRaiseError(code);
  return code == kCasOk && found;
}

bool ApproxReal(const CasNode* node, BcdReal* value) {
  return ApproxReal(node, value, [](CasNode* x) { return x; });
}

bool IsPositive(const BcdReal& value) {
  BcdReal copy = value;
  return BcdSign(copy) == BcdGreater;
}

int CompareReal(const BcdReal& a, const BcdReal& b) {
  BcdReal copy = a;
  const BcdRelation relation = BcdCompare(copy, b);
  // Any relation other than less or greater comes out as 0, the same as equality.
  return relation == BcdLess ? -1 : relation == BcdGreater ? 1 : 0;
}

// With negated set, the question is whether minus the node is positive, that is, whether the node
// lies below 0.
bool IsPositiveConstant(const CasNode* node, bool negated) {
  if (node == nullptr || ValueHoldsName(node) || node->opcode == kOpComplex) return false;
  // A sign read off the 13-digit approximation is noise for values within
  // about 1E-12 of 0 (and for 0 in disguise): guaranteed bounds decide, and
  // a real constant without bounds has no certain sign.
  CasBounds bounds{};
  // The whole interval must lie on one side of 0. Bounds of -0.1 and 0.2 answer false for both
  // signs, so a node can be neither a positive nor a negative constant.
  if (CasValueBounds(node, &bounds)) return negated ? bounds.high < 0 : bounds.low > 0;
  if (CasIsRealNumber(node) == 0 && CasApproximatesToReal(node) != 0) return false;
  BcdReal value{};
  // The negated case multiplies the copy by -1 before approximating, so one test for above zero
  // serves both signs.
  const bool found = negated ? ApproxReal(node, &value, [](CasNode* x) { return CasMultiplyExpand(CasNewMinusOne(), x); })
                             : ApproxReal(node, &value);
  return found && IsPositive(value);
}

}  // namespace

// Judges the node by its own operation and direct operands only; the search through the tree is
// left to CasContainsNonReal.
int CasIsNonRealNode(const CasNode* node) {
  if (node == nullptr || CasIsLeaf(node)) return 0;
  switch (node->opcode) {
    case kOpSymbolicComplex:
      return 1;
    case kOpPower: {
      const CasNode* base = node->u.links.first;
      const CasNode* exponent = ValueSecondOf(node);
      if (base == nullptr || exponent == nullptr || !CasIsRealNumber(base) || exponent->opcode != kOpFraction) return 0;
      if (!CasNumberIsNegative(base)) return 0;
      // In mode 1 a negative base with an odd reduced denominator counts as real: (-8)^(1/3)
      // answers 0 and (-8)^(1/2) answers 1. In other modes both answer 1.
      if (CasGetComplexMode() == 1 && !FractionDenominatorEven(exponent)) return 0;
      return 1;
    }
    case kOpLn:
    case kOpLog: {
      if (node->u.links.first != nullptr && CasCompareWithZero(node->u.links.first) == kCasSignNegative) return 1;
      // The cells are tested like the first operand, so a negative value in either place makes the
      // logarithm non-real.
      for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
        if (CasCompareWithZero(cell->operand) == kCasSignNegative) return 1;
      return 0;
    }
    case kOpAsin:
    case kOpAcos:
    case kOpAtanh:
      // Flagged only when the absolute value is above one: asin(2) answers 1, asin(1) answers 0.
      return node->u.links.first != nullptr && CasCompareAbsWithOne(node->u.links.first) == kCasSignPositive;
    case kOpAcosh:
      return node->u.links.first != nullptr && CasCompareWithOne(node->u.links.first) == kCasSignNegative;
    default:
      return 0;
  }
}

int CasContainsNonReal(const CasNode* tree) {
  if (tree == nullptr) return 0;
  // An error node is judged by its code alone; its operands are not searched.
  if (tree->opcode == kOpError) return CasErrorNodeHasCode(tree, kCasErrNonReal);
  if (tree->opcode == kOpComplex || tree->opcode == kOpSymbolicComplex) return 1;
  if (CasIsLeaf(tree) || tree->u.links.first == nullptr) return 0;
  cas::RecursionGuard guard;
  // With a base known to be negative the exponent decides, so this comes before the general
  // search. An exponent that settles nothing falls through to it.
  if (tree->opcode == kOpPower && ValueSecondOf(tree) != nullptr &&
      CasCompareWithZero(tree->u.links.first) == kCasSignNegative) {
    const CasNode* exponent = ValueSecondOf(tree);
    if (exponent->opcode == kOpInteger) return 0;
    // The condition reads as (complex allowed or even denominator) ? 1 : 0. Where complex results
    // are allowed, any fraction exponent makes the power non-real.
    if (exponent->opcode == kOpFraction) return CasComplexAllowed() || FractionDenominatorEven(exponent) ? 1 : 0;
    std::int64_t n = 0;
    std::int64_t d = 1;
    // Catches whole exponents that are not yet added up: (-2)^(6+3) gives n = 9, d = 1 and is
    // real.
    if (WrittenRational(exponent, &n, &d) && d == 1) return 0;
    // An exponent without names that is not known to be whole, such as pi, makes the power
    // non-real. One with a name is undecided, so the operands are searched instead.
    if (!ValueHoldsName(exponent)) return 1;
  }
  if (CasContainsNonReal(tree->u.links.first)) return 1;
  for (const CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    if (CasContainsNonReal(cell->operand)) return 1;
  return CasIsNonRealNode(tree);
}

int CasApproximatesToReal(const CasNode* node) {
  // The constant flag is checked first, which spares unflagged trees the approximation.
  if (node == nullptr || (node->flags & kCasFlagConstant) == 0) return 0;
  BcdReal value{};
  return ApproxReal(node, &value) ? 1 : 0;
}

int CasIsPositiveConstant(const CasNode* node) { return IsPositiveConstant(node, false) ? 1 : 0; }
int CasIsNegativeConstant(const CasNode* node) { return IsPositiveConstant(node, true) ? 1 : 0; }

int CasValueInUnitInterval(const CasNode* node) {
  if (node == nullptr || node->opcode == kOpComplex) return 0;
  BcdReal value{};
  if (!ApproxReal(node, &value)) return 0;
  // The interval is half open: 0 answers 1, while 1 answers 0.
  return CompareReal(value, CasRealZero()) >= 0 && CompareReal(value, CasRealOne()) < 0 ? 1 : 0;
}

int CasValueAboveOne(const CasNode* node) {
  if (node == nullptr || node->opcode == kOpComplex) return 0;
  BcdReal value{};
  return ApproxReal(node, &value) && CompareReal(value, CasRealOne()) > 0 ? 1 : 0;
}

// A guess from the form of the tree, not a proof: names may occur inside. A proven positive
// constant is settled first, and the switch handles only what is left.
int CasLooksPositive(const CasNode* node) {
  if (node == nullptr) return 0;
  if (CasIsPositiveConstant(node)) return 1;
  cas::RecursionGuard guard;
  switch (node->opcode) {
    case kOpComplex:
      // A complex number is judged by its real part alone, so 3-2i looks positive.
      return CasLooksPositive(node->u.links.first);
    case kOpPower: {
      const CasNode* base = node->u.links.first;
      const CasNode* exponent = ValueSecondOf(node);
      if (base == nullptr || exponent == nullptr || !CasIsPositiveConstant(exponent)) return 0;
      if (CasIsPositiveConstant(base)) return 1;
      // A square root counts as positive unless its base is a proven negative constant, so the
      // root of a plain name passes.
      if (CasIsHalf(exponent)) return CasIsNegativeConstant(base) ? 0 : 1;
      if (!CasIsRealNumber(exponent)) return 0;
      CasNode* half = CasNewHalf();
      // CasNumberCompare gives 2 when the exponent is below 1/2. With a name as base, x^(1/3)
      // answers 1 and x^2 answers 0.
      const bool below = CasNumberCompare(exponent, half) == 2;
      CasFreeTree(half);
      return below ? 1 : 0;
    }
    case kOpProduct: {
      const CasNode* first = node->u.links.first;
      if (first == nullptr) return 0;
      // Only the first factor may merely look positive; each later one must be a positive
      // constant. So x^(1/2)*2 passes in that order, and 2*x^(1/2) does not.
      if (!CasIsPositiveConstant(first) && !CasLooksPositive(first)) return 0;
      for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
        if (!CasIsPositiveConstant(cell->operand)) return 0;
      return 1;
    }
    default:
      return 0;
  }
}

int CasNegationLooksPositive(const CasNode* node) {
  if (node == nullptr) return 0;
  int result = 0;
  // The multiplication can raise an error, so it runs guarded on a copy. A failure answers 0, and
  // a break is passed on as in ApproxReal.
  const CasErrorCode code = cas::RunGuarded([&] {
    CasNode* negated = CasMultiplyExpand(CasNewMinusOne(), CasCopyTree(node));
    result = CasLooksPositive(negated);
    CasFreeTree(negated);
  });
  if (code == kCasErrBreak) CasRaiseError(code);
  return code == kCasOk ? result : 0;
}
