// Predicates on number kinds, small values and infinities.

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/kernel/nodes/cas_search.h"

namespace {

// Accepts null, which is why the kind predicates built on it answer 0 for null without a test of
// their own.
bool Is(const CasNode* node, std::uint8_t opcode) { return node != nullptr && node->opcode == opcode; }

// The second operand sits in the first cell, the first one in links.first. The node must be
// non-null and hold operand links, so CasIsExactConstantExpr rules out leaves before it calls
// this.
const CasNode* NumberSecondOf(const CasNode* node) {
  return node->u.links.cells != nullptr ? node->u.links.cells->operand : nullptr;
}

// The integer leaf equal to value (a small signed number).
bool IntegerIs(const CasNode* node, int value) {
  if (!Is(node, kOpInteger) || node->u.integer == nullptr) return false;
  const BigInt* x = node->u.integer;
  // Only a magnitude of one byte can match, so value has to lie in -255 to 255; a longer integer
  // is turned down before its bytes are read.
  if (BigIsSpecial(x) || BigLength(x) != 1) return false;
  const int magnitude = value < 0 ? -value : value;
  if (BigMagnitude(x)[0] != magnitude) return false;
  // For zero the sign flag is ignored. Otherwise the signs must agree: for value -1 the magnitude
  // must be 1 and the integer negative.
  return magnitude == 0 || BigIsNegative(x) == (value < 0);
}

bool RealIs(const CasNode* node, int value) {
  return Is(node, kOpReal) && CasRealEqual(node->u.real, CasRealFromShort(static_cast<std::int16_t>(value)));
}

bool IsZeroPart(const CasNode* node) { return IntegerIs(node, 0) || RealIs(node, 0); }

// The operand of an infinity node, checked; null for other nodes.
const CasNode* InfinityDirection(const CasNode* node) {
  if (!Is(node, kOpInfinity)) return nullptr;
  // The direction must be the single operand: a count of one, a first operand and no cells.
  // Another shape raises the internal error instead of answering 0.
  if (node->count != 1 || node->u.links.first == nullptr || node->u.links.cells != nullptr)
    CasRaiseError(kCasErrInternal);
  const CasNode* direction = node->u.links.first;
  // A direction that is no plain number, such as a name, gives null, so all four infinity
  // predicates answer 0 for it.
  return CasIsRealNumber(direction) ? direction : nullptr;
}

// Expects a non-null result of InfinityDirection, which leaves just integer, real and fraction;
// the default branch relies on that and reads the node as a fraction.
int DirectionSign(const CasNode* direction) {
  switch (direction->opcode) {
    case kOpInteger:
      // Zero is asked for first, because a sign test alone cannot tell 0 from a positive integer.
      return IntegerIs(direction, 0) ? 0 : BigIsNegative(direction->u.integer) ? -1 : 1;
    case kOpReal:
      return CasRealSign(direction->u.real);
    default:  // a fraction is never zero; its numerator carries the sign
      return BigIsNegative(direction->u.links.first->u.integer) ? -1 : 1;
  }
}

// Gives the real or the imaginary part, but only after checking that both are there; a malformed
// complex node raises the internal error.
const CasNode* CheckedComplexPart(const CasNode* node, bool imaginary) {
  if (node->count != 2 || node->u.links.first == nullptr || NumberSecondOf(node) == nullptr) CasRaiseError(kCasErrInternal);
  return imaginary ? NumberSecondOf(node) : node->u.links.first;
}

}  // namespace

int CasIsRationalNumber(const CasNode* node) { return Is(node, kOpInteger) || Is(node, kOpFraction); }
int CasIsRealNumber(const CasNode* node) { return CasIsRationalNumber(node) || Is(node, kOpReal); }
int CasIsRealConstant(const CasNode* node) { return CasIsRealNumber(node) || Is(node, kOpPi) || Is(node, kOpE); }
int CasIsNumber(const CasNode* node) { return CasIsRealNumber(node) || Is(node, kOpComplex); }

int CasIsExactConstant(const CasNode* node) {
  if (CasIsRationalNumber(node) || Is(node, kOpPi) || Is(node, kOpE)) return 1;
  // Only the real part is looked at. A real leaf as the imaginary part does not stop the node from
  // counting as exact.
  return Is(node, kOpComplex) && node->u.links.first != nullptr && node->u.links.first->opcode != kOpReal;
}

