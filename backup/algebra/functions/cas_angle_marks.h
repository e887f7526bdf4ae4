#pragma once
// Handlers of the angle marks.

#include "backup/algebra/kernel/nodes/cas_node.h"

// The mark 0xEE 0x0B (opcode 188) has no effect of its own: the node is
// returned unchanged.
CasNode* CasEvalMarkEE0B(CasNode* node);
