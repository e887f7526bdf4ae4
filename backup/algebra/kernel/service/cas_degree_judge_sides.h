#pragma once
// judge of a relation between sin, cos or tan of angles that hold a name, in
// a decimal command in degree mode. The degree pass scales each angle by a
// 13-digit pi/180, so two angles 10^-16 apart came out one angle, the sides
// the same value, and judge(sin(x+1/2)>sin(x+1/2+10^-16)) FALSE where it
// holds for some x and not for others. Radian mode keeps such angles apart
// and leaves the relation undecided.
//
// Reads its argument only; the evaluations it makes are guarded, so an
// error is left to the usual road, which raises it again.

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas {

// For judge(T(u) op T(v)) (tree borrowed, not yet folded or scaled), T one
// of sin, cos and tan and v - u a number that is no whole number of T's
// periods: Undefined where the exact sides, as Standard mode judges them,
// leave the relation undecided. Null for any other judge, or where the
// exact sides decide it (the usual road then stands).
CasNode* DegreeJudgeOnExactSides(const CasNode* tree);

}  // namespace cas
