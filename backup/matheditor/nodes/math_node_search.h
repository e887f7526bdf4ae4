#pragma once
// Searches over a tree (pre-order, stopping at the first match) and the
// correspondence of positions between a tree and its copy by node index.
// Indexes are not consecutive (a leaf is tested twice), but IndexOf and
// NodeAt agree on any two trees of the same shape.
#include "backup/framework/editor_interface.h"

// True when the target lies below the node (a leaf also matches itself).
bool MathContains(MathNode* node, const MathNode* target);
// True when some node of the tree shows a grid.
bool MathHasGrid(MathNode* node);
// True when some grid of the tree holds the target.
bool MathHasGridHolding(MathNode* node, const MathNode* target);
// -1 when absent; the node itself is 0.
int MathIndexOf(MathNode* root, const MathNode* node);
// Null beyond the last index and for -1.
MathNode* MathNodeAt(MathNode* root, int index);
// The node of the other tree at this node's index in root.
MathNode* MathCorresponding(MathNode* root, MathNode* otherRoot, const MathNode* node);
MathCursor MathTranslateCursor(MathNode* root, MathNode* otherRoot, const MathCursor& cursor);
MathRange MathTranslateRange(MathNode* root, MathNode* otherRoot, const MathRange& range);

// Where the target lies in a grid of the tree: the node showing the grid
// (a matrix, or the bracket or system around it), the row and the column;
// holder null when no grid holds it.
struct MathCellPlace {
  MathNode* holder = nullptr;
  int row = -1;
  int column = -1;
};
MathCellPlace MathFindCellRange(MathNode* root, MathNode* target);
