#pragma once
// sin^-1, cos^-1 and tan^-1 of an exact argument, approximated on the
// argument's exact value. Rounded to 13 digits first, a fraction or a
// function value moves the angle by up to a unit of its own 13th digit, and
// a degree angle's steps through 180/pi add more: cos^-1(1/11) in degrees
// showed 84.78409142957 for 84.784091429546.

#include "backup/algebra/kernel/nodes/cas_node.h"

// sin^-1 x (borrowed node) as tan^-1 of x/sqrt(1-x^2), and cos^-1 x as
// 2 tan^-1(sqrt((1-x)/(1+x))): the form the big-integer bounds read, in the
// mode's angle unit. Owned.
CasNode* CasArcSineAsArcTan(const CasNode* node);

// An evaluated constant tree (borrowed) holding sin^-1, cos^-1 or tan^-1
// of an argument that is exact but not a plain number (a fraction, a root,
// a logarithm), such as the degree form 180 cos^-1(x)/pi: its value with
// every one of its 13 digits sure, an owned real leaf. An evaluated tree's
// inverse functions give radians, whatever the mode. Null for any other
// tree, or where the bounds do not settle (the caller's steps then stand).
CasNode* CasInverseTrigByDigits(const CasNode* tree);
