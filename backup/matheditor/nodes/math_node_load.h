#pragma once
// The stored form of a tree: the pre-order sequence of type bytes and
// contents (Save writes it, MathNode::Save). The image arrives from
// outside (restored backups, the clip data item), so the reader is
// bounded: nesting deeper than kMathLoadMaxDepth, and type bytes of no
// stored node, are refused. Every refusal leaves an error in the stream:
// error 1 with message 415 "Exception Error Occurred" for a type byte of
// no stored node (an empty text node is answered), error 1 with message
// 353 "Insufficient Memory" and null for a missing child or too deep a
// tree, error 7 for a pending break.
#include "backup/framework/editor_interface.h"

inline constexpr int kMathLoadMaxDepth = 3072;

// One node with its children, count 0, or null (see above).
MathNode* MathNodeLoadImage(McsStream& stream);
