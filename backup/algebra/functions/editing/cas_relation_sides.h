#pragma once
// Commands that take a relation apart or turn it round: exchange, getLeft,
// getRight and rewrite. Lists are worked element by element; wrong kinds
// become error nodes (2 strings and logic, 43 anything that is no
// relation). Each handler consumes its node.

#include "backup/algebra/kernel/nodes/cas_node.h"

// exchange (46): a < b gives b > a; = and <> keep their operator.
CasNode* CasEvalExchange(CasNode* node);
// getLeft (47), getRight (48): a side of a relation, or an operand of an
// and, or or xor.
CasNode* CasEvalGetLeft(CasNode* node);
CasNode* CasEvalGetRight(CasNode* node);
// rewrite (53): l R r gives l - r R 0; in Assistant mode l - r stays as
// written.
CasNode* CasEvalRewrite(CasNode* node);
