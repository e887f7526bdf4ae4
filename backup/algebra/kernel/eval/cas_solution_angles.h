#pragma once
// A solve in a decimal command in degree mode whose only angles are
// constants with a pi the scale to radians cancels (x = sin(360/pi)):
// worked out in degree mode, its pi-free radian angle sin 2 was read as
// degrees a second time and the answer came out as sin 2°. Such a solve is
// worked out in radian mode with its held angles released, as a decision
// on such constants is.

#include "backup/algebra/kernel/nodes/cas_node.h"

// 1 when the (unevaluated) solve is one to work out in radian mode: degree
// mode, a cancelled-pi angle, nothing else read in the angle unit, no
// trigonometric function of the unknowns and no inverse one.
int CasSolveInRadians(const CasNode* solve);

// The solve's tree ready for radian mode (its held angles released).
CasNode* CasSolveTreeForRadians(CasNode* solve);
