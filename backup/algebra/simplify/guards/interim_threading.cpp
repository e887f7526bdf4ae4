// Interim bodies until threading lands: the node is left as it is, as the
// simplifiers did before.

#include "backup/algebra/simplify/guards/cas_threading.h"

CasNode* CasThreadNary(CasNode* node, std::uint8_t /*kind*/) { return node; }
CasNode* CasThreadNaryOverMatrices(CasNode* node, std::uint8_t /*kind*/) { return node; }
