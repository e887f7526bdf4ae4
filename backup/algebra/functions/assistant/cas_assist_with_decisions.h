#pragma once
// The Assistant's with whose body decides on the values it puts in (a
// piecewise or judge): each such decision is taken as the evaluator takes
// it, on the exact values, before the body is stepped as written.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Takes over the with node and returns it, each piecewise of its body whose
// condition the values decide replaced by the branch chosen, and each judge
// by its answer (Undefined where the values do not decide it). Bodies that
// bind names of their own (seq, sums, integrals, inner withs) are left.
CasNode* CasAssistDecideOnValues(CasNode* with);
