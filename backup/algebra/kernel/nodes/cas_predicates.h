#pragma once
// Predicates on one node or tree: number kinds, small values, relations and
// logic, held forms, infinities, and tests of the value's sign and realness.
// Each answers 1 or 0 and only reads. Consistency failures (a complex or
// infinity node of the wrong shape) raise 156; the value tests work on
// copies and answer 0 when the approximation fails (a break still raises).

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

// ---- number kinds ----
int CasIsRationalNumber(const CasNode* node);  // integer, fraction
int CasIsRealNumber(const CasNode* node);      // integer, fraction, real
int CasIsRealConstant(const CasNode* node);    // ... and pi, e
int CasIsNumber(const CasNode* node);          // integer, fraction, complex, real
// Integer, fraction, a complex number whose real part is no real leaf, pi, e.
int CasIsExactConstant(const CasNode* node);
// An exact constant, an integer power of one, or a sum or product of exactly
// two such.
int CasIsExactConstantExpr(const CasNode* node);

// ---- relations and logic ----
int CasIsInequalityOp(std::uint8_t opcode);  // 71 to 74
int CasIsRelation(const CasNode* node);      // 70, 174, 71 to 74
// -1 for < and <=, 1 for > and >=, 0 for any other node (null included).
int CasRelationDirection(const CasNode* node);
// An error node carrying 18 (no solution) or 241 (identity).
int CasIsNoSolutionOrIdentity(const CasNode* node);
int CasIsRelationOrTruth(const CasNode* node);
int CasIsLogicalOp(std::uint8_t opcode);        // 75 to 78
int CasIsBinaryLogicalOp(std::uint8_t opcode);  // 75, 76, 78
int CasIsRelationListOrLogic(const CasNode* node);

// ---- small values ----
// The integer leaf n / -n.
int CasIsSmallInt(const CasNode* node, std::uint8_t n);
int CasIsNegSmallInt(const CasNode* node, std::uint8_t n);
// The integer 0, 1, -1, or a real leaf equal to it.
int CasIsZero(const CasNode* node);
int CasIsOne(const CasNode* node);
int CasIsMinusOne(const CasNode* node);
// The fraction 1/2, -1/2.
int CasIsHalf(const CasNode* node);
int CasIsMinusHalf(const CasNode* node);
// A complex number with a zero real part and a non-zero imaginary part /
// imaginary part the integer 1.
int CasIsPureImaginary(const CasNode* node);
int CasIsImagUnit(const CasNode* node);
// -1 for null, 1 for a non-integer, else the order of the integer against
// n (a negative integer is below n).
int CasCompareIntegerWithByte(const CasNode* node, std::uint8_t n);

// ---- infinities and undefined parts ----
// An infinity node whose operand is a real number that is zero, positive,
// negative, non-zero.
int CasIsUnsignedInfinity(const CasNode* node);
int CasIsPlusInfinity(const CasNode* node);
int CasIsMinusInfinity(const CasNode* node);
int CasIsSignedInfinity(const CasNode* node);
int CasCellsHaveInfinity(const CasOperandCell* cells);
// An unsigned infinity, an error node or Undefined (85) anywhere.
int CasHasUndefinedPart(const CasNode* tree);

// ---- held forms ----
// Null, or diff, integral, lim, taylor, the sum and product signs, tanLine,
// with, the Inert forms, mod, Heavy, normal, fRound, sRound, a call form.
int CasIsHeldForm(const CasNode* node);
int CasIsOrHasHeldForm(const CasNode* tree);
int CasOperandHasHeldForm(const CasNode* node);

// ---- value tests ----
// Some part of the tree is not real (see the implementation for the rules).
int CasContainsNonReal(const CasNode* tree);
int CasIsNonRealNode(const CasNode* node);
// A numeric constant whose approximate value is a real leaf.
int CasApproximatesToReal(const CasNode* node);
// No name inside, not a complex literal, approximate value above zero.
int CasIsPositiveConstant(const CasNode* node);
int CasIsNegativeConstant(const CasNode* node);
// Not a complex literal, and the approximate value r has 0 <= r < 1 / r > 1.
int CasValueInUnitInterval(const CasNode* node);
int CasValueAboveOne(const CasNode* node);
int CasLooksPositive(const CasNode* node);
int CasNegationLooksPositive(const CasNode* node);
