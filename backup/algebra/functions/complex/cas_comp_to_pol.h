#pragma once
// compToPol and compToTrig: a complex value rewritten as r*e^(theta*i) or
// as r*(cos(theta) + sin(theta)*i), r = abs and theta = arg of the value
// (theta in the current angle unit). The results are built from held nodes
// so that they are displayed as built instead of being simplified back
// into a + b*i.
//
// Handlers consume their node; a malformed node raises 156. A value whose
// abs or arg cannot be evaluated, zero, a positive or a negative real, and
// forms that complex expansion leaves alone come back unchanged.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasEvalCompToPol(CasNode* node);
CasNode* CasEvalCompToTrig(CasNode* node);
