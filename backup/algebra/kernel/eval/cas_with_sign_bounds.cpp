#include "backup/algebra/kernel/eval/cas_with_sign_bounds.h"

#include <cstdint>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/eval/cas_with_given.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"

namespace {

// The sign's closed form F(hi) - F(lo - 1) holds where hi - lo is a whole
// number, for a reversed range too. Left to it, a long range of sines
// keeps its value, where worked out as typed it stands as its terms.
bool IsWhole(const CasNode* value) {
  CasNode* worked = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] {
    cas::ModeScope exact;
    exact.DecimalCommand(0);
    worked = CasEvaluate(CasCopyTree(value));
  });
  if (code == kCasErrBreak) CasRaiseError(code);
  const bool whole = code == kCasOk && worked != nullptr && worked->opcode == kOpInteger;
  if (code == kCasOk) CasFreeTree(worked);
  return whole;
}

// A name that holds a value: the closed form would read it for the index.
bool Stored(const CasNode* name) {
  CasNode* value = nullptr;
  CasErrorCode code = kCasOk;
  int local = 0;
  const bool stored = CasReadStoredName(name, &value, &code, &local);
  CasFreeTree(value);
  return stored;
}

bool IsSign(const CasNode* node) {
  return (node->opcode == kOpSumSign || node->opcode == kOpProductSign) && node->count == 4;
}

// The values put into the sign bounds under node; bound holds the indexes
// of the signs around it, whose names there stand for the index. Whether
// anything changed (a changed node is no longer a finished value).
bool IntoBounds(CasNode* node, const std::vector<cas::WithGiven>& given, std::vector<const CasNode*>& bound) {
  if (node == nullptr || CasIsLeaf(node) || node->u.links.first == nullptr) return false;
  cas::RecursionGuard guard;
  bool changed = false;
  if (IsSign(node)) {
    auto isBound = [&](const CasNode* name) {
      for (const CasNode* index : bound)
        if (CasTreesEqual(index, name) != 0) return true;
      return false;
    };
    CasOperandCell* indexCell = node->u.links.cells;
    CasOperandCell* bounds[2] = {indexCell->next, indexCell->next->next};
    const bool indexStored = indexCell->operand->opcode == kOpName && Stored(indexCell->operand);
    CasNode* filled[2] = {};
    bool any = false;
    for (int i = 0; i < 2; ++i) {
      if (IntoBounds(bounds[i]->operand, given, bound)) changed = true;
      filled[i] = CasCopyTree(bounds[i]->operand);
      for (const cas::WithGiven& g : given)
        if (!isBound(g.name) && CasSubstitute(&filled[i], g.name, g.value, 0) != 0) any = true;
    }
    // A whole number of steps and a free index: the closed form holds.
    bool closedForm = false;
    if (any && !indexStored) {
      CasNode* steps = CasNewBinary(kOpSum, CasCopyTree(filled[1]), CasNewUnary(kOpNegate, CasCopyTree(filled[0])));
      closedForm = IsWhole(steps);
      CasFreeTree(steps);
    }
    for (int i = 0; i < 2; ++i) {
      if (any && !closedForm) {
        CasFreeTree(bounds[i]->operand);
        bounds[i]->operand = filled[i];
        changed = true;
      } else {
        CasFreeTree(filled[i]);
      }
    }
    bound.push_back(indexCell->operand);
    if (IntoBounds(node->u.links.first, given, bound)) changed = true;
    bound.pop_back();
  } else {
    if (IntoBounds(node->u.links.first, given, bound)) changed = true;
    for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
      if (IntoBounds(cell->operand, given, bound)) changed = true;
  }
  if (changed) node->flags &= static_cast<std::uint8_t>(~kCasFlagFinal);
  return changed;
}

}  // namespace

namespace cas {

void WithValuesIntoSignBounds(CasNode* with) {
  if (with == nullptr || with->opcode != kOpWith || with->count != 2) return;
  if (CasTreeHasOpcodePair(with->u.links.first, kOpSumSign, kOpProductSign) == 0) return;
  const std::vector<cas::WithGiven> used = cas::WithGivenRealConstants(with);
  if (used.empty()) return;
  std::vector<const CasNode*> bound;
  if (IntoBounds(with->u.links.first, used, bound)) with->flags &= static_cast<std::uint8_t>(~kCasFlagFinal);
}

}  // namespace cas
