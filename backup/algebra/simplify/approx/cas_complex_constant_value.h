#pragma once
// The decimal value of a complex constant, each part rounded once from
// guaranteed bounds. A root of a negative constant, (-pi)^(1/3), was worked
// out as e^(ln(-pi)/3) in 13-digit steps (the angle pi/3 from the 13-digit
// pi, then cos and sin of it, then the product), and both parts came out
// up to five units off; (-sin(999pi/1000))^(1/2) took its sine on a
// 13-digit angle and was off from the tenth digit.
//
// Read here: real constants (as CasValueBounds bounds them), i, complex
// literals and forms of such parts, sums, products, whole powers from -16
// to 16, and a fraction power p/q of a negative real constant, which is the
// principal root |b|^(p/q) (cos(p pi/q) + i sin(p pi/q)). A part that is 0
// by the form (the real part of a square root of a negative constant) is 0
// exactly. The tree is only read; it is never changed, and the exact form
// keeps its identities for later steps ((-pi)^(1/3))^3 is still -pi): only
// the value shown is rounded.

#include "backup/algebra/kernel/nodes/cas_node.h"

// In Complex mode, for a tree (borrowed) with no name and no decimal real
// that holds i or a fraction power of a negative constant: a complex
// literal (or a real leaf, the imaginary part being 0 exactly) with each
// part rounded once to 13 digits. Null where a node is not read or the
// bounds do not fix a part's 13 digits; the usual approximation then
// stands.
CasNode* CasComplexConstantValue(const CasNode* tree);
