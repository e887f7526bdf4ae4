#pragma once
// Trigonometric functions of the arbitrary integers (constn) that the
// solvers put into periodic families of solutions: whole periods dropped
// from the argument of sin, cos and tan, and the one integer chosen that
// keeps the argument of arcsin, arccos or arctanh in its real domain.

#include "backup/algebra/kernel/nodes/cas_node.h"

// For a sin, cos or tan node: u = a·n or a·n + b with a a multiple of the
// period becomes 0 or b. Returns the node (its argument possibly replaced).
CasNode* CasReducePeriodicArgument(CasNode* node);

inline constexpr int kCasSettleRewritten = 1;
inline constexpr int kCasSettleNoInteger = 0;
inline constexpr int kCasSettleNotHandled = 2;
// For the arcsin, arccos or arctanh node in the slot: 1 the slot holds a
// rewritten tree, 0 no integer keeps the argument in [-1, 1], 2 not handled.
int CasSettleIntegerConstant(CasNode** slot);
