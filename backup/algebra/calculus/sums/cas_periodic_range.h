#pragma once
// Sums and products over long integer ranges of a term that holds its index
// in mods and piecewise conditions: worked out piece by piece, never term by
// term. A mod of a polynomial in the index repeats with a period, and so
// does the fractional part of a linear form (its whole part steps); a
// piecewise deciding on a linear form changes its branch only at the form's
// zero. Between such breakpoints, along each residue class of the period,
// the term is a polynomial in the step count, so each class's sum follows
// from a few of its first values by forward differences (and a product of
// a class whose values repeat is a power). No I/O; every tree is borrowed.

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas::sums {

enum class RangeKind { Sum, Product };

// Explicit expansion of a range: CasSumExplicit or CasProductExplicit.
using ExpandRange = CasNode* (*)(const CasNode* term, const CasNode* variable, const CasNode* lo, const CasNode* hi,
                                 int* out);

// The sum or product of term over k from the integer lo to the integer hi,
// both within 2^30, or null when the term is not made only of numbers, k,
// sums, products, powers, mods of polynomials in k by a rational number,
// int, intg and frac of linear forms, and piecewise choices on relations
// of linear or repeating forms of k, or
// when a value met is no rational number. Short pieces go through expand.
// A reversed range follows the sign's convention (minus the sum, or one over
// the product, from hi + 1 to lo - 1).
CasNode* PeriodicRange(const CasNode* term, const CasNode* k, const CasNode* lo, const CasNode* hi, RangeKind kind,
                       ExpandRange expand);

}  // namespace cas::sums
