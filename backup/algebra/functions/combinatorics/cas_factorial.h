#pragma once
// The factorial x! (opcode 33), and nCr and nPr (opcodes 104, 105) built
// from it. The factorial is exact for the integers 0 to 297, decimal for
// integral reals (the exact integer's factorial rounded once), +∞ for +∞,
// and left as it came where it has no value (fractions, non-integral reals,
// names, integers above 297). nCr and nPr of whole numbers, one a decimal,
// are the exact count rounded once. Each handler takes over its node.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasEvalFactorial(CasNode* node);
// n!/(r!·(n − r)!) and n!/(n − r)!, each factorial evaluated by the
// factorial's handler; raw nodes in Assistant mode.
CasNode* CasEvalNCr(CasNode* node);
CasNode* CasEvalNPr(CasNode* node);
