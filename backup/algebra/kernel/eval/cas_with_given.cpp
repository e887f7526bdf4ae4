/*
 * Reads the equations in a with node's condition and keeps the names that are given exactly one
 * value, when that value is a real constant. CollectGiven first walks the condition, recording the
 * first equation of each name and noting the names it meets again. WithGivenRealConstants then
 * filters that record. The results are pointers into the condition, so they last only while it
 * stays unchanged.
 */
#include "backup/algebra/kernel/eval/cas_with_given.h"

#include "backup/algebra/functions/numeric/cas_numeric_const.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"

namespace {

// A value the name can take as typed: a real constant without names.
bool IsRealConstant(const CasNode* value) {
  return CasIsNumericConstant(value) != 0 && CasTreeHasOpcodePair(value, kOpName, kOpAns) == 0 &&
         CasTreeHasOpcodePair(value, kOpComplex, kOpSymbolicComplex) == 0 &&
         CasTreeHasOpcodePair(value, kOpList, kOpMatrix) == 0;
}

void CollectGiven(const CasNode* condition, std::vector<cas::WithGiven>& given,
                  std::vector<const CasNode*>& twice) {
  if (condition->opcode == kOpEqual) {
    if (condition->count != 2 || condition->u.links.first->opcode != kOpName) return;
    const CasNode* name = condition->u.links.first;
    for (const cas::WithGiven& g : given)
      if (CasTreesEqual(g.name, name) != 0) {
        // Values are not compared, so x=1 and x=1 also counts as given twice.
        twice.push_back(name);
        return;
      }
    given.push_back({name, condition->u.links.cells->operand});
    return;
  }
  // Other forms, such as an inequality, add nothing and do not stop the walk.
  if (CasIsLeaf(condition) || (condition->opcode != kOpList && condition->opcode != kOpAnd)) return;
  for (const CasNode* operand : cas::OperandsOf(condition))
    if (operand != nullptr) CollectGiven(operand, given, twice);
}

}  // namespace

namespace cas {

std::vector<WithGiven> WithGivenRealConstants(const CasNode* with) {
  std::vector<WithGiven> used;
  if (with == nullptr || with->opcode != kOpWith || with->count != 2) return used;
  std::vector<WithGiven> given;
  std::vector<const CasNode*> twice;
  CollectGiven(with->u.links.cells->operand, given, twice);
  for (const WithGiven& g : given) {
    bool repeated = false;
    for (const CasNode* name : twice) repeated = repeated || CasTreesEqual(name, g.name) != 0;
    // Filtered only after the full walk, since a repeat may come last: x=1 and y=2 and x=3 leaves
    // y alone. Constants are tested here too, so x=1 and x=y still drops x.
    if (!repeated && IsRealConstant(g.value)) used.push_back(g);
  }
  return used;
}

}  // namespace cas
