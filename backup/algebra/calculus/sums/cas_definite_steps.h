#pragma once
// Steps definite sums and products share around their closed forms.

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas::sums {

// Explicit expansion of a range: CasSumExplicit or CasProductExplicit.
using ExpandRange = CasNode* (*)(const CasNode* term, const CasNode* variable, const CasNode* lo, const CasNode* hi,
                                 int* out);

// The answer for short ranges (expanded) and for ranges through a pole;
// null when neither applies.
CasNode* ShortRangeOrPole(const CasNode* term, const CasNode* k, const CasNode* lo, const CasNode* hi, int* out,
                          ExpandRange expand);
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
