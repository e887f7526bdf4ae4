#pragma once
// Statistics over lists that need no ordering: max, min, mean, sum, prod,
// cuml, the difference list and percent. Each handler consumes its node
// (operands already evaluated) and returns the result; every failure is an
// error node or Undefined, never a raised error.
//
// In Assistant mode the elements come as they were written (the Assistant
// evaluator does not evaluate them a second time), and mean, percent, cuml,
// sum, prod and the difference list build their sums, products, quotients,
// differences and powers as raw nodes, chains nested to the left, so that
// the written structure shows.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasEvalMax(CasNode* node);
CasNode* CasEvalMin(CasNode* node);
CasNode* CasEvalMean(CasNode* node);
CasNode* CasEvalSumList(CasNode* node);
CasNode* CasEvalProdList(CasNode* node);
CasNode* CasEvalCuml(CasNode* node);
CasNode* CasEvalDeltaList(CasNode* node);
// The percent command (the postfix operator has CasEvalPercent).
CasNode* CasEvalPercentList(CasNode* node);

// A list with no element that is a list, a matrix or a string (empty
// allowed), and an element that is neither a list nor a relation or truth
// result. The order statistics and sorts share these rules.
bool CasIsPlainList(const CasNode* node);
bool CasIsPlainElement(const CasNode* node);

// An element (taken over) as an answer the handler builds shows it. In
// Assistant mode a negative number shows its sign as a minus sign, so that
// the sums and products the handler builds around it read 5--2 and
// (-1)*(-1), never --1; every other element shows as it was written (a
// typed -b as a-b, a typed -1*b as a-1*b).
// Nothing inside the element changes: its powers and function arguments
// keep their numbers for the approximation and the non-real check that
// follow the command. Elsewhere the element comes back as it is.
CasNode* CasListElementAsShown(CasNode* element);
// The value of an element: a copy, evaluated normally in Assistant mode.
// There the list commands get their elements as written (3-1, a-b) and
// build their answers from those; what they compare, check or total is
// the value. The element stays the caller's.
CasNode* CasListElementValue(const CasNode* element);

// The Assistant-mode aware builders: the simplifying constructors normally,
// raw two-operand nodes in Assistant mode. Both operands are consumed.
CasNode* CasStatSum(CasNode* a, CasNode* b);
CasNode* CasStatProduct(CasNode* a, CasNode* b);
CasNode* CasStatQuotient(CasNode* a, CasNode* b);
CasNode* CasStatDifference(CasNode* a, CasNode* b);
CasNode* CasStatPower(CasNode* a, CasNode* b);
