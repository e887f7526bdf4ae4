#pragma once
// Handler of complex literals (6): one with a zero imaginary part becomes
// its real part. Takes over its node; 156 for the wrong opcode or count.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasEvalComplex(CasNode* node);
