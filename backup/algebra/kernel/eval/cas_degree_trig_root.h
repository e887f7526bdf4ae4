#pragma once
// A root of sin, cos or tan of an angle of exact numbers (typed decimals
// read as the fractions they show) in degrees, as a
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

// For a whole power (-16 to 16, not 0) of such a root (tree borrowed, not
// yet evaluated): principal powers compose, (u^(p/q))^n is e^(n p/q ln u),
// so the power is one exponent on the function, rounded once; worked as a
// power of the rounded root, ((cos(160.5))^(1/4))^2 kept a real part of
// noise beside its imaginary one. Where n p/q is whole, *whole receives
// the function to that power (or the function alone) for the usual fold,
// which takes u^1 as u, and null is returned; but a power other than 1 of
// the function of a typed decimal angle, which the fold would take from
// the rounded function, is returned from the bounds where they fix it. Null, *whole untouched, for
// any other tree or where the root itself is not settled so.
CasNode* CasDegreeTrigRootPowerValue(const CasNode* tree, CasNode** whole);

// Integers and fractions (and with decimals set, typed decimals: the
// fractions they show) under sums, products, powers and signs, as typed: a
// number whose exact value is rational, such as an angle the bounds read
// exactly.
bool CasIsExactArithmetic(const CasNode* node, bool decimals);
