#pragma once
// Results that matrix commands write into variables the user names (the
// factors of LU and QR, the eigenvector matrix of deigvc). Every name is
// checked before the first write, so a refused name leaves every variable
// as it was: the name of a system variable gives 35, an item that exists
// and is locked gives 47, any other name that is no valid variable name 43.
// The store itself may still refuse (47, or 4 when it is full); its code is
// handed back.

#include "backup/algebra/kernel/engine/cas_error_codes.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

// 0 when a tree may be stored under the name leaf, else the code above.
// Read-only.
CasErrorCode CasCheckResultName(const CasNode* name);
// Checks both names first, then stores first under firstName and second
// under secondName (both trees taken over): 0, or the first failing code.
// A failed second store leaves the first stored, as the store cannot take
// a write back.
CasErrorCode CasStoreResultPair(CasNode* first, const CasNode* firstName, CasNode* second,
                                const CasNode* secondName);
// One tree (taken over) under one name, checked first.
CasErrorCode CasStoreResult(CasNode* tree, const CasNode* name);
