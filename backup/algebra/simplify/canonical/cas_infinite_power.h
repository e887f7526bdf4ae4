#pragma once
// Powers with an infinite base or exponent, decided from the signs of the
// finite operand and of the directions: 0, an infinity, 1, Undefined (error
// node 201) or the node unchanged. infinity^0 and 1^infinity are taken as 1
// and leave a mark for the series code.

#include "backup/algebra/kernel/nodes/cas_node.h"

// The power node is taken over; 156 when the operand that must be an
// infinity is not one.
CasNode* CasPowerOfInfinity(CasNode* power);
CasNode* CasPowerToInfinity(CasNode* power);

// Set when infinity^0 or 1^infinity was taken as 1; cleared per command.
int CasGetIndeterminateOneFlag();
void CasSetIndeterminateOneFlag(int value);
