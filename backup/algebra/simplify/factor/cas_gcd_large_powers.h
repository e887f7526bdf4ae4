#pragma once
// gcd and lcm of operands holding powers whose whole exponent is past
// 32767. The polynomial gcd holds such a power as one atom, so x^40000
// and x would share nothing; here the like bases are taken out and their
// exponents compared (min for gcd, max for lcm), the rest going through
// the command again. Where that cannot be shown right (a base that may
// share a factor with the rest, or with another base), the answer is
// Overflow, never a gcd of 1 that is not one.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

// Whether the tree holds a power with a whole exponent past 32767 whose
// base is not a constant.
bool CasHasLargePower(const CasNode* tree);

// The gcd (opcode kOpGcd) or lcm (kOpLcm) of a and b (both consumed, both
// evaluated, neither zero nor undefined) by the exponents of their large
// powers' bases; Overflow as an error node where they cannot decide it.
CasNode* CasGcdByLargeExponents(CasNode* a, CasNode* b, std::uint8_t opcode);
