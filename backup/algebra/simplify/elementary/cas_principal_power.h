#pragma once
// Whether a power of e (or of 10) is on the principal branch of the
// logarithm, so that ln(e^y) (log(10^y)) is y: y real, or |Im y| at most
// pi. Both only read.

#include "backup/algebra/kernel/nodes/cas_node.h"

int CasIsPrincipalExpPower(const CasNode* tree);
int CasIsPrincipalTenPower(const CasNode* tree);
