#pragma once
// Matrix arithmetic (only what callers need so far).

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

// node has two operands of which at least one is a matrix; kind is 129.
// Gives the result of the node's operator under matrix algebra; the node
// is consumed.
CasNode* CasMatrixArithmetic(CasNode* node, std::uint8_t kind);

// f(M) for a one-argument function f.
CasNode* CasMatrixFunction(CasNode* node);
