// Interim bodies until relation arithmetic lands: the node is left as it
// is (no relation node reaches the simplifiers before the relation
// handlers exist).

#include "backup/algebra/simplify/relations/cas_relation_arith.h"
#include "backup/algebra/simplify/relations/cas_relation_handlers.h"

CasNode* CasSumWithNotEqual(CasNode* sum) { return sum; }
CasNode* CasSumWithInequality(CasNode* sum) { return sum; }
CasNode* CasProductWithNotEqual(CasNode* product) { return product; }
CasNode* CasProductWithInequality(CasNode* product) { return product; }
CasNode* CasPowerOfNotEqual(CasNode* power) { return power; }
CasNode* CasPowerOfInequality(CasNode* power) { return power; }
CasNode* CasEvalEquation(CasNode* equation) { return equation; }
