#pragma once
// Small list routines that the matrix code, the element handler and the
// sorts share. Positions count from 0. Each consumes the list (and the tree
// it is given) and returns a new list of copies; a position past the end or
// a node that is no list raises 156.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

// The list with its element at position i replaced by tree.
CasNode* CasListReplaceElement(CasNode* list, CasNode* tree, std::uint16_t i);
// All elements but the last (an empty list from one element or none).
CasNode* CasListDropLast(CasNode* list);
// The list without its element at position i.
CasNode* CasListRemoveElement(CasNode* list, std::uint16_t i);
