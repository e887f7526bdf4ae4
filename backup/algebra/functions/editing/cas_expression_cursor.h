#pragma once
// The expression cursor: a select mark (opcode 180) around one term or
// factor, and move (215), which carries the marked operand to the first or
// last place of its sum or product (direction -1, 1) or across its relation
// to the other side with the inverse operation (2 from left to right, -2
// from right to left). Nothing is simplified; a move the rules do not cover
// gives the expression back without its mark. select and cursor only hand
// back what they hold. Each handler consumes its node.

#include "backup/algebra/kernel/nodes/cas_node.h"

// select: its one operand; any other count is error 45.
CasNode* CasEvalSelect(CasNode* node);
// cursor: its first operand, or 0 without one.
CasNode* CasEvalCursor(CasNode* node);
// move: expression holding one mark, direction.
CasNode* CasEvalMove(CasNode* node);

// -x as written: a negation gives its operand, numbers their negation, a
// product with a leading -1 loses it, a product with a leading number has
// it negated; anything else is wrapped in a negation node. Takes over tree.
CasNode* CasNegateAsWritten(CasNode* tree);
// a - b, a / b, /x and complex literals written with sums, products and
// powers only, nested sums and products flattened; bottom-up, nothing
// simplified. Takes over tree.
CasNode* CasNormaliseForMove(CasNode* tree);
