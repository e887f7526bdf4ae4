#pragma once
// Canonical products: the sorted, unsimplified node used for closed forms
// that must print as built.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

// A node of the opcode over a and b, nested operands of the same opcode
// spliced in and sorted by the term order; nothing simplified.
CasNode* CasMakeSortedNode(CasNode* a, CasNode* b, std::uint8_t opcode);
