#pragma once
// Small integer conversions of operand values.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

// The integer leaf's value; a magnitude above 32767 raises 15.
std::int16_t CasIntegerToShort(const CasNode* leaf);
