#pragma once
// Sums, products and powers that hold relations.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasSumWithNotEqual(CasNode* sum);
CasNode* CasSumWithInequality(CasNode* sum);
CasNode* CasProductWithNotEqual(CasNode* product);
CasNode* CasProductWithInequality(CasNode* product);
CasNode* CasPowerOfNotEqual(CasNode* power);
CasNode* CasPowerOfInequality(CasNode* power);
