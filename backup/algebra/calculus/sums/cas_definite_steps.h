#pragma once
// Steps definite sums and products share around their closed forms.

#include "backup/algebra/calculus/sums/cas_periodic_range.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas::sums {

// The term holds the index inside a mod or a piecewise: its terms are
// worked out one value at a time, and no antidifference or antiproduct of
// the whole term holds (the closed form of the sum of mod(k,7) was that of
// k, with the mod dropped).
bool IndexInPieces(const CasNode* term, const CasNode* k);

// A piecewise in the term decides on the index, or an inner sign's, against
// a name an outer seq, with or sum gives values to: the sign waits whole
// for them.
bool AwaitsOuterValues(const CasNode* term, const CasNode* k);

// Bounds holding a name fewer than sixteen apart (n to n + 3): the range can be
// written out term by term.
bool ShortRangeOfNames(const CasNode* lo, const CasNode* hi);

// What a closed form over a range growing with its name (n to 2n) must
// show at the values of the name where that range is empty or meets a root
// of the term (CheckAtCriticalValues): nothing, no wrong value (an error
// is honest), or the value itself (the range may meet a pole or a zero).
enum class ClosedFormCheck { None, NoWrongValue, MustAgree };

// The answer for short ranges and for terms with the index in pieces (both
// expanded; past a byte's range of values the second is taken piece by
// piece, see PeriodicRange, or stays) and for ranges through a pole; null
// when none applies, with *check set to what the closed form must show.
CasNode* BeforeClosedForm(const CasNode* term, const CasNode* k, const CasNode* lo, const CasNode* hi, int* out,
                          RangeKind kind, ExpandRange expand, ClosedFormCheck* check);
// The closed form (taken) where it shows what check asks; else the Failed
// leaf with *out = 1.
CasNode* CheckedClosedForm(CasNode* answer, ClosedFormCheck check, const CasNode* term, const CasNode* k,
                           const CasNode* lo, const CasNode* hi, int* out, ExpandRange expand);
// When no closed form was found (failed taken): a break is passed on, any
// other failure falls back to expanding the range.
CasNode* WithoutClosedForm(CasNode* failed, const CasNode* term, const CasNode* k, const CasNode* lo,
                           const CasNode* hi, int* out, ExpandRange expand);
// Where the closed form is taken below: at an integer lo of 0 itself, with
// the term there kept in *c, since the form may not reach -1; else at
// lo - 1 with *c the identity of the operation.
void LowerEnd(const CasNode* term, const CasNode* k, const CasNode* lo, CasNode* (*identity)(), CasNode** c,
              CasNode** low);

}  // namespace cas::sums
