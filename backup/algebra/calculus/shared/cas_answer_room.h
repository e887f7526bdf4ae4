#pragma once
// Whether an exact answer fits the room a command's answer has. A closed
// form or a list of points can be correct and still too large to be handed
// back: the command would then end with Insufficient Memory, where a
// handler can answer otherwise (the sign as typed, a numeric search).

#include "backup/algebra/kernel/nodes/cas_node.h"

// True when the answer's stored form takes at most the bytes of a command's
// answer. Running out of room while measuring it counts as not fitting, and
// what the measuring took is given back. Only reads the answer.
bool CasFitsAnswerRoom(const CasNode* answer);
