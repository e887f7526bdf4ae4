// Interim body until the canonical products land.

#include "backup/algebra/kernel/nodes/cas_flatten.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/simplify/canonical/cas_product.h"

// Flattening comes first, so operands lifted out of a nested node are sorted with the rest; the
// constant flag is recomputed last.
CasNode* CasMakeSortedNode(CasNode* a, CasNode* b, std::uint8_t opcode) {
  CasNode* node = CasFlattenNested(CasNewBinary(opcode, a, b));
  CasSortOperands(node, 1, CasCompareTerms);
  CasUpdateConstFlag(node);
  return node;
}
