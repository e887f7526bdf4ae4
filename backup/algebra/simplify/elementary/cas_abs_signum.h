#pragma once
// abs (opcode 16) and signum (15): exact values of numbers, the functions
// pulled through products and powers, the sign of constant expressions,
// and complex expansion for constant complex arguments. signum(0) is
// Undefined; signum(z) of a complex z is z/|z|.
//
// Handlers and builders take over their node; the tests only read.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasEvalAbs(CasNode* node);
CasNode* CasEvalSignum(CasNode* node);
// |z| of a number node (complex parts by the square root of a^2 + b^2).
CasNode* CasNumberAbs(CasNode* number);
// -1, 1, Undefined, or z/|z| for a complex number; a non-number raises 156.
CasNode* CasSignumOfNumber(CasNode* number);
// 1 or -1 when a real constant's sign is known, else 0; *nonreal gets the
// realness test's answer (0 real, 1 non-real, 2 undecided).
int CasConstantSign(const CasNode* tree, int* nonreal);
// signum(x) as 1 or -1 when CasConstantSign decides it, else the node.
CasNode* CasSignumOfConstant(CasNode* node);
// A complex number inside, and no name, string, const or constn.
int CasIsConstantComplexTree(const CasNode* tree);
