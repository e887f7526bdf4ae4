#pragma once
// The approximate answer of a definite integral whose exact form is known:
// the exact form approximated term by term cancels where its terms have
// both signs (differences of logarithms and arctangents at the two bounds),
// and every digit lost there would be shown wrong. Such an
// answer, and one whose exact form could not be built for want of memory,
// comes from the numeric path instead, which shows only digits it can
// vouch for.

#include "backup/algebra/kernel/nodes/cas_node.h"

// True when the approximated terms of the exact answer (borrowed) cancel
// (their sizes add up to more than the size of their sum), or when some
// term has no real value to judge by.
bool CasExactAnswerLosesDigits(const CasNode* exact);
// The value of the exact answer (borrowed) from guaranteed bounds on it,
// rounded to the significant digits (13 at most) that the bounds fix to
// within one unit of the last: a real leaf. Where the long-double bounds
// fix fewer than 13, big-integer bounds widened until they settle may fix
// all 13 (a difference of logarithms that cancels to its last 20 digits). Null when the bounds fix no
// digit; *known then tells whether bounds could be had at all. *padded
// tells whether the value would print with zeros no digit vouches for
// (fewer digits than its whole part has, below 10^10: 1813700 of five).
CasNode* CasSureDigitsValue(const CasNode* exact, bool* known, bool* padded);
// In Complex mode, for an exact answer (borrowed) that no real bounds
// reach but whose imaginary part is 0 by its form (logarithms of negative
// constants whose i pi terms cancel): the 13 digits of its real part where
// big-integer bounds settle them; else, where bounds on its real part prove
// its value in 13-digit steps off by more than a unit of its last digit
// (or that value would print padded with zeros),
// the digits those bounds fix, as CasSureDigitsValue gives them; *hold set
// (and null) where they fix none or would print padded. Null, *hold
// false, where the value in steps stands.
CasNode* CasSureDigitsWhereStepsProvenOff(const CasNode* exact, bool* hold);
// Whether the numeric value (borrowed) stands in for the sure digits
// (borrowed) of the exact value: both real leaves, the sure ones fewer than
// ten (a difference of logarithms at two poles 10^-12 apart keeps four),
// the numeric ones more, and agreeing with them within a unit of their
// last digit.
bool CasNumericShowsMoreDigits(const CasNode* sure, const CasNode* numeric);
// The numeric path on a copy of the definite integral (borrowed) at the
// finest tolerance; null when it gives no value.
CasNode* CasNumericDefiniteValue(const CasNode* definite);
// Where the sure digits (borrowed) are fewer than ten, of a value of 1 or
// more: the numeric path on
// a copy of the definite integral (borrowed) at the default tolerance,
// which still refines toward ten digits and shows those it vouches for;
// else null. The finest tolerance is out of reach where the integrand's
// own 13 digits cancel (x - pi beside a bound of 3.14).
CasNode* CasNumericDefaultValueBesideFewDigits(const CasNode* definite, const CasNode* sure);
