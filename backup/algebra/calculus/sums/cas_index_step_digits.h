#pragma once
// Number parts of a sign's index at fractions that 13 decimal digits do not
// hold. int, intg, frac and mod step where their argument is whole, and
// the index reaches those points exactly: a rounded coefficient lands a
// hair to one side (0.1666666666667*6 is 1.0000000000002, frac of it 2E-13
// for 0; 0.7142857142857*7 is 4.9999999999999, int of it 4 for 5). A term
// that holds one is kept exact wherever a decimal answer would carry it on.
//
// Reads the trees it is given; raises only what the number routines raise.

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas::sums {

// A fraction leaf whose value no decimal of 13 digits is (1/3, 1/6, 5/7;
// not 1/2, 3/8 or 1/5).
int FractionPastDecimalDigits(const CasNode* node);

// An int, intg, frac or mod in the term whose argument holds the index k
// and such a fraction.
bool IndexStepAtLongFraction(const CasNode* term, const CasNode* k);

}  // namespace cas::sums

// A sum or product sign (four operands, a name as its index) whose term
// holds such a number part: approximated, its answer read back would step
// at the wrong values of the index.
bool CasSignStepsAtLongFraction(const CasNode* sign);
