/*
 * Makes changed copies of a list by going through one routine, Rebuild, which can leave out one
 * position or fill one with a given tree. The public functions only check their arguments and
 * choose which of the two is switched on.
 */
#include "backup/algebra/functions/lists/cas_list_elements.h"

#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"

namespace {

void RequireList(const CasNode* list) {
  if (list == nullptr || list->opcode != kOpList) CasRaiseError(kCasErrInternal);
}

// A new list of copies of the elements, with position skip left out and
// position put (when it is not skip) taken from replacement.
CasNode* Rebuild(CasNode* list, std::size_t skip, std::size_t put, CasNode* replacement) {
  // These are pointers into list, so list is freed only after the loop has copied from it.
  const std::vector<const CasNode*> elements = cas::OperandsOf(list);
  CasNode* result = CasNewNode(kOpList, 0);
  for (std::size_t k = 0; k < elements.size(); ++k) {
    if (k == skip) continue;
    // Replacing index 1 of {a, b, c} by t gives {a, t, c}. The tree t itself goes into the result,
    // not a copy.
    CasAppendOperand(result, k == put ? replacement : CasCopyTree(elements[k]));
  }
  CasFreeTree(list);
  CasUpdateConstFlag(result);
  return result;
}

// No element index reaches this value, so passing it switches skipping or replacing off.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

}  // namespace

CasNode* CasListReplaceElement(CasNode* list, CasNode* tree, std::uint16_t i) {
  RequireList(list);
  if (tree == nullptr || i >= list->count) CasRaiseError(kCasErrInternal);
  return Rebuild(list, kNone, i, tree);
}

CasNode* CasListDropLast(CasNode* list) {
  RequireList(list);
  // An empty list has no last position, and count - 1u would wrap around.
  if (list->count == 0) return list;
  return Rebuild(list, list->count - 1u, kNone, nullptr);
}

CasNode* CasListRemoveElement(CasNode* list, std::uint16_t i) {
  RequireList(list);
  if (i >= list->count) CasRaiseError(kCasErrInternal);
  return Rebuild(list, i, kNone, nullptr);
}
