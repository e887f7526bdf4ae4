#pragma once
// The evaluator's operand walk for a command that computes in decimal reals,
// where the usual walk would round a value twice. Typed numbers are folded
// before evaluation; these steps do the same once the values of names, the
// answer and elements are known:
// - a factor x^-1 whose base comes out as a real divides the product's
//   reals (one division), instead of entering it as a rounded reciprocal;
//   a base that is a list of reals, and a list or matrix of reals among
//   the product's factors, divide element by element the same way; a
//   complex number over a real divides each part once, and a number over
//   a complex number is the kernel's complex division;
// - in degree mode, sin, cos and tan of an angle held as pi/180 times the
//   angle (or scaled to radians with no real in it) have the angle worked
//   out in degrees first; a real, or each real of a list, goes to the
//   kernel's degree functions (exact turns, zeros and poles), not to a
//   function of a rounded product with pi; an inverse function scaled back
//   to degrees whose argument comes out as a real is formed in degrees;
// - a sum of rational multiples of pi and typed reals, and a whole
//   multiple of one, is taken with a wide pi and rounded once, and so are
//   sin, cos and tan of it in radians.
// Only decimal commands take these steps; exact results never see them.

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas {

// Evaluates the operands of *slot when one of the steps above applies and
// returns true; *slot may then have been replaced by its value (a real, an
// error node) or still need its dispatch, which the caller gives it either
// way. False, with nothing evaluated, when the usual walk is to be taken.
bool EvaluateDecimalOperands(CasNode** slot);

// A sum with a rational multiple of pi among its terms (pi/2*k - 0.1 once k
// is put in), a whole multiple of one, or sin, cos or tan of either,
// which a decimal command in radians takes through the wide sum above
// rather than a 13-digit pi: the sum in it, else null.
CasNode* RadianPiSumOf(CasNode* node);

// sin, cos or tan of a held degree angle that is a sum of multiples of pi
// and typed reals, or a multiple of pi alone, once a value is put in for
// its names (seq's index): the function of the wide sum in degrees, in
// place. False, with nothing changed, for any other angle.
bool SettleDegreePiSumTrig(CasNode** slot);

// sin, cos or tan (taken over) of a held degree angle whose angle has been
// evaluated again (a value put in for a name): the function settled in
// degrees as above; the caller dispatches what comes back.
CasNode* SettleHeldDegreeTrig(CasNode* trig);

}  // namespace cas
