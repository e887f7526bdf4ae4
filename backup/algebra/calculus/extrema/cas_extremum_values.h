#pragma once
// Candidate values of fMin and fMax.

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas::extrema {

// The value of g at the candidate point (the slot's point may be replaced
// by the member of a periodic family that the value belongs to). false
// when the candidate fails (the command then goes numeric). An error node
// as value marks the candidate unusable. Where g is undefined at a plain
// point its limit there is the value: from above for side 1 (the lower end
// of the range), from below for -1 (the upper end), else from both sides.
bool ValueAtCandidate(const CasNode* g, const CasNode* x, CasNode** point, bool isMin, CasNode** value,
                      int side = 0);
// CasCompareValues, then CasCompareByDifference when it cannot decide.
int CompareCandidateValues(const CasNode* a, const CasNode* b);
// An error, Undefined, the unsigned infinity or a non-real value.
bool IsUnusableValue(const CasNode* value);
// comparison (first against best) says "first is better".
bool IsBetter(int comparison, bool isMin);

}  // namespace cas::extrema
