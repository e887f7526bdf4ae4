#pragma once
// Decimal leaves made exact: a decimal real holds at most 15 significant
// digits times a power of ten, so its value is exactly a rational number
// with a power of ten for denominator. Used on every value fetched from the
// store and on bodies of user functions, so that a stored 0.5 computes as
// 1/2.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Every finite real leaf (opcode 2) of the tree becomes the integer or the
// fraction in lowest terms of the same value; pi and e stay, and so do
// reals that are not finite (infinities, undefined, TRUE, FALSE, error
// values) and finite reals whose exact form would pass the big-integer
// range (exponents beyond about 590), which keep their decimal value rather
// than fail. Takes over the tree and returns it.
CasNode* CasRealsToRationals(CasNode* tree);
