#pragma once
// An answer over bounds linear in one name, checked at the values of the
// name where the range meets a pole or a zero of the term. Away from them a
// closed form, or a range written out term by term, is the sum or product
// as a rational function of the name; at them it need not be: written-out
// factors cancel their poles ((n+1)/n times (n+2)/(n+1) ... is (n+4)/n, a
// number at n = -2 where the product meets k = 0), and factorials have no
// value below 0 where the product has one.
//
// Reads the trees it is given; raises only a break or a memory error.

#include "backup/algebra/calculus/sums/cas_periodic_range.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas::sums {

// How a range between names moves with its name: a fixed length (n to n+3,
// m-2 to m+1), growing from an end that moves up (n to 2n), or neither
// (two names, a numeric end, bounds not linear).
enum class RangeGrowth { Neither, Fixed, Growing };
RangeGrowth GrowthOfRange(const CasNode* lo, const CasNode* hi);

enum class CriticalCheck { Agrees, Differs, Unknown };

// Whether the answer is the explicit sum or product (expand) at each value
// of the name that matters: for a fixed length, every value whose range
// holds a whole root of the term's numerator or denominator; for a growing
// range, every value from the empty range on (at least two) up to the
// first whose range starts two past the largest root. No value (Undefined,
// an unsigned infinity, an error node) agrees with no value or an error; an
// error where the truth has a value agrees only when errorsAgree (an honest
// answer, no wrong number). Unknown when the roots are not found or not
// numbers, the bounds are no such pair, or there are more than 64 values.
CriticalCheck CheckAtCriticalValues(const CasNode* answer, const CasNode* term, const CasNode* k, const CasNode* lo,
                                    const CasNode* hi, ExpandRange expand, bool errorsAgree = false);

}  // namespace cas::sums