int CasIsExactConstantExpr(const CasNode* node) {
  if (node == nullptr) return 0;
  if (CasIsExactConstant(node)) return 1;
  // A leaf holds no operand links, so its second operand is taken as null before links is touched.
  const CasNode* second = CasIsLeaf(node) ? nullptr : NumberSecondOf(node);
  if (Is(node, kOpPower))
    return node->count == 2 && CasIsExactConstant(node->u.links.first) && Is(second, kOpInteger);
  if (Is(node, kOpSum) || Is(node, kOpProduct)) {
    // Both the count and the cell chain must say two operands; a third cell ends the test with 0.
    if (node->count != 2 || second == nullptr || node->u.links.cells->next != nullptr) return 0;
    // Goes one level deep and does not recurse: 2*3^2 passes, while 2*3^(1/2) fails on its
    // fraction exponent and a sum inside a product fails too.
    auto simple = [](const CasNode* x) {
      return CasIsExactConstant(x) ||
             (Is(x, kOpPower) && x->count == 2 && CasIsExactConstant(x->u.links.first) && Is(NumberSecondOf(x), kOpInteger));
    };
    return simple(node->u.links.first) && simple(second);
  }
  return 0;
}

int CasIsSmallInt(const CasNode* node, std::uint8_t n) { return IntegerIs(node, n); }
// The byte is widened to int before it is negated, so n = 255 gives -255. For n = 0 this is the
// same test as CasIsSmallInt.
int CasIsNegSmallInt(const CasNode* node, std::uint8_t n) { return IntegerIs(node, -int{n}); }
int CasIsZero(const CasNode* node) { return IntegerIs(node, 0) || RealIs(node, 0); }
int CasIsOne(const CasNode* node) { return IntegerIs(node, 1) || RealIs(node, 1); }
int CasIsMinusOne(const CasNode* node) { return IntegerIs(node, -1) || RealIs(node, -1); }

int CasIsHalf(const CasNode* node) {
  // Compares the stored parts without reducing them: 1/2 matches, 2/4 does not.
  return Is(node, kOpFraction) && IntegerIs(node->u.links.first, 1) && IntegerIs(NumberSecondOf(node), 2);
}

int CasIsMinusHalf(const CasNode* node) {
  // The minus sign has to be on the numerator, as the denominator must equal 2.
  return Is(node, kOpFraction) && IntegerIs(node->u.links.first, -1) && IntegerIs(NumberSecondOf(node), 2);
}

int CasIsPureImaginary(const CasNode* node) {
  if (!Is(node, kOpComplex)) return 0;
  return IsZeroPart(CheckedComplexPart(node, false)) && !IsZeroPart(CheckedComplexPart(node, true));
}

int CasIsImagUnit(const CasNode* node) {
  // The imaginary part must be the integer leaf 1; a real leaf equal to 1 is not accepted here,
  // though CasIsOne would take it.
  return CasIsPureImaginary(node) && IntegerIs(CheckedComplexPart(node, true), 1);
}

// A result of 1 does not prove a large integer, since any non-null node that is no integer gives 1
// as well. Callers that need the difference must test the opcode first.
int CasCompareIntegerWithByte(const CasNode* node, std::uint8_t n) {
  if (node == nullptr) return -1;
  if (!Is(node, kOpInteger) || node->u.integer == nullptr) return 1;
  // A negative integer is below every byte: the numeric order.
  const int order = BigCompareByte(node->u.integer, n);
  // BigCompareByte reports 1 for above and 2 for below, which is mapped to 1 and -1: the integer 3
  // against n = 5 gives 2 and so -1.
  return order == 1 ? 1 : order == 2 ? -1 : 0;
}

int CasIsUnsignedInfinity(const CasNode* node) {
  const CasNode* direction = InfinityDirection(node);
  return direction != nullptr && DirectionSign(direction) == 0;
}

int CasIsPlusInfinity(const CasNode* node) {
  const CasNode* direction = InfinityDirection(node);
  return direction != nullptr && DirectionSign(direction) > 0;
}

int CasIsMinusInfinity(const CasNode* node) {
  const CasNode* direction = InfinityDirection(node);
  return direction != nullptr && DirectionSign(direction) < 0;
}

int CasIsSignedInfinity(const CasNode* node) {
  const CasNode* direction = InfinityDirection(node);
  return direction != nullptr && DirectionSign(direction) != 0;
}

int CasCellsHaveInfinity(const CasOperandCell* cells) {
  // Searches each operand's whole tree, so an infinity deep inside an operand counts too.
  for (; cells != nullptr; cells = cells->next)
    if (CasTreeHasOpcode(cells->operand, kOpInfinity)) return 1;
  return 0;
}

int CasHasUndefinedPart(const CasNode* tree) {
  if (tree == nullptr) return 0;
  // Comes before the leaf test so that leaves of these kinds are found. A signed infinity does not
  // match, and the search goes on into its direction.
  if (tree->opcode == kOpError || tree->opcode == kOpUndefined || CasIsUnsignedInfinity(tree)) return 1;
  if (CasIsLeaf(tree)) return 0;
  cas::RecursionGuard guard;
  if (CasHasUndefinedPart(tree->u.links.first)) return 1;
  for (const CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    if (CasHasUndefinedPart(cell->operand)) return 1;
  return 0;
}
