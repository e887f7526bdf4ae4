#pragma once
// The solve command (opcode 66): one equation, not-equal or inequality for
// one variable, a list of equations for a list of variables, and the
// numeric forms with a start value (and bounds). Exact work goes to the
// one-equation solver, the linear-system solver and the inequality solver;
// equations left unsolved go to the numeric fallback when it is allowed.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Handler of solve: consumes the node and returns the answer.
CasNode* CasEvalSolve(CasNode* node);

// The core, for the handler and the truth decisions. *flag on entry: 1
// allows the numeric fallback; on return: 1 when some equation stayed
// unsolved (an unsolved system, a numeric failure). Consumes the node.
CasNode* CasSolveCore(CasNode* node, int* flag);
