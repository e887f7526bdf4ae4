#pragma once
// Handlers of the relations.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Handler of the equation (opcode 70).
CasNode* CasEvalEquation(CasNode* equation);
