#pragma once
// Helpers the trigonometric and hyperbolic handlers share on the exact
// argument: rational multiples of pi reduced into one period, a whole or
// half period taken out of a sum, the closed forms of sin and tan at the
// standard angles and of arcsin and arctan at their values, and the odd and
// even symmetries. All in radians; degree mode is handled around the whole
// command, never here.
//
// A rational multiple of pi is a two-operand product (c, pi) whose
// coefficient c is an integer or a fraction; pi and the integer 0 count
// too.

#include "backup/algebra/kernel/nodes/cas_node.h"

// 1 when the slot holds 0, pi or a rational multiple of pi, reduced so
// that the coefficient lies strictly between -1 and 1 (or the multiple
// became 0 or pi); 0 otherwise.
int CasReducePiMultiple(CasNode** slot);
// CasReducePiMultiple of the argument of a one-operand node (156 for any
// other operand count).
int CasReduceTrigArgument(CasNode* node);
// The exact sine / tangent of a node whose argument is reduced; the node
// itself when no table entry fits. The node is taken over.
CasNode* CasSinExactValue(CasNode* node);
CasNode* CasTanExactValue(CasNode* node);

// Classes of a term of a sum, by its value modulo 2 pi.
inline constexpr int kCasPiTermNone = 0;
inline constexpr int kCasPiTermZero = 1;       // 0
inline constexpr int kCasPiTermPi = 2;         // pi
inline constexpr int kCasPiTermHalfPi = 4;     // pi/2
inline constexpr int kCasPiTermMinusHalfPi = 5;  // -pi/2
int CasClassifyPiTerm(int* rewritten, CasNode** slot);
// Takes the first term of a non-zero class out of the sum in the slot and
// answers its class; 0 when there is none (or no sum).
int CasExtractPiTerm(CasNode** slot);

// 1 when the arcsin node in the slot was replaced by its exact value.
int CasArcSinExactValue(CasNode** slot);
// The exact value of the arctan node, or the node (possibly rewritten as
// pi/2 - arctan(1/x) for x > 1). Taken over.
CasNode* CasArcTanExactValue(CasNode* node);
// r·(a + b·c^(1/2)) multiplied out when r, a, c are rational; the tree
// otherwise. Taken over.
CasNode* CasDistributeRationalOverRoot(CasNode* tree);

// f(-x) as -f(x) / f(x) for the one-operand node in the slot; 1 when
// applied (the slot then holds the result).
int CasApplyOddSymmetry(CasNode** slot);
int CasApplyEvenSymmetry(CasNode** slot);

// CasTreesEqual of the two; the second is freed.
int CasTreesEqualFreeSecond(const CasNode* a, CasNode* b);
