#pragma once
// The rSolve command (opcode 197): closed forms of recurrences written in
// the sequence names. One first-order recurrence with one condition, one
// recurrence of order one or two with two conditions, or a list of two
// first-order recurrences for two sequences with a list of two conditions.
// Every input is mapped onto sequence a (and b), classified and handed to
// the method of its form; the answer is mapped back.
//
// The answer is a list of equations {x_n = f(n)} ({x_n = f, y_n = g} for a
// system); the input recurrence(s) as a list when no method applies; or an
// error node: 43 for operands of the wrong kind, 45 for a system of other
// than two recurrences or conditions, 16 for values that contradict the
// recurrence or a recurrence that cannot be solved for its highest term.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Handler of rSolve: consumes the node. Other than opcode 197 with 2 or 3
// operands raises 156.
CasNode* CasEvalRSolve(CasNode* node);
