#pragma once
// Deep copies of expression trees outside the node pool, into memory from
// an allocator the caller names (the general heap), so that a result can
// survive while the pool is cleaned up under it. Node records, operand
// cells and every payload (big integers, names, reals, texts) are copied;
// the copy shares nothing with the original.
//
// Never raises. A copy that cannot be completed hands back null after
// giving every block it took back to `release`, so a failed copy leaks
// nothing.

#include <cstddef>

#include "backup/algebra/kernel/nodes/cas_node.h"

using AppAllocateFn = void* (*)(std::size_t bytes);
using AppReleaseFn = void (*)(void* block);

// The copy, or null for a null tree or when allocate fails (blocks taken so
// far are released). Blocks must be aligned for a CasNode.
CasNode* AppCopyTree(const CasNode* tree, AppAllocateFn allocate, AppReleaseFn release);
// Frees a tree made by AppCopyTree, payloads included. Null is ignored.
void AppFreeTree(CasNode* tree, AppReleaseFn release);
