#pragma once
// Argument guards of one-argument command handlers. Each looks at the
// function node in *slot: 1 when the slot now holds the finished result
// (an error, an error operand passed on, a threaded result), 0 when the
// handler goes on.

#include "backup/algebra/kernel/nodes/cas_node.h"

int CasCheckUnaryArg(CasNode** slot);
int CasCheckUnaryArgEq(CasNode** slot);
int CasCheckUnaryArgEqNe(CasNode** slot);
