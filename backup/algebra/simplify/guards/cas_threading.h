#pragma once
// Threading of sums, products and powers over lists, equations and
// matrices.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

// A sum, product or power some of whose operands have the opcode kind (7
// or 70) applied element by element; the node is taken over.
CasNode* CasThreadNary(CasNode* node, std::uint8_t kind);
// The same for matrix operands (kind 129).
CasNode* CasThreadNaryOverMatrices(CasNode* node, std::uint8_t kind);
