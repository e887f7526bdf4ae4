#pragma once
// Internal to the series engine: the operand positions of a series node
// and the small steps the expansion and the rules share.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas::series {

inline constexpr std::size_t kBound = 0;
inline constexpr std::size_t kVariable = 1;
inline constexpr std::size_t kPoint = 2;
inline constexpr std::size_t kTerms = 3;
inline constexpr std::size_t kExpression = 4;
inline constexpr std::size_t kSide = 5;

// Checks opcode 37 and at least five operands (156 otherwise).
void NeedSeriesNode(const CasNode* node);
// Borrowed parts.
const CasNode* VariableOf(const CasNode* node);
const CasNode* PointOf(const CasNode* node);
CasNode* TermsOf(const CasNode* node);
CasNode* ExpressionOf(const CasNode* node);
const CasNode* BoundOf(const CasNode* node);
// The side mark, null when the node has none.
const CasNode* SideOf(const CasNode* node);
// Replacements (taken over; the old part freed).
void SetTerms(CasNode* node, CasNode* list);
void SetExpression(CasNode* node, CasNode* expression);
void SetBound(CasNode* node, CasNode* bound);
void SetBoundInt(CasNode* node, int bound);
void SetBoundExact(CasNode* node);
// Bound -infinity and an empty list: the next expansion starts afresh.
void ResetSeries(CasNode* node);
// A node for a sub-expression of this node's expression: same variable,
// point and side mark.
CasNode* NewSubSeries(const CasNode* node, CasNode* expression);

// The expansion at an int order (the order leaf made here).
CasNode* ExpandAt(CasNode* node, int order, std::uint8_t* flag);
// Expands at order, order + 1, ... (the bound reset before each raise),
// at most 8 raises, while the term list stays empty.
CasNode* ExpandNonEmpty(CasNode* node, int order, std::uint8_t* flag);
// Frees the node; the Failed leaf.
CasNode* FailSeries(CasNode* node);

// The exponent of the last (lowest) term, borrowed; null when empty.
const CasNode* LowestExponent(const CasNode* list);
// Leading terms with coefficient the integer 0 dropped.
void DropLeadingZeros(CasNode* list);
// True only when the coefficient is proved 0 (a rational 0, or a constant
// that simplifies to 0, also once written through exponentials or through
// sin and cos); a proof that fails (a non-real step refused in Real mode)
// proves nothing.
bool IsExactlyZero(const CasNode* coefficient);
// Trailing (lowest) terms whose coefficient is zero only once simplified
// (sinh(e) against its exponential form) dropped; a zero is proved
// exactly, never judged by a rounded value.
void DropLowestExactZeros(CasNode* list);
// Leading terms with exponent above the limit dropped.
void DropAbove(CasNode* list, const CasNode* limit);

}  // namespace cas::series
