/*
 * Builds expression nodes for the constants the kernel needs: small integers, fractions, pi, e,
 * the imaginary unit and the infinities. Compound constants are assembled from the simpler
 * builders, so they stay symbolic trees instead of being evaluated to a decimal. Flags marking a
 * node as final or constant are added to the finished node.
 */
#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_pack.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

namespace {

CasNode* FinalConstant(CasNode* node) {
  node->flags |= kCasFlagFinal | kCasFlagConstant;
  return node;
}

// The numeric value becomes a real leaf under the opcode, so the node keeps both its symbol and
// its digits.
CasNode* RealConstantNode(std::uint8_t opcode, void (*make)(BcdReal&)) {
  BcdReal value{};
  make(value);
  return FinalConstant(CasNewUnaryConst(opcode, CasNewRealLeaf(value)));
}

// pi as the double kernel holds it, to the 15 digits a decimal real keeps
// (3.14159265358979): with the 14-digit constant of the decimal library,
// pi/4 rounded up to 0.7853981633975 where the double gives ...974.
void MakeDoublePi(BcdReal& x) { BcdFromDigits("314159265358979", 1, false, x); }

// The sign travels as an integer operand: 0 for unsigned, 1 for plus and -1 for minus infinity.
CasNode* Infinity(std::int16_t direction) {
  return FinalConstant(CasNewUnaryConst(kOpInfinity, CasNewIntegerFromShort(direction)));
}

}  // namespace

CasNode* CasNewZero() { return CasNewIntegerFromShort(0); }
CasNode* CasNewOne() { return CasNewIntegerFromShort(1); }
CasNode* CasNewMinusOne() { return CasNewIntegerFromShort(-1); }
CasNode* CasNewTwo() { return CasNewIntegerFromShort(2); }
CasNode* CasNewThree() { return CasNewIntegerFromShort(3); }
CasNode* CasNewFive() { return CasNewIntegerFromShort(5); }
CasNode* CasNewMinusTwo() { return CasNewIntegerFromShort(-2); }
CasNode* CasNewTen() { return CasNewIntegerFromShort(10); }
CasNode* CasNewOneEighty() { return CasNewIntegerFromShort(180); }

// Moves the sign to the numerator, so 1/-2 becomes -1/2. Common factors are not divided out here:
// 2/4 is passed on as 2 and 4.
CasNode* CasNewFraction(std::int16_t numerator, std::int16_t denominator) {
  // In 32 bits, so that -32768 keeps its magnitude when the sign moves.
  std::int32_t n = numerator, d = denominator;
  if (d < 0) {
    n = -n;
    d = -d;
  }
  // Has to come before the test for a zero denominator, or 0/0 would turn into infinity instead of
  // the undefined error.
  if (n == 0) return d != 0 ? CasNewZero() : CasNewErrorNode(kCasErrUndefined);
  if (d == 0) return CasNewUnsignedInfinity();
  // Takes the 32-bit constructor because -32768/-1 gives 32768, which does not fit in 16 bits.
  if (d == 1) return CasNewIntegerFromInt(n);
  CasNode* fraction = CasNewBinary(kOpFraction, CasNewIntegerFromInt(n), CasNewIntegerFromInt(d));
  fraction->flags |= kCasFlagFinal;
  return fraction;
}

CasNode* CasNewHalf() { return CasNewFraction(1, 2); }
CasNode* CasNewMinusHalf() { return CasNewFraction(-1, 2); }

CasNode* CasNewImagUnit() { return CasNewBinaryConst(kOpComplex, CasNewZero(), CasNewOne()); }
CasNode* CasNewMinusImagUnit() { return CasNewBinaryConst(kOpComplex, CasNewZero(), CasNewMinusOne()); }

CasNode* CasNewPi() { return RealConstantNode(kOpPi, MakeDoublePi); }
CasNode* CasNewE() { return RealConstantNode(kOpE, BcdMakeE); }

CasNode* CasNewHalfPi() { return CasNewBinaryConst(kOpProduct, CasNewHalf(), CasNewPi()); }
CasNode* CasNewTwoPi() { return CasNewBinaryConst(kOpProduct, CasNewTwo(), CasNewPi()); }
CasNode* CasNewImagPi() { return CasNewBinaryConst(kOpProduct, CasNewImagUnit(), CasNewPi()); }

CasNode* CasNewUnsignedInfinity() { return Infinity(0); }
CasNode* CasNewPlusInfinity() { return Infinity(1); }
CasNode* CasNewMinusInfinity() { return Infinity(-1); }
