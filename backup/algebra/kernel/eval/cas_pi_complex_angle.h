#pragma once
// Constant complex angles a + b i in a decimal command whose parts are
// worked out exactly (typed decimals as the exact decimals they show),
// and multiples of pi split into whole quarter turns and a small rest:
// taken from the angle's 13-digit value, cos(2pi + 0.5i) showed an
// imaginary part of -2.15E-13 where it is 0.

#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas {

// The exact value of a constant tree (taken over), worked out outside the
// decimal command.
CasNode* ExactValueOf(CasNode* tree);

// The sum of terms (taken over, terms left empty): 0 for none, the term
// itself for one.
CasNode* SumOfTerms(std::vector<CasNode*>& terms);

// True, *real and *imag the exact values of the terms without i and of
// (the terms with i)/i, for a constant angle holding pi and i; false, with
// nothing made, otherwise. Reads angle only.
bool SplitPiComplexAngle(const CasNode* angle, CasNode** real, CasNode** imag);

// True for value = (n/2 + r)·pi with n whole and r an exact fraction,
// |r| <= 1/4: *quarter = n mod 4, *rest = r (made). Reads value only.
bool PiQuarterTurns(const CasNode* value, int* quarter, CasNode** rest);

// sin, cos or tan (radians, Complex mode) of such an angle whose real part
// is a multiple of pi and whose imaginary part a number: true, *slot
// replaced by the value with each part rounded once; false, with nothing
// changed, otherwise.
bool SettleTrigOfPiComplex(CasNode** slot);

// True where a Complex decimal command may round the inner node (two
// operands at least) as one constant: nothing inside is a name, a typed
// real, a list, a matrix or an angle of sin, cos or tan.
bool IsComplexDecimalCommandConstant(const CasNode* node);

// A product's factors; any other node alone.
std::vector<const CasNode*> FactorsOf(const CasNode* node);

}  // namespace cas
