#pragma once
// What the rSolve command's files share: conditions, the normalisation of
// a recurrence, solving for its highest term, and the recursive call.

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas::rsolve {

// One condition x_i = value. A condition whose sides are equal trees gives
// no value: the value is then the initial name itself.
struct Condition {
  int sequence = 0;
  int index = 0;
  CasNode* value = nullptr;  // owned
  bool given = false;
};

// Reads an equation as a condition; error node 43 when its left side is
// no initial name (index 2 only with allowIndexTwo) or its value mentions
// a sequence name or n; null on success.
CasNode* ReadCondition(const CasNode* equation, int allowIndexTwo, Condition* out);

// The recurrence (only read) as a difference: to difference, light
// simplification, simplest form, expansion, common denominator.
CasNode* Normalize(const CasNode* recurrence, bool expand);

// d (taken over) solved for the term (only read): null with *rhs set, or
// the solver's error node, or error node 16 when the answer is not one
// equation term = r with r other than the term (*refused then set when
// given).
CasNode* SolveForTerm(CasNode* d, const CasNode* term, CasNode** rhs, bool* refused = nullptr);

// rSolve(recurrence, condition), both taken over, run directly.
CasNode* RunRSolve(CasNode* recurrence, CasNode* condition);

// The system form: a list of two recurrences and a list of two conditions
// (the node's operands, only read).
CasNode* SolveSystemForm(const CasNode* recurrences, const CasNode* conditions);

}  // namespace cas::rsolve
