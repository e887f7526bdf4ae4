#pragma once
// Small steps the sum and product sign files share.

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas::sums {

// The verdict "no antiproduct rule" (never leaves the engine).
inline constexpr int kNoRuleCode = 155;

// An integer leaf of magnitude at most 255.
bool IsByteRangeInt(const CasNode* node);
// Such an integer, or a finite real of a whole value in the same range
// (a typed 1. as a bound): its value in *value.
bool ByteRangeWhole(const CasNode* node, int* value);
// The term with the variable replaced by value, evaluated; all borrowed.
CasNode* TermAt(const CasNode* term, const CasNode* variable, const CasNode* value);
// a - b evaluated; both borrowed.
CasNode* Minus(const CasNode* a, const CasNode* b);
// A new Failed leaf.
CasNode* NewFailed();
bool IsFailed(const CasNode* node);
// 1 when a is known to be greater than b.
bool KnownGreater(const CasNode* a, const CasNode* b);
// The int value of a byte-range integer leaf.
int SmallValue(const CasNode* node);

// Whether a whole value of the index can lie in a range whose bounds are
// linear in one name (n to 2n, n - 2 to n + 1, 1 to n):
// 1 when some whole value of the name puts r inside lo..hi, 0 when none
// does (n to 2n never reaches -1: the range is empty at n = -1 and starts at
// 0 or above after it), -1 when the bounds are no such pair or r is no
// byte-range integer.
int CasLinearRangeMayHold(const CasNode* r, const CasNode* lo, const CasNode* hi);

// A product whose factorials pair up, each with another whose argument lies
// fewer than 100 away ((n+1)!/n! from telescoping factors).
bool FactorialsCloseTogether(const CasNode* result);
// The factorials merged and multiplied out where that gives fewer nodes
// (and fits the pool); else the result as it was. Takes over result.
CasNode* MergedIfSmaller(CasNode* result);

namespace linear_range {
// The single name atom of the bound (a copy), null when it has none or
// several.
CasNode* SoleName(const CasNode* bound);
// Whether bound = slope * name + offset exactly, with byte-range slope and
// offset.
bool Linear(const CasNode* bound, const CasNode* name, long* slope, long* offset);
// Narrows [low, high] of the name's values to those with slope*v >= need
// (at least) or slope*v <= need (at most); false when nothing is left.
bool Narrow(long slope, long need, bool atLeast, long* low, long* high);
}  // namespace linear_range

}  // namespace cas::sums
