#pragma once
// The two passes that let the evaluator, which computes trigonometric
// functions in radians, serve degree mode: before evaluation the arguments
// of sin, cos and tan are scaled to radians and the inverse functions'
// results to degrees; after evaluation the remaining forms are scaled
// back, so sin(x) shows as sin(x) again.
//
// Every operation takes over its tree and returns the result; errors raise
// through the error frames.

#include "backup/algebra/kernel/nodes/cas_node.h"

// pi/180 times the tree: multiplied out, or in Assistant mode the plain
// product node (pi/180, tree).
CasNode* CasScaleToRadians(CasNode* tree);
// 180/pi times the tree, multiplied out; a leading factor 1 is dropped.
CasNode* CasScaleToDegrees(CasNode* tree);
// Before evaluation: sin, cos and tan take their angle scaled to radians
// (in a decimal command the held product below), the inverse functions
// their result scaled to degrees.
CasNode* CasApplyDegreeMode(CasNode* tree);
// The product node (pi/180, angle), not multiplied out, so that a decimal
// evaluation can work the angle out in degrees and settle it exactly.
CasNode* CasHoldDegreeAngle(CasNode* angle);
// The angle of such a held product, else null.
const CasNode* CasHeldDegreeAngle(const CasNode* angle);
// In a decimal command in degree mode, sin, cos and tan whose angle holds
// a name and is the degree pass's exact radian form (pi in it, no real)
// get it held again in degrees, so that a value put in for the name later
// (a derivative's point, a with) is settled in degrees: scaled, 90. meets
// a 13-digit pi and cos 90 comes out -1.8E-15. Other trees, and other
// modes, are left as they are.
CasNode* CasHoldRadianAngles(CasNode* tree);
// 1 when sin, cos or tan in the tree holds a degree angle (held, or the
// pass's unexpanded product) with pi in it that the scale to radians
// cancels: in degree mode no pi-free radian angle can be told from one in
// degrees.
int CasHoldsCancelledDegreeAngle(const CasNode* tree);
// 1 when a node other than the pass's sin, cos and tan in the tree takes or
// gives an angle in the mode's unit: arg, a polar form or conversion, the
// angle between vectors. The unit marks are not counted: see
// CasReadUnitMarksInDegrees.
int CasReadsAngleUnit(const CasNode* tree);
// CasHoldsCancelledDegreeAngle in a tree that CasReadsAngleUnit does not
// flag: only then can the tree be worked out in radian mode with its held
// angles released.
int CasHoldsOnlyCancelledDegreeAngles(const CasNode* tree);
// 1 when such an angle's pi cancels in part only, leaving a pi-free part
// beside a multiple of pi (360+7/pi is 7/180+2pi radians).
int CasHoldsPartlyCancelledDegreeAngle(const CasNode* tree);
// 1 when a decision on the tree, in a decimal command in degree mode, is
// taken in radian mode with its held angles released: a constant holding an
// angle whose pi cancels wholly, and nothing else read in degrees. Settled
// one by one in degrees, its 13-digit values differed in the last digit,
// and sin(1/pi)^2+cos(1/pi)^2<>1 came out true. An angle with whole turns beside it (360+7/pi) keeps
// the degree road, which takes the turns off exactly.
int CasDecidedInRadians(const CasNode* tree);
// The unit marks as degree mode reads them, for a tree to be worked out in
// radian mode: aʳ becomes 180/pi*a degrees and d° plain d, so that neither
// is read in radians once the held angles are released.
CasNode* CasReadUnitMarksInDegrees(CasNode* tree);
// CasReadsAngleUnit less arg and the angle between vectors: 1 when the tree
// holds a polar form or conversion, whose angles no scale of the result
// brings back to degrees in radian mode.
int CasReadsPolarAngleUnit(const CasNode* tree);
// CasReadUnitMarksInDegrees, and arg and the angle between vectors scaled
// by 180/pi: what radian mode gives them is in radians.
CasNode* CasReadAnglesInDegrees(CasNode* tree);
// The held degree angles of sin, cos and tan scaled to radians as the pass
// scales them outside a decimal command: the tree to be worked out in
// radian mode.
CasNode* CasReleaseHeldDegreeAngles(CasNode* tree);
// 1 when sin, cos or tan in the tree has a constant angle with no pi in it
// that is not held: in the pass's form, a radian angle whose pi cancelled.
int CasHoldsPiFreeRadianAngle(const CasNode* tree);
// 1 in degree mode when the tree holds such an angle and no name: a
// constant whose sign, floor or relation is then taken in radian mode,
// where the angle is not read as degrees (sin(180/pi) is sin(1)).
int CasReadsPiFreeAnglesInRadians(const CasNode* tree);
CasNode* CasUndoDegreeMode(CasNode* tree);
// 1 when the inverse sine, cosine or tangent (opcode) of an exact constant is a
// rational multiple of pi (tan^-1(1), cos^-1(-sqrt(3)/2)): in degrees an
// exact number, which a decimal command keeps exact until the end.
int CasIsRationalTurnInverse(std::uint8_t opcode, const CasNode* argument);
// 1 when an inner node has an operand that is an inverse sine, cosine or
// tangent.
int CasHasInverseTrigOperand(const CasNode* node);
