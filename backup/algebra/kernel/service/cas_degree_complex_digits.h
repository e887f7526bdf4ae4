#pragma once
// The complex value of a decimal command's constant (sin, cos and tan of
// exact angles in it, in degrees or radians) whose parts
// cancel, and the Non-Real error of one that takes an even root or a ln of
// a negative value. The steps round each function to 13 digits first, so
// (1+cos(179.9843))+(1-sin(90.0000514))i kept the noise of its real part,
// (sin(90.000457)-1)^(1/2) took the root of a noisy difference (and 0 for
// a difference below the steps, in Real mode too, where the value has no
// real root), and ln(cos(0.000000222)-1) was -infinity.
//
// Here the constant is split into its real and imaginary parts as exact
// trees (a root of a negative value u turned by its exponent's half
// turns, ln u as ln(-u) + pi i), and each part is read by big-integer
// bounds on its exact angles, rounded once.
//
// Reads its argument only; a part's reading is guarded.

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas {

// For a constant (borrowed) whose angles are exact (typed decimals as the
// fractions they show; angles read in the angle unit), holding i, or a square
// root, fraction power or ln of a value proven negative: in Complex mode
// its value, a complex literal or a real leaf, each part rounded once. In
// Real mode an even root or a ln of a negative value raises Non-Real. Null
// where it holds none of these, where a form is not split here or a part
// is not settled (the usual road then stands).
CasNode* DegreeComplexSureValue(const CasNode* exact);

}  // namespace cas
