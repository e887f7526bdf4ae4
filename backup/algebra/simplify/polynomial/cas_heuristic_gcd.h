#pragma once
// The gcd of two polynomials in several names by evaluation: each name but
// the main one is set to an integer larger than twice the coefficients, the
// gcd of the images is taken (down to one name, where the integer gcd of
// one variable settles it), and the gcd is read back from the image's
// coefficients as digits in that integer. A candidate counts only once it
// divides both polynomials. Its cost follows the size of the gcd, not that
// of a remainder sequence, whose coefficients in the other names swell past
// the pool for small polynomials of degree four or five.

#include "backup/algebra/kernel/nodes/cas_node.h"

// a, b: expanded polynomials with integer coefficients (borrowed), both of
// positive degree in x (borrowed) and primitive in it (no factor free of x
// divides a: the check of a candidate compares its degree in x with the
// images' and so sees no missing factor free of x). Their gcd, its integer content included
// and its leading coefficient in x positive, as an expanded tree; null
// when no candidate divided both after a few tries or when the images'
// integers would grow too long (the caller then takes another way).
CasNode* CasHeuristicGcd(const CasNode* a, const CasNode* b, const CasNode* x);
