#pragma once
// fRound(x, n): x rounded to n decimal places; sRound(x, n): to n
// significant digits (0 standing for 10). Both round exactly, on rationals
// as on reals, halves away from zero, the real and imaginary parts each by
// itself; symbolic arguments stay unevaluated (and final).
//
// Handlers consume their node. Malformed nodes raise 156; a digit count
// that is no integer from 0 to 9 gives Domain (16), or Wrong Argument Type
// (43) when it is a list, relation, matrix, string or logic; an Overflow
// (15) from the modulus is the result.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasEvalFRound(CasNode* node);
CasNode* CasEvalSRound(CasNode* node);

// v rounded to a multiple of the positive unit u (v taken over, u kept),
// halves away from zero.
CasNode* CasRoundToUnit(CasNode* v, const CasNode* unit);
