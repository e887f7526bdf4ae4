#pragma once
// Matrices and lists built from pieces or cut out of them: augment, fill,
// matToList, listToMat and subMat. Shape faults are error nodes (9 for
// lengths that do not fit, 16 for positions and counts out of range, 43
// for arguments of the wrong kind); only the conversion of an over-large
// integer to a 16-bit count raises (15, or 4 for fill's single count).

#include "backup/algebra/kernel/nodes/cas_node.h"

// augment(list, list) joins the lists; augment(matrix, matrix) the rows
// side by side.
CasNode* CasEvalAugment(CasNode* node);
// fill(value, n), fill(value, rows, columns), fill(value, matrix),
// fill(value, list), fill(list of values, list of counts).
CasNode* CasEvalFill(CasNode* node);
// matToList(matrix, column)
CasNode* CasEvalMatToList(CasNode* node);
// listToMat(list1, list2, ...): each list a column.
CasNode* CasEvalListToMat(CasNode* node);
// subMat(matrix [, r1 [, c1 [, r2 [, c2]]]])
CasNode* CasEvalSubMat(CasNode* node);
