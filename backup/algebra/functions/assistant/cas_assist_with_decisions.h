#pragma once
// The Assistant's with whose body decides on the values it puts in (a
// piecewise or judge): each such decision is taken as the evaluator takes
// it, on the exact values, before the body is stepped as written.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Takes over the with node and returns it, each piecewise of its body whose
// condition the values decide replaced by the branch chosen, and each judge
// by its answer (Undefined where the values do not decide it). Inside seq,
// a sum, a product or an integral only a condition free of the index is
// decided, and no judge that a sum, product or integral totals; inner
// withs are left. A limit outside seq, a sum, a product or an integral is
// taken on the values too, and stands in the body as its value.
CasNode* CasAssistDecideOnValues(CasNode* with);
