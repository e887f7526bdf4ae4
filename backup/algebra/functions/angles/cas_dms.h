#pragma once
// dms (opcode 189) and toDMS (190): plain sexagesimal conversions, blind to
// the angle unit. dms(d [, m [, s]]) is d + m/60 + s/3600 (each part with
// its own sign); toDMS(x) writes x as an unevaluated dms(D, M, S), a
// negative value as −1 times that form. Each handler takes over its node.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasEvalDms(CasNode* node);
CasNode* CasEvalToDms(CasNode* node);

// The guard of three-operand commands: a relation, No Solution or Identity
// operand gives 43; a string, logical operator or truth value anywhere 2;
// error operands are merged into one error node. 1 when *slot now holds
// the result, 0 to go on.
int CasCheckThreeArgs(CasNode** slot);
// The sexagesimal form of a real value v (consumed): the raw, final node
// dms(D, M, S), −1 times it for a negative v, dms(v, 0, 0) when v has no
// integer part.
CasNode* CasToDmsReal(CasNode* v);
