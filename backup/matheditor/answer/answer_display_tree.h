#pragma once
// The two-dimensional form of an engine answer: a tree in the application
// heap becomes display nodes (fractions stacked, powers raised, roots,
// integrals, limits, matrices as bracketed grids); commands without a
// template of their own show in function form, leaves and a few special
// nodes as the engine's printed text. Every printed text is made under the
// bridge's guard, so a leaf that cannot print (a text past the printer's
// 3070 characters) shows the error text of that code instead of raising
// outside any frame. A matrix whose rows differ in length shows as its
// printed text. The answer tree is only read.
#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/framework/editor_interface.h"

MathNodeHandle AppTreeToMathNode(const CasNode* tree);
