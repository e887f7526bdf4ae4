#pragma once
// The holes of a recurrence: terms at which its typed right side divides by
// zero. Normalising over a common denominator cancels a factor such as
// a_n - 1 from (a_n^2 - 1)/(a_n - 1), and the closed form found for the
// cancelled recurrence then runs through terms the typed one cannot reach.
// These helpers keep the typed denominators that the working form lost and
// test an answer against them. Only the sequence a is looked at (callers
// relabel first); nothing here raises beyond what evaluation raises.

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas::rsolve {

// The denominators of the recurrence (only read) that hold a term of a
// (a_n, a_{n+1} or a_{n+2}): a list node, possibly empty.
CasNode* TypedDenominators(const CasNode* recurrence);

// Those of the typed denominators (list taken over) that the working form
// (only read) no longer divides by: a list node, empty when nothing was
// cancelled.
CasNode* LostDenominators(CasNode* typed, const CasNode* working);

enum class HoleMeeting { kNever, kMet, kUnknown };

// Whether a_n = value (only read, a function of n) makes one of the
// denominators (only read) zero at an integer n >= from: kMet when a zero
// is proven exactly; kNever when the zeros in n are all found and none is
// such an integer, or, for a value free of names whose zeros cannot be
// found, when none of the first 64 steps is zero; else kUnknown.
HoleMeeting MeetsHole(const CasNode* denominators, const CasNode* value, int from);

// The answer list (taken over) checked against the lost denominators (only
// read) with the recurrence applied from n = from: unchanged when no hole
// is met, error node 16 when one is, the empty list (unsolved) when that
// cannot be decided. Error nodes and other lists pass through.
CasNode* GuardHoles(CasNode* answer, const CasNode* denominators, int from);

}  // namespace cas::rsolve
