#pragma once
// Sorting of lists by value: sortA and sortD, the key lists of numeric
// approximations they sort by, and the keyed sort that median, the
// quartiles and mode use. Sorting is by repeated exchange: the first pair
// (i, j), i < j in scan order, that the order rule calls to exchange is
// exchanged and the scan starts again; elements that compare equal are
// never exchanged with each other, so the final order of equal elements is
// the one this scan leaves. The sort polls the break key.
//
// Failures are results: error nodes or Undefined, the operands freed.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Handlers of sortA (111) and sortD (112); consume their node.
CasNode* CasEvalSortA(CasNode* node);
CasNode* CasEvalSortD(CasNode* node);

// The list of the numeric approximations of the elements' values
// (CasListElementValue: an Assistant element 3-1 has the key 2), each a real
// leaf or a signed infinity; Undefined when an element approximates to an
// unsigned infinity, Undefined or an error, error 16 when to anything else
// that is not a number. The list is only read.
CasNode* CasListApproximateKeys(const CasNode* list);
// The list sorted in descending order by its keys (a key list of the
// list); both are consumed.
CasNode* CasSortDescending(CasNode* list, CasNode* keys);
// Sorts the keys (approximated from the key list) ascending and permutes
// the companion list of the same length alongside. Both lists are
// consumed; the result is 1 with both sorted, or 0 with *failure holding
// the Undefined or error node that is then the command's result.
int CasListSortWithCompanion(CasNode** keyList, CasNode** companion, CasNode** failure);
// The list (consumed) sorted increasingly by the approximations of its
// elements, the elements kept exact; Undefined when an element is
// undefined, error 16 when one is not real.
CasNode* CasSortByValues(CasNode* list);
