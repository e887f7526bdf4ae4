#pragma once
// Truth values inside formulas: TRUE and FALSE leaves (212, 211) and error
// nodes carrying 246 (true), 247 (false) and 201 (undefined). The logic
// code answers with the error nodes and accepts both forms as input. Any
// other error node is a real error and passes through the logic unchanged.
//
// Predicates only read; the makers free the tree they are given.

#include "backup/algebra/kernel/engine/cas_error_codes.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

bool CasIsTrueValue(const CasNode* tree);       // TRUE, or error 246
bool CasIsFalseValue(const CasNode* tree);      // FALSE, or error 247
bool CasIsUndefinedValue(const CasNode* tree);  // error node carrying 201
bool CasIsTruthValue(const CasNode* tree);      // any of the three
// Undefined in any of the forms that print so: the leaf a stored Undefined
// is read back as, the error node carrying 201 that signum(0) gives, and
// the unsigned infinity of 1/0.
bool CasIsUndefinedForm(const CasNode* tree);
// An error node carrying a code other than 246, 247 and 201.
bool CasIsRealErrorNode(const CasNode* tree);

// The tree freed and a fresh error node of the code in its place. Unlike
// CasReplaceByError no code of the tree's operands is merged in, so a truth
// value among them cannot spoil the answer.
CasNode* CasTruthFrom(CasNode* tree, CasErrorCode code);
CasNode* CasTrueFrom(CasNode* tree);
CasNode* CasFalseFrom(CasNode* tree);
