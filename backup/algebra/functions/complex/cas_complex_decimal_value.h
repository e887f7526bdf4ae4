#pragma once
// The decimal value of sin, cos, tan, sinh, cosh, tanh or exp of a complex
// number whose parts are exact (integers, fractions) or decimals, taken in
// one step from the parts' full values. Built from the real functions,
// each part came out of 13-digit pieces multiplied and rounded again
// (cos(1/2 + i/4) showed 0.90515015056 for 0.9051501505596), and under
// approx a fraction part was rounded before the function saw it
// (cos(-18/21 + 3i/10) showed 0.6842786610469 for 0.684278661047).
//
// Reads its argument only; no error is raised.

#include <cstdint>

#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

enum class CasComplexFunction : std::uint8_t { kSin, kCos, kTan, kSinh, kCosh, kTanh, kExp };

// True, *out the value with each part rounded once to 13 digits, in a
// decimal command (radians for the trigonometric functions) when z is a
// complex literal of such parts and every part of the value is well
// conditioned (not next to a zero of that part, inside the double range);
// false otherwise, for the usual rules.
bool CasDecimalComplexFunction(CasComplexFunction function, const CasNode* z, BcdComplex* out);

// sin, cos or tan in degrees of the angle rest + 90·quarter + y i, where
// rest is an exact number of degrees within a quarter turn of 0 (the whole
// quarter turns taken off exactly) and y an exact or decimal part: true,
// *out the value with each part rounded once, as above. The angle scaled
// to radians as a 13-digit complex number first left each part 1 to 3
// units off. A part that is exactly 0 (rest = 0) comes out as 0.
bool CasDecimalDegreeComplexTrig(CasComplexFunction function, int quarter, const CasNode* rest, const CasNode* y,
                                 BcdComplex* out);

// sin, cos or tan in radians of (quarter/2 + rest)·pi + y i, rest an exact
// fraction of pi with |rest| <= 1/4 (the whole quarter turns taken off
// exactly): as above, each part rounded once and a part that is exactly 0
// (rest 0) 0. Taken from the 13-digit pi, cos(2pi + i/2) showed an
// imaginary part of -2.15E-13.
bool CasDecimalPiComplexTrig(CasComplexFunction function, int quarter, const CasNode* rest, const CasNode* y,
                             BcdComplex* out);

// e to x + (quarter/2 + rest)·pi·i, x and rest exact or decimal numbers,
// |rest| <= 1/4: each part rounded once, as above. e^x times cos and sin
// each rounded apart left parts up to 8 units off. With a base a (a
// positive integer or fraction) the real part of the exponent is x ln a:
// a^x e^((quarter/2 + rest)·pi·i). With a scale k (a non-zero integer or
// fraction) the value is k times that, still rounded once: 3*e*e^(3pi i/4)
// took the turn rounded, then multiplied it.
bool CasDecimalPiComplexExp(int quarter, const CasNode* x, const CasNode* rest, BcdComplex* out,
                            const CasNode* base = nullptr, const CasNode* scale = nullptr);

// A computed decimal complex value as a form (an error part as its error
// node); a real part below the double range is zero.
CasNode* CasDecimalComplexForm(BcdComplex w);

// Under approx: the decimal form of f(z) for a tree f(z) (or e^z) whose z is
// a complex literal of exact or decimal parts, as above; null (tree kept)
// otherwise.
CasNode* CasApproximateComplexFunction(const CasNode* tree);
