/*
 * Puts the constants a with's condition gives to names into the limits of its body, changing the
 * tree in place. WithValuesIntoLimits checks that there is a limit and a usable value, then
 * IntoLimits searches the body and substitutes in each limit it reaches. Whether anything changed
 * is passed back up, so that the nodes above a changed limit lose their final flag.
 */
#include "backup/algebra/kernel/eval/cas_with_limit_values.h"

#include <cstdint>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_with_given.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"

namespace {

// Whether anything was put in under *slot (a changed node is no longer a
// finished value). The substitution leaves a limit that binds the name
// alone.
bool IntoLimits(CasNode** slot, const std::vector<cas::WithGiven>& given) {
  CasNode* node = *slot;
  if (node == nullptr || CasIsLeaf(node) || node->u.links.first == nullptr) return false;
  cas::RecursionGuard guard;
  bool changed = false;
  if (node->opcode == kOpLim) {
    // The substitution covers the whole limit, so the walk does not go down into it. It works
    // through slot, and node is not used afterwards.
    for (const cas::WithGiven& g : given)
      if (CasSubstitute(slot, g.name, g.value, 0) != 0) changed = true;
    return changed;
  }
  if (IntoLimits(&node->u.links.first, given)) changed = true;
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    if (IntoLimits(&cell->operand, given)) changed = true;
  if (changed) node->flags &= static_cast<std::uint8_t>(~kCasFlagFinal);
  return changed;
}

}  // namespace

namespace cas {

void WithValuesIntoLimits(CasNode* with) {
  if (with == nullptr || with->opcode != kOpWith || with->count != 2) return;
  if (CasTreeHasOpcode(with->u.links.first, kOpLim) == 0) return;
  // The entries point into the condition; only the body is changed below, so they stay valid
  // throughout.
  const std::vector<WithGiven> used = WithGivenRealConstants(with);
  if (used.empty()) return;
  if (IntoLimits(&with->u.links.first, used)) with->flags &= static_cast<std::uint8_t>(~kCasFlagFinal);
}

}  // namespace cas
