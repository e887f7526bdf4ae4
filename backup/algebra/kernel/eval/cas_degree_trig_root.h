#pragma once
// A root of sin, cos or tan of an angle of exact numbers in degrees, as a
// decimal command in degree mode types it: the function bounded on the
// exact angle (its whole quarter turns taken off), then the root of those
// bounds rounded once. Folded to 13 digits first, the function's value was
// rounded again by the root: sqrt(sin(-100)) and (cos(200))^(1/3) were a
// unit off in the 13th digit, (cos(200))^(1/3) five.

#include "backup/algebra/kernel/nodes/cas_node.h"

// For a square root or a power with an exact fraction exponent (tree
// borrowed, not yet evaluated) of such a function: its value, a real, or in
// Complex mode the principal value of a negative one, each part rounded
// once; in Real mode an odd root of a negative one is the real root. Null
// for any other tree, where the bounds fix no 13 digits, at a pole, or
// where Real mode has no real root (the usual road then gives its error).
CasNode* CasDegreeTrigRootValue(const CasNode* tree);
