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
// to 16, a fraction power p/q of a negative real constant, which is the
// principal root |b|^(p/q) (cos(p pi/q) + i sin(p pi/q)), a fraction power
// p/q of a complex constant z, |z|^(p/q) at p/q of its angle in (-pi, pi]
// (tan^-1(b/a), plus or minus pi for a < 0), and a positive real constant
// a to a complex power u + v i, a^u (cos(v ln a) + i sin(v ln a)) in
// radians, a whole power of such a root as one power ((z^(1/6))^18 is
// z^3), sin, cos and tan of a complex constant (radians) from e^(i z),
// sinh, cosh and tanh from e^z, a complex constant z to a complex power w
// as e^(w ln z), abs, arg, signum, ln, conjg, re and im of one (the trig
// and hyperbolic functions also of a function of one), and a + b i of
// rational parts with
// |a| = |b| as a value on an exact eighth turn. Products and whole powers
// of values whose angle is an exact rational multiple of pi add their
// angles exactly (v ln a/pi is worked out exactly for that). A part that is 0 by the form (the real
// part of a square root of a negative constant, the imaginary part of
// ((-2)^(1/3))^3) is 0 exactly. The tree is only read; it is never
// changed, and the exact form keeps its identities for later steps
// ((-pi)^(1/3))^3 is still -pi): only the value shown is rounded.
// Where the long double bounds do not fix a part's 13 digits (a part
// small beside the other, 9.2E-5 beside 7.5 in 3*(5/2)^(1-12/7 i), or one
// near a rounding boundary), the tree is read again keeping each part as
// an exact real tree, and that part is bounded by big-integer digits; a
// part whose bounds hold 0 is 0 where the exact engine works its tree out
// to 0 ((-1+sqrt(3) i)^3 is 8).

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/simplify/approx/cas_value_bounds.h"

// In Complex mode, for a tree (borrowed) with no name and no decimal real
// that holds i or a fraction power of a negative constant: a complex
// literal (or a real leaf, the imaginary part being 0 exactly) with each
// part rounded once to 13 digits. Null where a node is not read or the
// bounds do not fix a part's 13 digits; the usual approximation then
// stands. With zeroByValue (a value shown, not worked on further), a part
// whose bounds hold 0 is also read as 0 where the exact engine works it
// out to 0; worked on further, a value the steps keep exact (a quotient of
// rational a + b i) is better left to them.
CasNode* CasComplexConstantValue(const CasNode* tree, bool zeroByValue = false);

// While one lives, a part whose bounds fix no 13 digits is not read again
// by the digits of its exact tree (the usual approximation stands there):
// symbolic integration approximates the constants it meets many times
// over, and those readings made a Complex-mode integral of a peak take
// half a minute instead of a second and a half.
class CasComplexDigitsRefineOff {
 public:
  CasComplexDigitsRefineOff();
  ~CasComplexDigitsRefineOff();
  CasComplexDigitsRefineOff(const CasComplexDigitsRefineOff&) = delete;
  CasComplexDigitsRefineOff& operator=(const CasComplexDigitsRefineOff&) = delete;
};

// modulus * e^(p/q pi i) (q > 0) for a modulus given by its bounds, each
// part rounded once to 13 digits and a part that the turn makes 0 exactly
// 0: a real leaf or a complex literal; null where the bounds do not fix
// the digits.
CasNode* CasTurnedBoundedValue(const CasBounds& modulus, std::int64_t p, std::int64_t q);

// b^(p/q) (q > 0) for a real b of known sign given by its bounds: a
// positive b's real power; a negative b's principal value in Complex mode,
// its real root in Real mode (odd q only). Each part rounded once to 13
// digits, a part that is 0 by the turn p/q 0 exactly: a real leaf or a
// complex literal. Null where the bounds do not fix the digits, b's sign
// is unknown or Real mode has no real root.
CasNode* CasRootOfBoundedReal(const CasBounds& b, std::int64_t p, std::int64_t q);
